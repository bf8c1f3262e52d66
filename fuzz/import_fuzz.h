#pragma once
// Shared by the import readers' fuzz targets: a scratch folder as drive D:,
// the units the readers use, and the walk that reads every field of every
// record and checks what the readers promise: values within 255 bytes, the
// text buffer within its size, every record step either ending the source
// or moving on, and records sought by number within the ones kept.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "loader/impdispatch.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "support/messages.h"

namespace fuzz {

inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

inline void KeysEnded() {}

// The folder (host path) behind D:, made and the units started once.
inline const std::string& Folder() {
  static std::string dir = [] {
    char templ[] = "/tmp/impfuzz.XXXXXX";
    std::string d = mkdtemp(templ) ? templ : "/tmp";
    fc::InitMessages();
    fc::MessagesToStderr = false;
    fc::InitDrives("D=" + d, d);
    fc::IdxUnitInit();
    fc::ImpAllocTextBuffer();
    return d;
  }();
  return dir;
}

inline void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream(Folder() + "/" + name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Every message's key is Esc; no real pauses.
inline void StartUnits() {
  Folder();
  fc::UseVirtualClock(fc::DosDate{2026, 12, 27, 0}, fc::DosTime{9, 0, 0, 0});
  fc::UseKeyScript();
  fc::KeyScriptEndedProc = KeysEnded;
  fc::DbfUnitInit();
  fc::DbfVerbose = false;
  fc::IdxShared = false;
}

inline void CheckField(int32_t record, int n, bool reposition) {
  std::string v = fc::ImpGetField(record, n, reposition);
  Check(v.size() <= 255);
  Check(fc::ImpTextLength <= fc::ImpTextMax);
  Check(fc::ImpText().size() == fc::ImpTextLength);
}

// Every field (one beyond the count too) of every record, sequentially and
// sought by number; at most `most` records.
inline void ReadEverything(int32_t most) {
  int fields = fc::ImportMode >= fc::imDbf ? fc::ImpSourceTable.fieldCount : fc::ImportSource.fieldCount;
  Check(fields <= fc::ImpMaxFields);
  Check(fc::ImpRecordCount >= 0);
  bool text = fc::ImportMode <= fc::imDelimited;
  if (text) Check(fc::ImpRecordCount <= fc::ImpMaxPositions);
  for (int n = -1; n <= fields + 1; ++n) CheckField(0, n, false);
  int32_t records = 0;
  for (fc::ImpFirstRecord(); !fc::ImpAtEnd() && records < most; ++records) {
    for (int n = 0; n <= fields + 1; ++n) CheckField(fc::ImpRecordNo, n, false);
    int32_t pos = fc::ImpCurrentPos, number = fc::ImpRecordNo;
    fc::ImpNextRecord();
    if (fc::ImpAtEnd()) {
      Check(fc::ImpRecordNo == number);
    } else {
      Check(fc::ImpRecordNo == number + 1);
      if (text) Check(fc::ImpCurrentPos > pos);
    }
  }
  for (int32_t r = 0; r <= std::min(fc::ImpRecordCount, most) + 1; ++r)
    for (int n = 0; n <= fields + 1; ++n) CheckField(r, n, true);
}

inline void OpenAndRead(uint8_t mode, int32_t most) {
  fc::ImportMode = mode;
  if (fc::ImpOpenSource()) {
    ReadEverything(most);
    fc::ImpCloseSource();
  }
}

}  // namespace fuzz

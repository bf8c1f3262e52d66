// Opens an index file made of the input and walks it both ways, looks keys
// up, and adds and deletes a few, so that every page the file offers is read
// and checked. The last byte chooses duplicates and multi-user mode, and
// whether the input ends in the index's side file (whose images the open
// puts back), of the length given by the two bytes before the last.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "storage/idxjournal.h"
#include "storage/index.h"
#include "support/keys.h"
#include "support/messages.h"

namespace {

std::string Dir() {
  static std::string dir = [] {
    char templ[] = "/tmp/idxfuzz.XXXXXX";
    std::string d = mkdtemp(templ) ? templ : "/tmp";
    fc::InitMessages();
    fc::KeyUnitInit();
    fc::InitDrives("D=" + d, d);
    fc::IdxUnitInit();
    return d;
  }();
  return dir;
}

void KeysEnded() {}

std::string Part(const std::string& s, size_t at, size_t n) {
  return at < s.size() ? s.substr(at, n) : std::string();
}

void Walk(fc::IdxFile& f, bool forward) {
  fc::IdxClearKey(f);
  for (int i = 0; i < 20000; ++i) {
    forward ? fc::IdxNextKey(f) : fc::IdxPrevKey(f);
    if (!fc::IdxOk) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 18) return 0;
  std::string dir = Dir();
  uint8_t last = data[size - 1];
  size_t sideSize = (last & 8) ? std::min<size_t>(data[size - 3] | (data[size - 2] << 8), size - 18)
                               : 0;
  size_t indexSize = size - sideSize;
  std::ofstream(dir + "/F.IX1", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(indexSize));
  // Nothing of an earlier run stays beside the file.
  std::string side = dir + "/" + fc::IdxSideName("F.IX1");
  std::ofstream(side, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data) + indexSize,
             static_cast<std::streamsize>(size - indexSize));
  fc::UseVirtualClock(fc::DosDate{2026, 12, 26, 6}, fc::DosTime{9, 0, 0, 0});  // no real pauses
  fc::UseKeyScript();
  fc::KeyScriptEndedProc = KeysEnded;  // every message's key: Esc
  fc::IdxResetState();
  fc::IdxShared = (last & 2) != 0;
  fc::IdxUpperKeys = (last & 4) == 0;

  int keyLength = 0;
  if (!fc::IdxReadKeyLength("D:\\F.IX1", keyLength) || keyLength < 1 || keyLength > 30) return 0;
  fc::IdxFile f;
  if (!fc::IdxOpen(f, "D:\\F.IX1", keyLength, (last & 1) != 0)) return 0;
  Walk(f, true);
  Walk(f, false);
  std::string tail(reinterpret_cast<const char*>(data) + 18, std::min<size_t>(indexSize - 18, 40));
  for (size_t i = 0; i < 4; ++i) {
    fc::IdxKey = Part(tail, i * 3, 5);
    fc::IdxDataRef = static_cast<int32_t>(i);
    fc::IdxFindKey(f);
    fc::IdxNextKey(f);
    fc::IdxKey = Part(tail, i * 2, 3);
    fc::IdxSearchKey(f);
    fc::IdxPrevKey(f);
  }
  for (size_t i = 0; i < 12; ++i) {
    fc::IdxKey = Part(tail, i, 4);
    fc::IdxDataRef = static_cast<int32_t>(i);
    (i % 3 == 2) ? fc::DeleteKey(f) : fc::AddKey(f);
  }
  Walk(f, true);
  fc::IdxClose(f);
  return 0;
}

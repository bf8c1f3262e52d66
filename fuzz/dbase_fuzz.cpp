// Opens a table and its memo file made of the input and reads every card,
// field and memo. The first two bytes give the table's share of the input;
// the rest after the table is the memo file.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "support/lebytes.h"
#include "support/messages.h"

namespace {

std::string Dir() {
  static std::string dir = [] {
    char templ[] = "/tmp/dbffuzz.XXXXXX";
    std::string d = mkdtemp(templ) ? templ : "/tmp";
    fc::InitMessages();
    fc::InitDrives("D=" + d + ",private", d);  // network mode comes from the input
    return d;
  }();
  return dir;
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void KeysEnded() {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::string dir = Dir();
  size_t split = std::min<size_t>(size - 2, fc::GetLe16(data));
  Write(dir + "/F.DBF", data + 2, split);
  Write(dir + "/F.DBT", data + 2 + split, size - 2 - split);
  fc::UseVirtualClock(fc::DosDate{2026, 12, 26, 6}, fc::DosTime{9, 0, 0, 0});  // no real pauses
  fc::UseKeyScript();
  fc::KeyScriptEndedProc = KeysEnded;  // every message's key: Esc
  fc::DbfUnitInit();
  fc::IdxShared = (data[0] & 1) != 0;
  fc::DbfDateConversion = (data[1] & 1) != 0;

  fc::DbfFile t;
  if (fc::DbfOpenReadOnly(t, "D:\\F.DBF")) {
    std::vector<uint8_t> memo(1500);
    int32_t cards = std::min<int32_t>(t.cardCount, 2000);
    for (int32_t card = -1; card <= cards + 1; ++card) {
      fc::IdxDataRef = card;
      if (!fc::DbfReadRecord(t)) continue;
      for (int n = 0; n <= t.fieldCount + 1; ++n) {
        fc::DbfGetField(t, n);
        if (fc::DbfFieldType(t, n) != 'M') continue;
        fc::DbtReadMemo(t, n, 0, nullptr);
        int32_t len = fc::DbtReadMemo(t, n, static_cast<int32_t>(memo.size()), memo.data());
        if (len < 0 || len > static_cast<int32_t>(memo.size())) std::abort();
      }
    }
    fc::DbfClose(t);
  }
  return 0;
}

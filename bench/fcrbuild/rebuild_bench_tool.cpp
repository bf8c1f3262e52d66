// The benchmark's files: "gen CARDS DIR" writes BENCH.DBF (one field KEY,
// C(30) of random upper-case letters), BENCH.DEF with one index on it and
// KEYS.TXT, the same keys one a line for sqlite3; "classic DIR" builds
// BENCH15.IX1 from the table with a plain IdxBuild and the classic 15 cache
// slots, the file the program's index must equal.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/keyboard.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/idxcache.h"
#include "storage/index.h"
#include "support/keys.h"
#include "support/lebytes.h"
#include "support/messages.h"
#include "support/screen.h"

namespace {

using namespace fc;

constexpr int KeyWidth = 30;

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return f && std::fclose(f) == 0 && ok;
}

int Generate(long cards, const std::string& dir) {
  const uint16_t headerLength = 32 + 32 + 1, recordLength = 1 + KeyWidth;
  std::vector<uint8_t> dbf(headerLength, 0);
  dbf[0] = 3;
  dbf[1] = 126, dbf[2] = 12, dbf[3] = 27;
  PutLe32(&dbf[4], uint32_t(cards));
  PutLe16(&dbf[8], headerLength);
  PutLe16(&dbf[10], recordLength);
  std::snprintf(reinterpret_cast<char*>(&dbf[32]), 11, "KEY");
  dbf[32 + 11] = 'C';
  dbf[32 + 16] = KeyWidth;
  dbf[headerLength - 1] = 0x0D;
  std::string keys;
  keys.reserve(size_t(cards) * (KeyWidth + 1));
  dbf.reserve(dbf.size() + size_t(cards) * recordLength + 1);
  std::mt19937_64 rng(7);
  for (long i = 0; i < cards; ++i) {
    dbf.push_back(' ');
    for (int c = 0; c < KeyWidth; ++c) {
      char ch = char('A' + rng() % 26);
      dbf.push_back(uint8_t(ch));
      keys += ch;
    }
    keys += '\n';
  }
  dbf.push_back(0x1A);
  std::string def = "@1\r\n6.10\r\n@5\r\nKEY,C,30,0\r\n@30\r\n1,No,No,No, ,Key,Yes\r\n";
  bool ok = WriteAll(dir + "/BENCH.DBF", dbf) &&
            WriteAll(dir + "/BENCH.DEF", std::vector<uint8_t>(def.begin(), def.end())) &&
            WriteAll(dir + "/KEYS.TXT", std::vector<uint8_t>(keys.begin(), keys.end()));
  return ok ? 0 : 1;
}

int Classic(const std::string& dir) {
  InitDrives("B=" + dir + ",private", dir);
  InitMessages();
  InitScreen();
  KeyUnitInit();
  UseKeyScript();
  EndKeyInput();
  IdxCacheSlots = IdxClassicCacheSlots;
  IdxUnitInit();
  CardFilesUnitInit();
  static CardFileArray files;
  CardFileTable = &files;
  DbfFile t;
  if (!DbfOpen(t, "B:\\BENCH.DBF")) return 1;
  files[0].table = &t;
  SetKeySource(&t, 1, 0, nullptr);
  IdxFile f;
  if (!IdxBuild(f, "B:\\BENCH15.IX1", KeyWidth, true)) return 1;
  IdxClose(f);
  DbfClose(t);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "";
  if (what == "gen" && argc == 4) return Generate(std::strtol(argv[2], nullptr, 10), argv[3]);
  if (what == "classic" && argc == 3) return Classic(argv[2]);
  std::fprintf(stderr, "usage: rebuild_bench_tool gen CARDS DIR | classic DIR\n");
  return 2;
}

// The benchmark's files and its timed run. "gen CARDS SELECTED DIR" writes
// the application BENCH (NR N(8,0), KEY C(30) of random letters, TEKST memos
// of 100 to 899 bytes, an index on KEY) and SEL.FCS, a selection of every
// (CARDS / SELECTED)-th card, into DIR/orig, and the same cards and card
// numbers as CARDS.CSV and SEL.CSV for sqlite3. "run CARDS SELECTED DIR"
// starts the archiver on DIR (drive D:) with the keys of one run into a new
// archive ARCH\ARCHIEF with "afvoeren en Comprimeren", prints the seconds of
// the run on stderr and checks the card counts of both tables.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "definition/startup.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/dbt.h"
#include "storage/index.h"
#include "support/keys.h"
#include "support/lebytes.h"
#include "vault/flow.h"
#include "vault/run.h"

namespace {

using namespace fc;

constexpr int KeyWidth = 30;

bool WriteAll(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return f && std::fclose(f) == 0 && ok;
}

std::string DbfHeader(long cards) {
  const uint16_t fields = 3, headerLength = 32 + 32 * fields + 1;
  const uint16_t recordLength = 1 + 8 + KeyWidth + 10;
  std::string h(headerLength, '\0');
  auto* p = reinterpret_cast<uint8_t*>(h.data());
  p[0] = 0x83;
  p[1] = 126, p[2] = 12, p[3] = 27;
  PutLe32(p + 4, uint32_t(cards));
  PutLe16(p + 8, headerLength);
  PutLe16(p + 10, recordLength);
  const struct { const char* name; char type; uint8_t length; } desc[] = {
      {"NR", 'N', 8}, {"KEY", 'C', KeyWidth}, {"TEKST", 'M', 10}};
  for (int i = 0; i < fields; ++i) {
    std::snprintf(h.data() + 32 + 32 * i, 11, "%s", desc[i].name);
    h[32 + 32 * i + 11] = desc[i].type;
    p[32 + 32 * i + 16] = desc[i].length;
  }
  h[headerLength - 1] = 0x0D;
  return h;
}

// The table, its memos and the rows for sqlite3 in one pass.
bool WriteTable(long cards, const std::string& dir) {
  std::string dbf = DbfHeader(cards), dbt(DbtBlockSize, '\0'), csv;
  std::mt19937_64 rng(7);
  char nr[24], block[24];
  for (long i = 1; i <= cards; ++i) {
    std::string key, memo;
    for (int c = 0; c < KeyWidth; ++c) key += char('A' + rng() % 26);
    size_t length = 100 + rng() % 800;
    while (memo.size() < length) memo += char('a' + (i + memo.size()) % 26);
    std::snprintf(nr, sizeof nr, "%8ld", i);
    std::snprintf(block, sizeof block, "%10zu", dbt.size() / DbtBlockSize);
    dbf += ' ' + std::string(nr) + key + block;
    dbt += memo + "\x1A\x1A";
    dbt.resize((dbt.size() + DbtBlockSize - 1) / DbtBlockSize * DbtBlockSize, '\0');
    csv += std::to_string(i) + ',' + key + ',' + memo + '\n';
  }
  dbf += '\x1A';
  PutLe32(reinterpret_cast<uint8_t*>(dbt.data()), uint32_t(dbt.size() / DbtBlockSize));
  std::string def = "@1\r\n6.10\r\n@3\r\nBench\r\n@5\r\nNR,N,8,0\r\n@5\r\nKEY,C,30,0\r\n"
                    "@5\r\nTEKST,M,10,0\r\n@30\r\n2,No,No,No, ,Key,Yes\r\n";
  return WriteAll(dir + "/orig/BENCH.DBF", dbf) && WriteAll(dir + "/orig/BENCH.DBT", dbt) &&
         WriteAll(dir + "/orig/BENCH.DEF", def) && WriteAll(dir + "/CARDS.CSV", csv);
}

// The index on KEY and the selection, made by the units.
bool WriteIndexes(long cards, long selected, const std::string& dir) {
  DefinitionStartup();
  InitDrives("D=" + dir + "/orig,private", dir + "/orig");
  UseKeyScript();
  EndKeyInput();
  static CardFileArray files;
  CardFileTable = &files;
  DbfFile t;
  if (!DbfOpen(t, "D:\\BENCH.DBF")) return false;
  files[0].table = &t;
  SetKeySource(&t, 2, 0, nullptr);
  IdxFile f, s;
  bool ok = IdxBuild(f, "D:\\BENCH.IX2", KeyWidth, true);
  if (ok) IdxClose(f);
  DbfClose(t);
  if (!ok || !IdxCreate(s, "D:\\SEL.FCS", 10, true)) return false;
  long step = cards / selected;
  std::string csv;
  char key[16];
  for (long card = step; card <= cards && selected-- > 0; card += step) {
    std::snprintf(key, sizeof key, "%010ld", card);
    IdxKey = key;
    IdxDataRef = int32_t(card);
    AddKey(s);
    csv += std::to_string(card) + '\n';
  }
  IdxClose(s);
  return WriteAll(dir + "/SEL.CSV", csv);
}

void AddTyped(const std::string& text) {
  for (char c : text) AddKeyAfterPolls(CharKey(uint8_t(c)), 1 << 30);
}

void AddTyped(Key k) { AddKeyAfterPolls(k, 1 << 30); }

int32_t CardCount(const std::string& dosTable) {
  DbfFile t;
  if (!DbfOpen(t, dosTable)) return -1;
  int32_t n = 0;
  for (IdxDataRef = 1; IdxDataRef <= t.cardCount; ++IdxDataRef)
    if (DbfReadRecord(t) && t.buffer[0] != '*') ++n;
  DbfClose(t);
  return n;
}

long Cards = 0, Selected = 0;
std::string RunDir;
int Result = 1;

// The keys: the three files, a new archive (j, its memo file made), Ja,
// "afvoeren en Comprimeren", a key after the report.
void TimedRun() {
  DefinitionStartup();
  InitDrives("D=" + RunDir + ",private", RunDir);
  setenv("FC", "D:\\", 1);
  UseKeyScript();
  EmptyScriptPolls = 1L << 40;
  AddTyped(KeyEnter), AddTyped("BENCH.DEF"), AddTyped(KeyEnter), AddTyped(KeyEnter);
  AddTyped("SEL.FCS"), AddTyped(KeyEnter), AddTyped(KeyEnd), AddTyped("ARCH\\"), AddTyped(KeyEnter);
  AddTyped("ARCHIEF"), AddTyped(KeyEnter), AddTyped("j"), AddTyped(KeyEnter), AddTyped(KeyEnter);
  AddTyped(KeyHome), AddTyped(KeyRight), AddTyped(KeyEnter), AddTyped("x");
  auto start = std::chrono::steady_clock::now();
  VaultMain();
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  int32_t kept = CardCount("D:\\BENCH.DBF"), moved = CardCount("D:\\ARCH\\ARCHIEF.DBF");
  std::fprintf(stderr, "%.3f\n", took.count());
  if (KeysLeft() != 0 || VaultRunFailed || kept != Cards - Selected || moved != Selected) {
    std::fprintf(stderr, "run: %d keys left, main %d cards, archive %d cards\n", KeysLeft(), kept,
                 moved);
    return;
  }
  Result = 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "";
  if (what == "gen" && argc == 5) {
    long cards = std::strtol(argv[2], nullptr, 10), selected = std::strtol(argv[3], nullptr, 10);
    std::string dir = argv[4];
    return WriteTable(cards, dir) && WriteIndexes(cards, selected, dir) ? 0 : 1;
  }
  if (what == "run" && argc == 5) {
    Cards = std::strtol(argv[2], nullptr, 10), Selected = std::strtol(argv[3], nullptr, 10);
    RunDir = argv[4];
    char* args[] = {argv[0], nullptr};
    RunProgram(1, args, TimedRun);
    return Result;
  }
  std::fprintf(stderr, "usage: vault_bench_tool gen CARDS SELECTED DIR | run CARDS SELECTED DIR\n");
  return 2;
}

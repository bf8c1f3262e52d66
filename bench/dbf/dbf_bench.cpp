// Appends N cards of five fields to a new table, then reads every card and
// field back; prints cards per second for single-user and network mode.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/drives.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "support/messages.h"

namespace {

struct Field {
  const char* name;
  char type;
  int length, decimals;
};
const Field kFields[] = {
    {"NAAM", 'C', 20, 0}, {"BEDRAG", 'N', 10, 2}, {"DATUM", 'D', 8, 0},
    {"LID", 'L', 1, 0},   {"PLAATS", 'C', 30, 0}};

bool MakeTable(fc::DbfFile& t, const std::string& name) {
  if (!fc::DbfCreate(t, name)) return false;
  int offset = 1;
  for (const Field& f : kFields) {
    t.fields.push_back(fc::FieldDesc{f.name, f.type, uint16_t(offset), uint8_t(f.length),
                                     uint8_t(f.decimals)});
    offset += f.length;
  }
  t.fieldCount = 5;
  t.recordLength = static_cast<uint16_t>(offset);
  t.headerLength = 32 * 5 + 33;
  t.buffer.assign(offset, ' ');
  return fc::DbfWriteHeader(t, false) && fc::DbfWriteFieldDescs(t) && fc::DbfWriteTerminator(t);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool Run(const std::string& dir, long cards, bool shared) {
  fc::IdxShared = shared;
  fc::DbfDateConversion = false;
  fc::DbfFile t;
  std::string name = "D:\\BENCH.DBF";
  std::filesystem::remove(dir + "/BENCH.DBF");
  if (!MakeTable(t, name)) return false;
  auto start = std::chrono::steady_clock::now();
  for (long i = 1; i <= cards; ++i) {
    fc::IdxDataRef = 0;
    fc::DbfReadRecord(t);
    fc::DbfPutField(t, 1, "Naam " + std::to_string(i));
    fc::DbfPutField(t, 2, "   1234.56");
    fc::DbfPutField(t, 3, "20261226");
    fc::DbfPutField(t, 4, i % 2 ? "J" : "N");
    fc::DbfPutField(t, 5, "Plaats");
    if (!fc::DbfAppend(t)) return false;
  }
  double appendSecs = Seconds(start);
  fc::DbfClose(t);

  fc::DbfVerbose = false;
  if (!fc::DbfOpen(t, name)) return false;
  start = std::chrono::steady_clock::now();
  size_t bytes = 0;
  for (long i = 1; i <= cards; ++i) {
    fc::IdxDataRef = static_cast<int32_t>(i);
    for (int n = 1; n <= 5; ++n) bytes += fc::DbfGetField(t, n).size();
  }
  double readSecs = Seconds(start);
  fc::DbfClose(t);
  std::printf("%-12s append %10.0f cards/s   read %10.0f cards/s   (%ld cards, %zu bytes read)\n",
              shared ? "network" : "single-user", cards / appendSecs, cards / readSecs, cards,
              bytes);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  long cards = argc > 1 ? std::atol(argv[1]) : 1000000;
  char templ[] = "/tmp/dbfbench.XXXXXX";
  if (!mkdtemp(templ)) return 1;
  std::string dir = templ;
  fc::InitMessages();
  fc::InitDrives("D=" + dir, dir);
  fc::DbfUnitInit();
  bool ok = Run(dir, cards, false) && Run(dir, cards, true);
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}

// Appends N cards of five fields to a new table, then reads every card and
// field back; prints cards per second for single-user and network mode. Then
// P programs (processes, 16 unless given) append N / P cards each to one
// table in network mode, beside one program appending all N alone: the
// ratio says whether sharing costs speed.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
// One directory seen as two drives: D: marked private (single-user), E: not
// (other programs may share it: the multi-user protocol is on).
const char* const kPrivate = "D:\\BENCH.DBF";
const char* const kShared = "E:\\BENCH.DBF";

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

bool AppendCards(fc::DbfFile& t, long first, long cards) {
  for (long i = first; i < first + cards; ++i) {
    fc::IdxDataRef = 0;
    fc::DbfReadRecord(t);
    fc::DbfPutField(t, 1, "Naam " + std::to_string(i));
    fc::DbfPutField(t, 2, "   1234.56");
    fc::DbfPutField(t, 3, "20261226");
    fc::DbfPutField(t, 4, i % 2 ? "J" : "N");
    fc::DbfPutField(t, 5, "Plaats");
    if (!fc::DbfAppend(t)) return false;
  }
  return true;
}

bool NewTable(const std::string& dir) {
  std::filesystem::remove(dir + "/BENCH.DBF");
  fc::DbfFile t;
  if (!MakeTable(t, kShared)) return false;
  fc::DbfClose(t);
  return true;
}

bool Run(const std::string& dir, long cards, bool shared) {
  const char* name = shared ? kShared : kPrivate;
  fc::DbfDateConversion = false;
  fc::DbfFile t;
  std::filesystem::remove(dir + "/BENCH.DBF");
  if (!MakeTable(t, name)) return false;
  auto start = std::chrono::steady_clock::now();
  if (!AppendCards(t, 1, cards)) return false;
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
              shared ? "multi-user" : "single-user", cards / appendSecs, cards / readSecs, cards,
              bytes);
  return true;
}

// programs processes append cards / programs each to one table in network
// mode; cards per second over the wall time of all of them.
double Together(const std::string& dir, long cards, int programs) {
  fc::DbfVerbose = false;
  if (!NewTable(dir)) return 0;
  long each = cards / programs;
  // All open the table first, then start together on one byte through a pipe.
  int ready[2], go[2];
  if (pipe(ready) != 0 || pipe(go) != 0) return 0;
  for (int p = 0; p < programs; ++p) {
    if (fork() == 0) {
      fc::DbfFile t;  // its own open file, as another program has
      bool ok = fc::DbfOpen(t, kShared);
      char c = ok ? 'r' : 'f';
      ok = write(ready[1], &c, 1) == 1 && read(go[0], &c, 1) == 1 && ok &&
           AppendCards(t, 1 + p * each, each);
      fc::DbfClose(t);
      _exit(ok ? 0 : 1);
    }
  }
  for (int p = 0; p < programs; ++p) {
    char c;
    if (read(ready[0], &c, 1) != 1) return 0;
  }
  auto start = std::chrono::steady_clock::now();
  std::string all(programs, 'g');
  if (write(go[1], all.data(), all.size()) != ssize_t(all.size())) return 0;
  bool ok = true;
  for (int p = 0; p < programs; ++p) {
    int status = 0;
    wait(&status);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  double secs = Seconds(start);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  fc::DbfFile t;
  ok = ok && fc::DbfOpenReadOnly(t, kShared) && t.cardCount == each * programs;
  fc::DbfClose(t);
  return ok ? each * programs / secs : 0;
}

}  // namespace

int main(int argc, char** argv) {
  long cards = argc > 1 ? std::atol(argv[1]) : 1000000;
  int programs = argc > 2 ? std::atoi(argv[2]) : 16;
  char templ[] = "/tmp/dbfbench.XXXXXX";
  if (!mkdtemp(templ)) return 1;
  std::string dir = templ;
  fc::InitMessages();
  fc::InitDrives("D=" + dir + ",private;E=" + dir, dir);
  fc::DbfUnitInit();
  bool ok = Run(dir, cards, false) && Run(dir, cards, true);
  if (ok && programs > 1) {
    // Alternating, twice: the machine is shared and absolute times drift.
    // A run in which a program failed counts 0.
    double alone = 0, together = 0;
    for (int round = 0; round < 2; ++round) {
      alone += Together(dir, cards, 1);
      together += Together(dir, cards, programs);
    }
    std::printf("multi-user   1 program %10.0f cards/s   %d programs together %10.0f cards/s"
                "   ratio %.2f\n",
                alone / 2, programs, together / 2, alone > 0 ? together / alone : 0.0);
    ok = alone > 0 && together > 0;
  }
  std::filesystem::remove_all(dir);
  if (!ok) std::printf("failed\n");
  return ok ? 0 : 1;
}

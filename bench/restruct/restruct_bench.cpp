// Writes a table of N cards (10 fields, a memo for every card, one card in
// ten deleted) byte by byte, then times the card transfer three ways: after
// widening a field (field by field, memo block numbers copied), with the
// structure unchanged (records copied as they are) and as a compression
// (deleted cards dropped, memos copied into a fresh memo file).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/keyboard.h"
#include "storage/dbase.h"
#include "storage/restruct.h"
#include "support/lebytes.h"
#include "support/messages.h"

namespace {

struct Field {
  const char* name;
  char type;
  int length, decimals;
};
// The order and widths here must match the way Generate strings a record together. The lengths add
// up to 115, and with the deletion flag in front a record is 116 bytes.
const Field kFields[] = {{"NAAM", 'C', 20, 0},    {"ADRES", 'C', 30, 0}, {"PLAATS", 'C', 20, 0},
                         {"POSTCODE", 'C', 7, 0}, {"BEDRAG", 'N', 10, 2}, {"AANTAL", 'N', 5, 0},
                         {"DATUM", 'D', 8, 0},    {"LID", 'L', 1, 0},    {"CODE", 'C', 4, 0},
                         {"NOTITIE", 'M', 10, 0}};
constexpr int kFieldCount = 10;

// Pads with spaces on the right, and cuts a longer text to n, so a field can't push the ones after
// it out of place.
std::string Left(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}
// Pads on the left for numbers and memo block numbers; a text that is too long keeps its first n
// characters, not its last.
std::string Right(const std::string& s, size_t n) {
  return s.size() >= n ? s.substr(0, n) : std::string(n - s.size(), ' ') + s;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

void Generate(const std::string& dir, long cards) {
  int recLen = 1;
  for (const Field& f : kFields) recLen += f.length;
  // 32 bytes of file header, 32 for each field descriptor and one for the terminator: 32 * 10 + 33
  // = 353, so the first record starts at offset 353.
  int hdrLen = 32 * kFieldCount + 33;
  std::vector<uint8_t> dbf(hdrLen, 0);
  dbf[0] = 0x83;
  fc::PutLe32(&dbf[4], uint32_t(cards));
  fc::PutLe16(&dbf[8], uint16_t(hdrLen));
  fc::PutLe16(&dbf[10], uint16_t(recLen));
  for (int i = 0; i < kFieldCount; ++i) {
    size_t d = 32 * (i + 1);
    // The terminating zero is not copied; the buffer was filled with zeros, so the rest of the
    // name area already is zero.
    for (size_t c = 0; kFields[i].name[c]; ++c) dbf[d + c] = kFields[i].name[c];
    dbf[d + 11] = uint8_t(kFields[i].type);
    dbf[d + 16] = uint8_t(kFields[i].length);
    dbf[d + 17] = uint8_t(kFields[i].decimals);
  }
  dbf[hdrLen - 1] = 0x0D;
  // Block 0 is the memo file's header, filled in after the loop; the first memo therefore lands in
  // block 1.
  std::vector<uint8_t> dbt(512, 0);
  for (long i = 1; i <= cards; ++i) {
    std::string memo = "Notitie bij kaart " + std::to_string(i) + ": " + std::string(150 + i % 300, 'm');
    // Taken before the memo is appended, while the size is a whole number of blocks, so it is the
    // block where this memo starts.
    std::string block = std::to_string(dbt.size() / 512);
    dbt.insert(dbt.end(), memo.begin(), memo.end());
    dbt.push_back(0x1A);
    // Rounds up to the next block boundary, which keeps the size a multiple of 512 for the next
    // card. Memo 1 with its end mark takes 173 bytes: 512 + 173 = 685 grows to 1024.
    dbt.resize((dbt.size() + 511) / 512 * 512, 0);
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f", i * 1.25);
    std::string rec = std::string(i % 10 == 0 ? "*" : " ") + Left("Naam " + std::to_string(i), 20) +
                      Left("Straat " + std::to_string(i % 500), 30) + Left("Plaats", 20) +
                      Left("1234 AB", 7) + Right(amount, 10) + Right(std::to_string(i % 1000), 5) +
                      "20261226" + (i % 2 ? "T" : "F") + Left("K" + std::to_string(i % 99), 4) +
                      Right(block, 10);
    dbf.insert(dbf.end(), rec.begin(), rec.end());
  }
  dbf.push_back(0x1A);
  // The header holds the next free block, known only once the memos are in: with 100,000 cards of
  // one block each it is 100,001.
  fc::PutLe32(&dbt[0], uint32_t(dbt.size() / 512));
  WriteFile(dir + "/BENCH.DBF", dbf);
  WriteFile(dir + "/BENCH.DBT", dbt);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

enum class Run { Widen, Same, Compress };

// Each run generates the table afresh and removes the backups of the run before, because a
// transfer replaces the files and the three runs must start from the same data.
bool Time(const std::string& dir, long cards, Run run) {
  Generate(dir, cards);
  std::filesystem::remove(dir + "/BENCH.BAK");
  std::filesystem::remove(dir + "/BENCH.DBB");
  fc::DbfFile t;
  bool made = false;
  if (!fc::DbfOpen(t, "D:\\BENCH.DBF")) return false;
  if (run == Run::Widen) {
    // Field 1, NAAM, goes from 20 to 25 characters, so records can no longer be copied as they
    // are.
    fc::FieldDesc d{"NAAM", 'C', 0, 25, 0};
    if (!fc::DbfChangeField(t, 1, d, made)) return false;
  } else if (!fc::DbfPrepareRestructure(t, made)) {
    return false;
  }
  std::vector<uint8_t> buffer(4096);
  auto start = std::chrono::steady_clock::now();
  // Only the transfer is timed, not the generating, opening or preparing. The third argument is
  // false for the compression alone.
  bool ok = fc::DbfTransferCards(t, "D:\\BENCH.BAK", run != Run::Compress, buffer.data(),
                                 int32_t(buffer.size()));
  double secs = Seconds(start);
  long moved = t.cardCount;
  fc::DbfClose(t);
  const char* what = run == Run::Widen ? "widened field" : run == Run::Same ? "same structure"
                                                                            : "compression";
  // The rate counts the cards read, deleted ones included, so the compression compares with the
  // other runs although it keeps fewer: 90,000 of 100,000.
  std::printf("%-15s %10.0f cards/s   (%ld of %ld cards in %.2f s)\n", what, cards / secs, moved,
              cards, secs);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  long cards = argc > 1 ? std::atol(argv[1]) : 100000;
  // mkdtemp writes the real name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char templ[] = "/tmp/restructbench.XXXXXX";
  if (!mkdtemp(templ)) return 1;
  std::string dir = templ;
  fc::InitMessages();
  fc::InitDrives("D=" + dir, dir);
  fc::DbfUnitInit();
  fc::DbfVerbose = false;
  fc::UseKeyStream(open("/dev/null", O_RDONLY));  // no key stops the runs
  // The && stops at the first run that fails; the directory is removed either way and the exit
  // code tells the result.
  bool ok = Time(dir, cards, Run::Widen) && Time(dir, cards, Run::Same) &&
            Time(dir, cards, Run::Compress);
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}

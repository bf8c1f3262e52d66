// A definition as large as the format allows where it matters: a main table
// of 125 fields, all of them in the card, the list and both clipboard
// layouts, 16 printers with seven layouts of 20 items each, 10 indexes and
// 16 linked tables. Times reading it in tool mode (the indexes exist) and
// writing it (a new file beside the old, committed, then renamed).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "definition/cardlayout.h"
#include "definition/cfgreader.h"
#include "definition/cfgreadsettings.h"
#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "definition/startup.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "storage/dbase.h"
#include "storage/restruct.h"
#include "support/lineedit.h"
#include "support/messages.h"
#include "support/screen.h"

using namespace fc;

namespace {

constexpr int Fields = 125;

void KeysEnded() {}

// Every fifth field is numeric, 8 wide with 2 decimals, and the others are text of 10. The main
// table's 125 fields thus hold 25 numeric ones, while the linked tables, with 3 fields, have text
// only.
bool MakeTable(const std::string& name, int fields) {
  DbfFile t;
  bool backup = false;
  if (!DbfCreate(t, name)) return false;
  for (int n = 1; n <= fields; ++n) {
    FieldDesc d{"VELD" + std::to_string(n), n % 5 == 0 ? 'N' : 'C', 0, uint8_t(n % 5 == 0 ? 8 : 10),
                uint8_t(n % 5 == 0 ? 2 : 0)};
    if (!DbfInsertField(t, 0, d, backup)) return false;
  }
  DbfClose(t);
  return true;
}

// Returns false so that a caller can report and give up in one statement.
bool Fail(const char* what) {
  std::fprintf(stderr, "%s: %s\n", what, MessageText.c_str());
  return false;
}

// Puts the global configuration back to its defaults, so that the next ReadConfiguration starts
// from the same state as the one before. Files are closed first, while the data describing them
// still exists; only then is that data freed. An index id of 0 means there is no index to close.
void Close() {
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  CloseLinkedConfigurations(true);
  DbfClose(MainDbf);
  FreeConfigData();
  CfgFreeExitMenus();
  SetConfigDefaults();
}

// The model, written once by the writer itself.
bool MakeDefinition() {
  std::string name = "D:\\BENCH.DEF";
  if (!MakeTable("D:\\BENCH.DBF", Fields)) return Fail("the main table");
  for (int n = 1; n <= LastLinkedFile; ++n)
    if (!MakeTable("D:\\LINK" + std::to_string(n) + ".DBF", 3)) return Fail("a linked table");
  // Just enough text for a first read: the links and the indexes. Layouts and printers are added
  // in memory afterwards, so their text comes from WriteConfiguration. The 10 in each link line
  // equals the width of VELD1 in the tables made above.
  std::string lines = "@1\r\n6.10\r\n";
  for (int n = 1; n <= LastLinkedFile; ++n)
    lines += "@25\r\n0:VELD1     ,VELD1     ,10,Yes,LINK" + std::to_string(n) + ".DBF,Link,No,\r\n";
  for (int n = 1; n <= MaxIndexDefs; ++n) lines += "@30\r\n" + std::to_string(n) + ",No,No,No, ,,Yes\r\n";
  // The bare name reaches the same file as D:\BENCH.DEF because main has made the directory behind
  // D: the current one.
  FILE* f = fopen("BENCH.DEF", "wb");
  if (!f) return Fail("the first lines");
  fwrite(lines.data(), 1, lines.size(), f);
  fclose(f);
  if (!ReadConfiguration(name, true, true)) return Fail("the first read");  // builds the indexes
  CardLayoutInit(MainCardLayout, 1, 3, 80, 22, Fields, &CardFiles);
  for (int row = 1; row <= 20; ++row) CardLayoutAddScreenLine(MainCardLayout, "Veld " + std::to_string(row) + " :");
  ListLayoutInit(MainListLayout, Fields, &CardFiles);
  PrintLayoutInit(ClipRecordLayout, Fields, &CardFiles);
  PrintLayoutInit(ClipListLayout, Fields, &CardFiles);
  for (int n = 1; n <= Fields; ++n) {
    // Twenty fields share one value of the third argument while the fourth runs from 3 to 22:
    // field 1 gets 10 and 4, field 19 gets 10 and 22, field 20 gets 22 and 3.
    CardLayoutAddField(MainCardLayout, n, 10 + (n / 20) * 12, 3 + n % 20, 0);
    ListLayoutAddField(MainListLayout, n, 0);
    PrintLayoutAddField(ClipRecordLayout, n, 0);
    PrintLayoutAddField(ClipListLayout, n, 0);
  }
  // Printers are numbered from 1, their layouts from 0.
  for (int p = 1; p <= PrinterCount; ++p) {
    Printers[size_t(p)].name = "Printer " + std::to_string(p);
    Printers[size_t(p)].printKind = 1;
    for (int k = 0; k < PrinterLayoutCount; ++k) {
      PrintLayout& L = Printers[size_t(p)].layouts[size_t(k)];
      PrintLayoutInit(L, 20, &CardFiles);
      for (int n = 1; n <= 20; ++n) {
        // 7 and 125 have no common factor, so the 20 items of a layout are 20 different fields,
        // and k shifts the choice per layout. With k = 0, n = 1 gives field 8; with k = 6, n = 20
        // gives 146 % 125 + 1 = 22.
        PrintLayoutAddField(L, (n * 7 + k) % Fields + 1, 0);
        NewStr(L.fields[size_t(n - 1)].textBefore, "Tekst " + std::to_string(k) + "\r\n");
      }
    }
  }
  // The result is kept so that Close also runs after a failed write.
  bool ok = WriteConfiguration(name, "D:\\BENCH.DBF", true);
  Close();
  return ok;
}

// Sorts its own copy, so the caller's order stays. An even count takes the upper of the two middle
// values: of 20 runs, the 11th smallest. The list must not be empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // At least one run, also when the argument is not a number (atoi then gives 0), because Median
  // needs a value.
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  char templ[] = "/tmp/cfgbenchXXXXXX";
  if (!mkdtemp(templ)) return 1;
  std::string dir = templ;
  if (chdir(dir.c_str()) != 0) return 1;
  UseTestScreen(25, false);
  // The program's clock stands apart from the timings, which come from steady_clock.
  UseVirtualClock({2026, 12, 27, 0}, {10, 0, 0, 0});
  UseKeyScript();
  KeyScriptEndedProc = KeysEnded;
  DefinitionStartup();
  InitDrives("C=" + dir + ";D=" + dir, dir);  // after the start-up's own
  MessagesToStderr = false;
  DbfVerbose = false;
  if (!MakeDefinition()) return 1;
  std::vector<double> reads, writes;
  using Clock = std::chrono::steady_clock;
  // Each round times one read and one write. The clock stops before Close, and the second read,
  // which loads what the write needs, is not timed.
  for (int r = 0; r < runs; ++r) {
    std::string name = "D:\\BENCH.DEF";
    auto start = Clock::now();
    bool ok = ReadConfiguration(name, true, true);
    reads.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    Close();
    // Set anew before each read, so that no call depends on what an earlier one left in the
    // variable.
    name = "D:\\BENCH.DEF";
    if (!ok || !ReadConfiguration(name, true, false)) return 1;  // the designer's, with printers
    name = "D:\\BENCH.DEF";
    start = Clock::now();
    ok = WriteConfiguration(name, "D:\\BENCH.DBF", true);
    writes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    Close();
    if (!ok) return 1;
  }
  // Stays 0 if the file cannot be opened; the figures are printed all the same.
  long size = 0;
  if (FILE* f = fopen("BENCH.DEF", "rb")) {
    fseek(f, 0, SEEK_END);
    size = ftell(f);
    fclose(f);
  }
  std::printf("definition of %ld bytes, %d runs\n", size, runs);
  std::printf("read in tool mode: median %.2f ms\n", Median(reads));
  std::printf("write (commit and rename): median %.2f ms\n", Median(writes));
  std::system(("rm -rf " + dir).c_str());
  return 0;
}

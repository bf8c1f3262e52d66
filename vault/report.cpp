/*
 * Ends a run by showing its counters in a frame on the screen and adding the same figures to the
 * archive's log, then waits for a key. Both outputs read Vault.counts, which VaultReport first
 * adjusts. LogBlock composes the log as a list of lines, each with its chain rule, and ArchiveLog
 * applies those rules while writing.
 */
#include "vault/report.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/datetext.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/netware.h"
#include "support/screen.h"
#include "support/strings.h"
#include "vault/dialogs.h"
#include "vault/state.h"

namespace fc {

namespace {

const std::string Stars(78, '*');

// How each line of the block is written: always tried, or only when the
// line before it was written.
enum class Chain { Always, AfterPrevious };

struct LogLine {
  std::string text;
  Chain chain;
};

std::vector<LogLine> LogBlock(bool compressed) {
  const VaultCounters& c = Vault.counts;
  std::vector<LogLine> b = {
      {Stars, Chain::Always},
      {std::string(VaultProgramName) + VaultBannerText, Chain::Always},
      {Stars, Chain::Always},
      {"", Chain::AfterPrevious},
      {"Datum : " + DateNowText(), Chain::AfterPrevious},
      {"Tijd  : " + TimeNowText(), Chain::AfterPrevious},
  };
  // Connection number 0 leaves the user line out. The blank line after it is tried always, so it
  // does not depend on this one.
  if (uint8_t connection = NetConnectionNumber())
    b.push_back({"User  : " + NetUserName(connection), Chain::Always});
  b.push_back({"", Chain::Always});
  b.push_back({"Hoofdbestand        : " + Vault.mainName, Chain::Always});
  // These nine lines hang on the main file's line above: if that one fails, none of them is tried.
  // The pair of empty texts gives a blank line.
  const std::pair<const char*, std::string> chained[] = {
      {"Selectiebestand     : ", Vault.selectionName},
      {"Archiefbestand      : ", Vault.archiveName},
      {"", ""},
      {"Aantal kaarten in selectiebestand                : ", LongStr(c.selected)},
      {"Aantal kaarten gekopieerd                        : ", LongStr(c.copied)},
      {"Aantal kaarten afgevoerd                         : ", LongStr(c.removed)},
      {"Aantal kaarten die niet afgevoerd mochten worden : ", LongStr(c.notAllowed)},
      {"Aantal kaarten die reeds afgevoerd waren         : ", LongStr(c.alreadyRemoved)},
      {"Aantal kaarten die niet bestonden                : ", LongStr(c.missingAtCopy)},
  };
  for (const auto& [label, value] : chained)
    b.push_back({std::string(label) + value, Chain::AfterPrevious});
  if (c.notCopiedByBreak > 0)
    b.push_back({"Aantal kaarten niet gekopieerd door onderbreking : " +
                     LongStr(c.notCopiedByBreak), Chain::Always});
  if (c.notRemovedByBreak > 0)
    b.push_back({"Aantal kaarten niet afgevoerd door onderbreking  : " +
                     LongStr(c.notRemovedByBreak), Chain::Always});
  b.push_back({std::string("Hoofdbestand gecomprimeerd                       : ") +
                   (compressed ? "Ja" : "Nee"), Chain::Always});
  b.push_back({"", Chain::Always});
  return b;
}

// An existing log is only appended to; a new one is created.
bool OpenLog(TextFile& t) {
  // The log lies beside the archive's definition: KAART.DEF gets KAART.LOG.
  std::string name = ChangeExt(Vault.archiveName, ".LOG");
  if (FileExists(name)) return AppendTextFile(t, name);
  return CreateText(t, name);
}

// A line counts as written once it is on disk: a write of its own (the
// block is small), so that the line that fails is the one that stops its
// chain, and no line already counted waits in a buffer for the close.
bool WriteLogLine(TextFile& t, const std::string& text) {
  return WriteTextLine(t, text) && CommitText(t);
}

// The number is right-aligned in 5 places from column 50: 42 gets three blanks and ends in column
// 54. A number of more than 5 digits is not cut but runs on to the right.
void CountLine(int row, const char* text, int32_t n) {
  WriteAt(text, 3, row);
  std::string number = LongStr(n);
  ColorHighlight();
  WriteAt(std::string(number.size() < 5 ? 5 - number.size() : 0, ' ') + number, 50, row);
  ColorStandard();
}

void ShowReport(bool compressed) {
  const VaultCounters& c = Vault.counts;
  ColorStandard();
  ScrollRows(5, ScreenRows, 0);
  DrawFrame(1, 6, 58, 24);
  ColorHighlight();
  WriteAt(std::string(VaultProgramName) + " Rapport", 3, 7);
  WriteAt("Aantal", 50, 7);
  ColorStandard();
  // The two end pieces and 56 line characters make 58 columns, the width of the frame.
  WriteAt("\xC6" + std::string(56, '\xCD') + "\xB5", 1, 8);
  CountLine(9, "Kaarten in selectiebestand", c.selected);
  CountLine(11, "Kaarten gekopieerd", c.copied);
  CountLine(12, "Kaarten afgevoerd", c.removed);
  CountLine(14, "Kaarten die reeds afgevoerd waren", c.alreadyRemoved);
  CountLine(15, "Kaarten die niet bestonden", c.missingAtCopy);
  CountLine(16, "Kaarten die niet afgevoerd mochten worden", c.notAllowed);
  // Rows 18 and 19 stay empty after a run that was not interrupted.
  if (c.notCopiedByBreak > 0)
    CountLine(18, "Kaarten niet gekopieerd door onderbreking", c.notCopiedByBreak);
  if (c.notRemovedByBreak > 0)
    CountLine(19, "Kaarten niet afgevoerd door onderbreking", c.notRemovedByBreak);
  WriteAt("Hoofdbestand gecomprimeerd", 3, 20);
  ColorHighlight();
  // "Ja" from column 53 and "Nee" from column 52 both end in column 54, under the last digit of
  // the counts.
  WriteAt(compressed ? "Ja" : "Nee", compressed ? 53 : 52, 20);
  ColorStandard();
}

}  // namespace

// True when the log could be opened, every line of the block was written and the close succeeded.
bool ArchiveLog(bool compressed) {
  TextFile t;
  if (!OpenLog(t)) return false;
  bool all = true, previous = true;
  for (const LogLine& l : LogBlock(compressed)) {
    // A skipped line also sets previous to false, so a failure passes down the chain until the
    // next line marked Always. If the date line fails, the time line is skipped, the line after
    // the chain is tried again, and all stays false.
    bool tried = l.chain == Chain::Always || previous;
    previous = tried && WriteLogLine(t, l.text);
    all = all && previous;
  }
  // CloseText stands first because && would otherwise leave the file open after a failed line.
  return CloseText(t) && all;
}

void VaultReport(bool compressed) {
  // The copy and the removal walk the same selection and can both meet the same missing card, so
  // the larger count is taken, not the sum: 3 and 2 give 3. It must be stored before the screen
  // and the log read it.
  Vault.counts.missingAtCopy = std::max(Vault.counts.missingAtCopy, Vault.counts.missingAtRemoval);
  ShowReport(compressed);
  ArchiveLog(compressed);
  WriteAt("Druk op een toets.", 18, 22);
  ClearLastKey();
  GetKey();
}

}  // namespace fc

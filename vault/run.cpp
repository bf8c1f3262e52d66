/*
 * Copies the selected cards into the archive, commits them there, and then offers to take them out
 * of the main table. VaultRun drives these steps over the shared Vault record, whose selection
 * file and counters serve the copy as well as the removal. The global MainDbf changes its meaning
 * halfway: it is the archive's table for the summary, the copy and the commit, and the main
 * application's table once OpenMainApplication has read that definition. That is why the archive's
 * configuration is closed before the removal begins. A failed copy or commit skips the removal and
 * leads straight to the report.
 */
#include "vault/run.h"

#include <string>

#include "definition/cfgreader.h"
#include "definition/config.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "support/datetext.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"
#include "vault/compress.h"
#include "vault/copy.h"
#include "vault/dialogs.h"
#include "vault/flow.h"
#include "vault/removal.h"
#include "vault/report.h"
#include "vault/rights.h"
#include "vault/slots.h"
#include "vault/state.h"

namespace fc {

namespace {

constexpr uint8_t CharEsc = 27;

// Pads on the left but never cuts: 42 in width 6 gets four spaces before it, while 1234567 keeps
// its seven digits and shifts the rest of the line.
std::string RightAligned(int32_t n, size_t width) {
  std::string s = LongStr(n);
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

// The file's DOS date as "dd-mm-yy", blank when it cannot be read.
std::string FileDateOf(const FileRecord& open, const std::string& name) {
  uint32_t stamp = 0;
  // A file already open gives its date through its own handle; otherwise it is opened by name for
  // a moment, with error messages off until the function returns.
  if (open.mode != fmClosed && FileTimeOf(open, stamp)) return FileDateText(stamp);
  SavedValue<bool> quiet(ShowErrors, false);
  FileRecord f;
  bool ok = OpenReadOnly(f, name, 1) && FileTimeOf(f, stamp);
  CloseFile(f);
  return ok ? FileDateText(stamp) : std::string(8, ' ');
}

void SummaryLine(int row, const std::string& label, const std::string& name, int32_t cards,
                 const std::string& date) {
  WriteAt(label, 3, row);
  ColorHighlight();
  ConWrite(Pad(ShortPath(name, 39), 39) + RightAligned(cards, 6) + "  " + date);
  ColorStandard();
}

void ShowSummary() {
  ScrollRows(4, ScreenRows, 0);
  SetMessagePos(3, 8);
  DrawFrame(1, 6, 80, 12);
  WriteAt("Bestand", 3, 7);
  WriteAt("Naam", 24, 7);
  WriteAt("Kaarten  Datum", 63, 7);
  WriteAt("\xC6" + std::string(78, '\xCD') + "\xB5", 1, 8);
  const DbfFile& main = Vault.mainTable;
  SummaryLine(9, "Hoofdbestand       : ", Vault.mainName, main.cardCount,
              FileDateOf(main.file, Vault.mainName));
  SummaryLine(10, "Selectiebestand    : ", Vault.selectionName, Vault.counts.selected,
              FileDateOf(Vault.selection.file, Vault.selectionName));
  SummaryLine(11, "Archiefbestand     : ", ChangeExt(Vault.archiveName, ".DBF"), MainDbf.cardCount,
              FileDateOf(MainDbf.file, ""));
}

// The archive table, its memos and every archive index on disk: only then
// may a card leave the main table.
bool CommitArchive() {
  bool ok = FlushFile(MainDbf.file);
  // The flush stands left of the && so that it still runs when an earlier one failed; one failure
  // is enough to make the result false.
  if (MainDbf.memo && MainDbf.memo->file.mode != fmClosed) ok = FlushFile(MainDbf.memo->file) && ok;
  for (IdxFile& slot : Vault.slots)
    if (slot.id != 0) {
      IdxCommit(slot);
      ok = IdxOk && ok;
    }
  return ok;
}

const char* const RemovalLines[] = {
    "  Wanneer u de kaarten af laat voeren zonder te comprimeren, kunt u het",
    "  FCS-selectie bestand met Fichora inlezen en afgevoerde kaarten alsnog",
    "  terughalen.",
    "",
};
const char* const CompressLines[] = {
    "  U kunt het bestand eventueel direkt laten comprimeren, zodat de kaarten",
    "  definitief weg zijn en het dBASE-bestand minder schijfruimte in beslag zal",
    "  nemen.",
    "",
};

void Heading(const char* text) {
  ColorHighlight();
  ConWriteLn(text);
  ColorStandard();
}

void ShowRemovalText() {
  ColorStandard();
  ClrScr();
  GotoXY(1, 4);
  Heading("Afvoeren");
  ConWriteLn(std::string("  ") + VaultProgramName + " kan de gekopieerde selectie van kaarten uit het");
  WriteMarkupLn("  bestand @H" + ShortPath(Vault.mainName, 58) + "@S afvoeren.");
  for (const char* line : RemovalLines) ConWriteLn(line);
  Heading("Afvoeren en Comprimeren");
  for (const char* line : CompressLines) ConWriteLn(line);
  Heading("Niet Afvoeren");
  ConWriteLn("  Kies voor deze optie wanneer u het afvoeren van de kaarten wilt overslaan.");
  ConWriteLn("");
  ConWrite("Maak uw keuze met \x1B en \x1A en RETURN");
}

// Reads the main application and opens its indexes into the slots.
bool OpenMainApplication() {
  std::string definition = ChangeExt(Vault.mainName, ".DEF");
  if (!ReadConfiguration(definition, true, true)) return false;
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  VaultOpenAllIndexes();
  return true;
}

// A compression needs the files to itself: when another program holds one,
// the cards are removed without it.
bool CompressionPossible() {
  // The run's own handles are closed first, so that they do not count as use by another program.
  // The table's name is taken before DbfClose, and table and indexes are opened again whatever the
  // outcome, because the removal that follows works on them.
  VaultCloseAllIndexes();
  std::string table = FileNameOf(MainDbf.file);
  DbfClose(MainDbf);
  std::string busy = VaultFileInUse(table);
  bool reopened = DbfOpen(MainDbf, table);
  VaultOpenAllIndexes();
  if (!busy.empty())
    MessageWait("Het bestand " + busy + " is in gebruik en wordt niet gecomprimeerd.");
  return reopened && busy.empty();
}

// The removal from the main application, read for it (false when it was
// not); compressed tells whether it was compressed.
bool RemoveFromMain(bool& compressed) {
  compressed = false;
  if (!OpenMainApplication()) return false;
  std::string table = FileNameOf(MainDbf.file);
  bool mayRemove = VaultMayWriteTable(table, false);
  int choice = VaultAskRemoval(mayRemove, mayRemove && VaultMayWriteTable(table, true));
  ColorStandard();
  ClrScr();
  VaultShowBanner();
  SetMessagePos(3, 8);
  bool compress = choice == 2 && CompressionPossible();
  if (choice != 3) VaultRemoveCards(Vault.selection, compress);
  VaultCloseAllIndexes();
  // Compression comes last, after the removal has gone through the selection and the index slots
  // are closed.
  if (compress) {
    compressed = VaultCompressMain(MainDbf);
    VaultRunFailed = VaultRunFailed || !compressed;
  }
  return true;
}

}  // namespace

// Integer division drops the remainder: a counter of 12034 gives 12 entries.
int32_t VaultSelectedCount() { return int32_t(Vault.selection.header.counter / 1000); }

int VaultAskRemoval(bool mayRemove, bool mayCompress) {
  ShowRemovalText();
  while (KeyPressed()) ReadKeyRaw();
  SavedValue<KeySet> abortChars(AbortChars);
  SavedValue<KeySet> abortScans(AbortScans);
  // Without a terminal Esc stays, as ended input gives it: then nothing
  // is removed.
  if (TerminalActive()) AbortChars.reset(CharEsc);
  AbortScans.reset(ScanF1);
  MenuSetItems("Afvoeren    afvoeren en Comprimeren    Niet afvoeren");
  MenuSet off;
  if (!mayRemove) off.set(1);
  // Without the right to remove, 1 and 2 are both off; with it but without the right to compress,
  // only 2 is.
  if (!mayRemove || !mayCompress) off.set(2);
  MenuDisableItems(off);
  // When some cards could not be read for the copy, the menu starts on 3, so that removing the
  // others takes a deliberate choice.
  int choice = Vault.counts.missingAtCopy > 0 || !mayRemove ? 3 : 1;
  do {
    // A result below 1 brings the menu back; ended input answers 3, or the loop could go on
    // without end.
    if (KeyInputEnded()) return 3;
    MenuBar(choice);
  } while (choice < 1);
  return choice;
}

void VaultRun() {
  Vault.counts = VaultCounters{};
  Vault.counts.selected = VaultSelectedCount();
  ShowSummary();
  GotoXY(1, 15);
  ConWrite("Start archiveren? ");
  bool start = MenuYesNoDefaultYes() && !IsAbortKey();
  bool copied = false;
  if (start) {
    VaultOpenAllIndexes();
    Vault.end = true;
    Vault.counts.copied = VaultCopyCards(Vault.mainTable, Vault.selection);
    copied = CommitArchive();
    VaultRunFailed = !copied;
  }
  DbfClose(Vault.mainTable);
  // The close is called before copied is tested, so the slots are closed after a failed copy too,
  // and a failing close also bars the removal.
  if (start) copied = VaultCloseAllIndexes() && copied;
  VaultCloseConfiguration();
  if (start) {
    // Nothing leaves the main table unless its copy is safely in the archive.
    bool compressed = false;
    // After a failed copy the || skips RemoveFromMain and the report still appears; when the main
    // application cannot be read, there is no report.
    if (!copied || RemoveFromMain(compressed)) VaultReport(compressed);
    VaultCloseConfiguration();
  }
  // The selection stays open until here because the removal reads it after the copy.
  IdxClose(Vault.selection);
}

}  // namespace fc

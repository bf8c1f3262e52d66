#include "designer/save.h"

#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "definition/indexdefs.h"
#include "definition/snapshot.h"
#include "designer/indexes.h"
#include "designer/layoutops.h"
#include "designer/printers.h"
#include "designer/saveconfig.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "platform/console.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "storage/restruct.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr const char* SaveItem = "Bewaren configuratie";
constexpr const char* PrinterHeading = "Afdruk  Defin. Opmaak";

// ---- Generated parts ----

void GenerateIndex() {
  IndexCount = 1;
  ActiveIndex = 1;
  IndexDefs[1] = IndexDef{};
  IndexDefs[1].fieldNo = 1;
  ShowError("U hebt nog geen indexveld(en) aangegeven. U moet minstens \x82\x82n indexveld "
            "defini\x89ren om deze applicatie te kunnen gebruiken. Het veld " +
            IndexFieldName(1) + " is nu ingesteld als indexveld.");
}

// A printer the user defined keeps its settings: only its card layout is made.
void GenerateFirstPrintLayout() {
  ShowError("U heeft nog geen printopmaak gedefinieerd (voor de eerste printer), FCDESIGN heeft "
            "voor u een standaard printopmaak gegenereerd.");
  if (Printers[1].name == "-")
    InitPrinterDef(1);
  else
    ClipLayoutFromCard(MainCardLayout, Printers[1].layouts[PrintBody]);
  ConfigChanged = true;
}

void GenerateClipLayouts() {
  ShowError("U heeft de opmaak \"prikbord vanuit kaart\" en/of \"prikbord vanuit lijst\" nog niet "
            "gedefinieerd. FCDESIGN heeft voor u een standaard opmaak gegenereerd.");
  if (ClipListLayout.count == 0) CreateDefaultClipLayout(ClipListLayout);
  if (ClipRecordLayout.count == 0) CreateDefaultClipLayout(ClipRecordLayout);
}

void GenerateMissingParts() {
  if (IndexCount == 0) GenerateIndex();
  if (MainListLayout.count == 0) {
    ShowError("U hebt nog geen lijstopmaak gedefinieerd, FCDESIGN heeft voor u een standaard "
              "opmaak gegenereerd.");
    CreateDefaultListLayout();
  }
  if (Printers[1].layouts[PrintBody].count == 0) GenerateFirstPrintLayout();
  if (ClipListLayout.count == 0 || ClipRecordLayout.count == 0) GenerateClipLayouts();
}

// ---- The comparison ----

void ShowPartsCompared() {
  GotoXY(1, 15);
  ConWrite(std::string("Hieronder staat aangegeven welke gegevens ") +
           (UserConfigMode ? "gelijk zijn aan de Hoofdgegevens:" : "u heeft veranderd:"));
  const MasterSnapshotRec& m = MasterSnapshot;
  ShowSame("Kaartopmaak          : ", 1, 18, CardLayoutsEqual(MainCardLayout, m.card));
  ShowSame("Lijstopmaak          : ", 1, 19, ListLayoutsEqual(MainListLayout, m.list));
  ShowSame("Prikbord kaartopmaak : ", 1, 20, PrintLayoutsEqual(ClipRecordLayout, m.clipCard));
  ShowSame("Prikbord lijstopmaak : ", 1, 21, PrintLayoutsEqual(ClipListLayout, m.clipList));
  ShowSame("Overige gegevens     : ", 1, 22,
           SettingsEqualToMaster() && OtherDataSame() && !ConfigChanged);
}

bool PrintLayoutsOfSlotEqual(int slot) {
  const PrinterDef &p = Printers[size_t(slot)], &q = MasterSnapshot.printers[size_t(slot)];
  for (int k = 0; k < PrinterLayoutCount; ++k)
    if (!PrintLayoutsEqual(p.layouts[size_t(k)], q.layouts[size_t(k)])) return false;
  return true;
}

// Defined printers numbered from 1, eight to a column.
void ShowPrintersCompared() {
  GotoXY(33, 17);
  ConWrite(PrinterHeading);
  int i = 0;
  for (int slot = 1; slot <= PrinterCount; ++slot) {
    if (Printers[size_t(slot)].name == "-") continue;
    if (++i == 9) {
      GotoXY(57, 17);
      ConWrite(PrinterHeading);
    }
    int column = i <= 8 ? 33 : 57, row = i <= 8 ? 17 + i : 17 + i - 8;
    GotoXY(column, row);
    ConWrite(IntStr(i));
    ShowSame("", column + 8, row,
             PrinterDefsEqual(Printers[size_t(slot)], MasterSnapshot.printers[size_t(slot)]));
    ShowSame("", column + 15, row, PrintLayoutsOfSlotEqual(slot));
  }
}

// Ja, Nee, or false after an abort (then abort is set).
bool AskSave(bool& abort) {
  GotoXY(1, 9);
  ColorStandard();
  ConWrite("Wijzigingen bewaren?               (F1=opheffen)");
  GotoXY(23, 9);
  bool yes = MenuYesNoDefaultYes();
  abort = IsAbortKey();
  return yes && !abort;
}

// Ja or Nee: QuitRequested; false after an abort.
bool AskEnd() {
  GotoXY(1, 11);
  ColorStandard();
  ConWrite(Pad("Einde FCDESIGN?", 35) + "(F1=opheffen)");
  GotoXY(23, 11);
  QuitRequested = MenuYesNoDefaultYes();
  if (!IsAbortKey()) return true;
  QuitRequested = false;
  return false;
}

// ---- The table change behind the write ----

std::string TableName() { return FileNameOf(MainDbf.file); }

// No index file of the definitions may outlive a rebuild with the old card
// numbers: one that another program holds (named by the erase) stops it.
bool IndexFilesGone() {
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  return RemoveIndexFiles(true);
}

// The table into .BAK and an empty table of its structure; false when the
// compression cannot start now (it stays pending). No cards: nothing to do.
bool StartCompression() {
  if (!DbfDropBak(MainDbf, false) || !IndexFilesGone()) return false;
  bool made = false;
  bool ok = DbfPrepareRestructure(MainDbf, made);
  // Cards in the .BAK wait for the transfer, or for leaving to put them back.
  if (made) DbfRestructured = true;
  else if (ok) CompressOnSave = false;
  return ok;
}

bool TransferBack() {
  if (!IndexFilesGone()) return false;
  EnsureMemoBuffer();
  return DbfTransferCards(MainDbf, ChangeExt(TableName(), ".BAK"), !CompressOnSave,
                          MemoBuffer.data(), MemoBufferSize);
}

// A definition's table after its write; false while a rebuild waits.
bool CompleteTable() {
  bool structureChanged = DbfRestructured;
  if (NewTableUnsaved) IndexFilesGone();  // files of an older application of that name
  if (!DbfRestructured && CompressOnSave) StartCompression();
  if (!DbfRestructured) return true;
  if (TransferBack()) {
    CompressOnSave = DefAheadOfTable = false;
    return true;
  }
  DefAheadOfTable = DefAheadOfTable || structureChanged;
  return false;
}

void ClearMessageRows() {
  SetMessagePos(3, 3);
  ColorStandard();
  for (int row = 2; row <= 6; ++row) {
    GotoXY(1, row);
    ClrEol();
  }
  ColorFrame();
  HLine(1, 2, 80);
  ColorStandard();
}

}  // namespace

void ShowSame(const std::string& label, int column, int row, bool same) {
  GotoXY(column, row);
  ConWrite(CutTo(label, 80));
  if (same) ColorHighlight();
  else ColorInverse();
  ConWrite(same ? "Gelijk" : "Anders");
  ColorStandard();
}

bool OtherDataSame() { return !CompressOnSave && !ConfigCommentMode; }

bool SaveConfiguration() {
  bool def = !UserConfigMode;
  EditedConfigName = CutTo(ChangeExt(EditedConfigName, def ? ".DEF" : ".CFG"), PathMax);
  std::string name = EditedConfigName;
  // A retry after a failed rebuild: the backup already holds the definition
  // of the cards in the .BAK.
  std::string backup = DefAheadOfTable ? "" : ChangeExt(name, def ? ".DEB" : ".CFB");
  ShowMessage("Het configuratiebestand " + name + " wordt weggeschreven.");
  DropMessage();
  SetMessagePos(3, 7);
  // Linked files and other names are written relative to the table.
  ConfigDir = DirPart(TableName());
  bool done = WriteConfiguration(name, TableName(), def, backup);
  if (done) {
    if (!def && (DbfRestructured || StructureChangeAgreed))
      ShowError("Interne programmatuurfout FCDESIGN: wijziging dBASE bestand niettoegestaan bij "
                "gebruikersconfiguraties.");
    done = !def || CompleteTable();
  } else {
    MessageWait("Fout tijdens wegschrijven van configuratie bestand " + name);
  }
  if (done) {
    DbfRestructured = StructureChangeAgreed = ConfigChanged = NewTableUnsaved = false;
  }
  ClearMessageRows();
  return done;
}

void ReportKeptBackup() {
  if (MainDbf.file.mode != fmClosed) DbfKeepsBak(MainDbf);
}

bool SaveConfigScreen(bool exit) {
  std::string title = SaveItem;
  if (exit) title += " en be\x89indigen Fichora Installatie";
  ShowTopLine(title);
  ClearWorkArea();
  bool saved = false;
  if (MainCardLayout.count == 0) {
    ShowError("U kunt deze configuratie niet gebruiken want er zijn geen velden gedefinieerd in "
              "het kaartontwerp.");
  } else {
    GenerateMissingParts();
    ShowPartsCompared();
    ShowPrintersCompared();
    bool abort = false;
    if (AskSave(abort)) saved = SaveConfiguration();
    if (abort) return false;
  }
  if (!exit || !AskEnd()) return false;
  std::string table = TableName();
  CloseConfigFiles();
  if (!saved) UndoUnsavedTableChanges(table);
  return true;
}

}  // namespace fc

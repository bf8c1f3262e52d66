/*
 * Sets up, resets and takes down the globals that hold the loaded configuration. ConfigUnitInit
 * comes first: it empties layouts, tables and exit menus, hands CardFiles to the formula table and
 * calls SetConfigDefaults, which by itself resets settings, printers and card-file entries but
 * leaves the main layouts as they are. The entries of CardFiles point at the linked tables,
 * indexes and detail lists, so CloseLinkedConfigurations, which closes through those pointers, has
 * to run before anything clears them.
 */
#include "definition/config.h"

#include "definition/cardlayout.h"
#include "definition/layouts.h"
#include "storage/formula.h"
#include "support/files.h"
#include "support/screen.h"
#include "support/shell.h"

namespace fc {

namespace {

void DefaultPrinter(PrinterDef& p) {
  p = PrinterDef{};
  p.name = "-";
  p.linesPerPage = 60;
  p.flags = 3;
  p.labelsAcross = 1;
  p.labelColumns = 45;
  p.labelsDown = 8;
  // PrinterDef{} left the links null, and LinkFieldDesc answers null links with an empty
  // descriptor, so a field appended without this would get offset and length 0.
  for (PrintLayout& L : p.layouts) L.links = &CardFiles;
}

void DefaultSettings() {
  UpDownAccept = false;
  ClipboardAutoSave = true;
  ClipboardHideInvisible = false;
  MemoViewLines = 13;
  DisplayFileName = true;
  AskForMenu = false;
  LookupListColumn = 40;
  LookupListRow = 13;
  LookupListRowsAbove = 5;
  LookupListRowsBelow = 5;
  SelectionBackwards = false;
  MultiuserMode = 0;
  RightsToChange = true;
  ModifyRightsFormula.clear();
  SaveConditionFormula.clear();
  DeleteRightsFormula.clear();
  CardVisibleFormula.clear();
  DisposeStr(ModifyRightsHelp);
  DisposeStr(SaveConditionHelp);
  DisposeStr(DeleteRightsHelp);
  ModemSettings = ModemSettingsRec{"ATDT", "", 0, "ATH0", 0};
  FullTextChars.clear();
  FullTextMinLength = 2;
  FullTextStopWords.clear();
  FileManagement = FileManagementRec{};
  ApplicationName.clear();
  AltF4Chars = 30;
  ClipFileField = 0;
  PostcodeDir.clear();
  DisabledMenus = {};
  CardLastLine = 0;
  CardDetailLastLine = static_cast<uint8_t>(ScreenRows - 1);
}

// No linked tables; entry 17 (the formulas) keeps its table.
void ClearCardFiles() {
  for (int n = 0; n <= LastLinkedFile; ++n) CardFiles[size_t(n)] = CardFileEntry{};
  CardFiles[0].loadedFor = 0;
  CardFiles[FormulaFile].loadedFor = -1;
}

}  // namespace

void ConfigUnitInit() {
  MainCardLayout = CardLayout{};
  MainListLayout = ListLayout{};
  ClipRecordLayout = PrintLayout{};
  ClipListLayout = PrintLayout{};
  CardFiles = CardFileArray{};
  MainDbf = DbfFile{};
  ActiveIdxFile = IdxFile{};
  LinkedTables = {};
  LinkedIndexes = {};
  DetailLists = {};
  ModifyRightsHelp.reset();
  SaveConditionHelp.reset();
  DeleteRightsHelp.reset();
  // Comes after CardFiles is emptied, which would otherwise wipe what is set up in its entries.
  InitFormulaTable(&CardFiles);
  // SetConfigDefaults leaves the exit menus, DefaultIndex and CfgOldMajorBelow6 alone, so they get
  // their start values here.
  ExitMenus = {};
  ExitMenuCount = 0;
  DefaultIndex = 1;
  CfgOldMajorBelow6 = false;
  SetConfigDefaults();
  ConfigCommentMode = false;
  AfterDefReadHook = EmptyProc;
}

void SetConfigDefaults() {
  ActiveIndex = 1;
  IndexCount = 0;
  IndexDefs = {};
  for (PrinterDef& p : Printers) DefaultPrinter(p);
  DefaultSettings();
  ConfigFileName.clear();
  MainDbfWritable = true;
  PageNumber = 1;
  RecordCounters = {};
  CardKeySource = {};
  ClearCardFiles();
  LinkCount = 0;
  DefaultDetailLink = 0;
  ExitMenusReplace = true;
  ConfigDir.clear();
  SetMemoBufferSize(DefaultMemoBufferSize);
  DefaultPalette();
  ClearFormulas();
  CardFiles[0].name = "Hoofdbestand";
  for (PString& s : AllowedUserConfigs) DisposeStr(s);
  AllowedUserConfigCount = 0;
  ShellClipNumber = 4;
}

void FreeConfigData() {
  ListLayoutFree(MainListLayout);
  CardLayoutFree(MainCardLayout);
  for (int n = 1; n <= LinkCount && n <= LastLinkedFile; ++n) {
    CardFileEntry& e = CardFiles[size_t(n)];
    // The entry's list may be one of DetailLists, which are freed again below, so ListLayoutFree
    // has to accept a layout it has already freed.
    if (e.detailList) ListLayoutFree(*e.detailList);
    e.detailList = nullptr;
  }
  // Closing the linked tables first has cleared the entries' pointers.
  for (ListLayout& L : DetailLists) ListLayoutFree(L);
  for (PString& s : AllowedUserConfigs) DisposeStr(s);
  AllowedUserConfigCount = 0;
  PrintLayoutFree(ClipRecordLayout);
  PrintLayoutFree(ClipListLayout);
  for (PrinterDef& p : Printers)
    for (PrintLayout& L : p.layouts) PrintLayoutFree(L);
}

std::string CapitalisedBaseName(const std::string& path) {
  std::string name = NamePart(path);
  // Cut at the first dot, not the last: A.B.DBF gives A. Without a dot the whole name stays.
  name = name.substr(0, name.find('.'));
  return CutTo(CapitalStr(name), PathMax);
}

void CloseLinkedConfigurations(bool closeIndexes) {
  for (int n = std::min(LinkCount, LastLinkedFile); n >= 1; --n) {
    CardFileEntry& e = CardFiles[size_t(n)];
    if (DbfFile* t = e.table) {
      // The designer closed the file after reading its structure.
      bool open = t->file.mode != fmClosed || (!closeIndexes && OpenAssigned(t->file));
      if (open) {
        DbfClose(*t);
      } else {
        // The table file is already closed here, so its memo file is closed by itself before the
        // record is emptied.
        DbtClose(*t);
        *t = DbfFile{};
      }
    }
    if (IdxFile* ix = e.index) {
      if (closeIndexes) IdxClose(*ix);
      *ix = IdxFile{};
    }
  }
  // LinkCount keeps its value, so until SetConfigDefaults zeroes it, entries 1..LinkCount count as
  // linked but are empty.
  ClearCardFiles();
}

}  // namespace fc

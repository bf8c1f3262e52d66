/*
 * Reads a definition or a user configuration line by line into the shared configuration. ReadLines
 * tracks the current code and sub-code and passes value lines to ValueLine, which enforces the
 * order (version first, index or definition before codes above 30) and hands them to Dispatch. A
 * user configuration names its definition in code 2, which calls ReadConfiguration again before
 * the remaining lines are applied on top. CfgReadState carries the progress of one file, and
 * FinishRead completes the shared state after either kind.
 */
#include "definition/cfgreader.h"

#include "definition/cfgitems.h"
#include "definition/cfglinks.h"
#include "definition/cfgprogress.h"
#include "definition/cfgreadlayouts.h"
#include "definition/cfgreadsettings.h"
#include "definition/cfgreadstate.h"
#include "definition/config.h"
#include "definition/indexdefs.h"
#include "definition/snapshot.h"
#include "platform/drives.h"
#include "platform/network.h"
#include "storage/restruct.h"
#include "support/bufreader.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/netware.h"
#include "support/saved.h"
#include "support/screen.h"

namespace fc {

namespace {

constexpr uint16_t DefBufferSize = 8192;
constexpr uint16_t CfgBufferSize = 4096;

// Entry 0 of the card files is the main table; a memo field wants the buffer.
void TakeMainTable() {
  for (int f = 1; f <= MainDbf.fieldCount; ++f)
    if (MainDbf.fields[size_t(f)].type == 'M') EnsureMemoBuffer();
  CardFiles[0].table = &MainDbf;
}

// Whether the table may be written: on a network drive the directory's
// rights must hold Modify (the programs rename, erase and re-create files
// there) and Write (the table is opened read/write); elsewhere the probe.
bool TableWritable(const std::string& table) {
  if (NetSemaphoresAvailable()) {
    // The first character must be the drive letter, so the name has to be expanded beforehand;
    // connection 0 falls through to the probe.
    if (uint8_t connection = NetDriveConnection(table[0])) {
      NetSetPreferredConnection(connection);
      uint8_t rights = NetEffectiveRights(SetBackslash(DirPart(NetFullPath(table)), false));
      NetSetPreferredConnection(0);
      return (rights & netRightModify) && (rights & netRightWrite);
    }
  }
  return CanWriteDir(table);
}

// Step 4 and 5 of a definition: the main table opened, or created anew when
// it is missing and the user agrees.
void OpenMainTable(CfgReadState& s, std::string& name) {
  name = ChangeExt(ExpandPath(name), ".DBF");
  // Set before any line is read, because CfgCompletePath resolves the relative names in the file
  // against it.
  ConfigDir = DirPart(name);
  IdxShared = DosPathIsShared(name);
  CfgProgress(" Open bestand " + ShortPath(name, 41));
  MainDbfWritable = TableWritable(name);
  LinkCount = 0;
  DbfClose(MainDbf);
  if (FileExists(name)) {
    s.tableOpen = MainDbfWritable ? DbfOpen(MainDbf, name) : DbfOpenReadOnly(MainDbf, name);
    if (s.tableOpen) TakeMainTable();
  } else if (AskYesNo("dBASE bestand bestaat niet. Opnieuw aanmaken")) {
    // While recreating is set, ReadLines goes on without an open table so that the code 5 lines
    // can supply the fields.
    s.recreating = DbfCreate(MainDbf, name);
    s.lineValid = s.recreating;
  } else {
    s.lineValid = false;
  }
}

// The first code above 5 of a re-created table: it is opened again as it
// now stands; without a field there is nothing to open.
bool EndRecreation(CfgReadState& s) {
  s.recreating = false;
  std::string name = FileNameOf(MainDbf.file);
  DbfClose(MainDbf);
  // One added field is enough, even if a later insertion failed.
  s.tableOpen = s.fieldAdded && DbfOpen(MainDbf, name);
  if (s.tableOpen) TakeMainTable();
  return s.tableOpen;
}

bool VersionLine(CfgReadState& s, const std::string& line) {
  CfgVersionSwitches v;
  if (!CfgCheckVersion(line, v)) {
    // ReadConfiguration hands this text back in name, so the caller can see which version was
    // refused.
    s.refusedVersion = line;
    return false;
  }
  s.versionSeen = true;
  s.version = v;
  CfgOldBefore214 = v.oldBefore214;
  CfgOld305 = v.old305;
  if (s.isDef) {
    // Set by a definition alone and not saved in DefinitionLine, so the definition's value also
    // holds for the user configuration's later lines.
    CfgOldMajorBelow6 = v.oldMajorBelow6;
    CfgDefinitionVersion = line.substr(0, 4);
  } else {
    CfgUserConfigVersion = line.substr(0, 4);
  }
  return true;
}

// Code 2 of a user configuration: its definition, read completely first.
// That read sets the switches for its own lines; this file's stay.
bool DefinitionLine(CfgReadState& s, const std::string& line) {
  // Code 2 inside a definition is ignored, so the nesting stops at one level.
  if (s.isDef) return true;
  std::string def = line;
  {
    SavedValue<bool> before214(CfgOldBefore214);
    SavedValue<bool> old305(CfgOld305);
    // A failed definition does not make this line invalid; baseRead becomes false and the next
    // value line with a code above 30 is refused.
    s.baseRead = ReadConfiguration(def, true, s.toolMode);
  }
  CfgProgress("Gebruikers gegevens uit " + s.fileName + ":");
  s.printersShown = false;
  return true;
}

bool DbfFieldLine(CfgReadState& s, const std::string& line) {
  if (!s.recreating) return true;
  int length = 0, decimals = 0;
  if (!CfgNumberItem(line, 3, 255, 0, length) || !CfgNumberItem(line, 4, 255, 0, decimals))
    return false;
  FieldDesc d;
  d.name = CutTo(Trim(CfgItem(line, 1)), 10);
  std::string type = Trim(CfgItem(line, 2));
  d.type = type.empty() ? 'C' : type[0];
  d.length = uint8_t(length);
  d.decimals = uint8_t(decimals);
  bool backup = false;
  s.tableOpen = DbfInsertField(MainDbf, 0, d, backup);
  s.fieldAdded = s.fieldAdded || s.tableOpen;
  return true;
}

bool AllowUserConfigLine(CfgReadState& s, const std::string& line) {
  std::string name = CfgCompletePath(line);
  std::string run = ConfigFileName;
  bool cfgRun = UpperStr(run).find(".CFG") != std::string::npos;
  if (s.isDef && s.toolMode && cfgRun) {
    // One such line is enough to close the list: from then on the running configuration must match
    // a listed path, and later lines do not take a match back.
    s.allowed = false;
    if (name == ExpandPath(ConfigFileName)) s.matched = true;
  } else if (s.isDef && !s.toolMode && !cfgRun && AllowedUserConfigCount < MaxAllowedUserConfigs) {
    NewStr(AllowedUserConfigs[size_t(++AllowedUserConfigCount)], name);
  }
  return true;
}

bool ByteLine(const std::string& line, uint8_t& value) {
  int v = 0;
  if (!CfgNumberItem(line, 1, 255, 0, v)) return false;
  value = uint8_t(v);
  return true;
}

bool DefaultDetailLine(const std::string& line) {
  int link = 0;
  if (!CfgNumberItem(line, 1, 255, 0, link)) return false;
  // The link must already be read and be a detail link; link 3 with two links read gives 0, no
  // default.
  bool detail = link >= 1 && link <= LinkCount && CardFiles[size_t(link)].detailLink;
  DefaultDetailLink = detail ? link : 0;
  return true;
}

bool Dispatch(CfgReadState& s, const std::string& line) {
  const CfgRecord* r = CfgFindRecord(s.code);
  // Unknown codes, and definition-only codes in a user configuration, are skipped as valid lines.
  if (!r || (r->defOnly && !s.isDef)) return true;
  switch (r->handler) {
    case CfgHandler::Version: return VersionLine(s, line);
    case CfgHandler::DbfName: return DefinitionLine(s, line);
    case CfgHandler::AppName: ApplicationName = CutTo(line, 40); return true;
    case CfgHandler::DbfField: return DbfFieldLine(s, line);
    // The result also becomes baseRead: an index line that fails ends the read and makes its
    // result false.
    case CfgHandler::Index: return s.baseRead = CfgIndexLine(line, s.toolMode);
    case CfgHandler::AltF4: return ByteLine(line, AltF4Chars);
    case CfgHandler::AllowUser: return AllowUserConfigLine(s, line);
    case CfgHandler::ClipField: ClipFileField = uint8_t(DbfFieldNo(MainDbf, line)); return true;
    case CfgHandler::PostcodeDir: PostcodeDir = CutTo(line, PathMax); return true;
    case CfgHandler::LinkedFile: return CfgLinkedFile(line, s.toolMode, s.toolMode);
    case CfgHandler::Formula: return CfgFormulaLine(line);
    case CfgHandler::ExitMenu: return CfgExitMenuLine(s, line);
    case CfgHandler::FileManagement: return CfgFileManagementLine(s, line);
    case CfgHandler::DefaultDetail: return DefaultDetailLine(line);
    case CfgHandler::Settings: return CfgGeneralSettings(s, line);
    case CfgHandler::Modem: return CfgModemSettings(s, line);
    case CfgHandler::DisabledMenus: return CfgDisabledMenusLine(s, line);
    case CfgHandler::PrinterSpec: return CfgPrinterSpec(s, line);
    case CfgHandler::Multiuser: return CfgMultiuserLine(s, line);
    case CfgHandler::RightsToChange: return CfgRightsToChangeLine(s, line);
    case CfgHandler::RightsFormula: return CfgRightsFormulaLine(s, line);
    case CfgHandler::CardVisible: return CfgCardVisibleFormLine(s, line);
    case CfgHandler::FullText: return CfgFullTextOptions(s, line);
    case CfgHandler::CardLayout: return CfgCardLayoutLine(s, line);
    case CfgHandler::CardScreen: return CfgCardScreenLine(s, line);
    case CfgHandler::CardField: return CfgCardField(s, line);
    case CfgHandler::ListLayout: return CfgListLayoutLine(s, line);
    case CfgHandler::ListField: return CfgListField(s, line);
    case CfgHandler::CardLastLine: return CfgCardLastLine(s, line);
    case CfgHandler::PrintLayout:
      return s.code % 2 == 0 ? CfgPrintLayoutLine(s, line) : CfgPrintField(s, line);
    case CfgHandler::PrintField: return CfgPrintField(s, line);
    case CfgHandler::None: return true;
  }
  return true;
}

// Steps 6.3 to 6.6 for one value line.
bool ValueLine(CfgReadState& s, const std::string& line) {
  // Codes up to 5 may still add fields; the first one above closes and reopens the table before a
  // handler looks up field names in it.
  if (s.recreating && s.code > 5 && !EndRecreation(s)) return false;
  if (s.code > 1 && !s.versionSeen) return false;
  if (s.code > 30 && !s.baseRead) return false;
  // The tools stop here with the line counted as valid, so nothing after the first value line
  // above code 100 is read.
  if (s.toolMode && s.code > 100) {
    s.stop = true;
    return true;
  }
  return Dispatch(s, line);
}

void ReadLines(CfgReadState& s, BufFile& b) {
  std::string line;
  while ((s.tableOpen || s.recreating) && !s.stop) {
    // Decided from the state before the line is read: under an untrimmed record a line such as "
    // @" keeps its blank and is taken as a value, not as a code.
    bool trimmed = CfgLineIsTrimmed(s.code, s.sub);
    if (!BufReadLine(b, line, trimmed)) break;
    // Blank lines count too, so that the reported number can be found in the file.
    ++s.lineCount;
    if (line.empty() && trimmed) continue;
    if (!line.empty() && line[0] == '@') {
      s.code = CfgLineCode(line);
      s.sub = s.subLines = 0;
    } else if (!line.empty() && line[0] == '%') {
      // The record code stays, so several sub-codes can follow one code line.
      s.sub = CfgLineCode(line);
      s.subLines = 0;
    } else {
      ++s.subLines;
      if (!ValueLine(s, line)) {
        s.lineValid = false;
        break;
      }
    }
  }
}

// The table ended up not writable (rights, or no rights to change): a tool
// must not append cards that its read-only indexes would miss.
void ReopenReadOnly() {
  if (MainDbf.file.mode == fmClosed || !MainDbf.readWrite) return;
  std::string name = FileNameOf(MainDbf.file);
  DbfClose(MainDbf);
  if (DbfOpenReadOnly(MainDbf, name)) TakeMainTable();
}

// Steps 10 to 13, also after a file that was not read.
void FinishRead(const CfgReadState& s) {
  SetPalette(ColorScreen ? ColorPalette : MonoPalette);
  // Comes before the reopening, which depends on MainDbfWritable.
  if (!RightsToChange) MainDbfWritable = false;
  if (s.toolMode && !MainDbfWritable) ReopenReadOnly();
  if (s.isDef) {
    CallProc(AfterDefReadHook);
    ExitMenusReplace = true;
  }
  CardScreenColourize(MainCardLayout);
  if (s.isDef) CfgActivateDefaultIndex();
  for (int n = 1; n <= LinkCount; ++n) {
    CardFileEntry& e = CardFiles[size_t(n)];
    // A definition read inside a user configuration has set these already, so the second pass
    // leaves them alone.
    if (!e.detailLink || e.detailList) continue;
    CopyListLayout(MainListLayout, DetailLists[size_t(n)]);
    e.detailList = &DetailLists[size_t(n)];
  }
}

void Report(const CfgReadState& s) {
  if (!s.lineValid) {
    // The error lies in the text, not in a file operation, so an earlier I/O code is cleared
    // first.
    IOCode = 0;
    ReportError("Regel " + std::to_string(s.lineCount) + " van het configuratiebestand " +
                s.fileName + " is onjuist.");
  }
  if (!s.allowed && !s.matched) {
    IOCode = 0;
    ReportError("Gebruikersconfiguratie " + ConfigFileName + " niet toegestaan.");
  }
}

}  // namespace

// On return name may hold the .DBF path or the refused version text instead of the file read. The
// result needs a base that was read, valid lines and a user configuration that is allowed or
// matched.
bool ReadConfiguration(std::string& name, bool isDef, bool toolMode) {
  CfgReadState s;
  s.isDef = isDef;
  s.toolMode = toolMode;
  DbfVerbose = false;
  SetMessagePos(3, 23);
  if (IndexCount == 0) CfgProgressBox();
  if (isDef) name = ChangeExt(name, ".DEF");
  // Kept apart because OpenMainTable turns name into the table's path.
  s.fileName = name;
  CfgProgress("Inlezen " + ShortPath(name, 45) + ":");
  BufFile b;
  if (BufOpen(b, name, isDef ? DefBufferSize : CfgBufferSize)) {
    if (isDef)
      OpenMainTable(s, name);
    else
      s.tableOpen = true;
    ReadLines(s, b);
    BufClose(b);
    Report(s);
  }
  if (!s.refusedVersion.empty()) name = s.refusedVersion;
  bool result = s.baseRead && s.lineValid && (s.allowed || s.matched);
  FinishRead(s);
  return result;
}

void CfgActivateDefaultIndex() {
  if (DefaultIndex < 1 || DefaultIndex > IndexCount) DefaultIndex = 1;
  if (DefaultIndex == ActiveIndex) return;
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  ActiveIndex = DefaultIndex;
  if (!OpenActiveIndex(true)) {
    // Index 1 is the fallback when the default cannot be opened; DefaultIndex keeps its value.
    ActiveIndex = 1;
    OpenActiveIndex(true);
  }
}

void CardScreenColourize(CardLayout& L) {
  int width = L.right - L.left + 1;
  // The smaller size wins, so an image shorter than lines times width is not overrun: 20 lines of
  // 80 need 1600 cells, or 3200 bytes.
  size_t cells = std::min(L.image.size() / 2, size_t(L.lineCount) * size_t(width));
  for (size_t i = 0; i < cells; ++i) {
    // Cells are character and attribute pairs; codes 179 to 218 are the box-drawing characters of
    // the PC character set and get the frame colour.
    uint8_t c = L.image[2 * i];
    L.image[2 * i + 1] = ColorRoles[c >= 179 && c <= 218 ? RoleFrames : RoleDefault];
  }
}

}  // namespace fc

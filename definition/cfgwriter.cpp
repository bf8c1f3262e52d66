#include "definition/cfgwriter.h"

#include <vector>

#include "definition/cfgformat.h"
#include "definition/cfgitems.h"
#include "definition/cfglines.h"
#include "definition/cfgwritelayouts.h"
#include "definition/cfgwritesettings.h"
#include "definition/config.h"
#include "definition/indexdefs.h"
#include "definition/snapshot.h"
#include "storage/formulanames.h"
#include "support/ioerrors.h"
#include "support/messages.h"
#include "support/saved.h"

namespace fc {

namespace {

constexpr uint16_t CopyChunk = 32768;

std::string Num(int v) { return std::to_string(v); }

void Item(TextFile& f, int code, const std::string& value) {
  CfgWriteItem(f, code, CfgKeyword(code), value);
}

// A table field as an item: its name padded; '' for none.
std::string FieldItemOf(const DbfFile& t, int n) {
  return n >= 1 && n <= t.fieldCount ? CfgFieldItem(DbfFieldName(t, n)) : "";
}

void WriteDbfFields(TextFile& f) {
  for (int n = 1; n <= MainDbf.fieldCount; ++n) {
    const FieldDesc& d = MainDbf.fields[size_t(n)];
    CfgWriteItem(f, 5, CfgNumberedKeyword(5, n, ""),
                 d.name + "," + std::string(1, d.type) + "," + Num(FieldWidth(d)) + "," +
                     Num(d.decimals));
  }
}

void WriteAllowedUserConfigs(TextFile& f) {
  for (int n = 1; n <= AllowedUserConfigCount; ++n)
    Item(f, 14, CfgStripConfigDir(HeapText(AllowedUserConfigs[size_t(n)])));
}

void WriteLinkedFiles(TextFile& f) {
  for (int n = 1; n <= LinkCount; ++n) {
    const CardFileEntry& e = CardFiles[size_t(n)];
    const DbfFile* t = e.table;
    std::string source = e.parent == FormulaFile ? e.sourceField : CfgFieldItem(e.sourceField);
    Item(f, 25, CfgLinkText(e.parent) + ":" + source + "," + CfgFieldItem(Trim(e.keyField)) + "," +
                    Num(e.keyLength) + "," + CfgYesNoText(e.exact) + "," +
                    CfgStripConfigDir(t ? FileNameOf(t->file) : "") + "," + CfgNoCommas(e.name) +
                    "," + CfgYesNoText(e.detailLink) + "," +
                    (t ? FieldItemOf(*t, e.sortField) : ""));
  }
}

// Every formula, an empty one too: later formulas keep their numbers.
void WriteFormulas(TextFile& f) {
  DbfFile* t = CardFileTableOf(FormulaFile);
  for (int n = 1; t && n <= FormulaCount(); ++n) {
    const FieldDesc& d = t->fields[size_t(n)];
    Item(f, 26, CfgFieldItem(d.name) + "," + std::string(1, d.type) + "," + Num(d.length) + "," +
                    Num(d.decimals) + "," + CfgOneLine(FormulaSource(n), true));
  }
}

void WriteExitMenus(TextFile& f) {
  for (int n = 1; n <= ExitMenuCount; ++n) {
    const ExitMenuEntry& e = ExitMenus[size_t(n)];
    bool value = UpCase(e.kind) == 'V';
    std::string link = value ? "0" : e.link == FormulaFile ? "@" : Num(e.link);
    Item(f, 27, CfgNoCommas(std::string(1, e.kind ? e.kind : ' ')) + "," + link + ":" +
                    Pad(CfgNoCommas(e.fieldOrValue), 30) + "," + Num(e.index) + "," +
                    Pad(CfgNoCommas(HeapText(e.menuText)), 15) + "," +
                    CfgStripConfigDir(HeapText(e.target)));
  }
}

void WriteFileManagement(TextFile& f) {
  const FileManagementRec& m = FileManagement;
  if (m.name.empty()) return;
  Item(f, 28, " " + CfgNoCommas(m.name) + "," + FieldItemOf(MainDbf, m.field) + "," +
                  FormulaName(m.formula1) + "," + FormulaName(m.formula2) + "," + Num(m.number) +
                  "," + CfgNoCommas(m.text));
}

void WriteIndexes(TextFile& f) {
  for (int n = 1; n <= IndexCount; ++n) {
    const IndexDef& d = IndexDefs[size_t(n)];
    CfgWriteItem(f, 30, CfgNumberedKeyword(30, n, ""),
                 Num(d.fieldNo) + "," + CfgYesNoText(d.unique) + "," + CfgYesNoText(d.formula) +
                     "," + CfgYesNoText(d.reverse) + ", ," + CfgNoCommas(d.name) + "," +
                     CfgYesNoText(d.visible));
  }
}

// The records of one code of the table.
void WriteRecord(TextFile& f, int code, const std::string& dbfName, bool isDef) {
  switch (code) {
    case 1: Item(f, 1, CfgCurrentVersion); break;
    case 2: Item(f, 2, ChangeExt(dbfName, ".dbf")); break;
    case 3: if (!ApplicationName.empty()) Item(f, 3, ApplicationName); break;
    case 5: WriteDbfFields(f); break;
    case 12: if (AltF4Chars != 30) Item(f, 12, Num(AltF4Chars)); break;
    case 14: WriteAllowedUserConfigs(f); break;
    case 21: if (ClipFileField) Item(f, 21, FieldItemOf(MainDbf, ClipFileField)); break;
    case 22: if (!PostcodeDir.empty()) Item(f, 22, PostcodeDir); break;
    case 25: WriteLinkedFiles(f); break;
    case 26: WriteFormulas(f); break;
    case 27: WriteExitMenus(f); break;
    case 28: WriteFileManagement(f); break;
    case 29: if (DefaultDetailLink) Item(f, 29, Num(DefaultDetailLink)); break;
    case 30: WriteIndexes(f); break;
    case 31: CfgWriteGeneralSettings(f, 31, !isDef && !SettingsEqualToMaster()); break;
    case 32: CfgWriteModemSettings(f, isDef); break;
    case 36: CfgWriteDisabledMenus(f, isDef); break;
    case 41: CfgWritePrinterSpecs(f, isDef); break;
    case 51: CfgWriteMultiuser(f, isDef); break;
    case 52: CfgWriteRightsToChange(f, isDef); break;
    case 53: CfgWriteRightsFormulas(f, isDef); break;  // 54 and 55 with it
    case 56: CfgWriteCardVisibleForm(f, isDef); break;
    case 57: CfgWriteFullTextOptions(f, isDef); break;
    case 59: CfgWriteCardLayout(f, isDef); break;  // 60 and 61 with it
    case 62: CfgWriteMainList(f, isDef); break;
    case 64: CfgWriteDetailLists(f, isDef); break;
    case 67: CfgWriteCardLastLine(f, isDef); break;
    case 70: CfgWriteClipboardLayouts(f, isDef); break;
    case 110: CfgWritePrinterLayouts(f, isDef, false); break;
    case 160: CfgWritePrinterLayouts(f, isDef, true); break;
    default: break;  // written with their header
  }
}

// The name of a new file beside the old one: the extension's last two
// letters after a "$" (KLANT.DEF is written as KLANT.$EF, its backup
// KLANT.DEB as KLANT.$EB).
std::string NewFileName(const std::string& name) {
  std::string ext = NamePart(name);
  size_t dot = ext.rfind('.');
  ext = dot == std::string::npos ? "" : ext.substr(dot + 1);
  return ChangeExt(name, ".$" + ext.substr(ext.size() > 2 ? ext.size() - 2 : 0));
}

// The old file's bytes into the backup; the old file is only read.
bool CopyFileTo(const std::string& from, const std::string& to) {
  FileRecord in, out;
  if (!OpenReadOnly(in, from, 1)) return false;
  bool ok = CreateFile(out, to, 1);
  uint32_t size = ok ? FileSizeOf(in) : 0;
  std::vector<uint8_t> buffer(CopyChunk);
  for (uint32_t pos = 0; ok && pos < size; pos += CopyChunk) {
    uint16_t n = uint16_t(std::min<uint32_t>(CopyChunk, size - pos));
    ok = ReadBlock(in, int32_t(pos), n, buffer.data()) == n &&
         WriteBlock(out, int32_t(pos), n, buffer.data()) == n;
  }
  ok = ok && FlushFile(out);
  if (out.mode != fmClosed) ok = CloseFile(out) && ok;
  CloseFile(in);
  return ok;
}

void EraseQuietly(const std::string& name) {
  SavedValue<bool> quiet(ShowErrors, false);
  EraseFile(name);
}

// A file of an earlier save that was cut off, unless another save writes it.
void EraseLeftOver(const std::string& name) {
  if (FileExists(name) && !FileInUse(name)) EraseQuietly(name);
}

// The backup is complete before it replaces an older one.
bool MakeBackup(const std::string& name, const std::string& backup) {
  std::string temp = NewFileName(backup);
  EraseLeftOver(temp);
  if (CopyFileTo(name, temp) && ReplaceFile(temp, backup)) return true;
  EraseQuietly(temp);
  return false;
}

// A saved definition is current: formula index files carry + 125 from now on.
void MakeDefinitionCurrent() {
  CfgDefinitionVersion = CfgCurrentVersion;
  if (!CfgOldMajorBelow6) return;
  bool reopen = ActiveIdxFile.id != 0;
  if (reopen) IdxClose(ActiveIdxFile);
  for (int n = 1; n <= IndexCount; ++n) CfgRenameOldIndexFile(n);
  CfgOldMajorBelow6 = false;
  if (reopen) OpenActiveIndex(false);
}

}  // namespace

void CfgWriteRecords(TextFile& f, const std::string& dbfName, bool isDef) {
  for (const CfgRecord& r : CfgRecords()) {
    if ((isDef ? r.def : r.cfg) == CfgWhen::Never) continue;
    WriteRecord(f, r.code, dbfName, isDef);
  }
}

bool WriteConfiguration(std::string& name, const std::string& dbfName, bool isDef,
                        const std::string& backupName) {
  if (isDef) name = ChangeExt(name, ".DEF");
  if (!isDef) {
    std::string kept = CfgKeepEmptiedValues();
    if (!kept.empty())
      MessageWait(
          "Een gebruikersconfiguratie kan geen lege waarde bewaren; deze blijven als in de "
          "definitie: " + kept + ".");
  }
  std::string temp = NewFileName(name);
  EraseLeftOver(temp);
  TextFile f;
  if (!CreateTextNew(f, temp)) return false;
  CfgWriteRecords(f, dbfName, isDef);
  bool ok = !IOFailed && CommitText(f);
  ok = CloseText(f) && ok;
  if (ok && !backupName.empty() && FileExists(name)) ok = MakeBackup(name, backupName);
  ok = ok && ReplaceFile(temp, name);
  if (!ok) {
    EraseQuietly(temp);
    IOFailed = true;  // the save failed, whatever the erase did
    return false;
  }
  if (isDef) MakeDefinitionCurrent();
  return true;
}

void CfgRenameOldIndexFile(int n) {
  if (n < 1 || n > IndexCount || !IndexDefs[size_t(n)].formula) return;
  std::string oldName, newName;
  {
    SavedValue<bool> old(CfgOldMajorBelow6, true);
    oldName = IndexFileName(n);
    CfgOldMajorBelow6 = false;
    newName = IndexFileName(n);
  }
  if (oldName.empty() || oldName == newName || !FileExists(oldName)) return;
  if (!ReplaceFile(oldName, newName)) {
    SavedValue<bool> quiet(ShowErrors, false);
    EraseFile(oldName);
    EraseFile(newName);
  }
  IOFailed = false;
}

}  // namespace fc

/*
 * Turns definition lines into index definitions, linked tables and formulas, stored in the shared
 * IndexDefs and CardFiles and through AddFormula. The order of the lines matters: a linked table
 * can take its source from the main table, an earlier link or the formulas, and its number is
 * simply the next after LinkCount. Tool mode opens the index files for use, while the designer
 * keeps the table structures and leaves the files closed.
 */
#include "definition/cfglinks.h"

#include <algorithm>

#include "definition/cfgformat.h"
#include "definition/cfgitems.h"
#include "definition/cfgprogress.h"
#include "definition/config.h"
#include "definition/indexdefs.h"
#include "platform/console.h"
#include "storage/cardfiles.h"
#include "support/files.h"
#include "support/lineedit.h"
#include "support/messages.h"

namespace fc {

namespace {

std::string WithoutLeadingBlanks(const std::string& s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? "" : s.substr(i);
}

bool HasMemo(const DbfFile& t) {
  for (int f = 1; f <= t.fieldCount; ++f)
    if (t.fields[size_t(f)].type == 'M') return true;
  return false;
}

// A memo's own length is not used; it gets the longest key, and other fields are capped at it.
int KeyLengthOf(const FieldDesc& f) {
  return f.type == 'M' ? IdxMaxKeyLen : std::min<int>(f.length, IdxMaxKeyLen);
}

// The designer's question for a table that is not there; the typed name
// replaces the file's.
void AskAlternativeName(std::string& file) {
  ShowProgress("Gekoppeld dBASE bestand niet gevonden. Alternatieve naam: ", 50);
  std::string typed;
  EditString(typed, file, WhereX() + Console.winX1, WhereY() + Console.winY1, 50);
  CloseMessage();
  file = Trim(typed);
}

// The parent and source field of item 1 ("0:PCODE", "@:BEREKEND").
void TakeSource(CardFileEntry& e, const std::string& item, int n) {
  int parent = 0;
  std::string name;
  SplitFieldRef(item, parent, name);
  if (parent == 6 && CfgOldBefore214) parent = FormulaFile;
  // A parent has to be read before its child: table 3 may name 0, 1, 2 or 17, and anything else
  // falls back to the main table, which prevents cycles.
  if (parent != FormulaFile && (parent < 0 || parent >= n)) parent = 0;
  e.parent = LinkNumber(parent);
  e.sourceField = TrimRight(name);
}

// The linked table's index file: built when missing (tool mode), else
// opened read-only for a read-only table.
bool OpenLinkedIndex(int n, const std::string& name, bool toolMode, bool buildIndex) {
  CardFileEntry& e = CardFiles[size_t(n)];
  DbfFile& t = *e.table;
  int field = DbfFieldNo(t, e.keyField);
  if (!FileExists(name)) {
    if (!toolMode) {
      MessageWait("Indexbestand " + name +
                  " niet gevonden. Bestand is noodzakelijk om configuratie te gebruiken.");
      // The designer does not open the index, so a missing one is reported but does not fail the
      // read.
      return true;
    }
    if (!buildIndex || field == 0) return false;
    SetKeySource(&t, field, n, &MainListLayout);
    return IdxBuild(*e.index, name, KeyLengthOf(t.fields[size_t(field)]), true);
  }
  if (!toolMode) return true;
  int keyLength = 0;
  // The length comes from the index file itself, not from item 3 of the definition line.
  if (!IdxReadKeyLength(name, keyLength) || keyLength == 0) return false;
  return e.readOnly ? IdxOpenReadOnly(*e.index, name, keyLength, true)
                    : IdxOpen(*e.index, name, keyLength, true);
}

}  // namespace

bool CfgIndexLine(const std::string& line, bool toolMode) {
  CardFiles[0].index = &ActiveIdxFile;
  if (IndexCount >= MaxIndexDefs) return true;
  int field = 0;
  if (!CfgNumberItem(line, 1, 255, 0, field)) return false;
  IndexDef d;
  d.fieldNo = uint8_t(field);
  d.unique = CfgYesNo(CfgItem(line, 2));
  d.formula = CfgYesNo(CfgItem(line, 3));
  d.reverse = CfgYesNo(CfgItem(line, 4));
  d.name = CutTo(Trim(CfgItem(line, 6)), 15);
  std::string visible = Trim(CfgItem(line, 7));
  // An absent item 7 means visible, unlike the other yes/no items, where absence means no.
  d.visible = visible.empty() || CfgYesNo(visible);
  IndexDefs[size_t(++IndexCount)] = d;
  if (d.name.empty()) {
    // IndexFieldName gets just the number, so the definition has to be stored before it is called.
    std::string name = IndexFieldName(IndexCount);
    IndexDefs[size_t(IndexCount)].name = CutTo(CapitalStr(name), 15);
  }
  if (!toolMode) return true;
  // One active index file serves the definitions in turn, so the previous index is closed first;
  // after several lines the last one is active until CfgActivateDefaultIndex picks the default.
  if (IndexCount > 1 && ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  ActiveIndex = IndexCount;
  return OpenActiveIndex(true);
}

bool CfgLinkedFile(const std::string& lineIn, bool toolMode, bool buildIndex) {
  int n = LinkCount + 1;
  if (n > LastLinkedFile) return false;
  std::string line = WithoutLeadingBlanks(lineIn);
  int keyLength = 0;
  // Checked before the entry is cleared, so a refused length changes nothing.
  if (!CfgNumberItem(line, 3, 255, 0, keyLength)) return false;
  CardFileEntry& e = CardFiles[size_t(n)];
  e = CardFileEntry{};
  TakeSource(e, CfgItem(line, 1), n);
  e.keyField = CutTo(Pad(Trim(CfgItem(line, 2)), 10), 10);
  e.keyLength = uint8_t(keyLength);
  e.exact = CfgYesNo(CfgItem(line, 4));
  std::string file = ChangeExt(CfgCompletePath(CfgItem(line, 5)), ".DBF");
  std::string shown = CutTo(Trim(CfgItem(line, 6)), 15);
  e.name = shown.empty() ? CutTo(CapitalisedBaseName(file), 15) : shown;
  e.detailLink = CfgYesNo(CfgItem(line, 7));
  LinkCount = n;
  if (e.detailLink && DefaultDetailLink == 0) DefaultDetailLink = n;
  DbfFile& t = LinkedTables[size_t(n)];
  DbfClose(t);
  e.table = &t;
  e.index = &LinkedIndexes[size_t(n)];
  *e.index = IdxFile{};
  // Left empty so that FinishRead gives a detail link a copy of the main list layout, unless a
  // list has been set by then.
  e.detailList = nullptr;
  e.loadedFor = -1;
  CfgProgress(" Open bestand " + ShortPath(file, 41));
  if (!toolMode && !FileExists(file)) AskAlternativeName(file);
  // Tested after the question, since the name may have changed.
  e.readOnly = !FileCanOpen(file);
  bool ok = e.readOnly ? DbfOpenReadOnly(t, file) : DbfOpen(t, file);
  if (!ok) return false;
  if (!toolMode) {
    CloseFile(t.file);  // only the structure is needed
    DbtClose(t);
  }
  if (HasMemo(t)) EnsureMemoBuffer();
  e.sortField = uint8_t(DbfFieldNo(t, CfgItem(line, 8)));
  int keyFieldNo = DbfFieldNo(t, e.keyField);
  std::string index = ChangeExt(FileNameOf(t.file), "." + IndexExtensionText(keyFieldNo));
  return OpenLinkedIndex(n, index, toolMode, buildIndex) && ok;
}

bool CfgFormulaLine(const std::string& line) {
  int width = 0, decimals = 0;
  if (!CfgNumberItem(line, 3, 255, 0, width) || !CfgNumberItem(line, 4, 255, 0, decimals))
    return false;
  std::string type = Trim(CfgItem(line, 2));
  std::string name = Trim(CfgItem(line, 1));
  UpperStr(name);
  // Commas after the fourth belong to the expression: TOTAL,N,8,2,ROUND(A,2) passes on ROUND(A,2).
  AddFormula(name, type.empty() ? ' ' : type[0], width, decimals,
             CfgFixFormulaLinks(CfgItemsFrom(line, 5)));
  return true;
}

}  // namespace fc

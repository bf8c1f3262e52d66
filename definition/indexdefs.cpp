/*
 * Derives the names and the file of an index from its definition number, and opens or builds the
 * active one. Def turns a number outside 1..IndexCount into null, which the name functions answer
 * with an empty text and OpenIndex with false. File names depend on MainDbf's name and, for
 * formulas, on CfgOldMajorBelow6, so both must be set before a file is looked up.
 */
#include "definition/indexdefs.h"

#include <algorithm>

#include "support/files.h"
#include "support/menus.h"
#include "support/saved.h"

namespace fc {

namespace {

constexpr int FormulaExtensionBase = 125;
constexpr int OldFormulaExtensionBase = 75;

const IndexDef* Def(int n) { return n >= 1 && n <= IndexCount ? &IndexDefs[size_t(n)] : nullptr; }

// The table a definition's field belongs to: the formulas or the main table.
DbfFile* IndexedTable(const IndexDef& d) {
  return d.formula ? CardFileTableOf(FormulaFile) : &MainDbf;
}

}  // namespace

std::string IndexFieldName(int n) {
  const IndexDef* d = Def(n);
  DbfFile* t = d ? IndexedTable(*d) : nullptr;
  return t ? CutTo(DbfFieldName(*t, d->fieldNo), 10) : "";
}

std::string IndexDisplayName(int n) {
  const IndexDef* d = Def(n);
  return d ? CutTo(StripTilde(d->name), 15) : "";
}

std::string IndexExtensionText(int k) {
  std::string text = std::to_string(k);
  if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
  if (text[0] == ' ') text[0] = 'I';
  if (text[1] == ' ') text[1] = 'X';
  return CutTo(text, 3);
}

std::string IndexExtension(int n) {
  const IndexDef* d = Def(n);
  if (!d) return "";
  int base = CfgOldMajorBelow6 ? OldFormulaExtensionBase : FormulaExtensionBase;
  // Field 5 gives IX5; formula 5 gives 130, or 80 and so I80 with the older base.
  return IndexExtensionText(d->fieldNo + (d->formula ? base : 0));
}

std::string IndexFileName(int n) {
  const IndexDef* d = Def(n);
  if (!d || d->fieldNo == 0) return "";
  return CutTo(ChangeExt(FileNameOf(MainDbf.file), "." + IndexExtension(n)), PathMax);
}

bool OpenIndex(bool build, bool writable) {
  const IndexDef* d = Def(ActiveIndex);
  DbfFile* t = d ? IndexedTable(*d) : nullptr;
  if (!t || d->fieldNo == 0 || d->fieldNo > t->fieldCount) return false;
  const FieldDesc& f = t->fields[d->fieldNo];
  // A memo field's length in the record is that of its block number, not of its text, so its key
  // gets the maximum length.
  int keyLength = f.type == 'M' ? IdxMaxKeyLen : std::min<int>(f.length, IdxMaxKeyLen);
  // IdxBuild is passed no table, so the key source has to be set before it runs.
  SetKeySource(&MainDbf, d->fieldNo, d->formula ? FormulaFile : 0, &MainListLayout);
  SavedValue<std::string> key(IdxKey);
  SavedValue<int32_t> ref(IdxDataRef);
  std::string name = IndexFileName(ActiveIndex);
  // Building writes a file, so without writable a missing file fails here even when build is set.
  if (!FileExists(name)) return writable && build && IdxBuild(ActiveIdxFile, name, keyLength, true);
  if (!writable) return IdxOpenReadOnly(ActiveIdxFile, name, keyLength, true);
  if (IdxOpen(ActiveIdxFile, name, keyLength, true)) return true;
  return build && IdxBuild(ActiveIdxFile, name, keyLength, true);
}

bool OpenActiveIndex(bool build) { return OpenIndex(build, MainDbfWritable); }

}  // namespace fc

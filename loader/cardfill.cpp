#include "loader/cardfill.h"

#include <vector>

#include "definition/indexdefs.h"
#include "loader/impdispatch.h"
#include "loader/importvalue.h"
#include "loader/memorewrite.h"
#include "loader/state.h"
#include "storage/cardfiles.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

// The memo text of the record being stored; the memo cache points into it.
std::vector<uint8_t> MemoArea;

bool KeyOk() { return IdxOk && !IOFailed; }

bool Deleted() { return !MainDbf.buffer.empty() && MainDbf.buffer[0] == '*'; }

bool PutMemo(int i, const std::string& value) {
  std::string text = ImpText();
  if (ImpTextLength == 0 || (ImpTextLength <= 255 && TrimRight(value).empty())) {
    DbfPutField(MainDbf, i, "");
    return true;
  }
  MemoArea.assign(text.begin(), text.end());
  MemoArea.push_back(0x1A);
  return DbtRewriteMemo(MainDbf, i, int32_t(MemoArea.size()), MemoArea.data());
}

void PutValue(int i, const std::string& value) {
  const FieldDesc& f = MainDbf.fields[size_t(i)];
  bool bad = false;
  std::string stored = ImpStoredValue(value, f.type, FieldWidth(f), f.decimals, bad);
  if (bad) ++ImpBadDates;
  SavedValue<bool> conversion(DbfDateConversion, false);
  DbfPutField(MainDbf, i, stored);
}

}  // namespace

void ImpResetCardFill() {
  ImpLastAppended = 0;
  for (auto& k : IndexOldKeys) k.clear();
  ImpWriteFailed = false;
  ImpBadDates = 0;
}

bool ImpOpenIndexSlots() {
  int active = ActiveIndex;
  IdxFile keep = ActiveIdxFile;
  bool ok = true;
  for (int i = 1; i <= IndexCount; ++i) {
    if (i == active || IndexFileName(i).empty()) continue;
    // A file that could not be dropped is kept up to date: it would lack the cards.
    if (DropOtherIndexes && !FileExists(IndexFileName(i))) continue;
    ActiveIndex = i;
    ActiveIdxFile = IdxFile{};
    if (OpenActiveIndex(true)) ImpIndexSlots[i] = ActiveIdxFile;
    else ok = false;
  }
  ActiveIndex = active;
  ActiveIdxFile = keep;
  return ok;
}

void ImpCloseIndexSlots() {
  for (auto& s : ImpIndexSlots) {
    if (s.id != 0) IdxClose(s);
    s = IdxFile{};
  }
}

IdxFile* ImpIndexFile(int i) {
  IdxFile* f = i == ActiveIndex ? &ActiveIdxFile : &ImpIndexSlots[size_t(i)];
  return f->id != 0 ? f : nullptr;
}

void ImpCardKey(int i) {
  const IndexDef& d = IndexDefs[size_t(i)];
  SetKeySource(&MainDbf, d.fieldNo, d.formula ? FormulaFile : 0, &MainListLayout);
  CardKeyProc();
}

bool ImpPutMappedFields() {
  int32_t card = IdxDataRef;
  bool ok = true;
  for (int i = 1; i <= MainDbf.fieldCount && i <= ImpMaxFields; ++i) {
    if (FieldMap[i] <= 0) continue;
    std::string value = ImpGetField(1, FieldMap[i] & 0xFF, false);
    IdxDataRef = card;  // a dBASE source moves the current card
    if (MainDbf.fields[size_t(i)].type == 'M') ok = PutMemo(i, value) && ok;
    else PutValue(i, value);
  }
  if (ImportMode == imDbf || ImportMode == imSelection) {
    std::string flag = Trim(ImpGetField(1, 0, false)) == "*" ? "*" : " ";
    IdxDataRef = card;
    DbfPutField(MainDbf, 0, flag);
  }
  IdxDataRef = card;
  return ok;
}

bool ImpFillMappedFields() {
  bool ok = ImpPutMappedFields();
  return DbfWriteRecord(MainDbf) && ok;
}

namespace {

// Index i's key of the card is in IdxKey; true when its change went through.
using KeyChange = bool (*)(IdxFile& f, int i, int32_t card);

// Every index with an open file, from the one after the active index round
// to the active one, which is so left on the card's key.
bool ForEachIndex(int32_t card, KeyChange change) {
  bool ok = true;
  for (int step = 1; step <= IndexCount; ++step) {
    int i = ActiveIndex % IndexCount + step;
    if (i > IndexCount) i -= IndexCount;
    IdxFile* f = ImpIndexFile(i);
    if (!f) continue;
    IdxDataRef = card;
    ImpCardKey(i);
    IdxDataRef = card;
    ok = change(*f, i, card) && ok;
  }
  IdxDataRef = card;
  return ok;
}

bool AddCardKey(IdxFile& f, int, int32_t) {
  AddKey(f);
  return KeyOk();
}

// A deleted card has no keys.
std::string CurrentKey() { return IdxInclude ? CutTo(IdxKey, IdxMaxKeyLen) : std::string(); }

bool KeepOldKey(IdxFile&, int i, int32_t) {
  IndexOldKeys[i] = CurrentKey();
  return true;
}

bool MoveKey(IdxFile& f, int i, int32_t card) {
  std::string now = CurrentKey();
  if (now == IndexOldKeys[i]) return true;
  bool ok = true;
  if (!now.empty()) {
    IdxKey = now;
    IdxDataRef = card;
    AddKey(f);
    ok = KeyOk();
  }
  if (IndexOldKeys[i].empty()) return ok;
  // The entry of this key and card goes in one change, under the index lock:
  // a search before it could be misled by another program's change.
  IdxKey = IndexOldKeys[i];
  IdxDataRef = card;
  DeleteKey(f);
  return !IOFailed && ok;  // not there (IdxOk false) is no failure
}

}  // namespace

bool ImpAddCardKeys() {
  ImpLastAppended = IdxDataRef;
  if (Deleted()) return true;
  int32_t card = IdxDataRef;
  bool ok = ForEachIndex(card, AddCardKey);
  if (IdxFile* f = ImpIndexFile(ActiveIndex)) IdxFindKey(*f);
  IdxDataRef = card;
  return ok;
}

void ImpKeepOldKeys() {
  for (auto& k : IndexOldKeys) k.clear();
  ForEachIndex(IdxDataRef, KeepOldKey);
}

bool ImpUpdateCardKeys() { return ForEachIndex(IdxDataRef, MoveKey); }

}  // namespace fc

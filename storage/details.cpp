#include "storage/details.h"

#include "storage/cardfiles.h"
#include "storage/index.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

// The linked files after n may hang on n's card, which is about to change.
void MarkLaterNotLoaded(int n) {
  for (int m = n + 1; m <= LastLinkedFile; ++m) (*CardFileTable)[size_t(m)].loadedFor = -1;
}

struct DetailWalk {
  CardFileEntry& entry;
  int cardFile;
  int32_t card;  // the current main card
  FormulaKind kind;
  int formula;
  std::string& text;
  Real6& sum;
};

std::string KeyOf(const std::string& key, int length) {
  std::string k = key;
  return Pad(UpperStr(k), length);
}

// One detail card: read into the linked table, which then counts as loaded
// for the main card, so that the formula's fields read it.
void Detail(DetailWalk& w, int32_t detailCard) {
  ResetFormulaResults();
  IdxDataRef = detailCard;
  bool read = DbfReadRecord(*w.entry.table);
  IdxDataRef = w.card;
  if (!read) return;
  w.entry.loadedFor = w.card;
  Real6 number;
  bool error = false;
  std::string t = EvalFormulaNo(w.formula, w.kind, number, error, true);
  w.text = CutTo(w.text + t, FormulaValueMax);
  bool overflow = false;
  w.sum = Real6Add(w.sum, number, overflow);
}

// From the entry the index stands on: back over the equal keys, then
// forward over them. A formula may move the index (it may walk the same
// link), so the walk finds its entry again after each detail.
void Walk(DetailWalk& w, const std::string& compared) {
  IdxFile& ix = *w.entry.index;
  int length = w.entry.keyLength;
  do {
    IdxPrevKey(ix);
    MarkLaterNotLoaded(w.cardFile);
  } while (IdxOk && KeyOf(IdxKey, length) == compared);
  for (IdxNextKey(ix); IdxOk && KeyOf(IdxKey, length) == compared; IdxNextKey(ix)) {
    MarkLaterNotLoaded(w.cardFile);
    std::string key = IdxKey;
    int32_t ref = IdxDataRef;
    Detail(w, ref);
    IdxKey = key;
    IdxDataRef = ref;
    IdxFindKey(ix);
  }
}

}  // namespace

void EvalAllDetails(int cardFile, FormulaKind kind, const std::string& formulaName,
                    std::string& text, Real6& sum) {
  text.clear();
  sum = {};
  if (!CardFileTable || cardFile < 1 || cardFile > LastLinkedFile ||
      TrimRight(formulaName).empty())
    return;
  CardFileEntry& e = (*CardFileTable)[size_t(cardFile)];
  DbfFile* main = CardFileTableOf(0);
  if (!e.table || !e.index || !main) return;
  {
    SavedValue<std::string> key(IdxKey);
    SavedValue<int32_t> ref(IdxDataRef);
    SavedValue<bool> ok(IdxOk);
    // Loaded again, so that the linked index stands on the linked card.
    e.loadedFor = -1;
    int keyField = DbfFieldNo(*e.table, e.keyField);
    bool linked = keyField != 0 && DbfReadRecord(*main);
    if (linked) {
      LoadLinkedRecord(cardFile);
      linked = e.table->bufferedCard > 0;  // card 0: the main card has no linked card
    }
    if (linked) {
      DetailWalk w{e, cardFile, IdxDataRef, kind, FindFormula(formulaName), text, sum};
      Walk(w, KeyOf(FieldTextByNo(cardFile, keyField), e.keyLength));
    }
  }
  ResetLinkedRecords();
  ResetFormulaResults();
}

}  // namespace fc

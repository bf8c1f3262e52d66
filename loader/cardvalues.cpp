/*
 * Moves text between card fields and the record buffers, memo files and table files behind them. A
 * field number goes through FieldOf to its layout entry, and a link number through TableOf to a
 * table. CardFieldSet stands on top: it takes the old text, has CardFieldStore write the new one
 * and marks the field when the two differ, while a memo of the main table is read into the shared
 * MemoBuffer, extended and written back. LinkedFieldRaw and FreshCardCount pass by the record
 * buffer and read the file itself. The last two functions walk the tree of links, in which a
 * parent has a lower number than its child.
 */
#include "loader/cardvalues.h"

#include <algorithm>
#include <cstring>

#include "loader/memorewrite.h"
#include "storage/cardfiles.h"
#include "storage/dbfio.h"
#include "storage/index.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/lebytes.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int CountPos = 4;  // header bytes 4-7: the card count

// Field numbers start at 1 and the vector at 0. Null for n = 0 is relied on: CardFieldStore takes
// it as the deletion flag.
const CardField* FieldOf(const CardLayout& L, int n) {
  return n >= 1 && n <= L.count && size_t(n) <= L.fields.size() ? &L.fields[size_t(n - 1)]
                                                                 : nullptr;
}

// The layout's own links go before the global card file table.
DbfFile* TableOf(const CardLayout& L, int link) {
  if (link < 0 || link >= CardFileCount) return nullptr;
  return L.links ? (*L.links)[size_t(link)].table : CardFileTableOf(link);
}

// The type a field is stored and shown by.
char StoredType(char inputLetter) {
  char c = UpCase(inputLetter);
  if (c == 'A') return 'N';
  // strchr also finds the zero that ends the string, so an empty letter is ruled out first and
  // becomes "C".
  return c != '\0' && std::strchr("CDLMN", c) ? c : 'C';
}

// Reads the memo of the card in the record buffer into MemoBuffer (not the
// current card from the file: the buffer may hold a card still being made).
// -1 when the memo does not fit, so that appending would cut it off.
int32_t ReadBufferedMemo(DbfFile& t, const CardField& f) {
  EnsureMemoBuffer();
  int32_t first = DbtRecordBlock(t, f.fieldNo);
  // A card without a memo block has length 0, so the appended text starts at byte 0.
  if (first <= 0 || !t.memo) return 0;
  auto size = int32_t(MemoBuffer.size());
  // Measured without a buffer first: a text cut to the buffer's size and then written back would
  // lose its tail.
  if (DbtReadText(*t.memo, first, 0, nullptr) > size) return -1;
  int32_t length = DbtReadText(*t.memo, first, size, MemoBuffer.data());
  ResetMemoCaches(0);
  return length;
}

void AppendToMemo(CardLayout& L, int n, const CardField& f, const std::string& text) {
  DbfFile* t = TableOf(L, 0);
  std::string added = TrimRightBlanks(text);
  if (!t || !t->memoOpen || added.empty()) return;
  int32_t length = ReadBufferedMemo(*t, f);
  if (length < 0) return;
  MemoBufferStore(added, length, int32_t(added.size()));
  // The mark is set only after the memo was rewritten.
  if (DbtRewriteMemo(*t, f.fieldNo, int32_t(MemoBuffer.size()), MemoBuffer.data()))
    CardFieldSetFlag(L, n);
}

}  // namespace

std::string CardFieldText(const CardLayout& L, int n, bool showDates) {
  const CardField* f = FieldOf(L, n);
  if (!f) return "";
  // FieldText is given no layout, so the layout's links stand in for the global table during this
  // call.
  SavedValue<CardFileArray*> links(CardFileTable, L.links ? L.links : CardFileTable);
  int link = CardFileTableOf(0) ? f->link : 0;
  return CutTo(FieldText(link, f->fieldNo, UpCase(f->inputLetter), f->offset, f->dbfLength,
                         f->screenLength, f->decimals, showDates),
               FieldTextMax);
}

void CardFieldStore(CardLayout& L, int n, const std::string& text) {
  if (n < 0 || n > L.count) return FieldNumberError(n);
  const CardField* f = FieldOf(L, n);
  DbfFile* t = TableOf(L, f ? f->link : 0);
  if (!t) return;
  if (!f) {
    if (!t->buffer.empty()) DbfTextToField(text, t->buffer.data(), 'C', 0, 1);
    return;
  }
  char type = StoredType(f->inputLetter);
  // The bytes of a memo field are its block number.
  if (type == 'M' || f->fieldNo == 0 || size_t(f->offset) + f->dbfLength > t->buffer.size()) return;
  std::string value = text;
  // Works on a copy, as the text is changed in place.
  if (type == 'N') ReformatNumberText(value, f->dbfLength, f->decimals);
  DbfTextToField(value, t->buffer.data(), type, f->offset, f->dbfLength);
}

void CardFieldSet(CardLayout& L, int n, const std::string& text) {
  const CardField* f = FieldOf(L, n);
  if (!f) return CardFieldStore(L, n, text);
  if (f->link >= 1 && f->link <= LastLinkedFile) return;
  if (f->link == 0 && UpCase(f->inputLetter) == 'M') return AppendToMemo(L, n, *f, text);
  // The old text must be fetched before the store overwrites it. Trailing blanks do not count as a
  // change.
  std::string before = CardFieldText(L, n, true);
  CardFieldStore(L, n, text);
  if (TrimRight(before) != TrimRight(CutTo(text, FieldTextMax))) CardFieldSetFlag(L, n);
}

void CardFieldSetFlag(CardLayout& L, int n) {
  if (n >= 1 && n <= L.count && size_t(n) <= L.fields.size())
    L.fields[size_t(n - 1)].flags |= CardFieldChangedBit;
}

int32_t MemoBufferStore(const std::string& source, int32_t position, int32_t count) {
  EnsureMemoBuffer();
  auto size = int32_t(MemoBuffer.size());
  int32_t p = std::clamp(position, 0, size);
  count = std::clamp(count, 0, int32_t(source.size()));
  // Example: size 100, position 90, count 20. 110 is over 98, so 8 bytes are copied to 89-96 and
  // the 1Ah lands on 97.
  if (p + count > size - 2) count = std::max(size - p - 2, 0);
  // The length includes the closing 1Ah. "HELLO" has length 6, so new text starts at byte 5, on
  // the 1Ah; three bytes more put the new 1Ah at 8 and give length 9.
  int32_t start = p == 0 ? 0 : p - 1;
  std::memcpy(MemoBuffer.data() + start, source.data(), size_t(count));
  MemoBuffer[size_t(start + count)] = DbtEndOfText;
  return p == 0 ? count + 1 : count + p;
}

int32_t FreshCardCount(DbfFile& t) {
  if (t.file.mode == fmClosed) return t.cardCount;
  // A failed read has an answer, the count in memory, so no error is shown.
  SavedValue<bool> quiet(ShowErrors, false);
  uint8_t b[4];
  if (!DbfReadAt(t.file, CountPos, 4, b) || GetLe32s(b) < 0) return t.cardCount;
  return GetLe32s(b);
}

std::string LinkedFieldRaw(const CardLayout& L, int32_t card, char type, int offset, int length,
                           int link) {
  DbfFile* t = TableOf(L, link);
  if (!t || t->file.mode == fmClosed || card <= 0 || card > FreshCardCount(*t) || offset < 0 ||
      length <= 0)
    return "";
  // Reckoned in 64 bits, so a high card number cannot overflow. With header 97 and record length
  // 20, offset 5 of card 3 is at 97 + 40 + 5 = 142.
  int64_t pos = int64_t(t->headerLength) + int64_t(card - 1) * t->recordLength + offset;
  // The header may count more cards than the file has bytes for.
  if (pos + length > int64_t(FileSizeOf(t->file))) return "";
  std::string raw(size_t(length), ' ');
  if (!DbfReadAt(t->file, pos, uint32_t(length), raw.data())) return "";
  if (UpCase(type) != 'L') return raw;
  char c = UpCase(raw[0]);
  if (c == 'F' || c == 'N') return "Nee";
  if (c == 'J' || c == 'T' || c == 'Y') return "Ja ";
  return "   ";
}

// A parent that is not an earlier table (a damaged definition) ends the
// walk instead of running round in a circle.
bool LinkIsDescendant(int a, int b) {
  // Each step goes to a lower number, so once a is below b the walk cannot meet b any more. With
  // parents 5 -> 2 -> 0, (5, 2) is true and (5, 3) stops at 2.
  if (a < b || a < 0 || a >= CardFileCount) return false;
  if (a == b || a == FormulaFile) return true;
  CardFileArray* files = CardFileTable;
  int parent = files ? (*files)[size_t(a)].parent : 0;
  if (parent >= a && parent != FormulaFile) return false;
  return LinkIsDescendant(parent, b);
}

bool CardFieldDependsOnKey(const CardLayout& L, int a, int b) {
  const CardField* fa = FieldOf(L, a);
  const CardField* fb = FieldOf(L, b);
  if (a == b || !fa || !fb) return false;
  if (fa->defaultMoment != 'K' || fa->defaultKind != 'F' || fa->link != 0 ||
      HeapText(fa->defaultText).empty())
    return false;
  int link = 0, fieldNo = 0;
  ResolveFieldRef(HeapText(fa->defaultText), link, fieldNo);
  DbfFile* keyTable = TableOf(L, fb->link);
  if (fieldNo == 0 || link < 0 || link >= CardFileCount || !keyTable) return false;
  std::string name = Trim(DbfFieldName(*keyTable, fb->fieldNo));
  CardFileArray* files = L.links ? L.links : CardFileTable;
  // A link above the reference's own number cannot be its ancestor, so the search starts there and
  // goes down to 1. The first link whose source field bears b's name decides.
  for (int k = std::min(link, int(FormulaFile)); k >= 1 && files; --k)
    if (Trim((*files)[size_t(k)].sourceField) == name) return LinkIsDescendant(link, k);
  return false;
}

}  // namespace fc

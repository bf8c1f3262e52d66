#include "storage/cardfiles.h"

#include <algorithm>
#include <cstring>

#include "storage/formula.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/saved.h"

namespace fc {

namespace {

constexpr int MemoLineWidth = 66;
constexpr size_t MaxElementSize = 37;

CardFileEntry* Entry(int n) {
  return CardFileTable && n >= 0 && n < CardFileCount ? &(*CardFileTable)[n] : nullptr;
}

bool IsOneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

bool ValidFormula(int n) { return FormulaTable && n >= 1 && n <= FormulaCount(); }

// Offsets of the formula fields follow their widths. The results no longer
// stand where they were, so each formula computes again.
void FormulaRecordLayout() {
  DbfFile& t = FormulaTable->table;
  int offset = 0;
  for (int n = 1; n <= t.fieldCount; ++n) {
    t.fields[n].offset = static_cast<uint16_t>(offset);
    offset += t.fields[n].length;
  }
  t.recordLength = static_cast<uint16_t>(offset);
  t.buffer.assign(size_t(offset), ' ');
  FormulaTable->computed.fill(false);
}

void ShowContextError(const std::string& text) {
  IOCode = 0;
  ReportError(text);
}

std::string RawField(const DbfFile& t, int offset, int length) {
  if (offset < 0 || length < 0 || size_t(offset) + size_t(length) > t.buffer.size()) return "";
  return std::string(reinterpret_cast<const char*>(t.buffer.data()) + offset, size_t(length));
}

// The card of entry e that belongs to the parent's current card: the first
// key from the link text on, which with `exact` must be the link text; 0
// (a blank card) when there is none.
int32_t FindLinkedCard(CardFileEntry& e) {
  DbfFile* parent = CardFileTableOf(e.parent);
  int field = parent ? DbfFieldNo(*parent, e.sourceField) : 0;
  if (field == 0 || !e.index) return 0;
  if (IdxShared) IdxRefresh(*e.index, false);
  FieldDesc d = parent->fields[field];
  std::string link =
      FieldText(e.parent, field, d.type, d.offset, d.length, e.keyLength, d.decimals, false);
  link = CutTo(TrimRight(link), LinkKeyMax);
  IdxKey = UpperStr(link);
  IdxSearchKey(*e.index);
  if (!IdxOk) return 0;
  if (e.exact && Pad(IdxKey, e.keyLength) != Pad(link, e.keyLength)) return 0;
  return IdxDataRef;
}

}  // namespace

std::string DefaultTextHook(int, const std::string&, const std::string&, const std::string&, int,
                            int, int) {
  return "";
}
bool DefaultYesNoHook(int, const std::string&, const std::string&, const std::string&, int, int,
                      int) {
  return false;
}
Real6 DefaultNumberHook(int, const std::string&, const std::string&, const std::string&, int, int,
                        int) {
  return {};
}
std::string NoListLineText(ListLayout*, int, int) { return ""; }
bool NoFieldChanged(CardLayout*, const std::string&) { return false; }

void CardFilesUnitInit() {
  CardFileTable = nullptr;
  FormulaTable.reset();
  MemoBuffer = {};
  MemoBufferSize = DefaultMemoBufferSize;
  FormulaCardLayout = nullptr;
  PageNumber = 1;
  RecordCounters = {};
  MemoEditLines = 13;
  LookupListColumn = 40;
  LookupListRow = 13;
  LookupListRowsAbove = 5;
  LookupListRowsBelow = 5;
  FormulaTextHook = DefaultTextHook;
  FormulaYesNoHook = DefaultYesNoHook;
  FormulaNumberHook = DefaultNumberHook;
  ListLineText = NoListLineText;
  FieldChanged = NoFieldChanged;
  CardKeySource = {};
  DbfDateConversion = false;
}

// ---- Formula table ----

void InitFormulaTable(CardFileArray* entries) {
  CardFileTable = entries;
  FormulaTable = std::make_unique<FormulaBlock>();
  ClearFormulas();
  if (CardFileEntry* e = Entry(FormulaFile)) {
    e->table = &FormulaTable->table;
    e->name = "Formule veld";
  }
}

void FreeFormulaTable() {
  CardFileEntry* e = Entry(FormulaFile);
  if (e && FormulaTable && e->table == &FormulaTable->table) e->table = nullptr;
  FormulaTable.reset();
}

void AddFormula(const std::string& name, char type, int width, int decimals,
                const std::string& source) {
  if (!FormulaTable || FormulaCount() >= MaxFormulas) return;
  DbfFile& t = FormulaTable->table;
  FieldDesc f;
  f.name = TrimRightBlanks(CutTo(name, 10));
  f.type = type;
  f.length = static_cast<uint8_t>(std::clamp(width, 1, 255));
  f.decimals = type == 'N' ? static_cast<uint8_t>(std::clamp(decimals, 0, 255)) : 0;
  t.fields.push_back(f);
  NewStr(FormulaTable->sources[t.fieldCount], source);
  ++t.fieldCount;
  FormulaRecordLayout();
}

void DuplicateFormula(const std::string& newName, int n) {
  if (!ValidFormula(n)) return;
  FieldDesc f = FormulaTable->table.fields[n];
  std::string source = FormulaSource(n);
  AddFormula(newName, f.type, f.length, f.decimals, source);
}

void DeleteFormula(const std::string& name) {
  int n = FindFormula(name);
  if (n == 0) return;
  DbfFile& t = FormulaTable->table;
  t.fields.erase(t.fields.begin() + n);
  auto& sources = FormulaTable->sources;
  std::move(sources.begin() + n, sources.begin() + t.fieldCount, sources.begin() + n - 1);
  DisposeStr(sources[t.fieldCount - 1]);  // the last one's, or the deleted one's when last
  --t.fieldCount;
  FormulaRecordLayout();
}

void ClearFormulas() {
  if (!FormulaTable) return;
  for (PString& s : FormulaTable->sources) DisposeStr(s);
  DbfFile& t = FormulaTable->table;
  t.fields.assign(1, FieldDesc{"", ' ', 0, 0, 0});
  t.fieldCount = 0;
  t.bufferedCard = -1;
  FormulaRecordLayout();
}

int FindFormula(const std::string& name) {
  return FormulaTable ? DbfFieldNo(FormulaTable->table, name) : 0;
}

int FormulaCount() { return FormulaTable ? FormulaTable->table.fieldCount : 0; }

const std::string& FormulaSource(int n) {
  static const std::string none;
  return ValidFormula(n) ? HeapText(FormulaTable->sources[n - 1]) : none;
}

void ResetFormulaResults() {
  if (FormulaTable) FormulaTable->computed.fill(false);
}

void FormulaResultText(int n, char type, int width, int decimals) {
  if (!ValidFormula(n)) return;
  Real6 number;
  bool error = false;
  std::string text;
  if (type == 'N' || type == 'D') {
    EvalFormulaNo(n, FormulaKind::Number, number, error, true);
    text = type == 'N' ? Real6Fixed(number, width, decimals)
                       : DayNoToDbfDate(Real6ToLong(number));  // blanks for a blank date
  } else if (type == 'L' || type == 'l') {
    EvalFormulaNo(n, FormulaKind::YesNo, number, error, true);
    text = JaNee(number.value != 0);
  } else {
    text = EvalFormulaNo(n, FormulaKind::Text, number, error, true);
  }
  if (!ValidFormula(n)) return;
  DbfFile& t = FormulaTable->table;
  FieldDesc f = t.fields[n];
  // Written again with the formula's own width and decimals (with the same
  // ones that gives the same text).
  if (type == 'N' && (width != f.length || decimals != f.decimals))
    ReformatNumberText(text, f.length, f.decimals);
  // The results are kept as YYYYMMDD, whatever a caller switched on around us.
  SavedValue<bool> dates(DbfDateConversion, false);
  DbfTextToField(text, t.buffer.data(), f.type, f.offset, f.length);
  FormulaTable->computed[n - 1] = true;
}

// ---- Field values ----

DbfFile* CardFileTableOf(int cardFile) {
  CardFileEntry* e = Entry(cardFile);
  return e ? e->table : nullptr;
}

std::string FieldText(int cardFile, int fieldNo, char type, int offset, int length, int width,
                      int decimals, bool showDates) {
  char shown = !IsOneOf(type, "ACDLMN") ? 'C' : (type == 'A' ? 'N' : type);
  DbfFile* t = CardFileTableOf(cardFile);
  if (!t) return Pad("", width);
  if (cardFile == FormulaFile && ValidFormula(fieldNo) && !FormulaTable->computed[fieldNo - 1])
    FormulaResultText(fieldNo, type == 'l' ? 'l' : shown, width, decimals);
  bool inRecord = offset >= 0 && length >= 0 && size_t(offset) + size_t(length) <= t->buffer.size();
  std::string text = inRecord ? DbfFieldToText(t->buffer.data(), shown, offset, length) : "";
  if (shown == 'D' && showDates) {
    std::string raw = RawField(*t, offset, length);
    if (raw.find_first_not_of(' ') != std::string::npos)
      text = FormatDateStyle(DbfDateToDayNo(raw), static_cast<uint8_t>(decimals), width);
  }
  if (shown == 'M') {
    int32_t len = ReadMemoText(cardFile, fieldNo);
    int32_t pos = 0;
    text = MemoLine(MemoBuffer.data(), pos, len, std::min<int>(width, FieldTextMax), false);
  }
  if (shown == 'N' && width != length) {
    ReformatNumberText(text, width, decimals);
    return CutTo(text, FieldTextMax);
  }
  return Pad(text, width);
}

std::string FieldTextByNo(int cardFile, int fieldNo) {
  DbfFile* t = CardFileTableOf(cardFile);
  if (!t || fieldNo < 0 || fieldNo > t->fieldCount) return "";
  FieldDesc f = t->fields[fieldNo];
  return FieldText(cardFile, fieldNo, f.type, f.offset, f.length,
                   f.type == 'M' ? int(FieldTextMax) : f.length, f.decimals, false);
}

DayNo FieldDayNo(int cardFile, int fieldNo) {
  FieldTextByNo(cardFile, fieldNo);  // computes a formula
  DbfFile* t = CardFileTableOf(cardFile);
  if (!t || fieldNo < 0 || fieldNo > t->fieldCount) return BlankDate;
  const FieldDesc& f = t->fields[fieldNo];
  return DbfDateToDayNo(RawField(*t, f.offset, f.length));
}

// "2:NAAM", "@:BRUTO" (the formulas) or "NAAM" (the main table). A card
// file that is no number (or a number past a byte) is -1: no card file.
void SplitFieldRef(const std::string& ref, int& cardFile, std::string& name) {
  size_t colon = ref.find(':');
  if (colon == std::string::npos) {
    cardFile = 0;
    name = CutTo(ref, 10);
    return;
  }
  std::string before = ref.substr(0, colon);
  name = CutTo(ref.substr(colon + 1), 10);
  if (!before.empty() && before[0] == '@') {
    cardFile = FormulaFile;
    return;
  }
  bool digits = !before.empty() && before.size() <= 3 &&
                before.find_first_not_of("0123456789") == std::string::npos;
  cardFile = digits ? std::stoi(before) : -1;
  if (cardFile > 255) cardFile = -1;
}

void ResolveFieldRef(const std::string& ref, int& cardFile, int& fieldNo) {
  std::string upper = ref;
  std::string name;
  SplitFieldRef(UpperStr(upper), cardFile, name);
  DbfFile* t = CardFileTableOf(cardFile);
  fieldNo = t ? DbfFieldNo(*t, name) : 0;
}

std::string QualifiedFieldName(int cardFile, int fieldNo) {
  DbfFile* t = CardFileTableOf(cardFile);
  return CutTo(LongStr(cardFile) + ":" + (t ? DbfFieldName(*t, fieldNo) : ""), 15);
}

int LinkedFileOfField(int cardFile, int fieldNo) {
  DbfFile* t = CardFileTableOf(cardFile);
  if (!t) return 0;
  std::string name = Trim(DbfFieldName(*t, fieldNo));
  for (int n = LastLinkedFile; n >= 1; --n) {
    CardFileEntry* e = Entry(n);
    if (e->parent == 0 && Trim(e->sourceField) == name) return n;
  }
  return 0;
}

// ---- Linked cards ----

// A parent is an earlier linked table (or the main table, or a formula); a
// definition naming a later one would make the loads run in a circle.
void LoadLinkedRecord(int cardFile) {
  if (cardFile < 1 || cardFile > LastLinkedFile) return;
  CardFileEntry* e = Entry(cardFile);
  if (!e || !e->table || e->loadedFor == IdxDataRef) return;
  if (e->parent >= 1 && e->parent < cardFile) LoadLinkedRecord(e->parent);
  int32_t current = IdxDataRef;
  {
    SavedValue<std::string> key(IdxKey);
    SavedValue<int32_t> ref(IdxDataRef);
    SavedValue<bool> ok(IdxOk);
    IdxDataRef = FindLinkedCard(*e);
    // A card the index names but the table lacks shows blank, not the card before.
    if (!DbfReadRecord(*e->table)) {
      IdxDataRef = 0;
      DbfReadRecord(*e->table);
    }
    ResetFormulaResults();
  }
  e->loadedFor = current;
}

void ResetLinkedRecords() {
  for (int n = 1; n <= FormulaFile; ++n)
    if (CardFileEntry* e = Entry(n)) e->loadedFor = -1;
}

// ---- Memos ----

// The memo goes into MemoBuffer, which then holds no other table's memo.
// A file formula gives "*" when the file its text names exists.
int32_t ReadMemoText(int cardFile, int fieldNo) {
  DbfFile* t = CardFileTableOf(cardFile);
  if (!t) return 0;
  EnsureMemoBuffer();
  int32_t length = 0;
  if (cardFile == FormulaFile) {
    Real6 number;
    bool error = false;
    std::string name = NthField(EvalFormulaNo(fieldNo, FormulaKind::Text, number, error, true), 1);
    if (FileExists(name)) {
      MemoBuffer[0] = '*';
      length = 1;
    }
  } else if (cardFile == 0 || t->bufferedCard != -1) {
    SavedValue<int32_t> ref(IdxDataRef, cardFile == 0 ? IdxDataRef : t->bufferedCard);
    length = DbtReadMemo(*t, fieldNo, int32_t(MemoBuffer.size()), MemoBuffer.data());
  }
  ResetMemoCaches(cardFile);
  return length;
}

// The next line from pos: up to a 1Ah, a CR (passed) or width characters;
// 8Dh is a blank, LF is skipped. Wrapping cuts a line that stopped for its
// width after its last blank, unless 14h stands next.
std::string MemoLine(const uint8_t* text, int32_t& pos, int32_t length, int width, bool wrap) {
  std::string line;
  if (width <= 0) return line;
  bool forWidth = false;
  int32_t afterBlank = -1;
  while (pos < length) {
    uint8_t c = text[pos];
    if (c == 0x1A) break;
    if (c == '\r') {
      ++pos;
      break;
    }
    if (int(line.size()) >= width) {
      forWidth = c != 0x14;
      break;
    }
    ++pos;
    if (c == '\n') continue;
    line += c == 0x8D ? ' ' : char(c);
    if (line.back() == ' ') afterBlank = pos;
  }
  if (wrap && forWidth && afterBlank >= 0) {
    line.resize(line.rfind(' ') + 1);
    pos = afterBlank;
  }
  return line;
}

std::string MemoLineN(int k, int cardFile, int fieldNo) {
  DbfFile* t = CardFileTableOf(cardFile);
  if (k < 1 || cardFile > LastLinkedFile || !t || DbfFieldType(*t, fieldNo) != 'M') return "";
  int32_t length = ReadMemoText(cardFile, fieldNo);
  int32_t pos = 0;
  std::string line;
  for (int i = 0; i < k; ++i) {
    if (pos >= length) return "";
    line = MemoLine(MemoBuffer.data(), pos, length, MemoLineWidth, true);
  }
  return line;
}

void EnsureMemoBuffer() {
  if (MemoBuffer.empty())
    MemoBuffer.assign(size_t(std::clamp(MemoBufferSize, MinMemoBufferSize, MaxMemoBufferSize)), 0);
}

void ResetMemoCaches(int keep) {
  for (int n = 0; n <= LastLinkedFile; ++n) {
    DbfFile* t = n == keep ? nullptr : CardFileTableOf(n);
    if (t && t->memo) t->memo->cachedBlock = 0;
  }
}

void SetMemoBufferSize(int32_t size) {
  MemoBufferSize = std::clamp(size, MinMemoBufferSize, MaxMemoBufferSize);
  if (MemoBuffer.empty()) return;
  MemoBuffer = std::vector<uint8_t>(size_t(MemoBufferSize), 0);
  ResetMemoCaches(-1);  // the memo they remember is gone
}

// ---- Numbers, errors, keys, arrays ----

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal ("-", digits, "." and digits) of at most 11 significant
// digits, none of them zero, with no more decimals than asked comes back
// from the 6-byte real unchanged: it is written at once as Real6Fixed would
// write it, without the round trip that an import pays for every value.
bool PlainNumberText(const std::string& text, int width, int decimals, std::string& out) {
  size_t n = text.size(), i = text[0] == '-' ? 1 : 0;
  if (n > 40 || decimals < 0 || decimals > 18) return false;
  size_t intStart = i;
  while (i < n && Digit(text[i])) ++i;
  size_t intEnd = i, fracStart = i, fracEnd = i;
  if (i < n && text[i] == '.') {
    fracStart = ++i;
    while (i < n && Digit(text[i])) ++i;
    fracEnd = i;
    if (fracEnd == fracStart) return false;
  }
  if (i != n || intEnd == intStart || int(fracEnd - fracStart) > decimals) return false;
  size_t lead = intStart;
  while (lead < intEnd && text[lead] == '0') ++lead;
  size_t first = lead < intEnd ? lead : fracStart, last = fracEnd;
  while (first < fracEnd && text[first] == '0') ++first;
  if (first == fracEnd) return false;  // zero: the real drops its sign
  while (text[last - 1] == '0') --last;
  size_t significant = last - first - (first < intEnd && last > fracStart ? 1 : 0);
  if (significant > 11 || intEnd - lead > 11) return false;
  out.clear();
  if (intStart == 1) out += '-';
  if (lead == intEnd) out += '0';
  out.append(text, lead, intEnd - lead);
  if (decimals > 0) {
    out += '.';
    out.append(text, fracStart, fracEnd - fracStart);
    out.append(size_t(decimals) - (fracEnd - fracStart), '0');
  }
  width = std::min(width, int(TextMax));
  if (int(out.size()) < width) out.insert(0, size_t(width) - out.size(), ' ');
  return true;
}

}  // namespace

void ReformatNumberText(std::string& text, int width, int decimals) {
  if (text.find_first_not_of(' ') == std::string::npos) return;
  std::string plain;
  if (PlainNumberText(text, width, decimals, plain)) {
    text = std::move(plain);
    return;
  }
  text = Real6Fixed(Real6FromFieldText(text), width, decimals);
}

void FieldNumberError(int n) { ShowContextError("Veldnummer " + LongStr(n) + " buiten bereik."); }

void SetKeySource(DbfFile* table, int fieldNo, int cardFile, ListLayout* layout) {
  CardKeySource = KeySource{table, fieldNo, cardFile, layout};
  IdxSetKeyProc(CardKeyProc);
}

namespace {

// The key of a field of the key source's own table that is no memo, right
// into IdxKey: the text FieldTextByNo gives (the bytes, dates as stored, a
// yes/no field as Ja or Nee, cut to the field's length), without a text made
// for every card. False for the keys that need FieldTextByNo.
bool TableFieldKey(const KeySource& k) {
  const DbfFile& t = *k.table;
  if (k.cardFile == FormulaFile || k.fieldNo < 1 || k.fieldNo > t.fieldCount ||
      CardFileTableOf(k.cardFile) != k.table)
    return false;
  const FieldDesc& f = t.fields[size_t(k.fieldNo)];
  if (f.type == 'M') return false;
  size_t length = std::min<size_t>(f.length, FieldTextMax);
  bool inRecord = size_t(f.offset) + f.length <= t.buffer.size();
  if (!inRecord) {
    IdxKey.clear();
  } else if (f.type == 'L') {
    IdxKey = DbfFieldToText(t.buffer.data(), 'L', f.offset, f.length);  // a short literal
    if (IdxKey.size() > length) IdxKey.resize(length);
  } else {
    IdxKey.assign(reinterpret_cast<const char*>(t.buffer.data()) + f.offset, length);
  }
  while (!IdxKey.empty() && IdxKey.back() == ' ') IdxKey.pop_back();
  return true;
}

}  // namespace

// The key of card IdxDataRef for IdxBuild: '' past the last card ends the
// build; a blank key is one blank; a deleted card is left out.
void CardKeyProc() {
  ResetFormulaResults();
  KeySource& k = CardKeySource;
  if (!k.table || IdxDataRef > k.table->cardCount) {
    if (k.table) DbfDropAhead(*k.table);
    IdxKey.clear();
    return;
  }
  DbfDateConversion = false;
  bool read = DbfReadAhead(*k.table);
  IdxInclude = read && !k.table->buffer.empty() && k.table->buffer[0] != '*';
  if (!k.fieldNo || !TableFieldKey(k)) {
    IdxKey = k.fieldNo ? TrimRightBlanks(FieldTextByNo(k.cardFile, k.fieldNo))
                       : ListLineText(k.layout, 1, int(KeyMax));
  }
  CutInPlace(IdxKey, KeyMax);
  if (IdxUpperKeys) UpperStr(IdxKey);
  if (IdxKey.empty()) IdxKey = " ";
}

void AdaptFlds(std::vector<uint8_t>& elements, int& count, int& capacity, int newCount,
               int elementSize) {
  if (elementSize < 0 || size_t(elementSize) > MaxElementSize) {
    ShowContextError("Alloc error adaptflds.");
    return;
  }
  newCount = std::max(newCount, 0);
  if (newCount > capacity) {
    std::vector<uint8_t> block(size_t(newCount) * size_t(elementSize), 0);
    size_t keep = std::min(block.size(), std::min(elements.size(), size_t(std::max(capacity, 0)) *
                                                                       size_t(elementSize)));
    std::copy_n(elements.begin(), keep, block.begin());
    elements = std::move(block);
    capacity = newCount;
  }
  count = newCount;
}

}  // namespace fc

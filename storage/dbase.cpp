#include "storage/dbase.h"

#include <algorithm>
#include <cstring>

#include "platform/drives.h"
#include "storage/index.h"
#include "support/datetext.h"
#include "support/ioerrors.h"
#include "support/lebytes.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int DescSize = 32;
constexpr int CountPos = 4;  // bytes 4-7: the card count, the appenders' lock

int64_t RecordPos(const DbfFile& t, int64_t card) {
  return int64_t(t.headerLength) + (card - 1) * int64_t(t.recordLength);
}

FieldDesc DeletionFlag() { return FieldDesc{"*", 'C', 0, 1, 0}; }

void ShowTableError(const std::string& text) {
  IOCode = 0;
  ReportError(text);
}

// Reads bytes 4-7 into the card count; false when the read failed or the
// count is negative (a damaged header: positions would fall before the cards).
bool ReReadCount(DbfFile& t) {
  uint8_t b[4];
  if (!DbfReadAt(t.file, CountPos, 4, b) || GetLe32s(b) < 0) return false;
  t.cardCount = GetLe32s(b);
  return true;
}

bool WriteCount(DbfFile& t, int32_t count) {
  uint8_t b[4];
  PutLe32(b, static_cast<uint32_t>(count));
  return DbfWriteAt(t.file, CountPos, 4, b);
}

// Puts the table back as it was before an append that failed half-way: the
// end mark behind the last card, nothing after it, the count on disk the
// one in memory. Quiet: the failure that made it necessary was reported and
// stays the caller's result.
void UndoAppend(DbfFile& t, bool countWritten) {
  SavedValue<bool> quiet(ShowErrors, false);
  SavedValue<bool> failed(IOFailed);
  int64_t end = RecordPos(t, int64_t(t.cardCount) + 1);
  uint8_t eof = 0x1A;
  bool marked = DbfWriteAt(t.file, end, 1, &eof);
  TruncateFile(t.file, static_cast<uint32_t>(marked ? end + 1 : end));
  if (countWritten) WriteCount(t, t.cardCount);
}

// Writes the buffer as the card behind the last one together with its 1Ah,
// then the new count; only then is it the current card. A failure leaves the
// table as before, so that no later count repair brings the card back.
bool AppendAtEnd(DbfFile& t) {
  int32_t n = t.cardCount + 1;
  static std::vector<uint8_t> area;  // the card and its end mark
  area.assign(t.buffer.begin(), t.buffer.end());
  area.push_back(0x1A);
  if (!DbfWriteAt(t.file, RecordPos(t, n), static_cast<uint32_t>(area.size()), area.data())) {
    UndoAppend(t, false);
    ShowTableError("dbfappend error 1");
    return false;
  }
  if (!WriteCount(t, n)) {
    UndoAppend(t, true);
    ShowTableError("dbfappend error 2");
    return false;
  }
  t.cardCount = n;
  IdxDataRef = t.bufferedCard = n;
  return true;
}

bool SizeMatchesCount(const DbfFile& t, int64_t fileSize) {
  int64_t expected = int64_t(t.recordLength) * t.cardCount + t.headerLength;
  int64_t diff = fileSize - expected;
  return diff >= -1 && diff <= 1;
}

int32_t CountFromSize(const DbfFile& t, int64_t fileSize) {
  int64_t n = (fileSize - t.headerLength) / t.recordLength;
  return static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX));
}

// Ends the table with its 1Ah behind the last whole card when a card was cut
// off half-way: readers that go by the 1Ah rather than the count would take
// its bytes for a card. Only called under the appenders' lock (or single-user).
void CutOffPartCard(DbfFile& t, int64_t fileSize) {
  int64_t end = RecordPos(t, int64_t(t.cardCount) + 1);
  if (fileSize - end < 2) return;  // whole cards, with or without the 1Ah
  uint8_t eof = 0x1A;
  if (!DbfWriteAt(t.file, end, 1, &eof)) return;
  TruncateFile(t.file, static_cast<uint32_t>(end + 1));
}

// A count that disagrees with the file size is corrected. In network mode the
// check is repeated under the appenders' lock first, also by a reader (whose
// lock is a shared one): another station may be half-way through an append.
void RepairCardCount(DbfFile& t, int64_t fileSize) {
  bool locked = false;
  if (DbfShared(t)) {
    locked = DbfLock(t.file, CountPos, 4);
    if (locked) {
      // Without a fresh count and size nothing is repaired: the failure was
      // reported, and a count taken from a wrong size would cut cards off.
      bool fresh = ReReadCount(t) && (fileSize = DbfSizeOf(t.file)) >= 0;
      if (!fresh || SizeMatchesCount(t, fileSize)) {
        DbfUnlock(t.file, CountPos, 4);
        return;
      }
    }
  }
  t.cardCount = CountFromSize(t, fileSize);
  if (t.readWrite && (locked || !DbfShared(t)) && WriteCount(t, t.cardCount)) CutOffPartCard(t, fileSize);
  if (locked) DbfUnlock(t.file, CountPos, 4);  // before the message waits for its key
  DbfBell();
  MessageWait("Grootte van " + FileNameOf(t.file) + " komt niet overeen " +
              "met aantal kaarten. Werkelijk aantal kaarten is " + LongStr(t.cardCount) +
              ".");
}

// Header fields, checked before anything depends on them.
bool TakeHeader(DbfFile& t, const uint8_t* head, int got, int64_t fileSize) {
  if (got < DescSize + 1) return false;
  t.memoFlag = (head[0] & 0x80) != 0;
  t.cardCount = GetLe32s(head + 4);
  t.headerLength = GetLe16(head + 8);
  t.recordLength = GetLe16(head + 10);
  return t.recordLength >= 1 && t.headerLength >= DescSize + 1 &&
         t.headerLength <= fileSize;
}

// Descriptors while the stored lengths leave room in the record and the
// descriptor lies inside the header; false when a field runs past the record.
bool TakeDescriptors(DbfFile& t, const uint8_t* head, int got, int& offset) {
  t.fields.assign(1, DeletionFlag());
  offset = 1;
  int limit = std::min<int>(got, t.headerLength - 1);
  for (int n = 1; offset < t.recordLength && DescSize * (n + 1) <= limit &&
                  n <= DbfMaxFields;
       ++n) {
    const uint8_t* d = head + DescSize * n;
    FieldDesc f;
    f.name.assign(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), 10));
    while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
    f.type = static_cast<char>(d[11]);
    f.offset = static_cast<uint16_t>(offset);
    f.length = std::min<uint8_t>(d[16], DbfMaxFieldText);
    f.decimals = d[17];
    f.width = d[16];
    offset += d[16];
    if (offset > t.recordLength) return false;
    t.fields.push_back(f);
  }
  t.fieldCount = static_cast<uint8_t>(t.fields.size() - 1);
  return true;
}

void ShowOpenResult(const DbfFile& t, int offset, int64_t fileSize) {
  std::string name = FileNameOf(t.file);
  if (offset < t.recordLength) {
    ShowMessage("Niet alle velden kunnen gelezen worden !");
    DbfBell();
    DbfBell();
    return;
  }
  ShowMessage(name + " wordt gelezen: " + LongStr(static_cast<int32_t>(fileSize)) + " bytes, " +
              LongStr(t.cardCount) + " kaarten, " + LongStr(t.fieldCount) + " velden");
}

bool FailOpen(DbfFile& t) {
  CloseFile(t.file);
  t = DbfFile{};
  return false;
}

std::string FieldBytes(const uint8_t* record, int offset, int length) {
  return std::string(reinterpret_cast<const char*>(record) + offset, length);
}


// ---- Memo fields ----

// First block of the memo in field n, or 0 for none.
int32_t MemoBlockOf(const DbfFile& t, int n) {
  const FieldDesc& f = t.fields[n];
  std::string text = TrimRight(FieldBytes(t.buffer.data(), f.offset, f.length));
  if (text.empty()) return 0;
  return StrToLongDef(text, 0);
}

bool IsMemoField(const DbfFile& t, int n) {
  return n >= 1 && n <= t.fieldCount && t.fields[n].type == 'M' && t.memoOpen && t.memo &&
         !t.buffer.empty();
}

void SetMemoField(DbfFile& t, int n, const std::string& text) {
  const FieldDesc& f = t.fields[n];
  std::string v = text;
  if (v.size() < f.length) v.insert(0, f.length - v.size(), ' ');
  DbfTextToField(v, t.buffer.data(), 'C', f.offset, f.length);
}

}  // namespace

bool DbfShared(const DbfFile& t) { return IdxShared || t.sharedDrive; }

void DbfUnitInit() {
  DbfVerbose = true;
  DbfDateConversion = true;
  DbtCommitMemos = true;
}

void DbfError(const DbfFile& t, int number, int32_t value) {
  std::string file = FileNameOf(t.file);
  std::string v = LongStr(value);
  switch (number) {
    case 1: ShowTableError("Kaart " + v + " van " + file + " bestaat niet."); break;
    case 2: ShowTableError("Veldnummer " + v + " van " + file + " buiten bereik."); break;
    default:
      ShowTableError("Wijzig kaart " + v + " van " + file + ": kaart niet in geheugen.");
  }
}

bool DbfOpenMode(DbfFile& t, const std::string& name, bool readWrite) {
  t = DbfFile{};
  std::string nm = CutTo(name, 80);
  bool opened = readWrite ? OpenShared(t.file, nm, 1) : OpenReadOnly(t.file, nm, 1);
  if (!opened) {
    t = DbfFile{};
    return false;
  }
  t.readWrite = readWrite;
  t.sharedDrive = DosPathIsShared(nm);
  std::vector<uint8_t> head(DbfHeaderRead, 0);
  int64_t fileSize = DbfSizeOf(t.file);
  int got = DbfReadSome(t.file, 0, DbfHeaderRead, head.data(), fileSize);
  if (got <= 0) return FailOpen(t);
  int offset = 0;
  if (!TakeHeader(t, head.data(), got, fileSize) ||
      !TakeDescriptors(t, head.data(), got, offset)) {
    ShowTableError("Kop van " + FileNameOf(t.file) + " is ongeldig: bestand niet geopend.");
    return FailOpen(t);
  }
  if (!SizeMatchesCount(t, fileSize)) RepairCardCount(t, fileSize);
  if (DbfVerbose) ShowReading(FileNameOf(t.file), 40);
  t.buffer.assign(t.recordLength, ' ');
  t.bufferedCard = -1;
  if (DbfVerbose) ShowOpenResult(t, offset, fileSize);
  if (t.fieldCount == 0) return FailOpen(t);
  if (t.memoFlag) t.memoOpen = DbtOpen(t, nm, readWrite);
  return true;
}

bool DbfOpen(DbfFile& t, const std::string& name) { return DbfOpenMode(t, name, true); }
bool DbfOpenReadOnly(DbfFile& t, const std::string& name) {
  return DbfOpenMode(t, name, false);
}

void DbfClose(DbfFile& t) {
  DbfReleaseCount(t);
  if (t.memo) DbtClose(t);
  if (!t.buffer.empty()) CloseFile(t.file);
  t = DbfFile{};
}

bool DbfCreate(DbfFile& t, const std::string& name) {
  t = DbfFile{};
  if (!CreateFileAsk(t.file, ChangeExt(CutTo(name, 80), ".DBF"), 1)) {
    t = DbfFile{};
    return false;
  }
  t.readWrite = true;
  t.sharedDrive = DosPathIsShared(FileNameOf(t.file));
  t.recordLength = 1;
  t.headerLength = DescSize + 1;
  t.fields.assign(1, DeletionFlag());
  t.buffer.assign(1, ' ');
  t.bufferedCard = -1;
  if (!DbfWriteHeader(t, false) || !DbfWriteTerminator(t)) return FailOpen(t);
  return true;
}

int DbfFieldNo(const DbfFile& t, const std::string& name) {
  std::string key = TrimRight(CutTo(name, 10));
  UpperStr(key);
  // Tables of other tools store their names in lower case.
  for (int n = 1; n <= t.fieldCount; ++n) {
    std::string stored = TrimRight(t.fields[n].name);
    UpperStr(stored);
    if (stored == key) return n;
  }
  return 0;
}

std::string DbfFieldName(const DbfFile& t, int n) {
  return n >= 0 && n <= t.fieldCount && n < int(t.fields.size()) ? t.fields[n].name : "";
}

char DbfFieldType(const DbfFile& t, int n) {
  return n >= 0 && n <= t.fieldCount && n < int(t.fields.size()) ? t.fields[n].type : ' ';
}

bool DbfReadRecord(DbfFile& t) {
  if (t.buffer.empty()) return false;
  int32_t ref = IdxDataRef;
  int64_t n = ref < 0 ? -int64_t(ref) : ref;
  if (n > t.cardCount && DbfShared(t)) ReReadCount(t);
  if (n > t.cardCount) {
    DbfError(t, 1, ref);
    return false;
  }
  if (t.bufferedCard == ref) return true;
  if (ref == 0) {
    std::fill(t.buffer.begin(), t.buffer.end(), ' ');
  } else if (!DbfReadAt(t.file, RecordPos(t, n), t.recordLength, t.buffer.data())) {
    t.bufferedCard = -1;
    return false;
  }
  t.bufferedCard = ref;
  return true;
}

namespace {

constexpr uint32_t AheadBytes = uint32_t(1) << 20;

// Reads the block of cards from `first`; false when it cannot be read whole.
bool FillAhead(DbfFile& t, int32_t first) {
  int64_t cards = std::min<int64_t>(t.cardCount - int64_t(first) + 1,
                                    std::max<uint32_t>(1, AheadBytes / t.recordLength));
  t.ahead.resize(size_t(cards) * t.recordLength);
  t.aheadFirst = first;
  t.aheadLength = t.recordLength;
  bool read;
  {
    SavedValue<bool> quiet(ShowErrors, false);
    read = DbfReadAt(t.file, RecordPos(t, first), uint32_t(t.ahead.size()), t.ahead.data());
  }
  t.aheadCards = static_cast<int32_t>(read ? cards : -cards);
  return read;
}

bool InAhead(const DbfFile& t, int32_t card) {
  int32_t n = t.aheadCards < 0 ? -t.aheadCards : t.aheadCards;
  return t.aheadLength == t.recordLength && card >= t.aheadFirst && card - t.aheadFirst < n;
}

}  // namespace

bool DbfReadAhead(DbfFile& t) {
  int32_t ref = IdxDataRef;
  if (ref < 1 || ref > t.cardCount || t.buffer.empty() || t.recordLength == 0)
    return DbfReadRecord(t);
  if (t.bufferedCard == ref) return true;
  if (!InAhead(t, ref) && !FillAhead(t, ref)) return DbfReadRecord(t);
  if (t.aheadCards < 0) return DbfReadRecord(t);
  size_t at = size_t(ref - t.aheadFirst) * t.recordLength;
  std::memcpy(t.buffer.data(), t.ahead.data() + at, t.recordLength);
  t.bufferedCard = ref;
  return true;
}

void DbfDropAhead(DbfFile& t) {
  t.ahead = {};
  t.aheadFirst = t.aheadCards = 0;
  t.aheadLength = 0;
}

std::string DbfGetField(DbfFile& t, int n) {
  if (n < 0 || n > t.fieldCount || t.buffer.empty()) return "";
  if (t.bufferedCard != IdxDataRef && !DbfReadRecord(t)) return "";
  const FieldDesc& f = t.fields[n];
  return DbfFieldToText(t.buffer.data(), f.type, f.offset, f.length);
}

void DbfPutField(DbfFile& t, int n, const std::string& text) {
  if (n < 0 || n > t.fieldCount) return DbfError(t, 2, n);
  if (t.buffer.empty() || t.bufferedCard != IdxDataRef) return DbfError(t, 3, IdxDataRef);
  const FieldDesc& f = t.fields[n];
  DbfTextToField(text, t.buffer.data(), f.type, f.offset, f.length);
}

bool DbfWriteRecord(DbfFile& t) {
  if (t.buffer.empty() || t.bufferedCard != IdxDataRef || IdxDataRef <= 0) {
    DbfError(t, 3, IdxDataRef);
    return false;
  }
  if (t.aheadCards != 0) DbfDropAhead(t);
  return DbfWriteAt(t.file, RecordPos(t, IdxDataRef), t.recordLength, t.buffer.data());
}

void DbfBlankRecord(DbfFile& t) {
  std::fill(t.buffer.begin(), t.buffer.end(), ' ');
  if (t.memo) t.memo->cachedBlock = 0;
}

// Appends under the count lock in network mode; every way out unlocks, and a
// failed write leaves the count and the current card as they were.
bool DbfAppend(DbfFile& t) {
  if (t.buffer.empty()) return false;
  if (t.aheadCards != 0) DbfDropAhead(t);
  bool locked = false;
  if (DbfShared(t) && !t.countHeld) {
    if (!DbfLock(t.file, CountPos, 4)) return false;
    locked = true;
  }
  // Held, the count was read when the lock was taken and only we change it.
  bool ok = t.countHeld || ReReadCount(t);
  if (!ok && !IOFailed) ShowTableError("dbfappend error 1");  // a negative count
  if (ok) ok = AppendAtEnd(t);
  if (locked) DbfUnlock(t.file, CountPos, 4);
  return ok;
}

bool DbfHoldCount(DbfFile& t) {
  if (!DbfShared(t) || t.countHeld) return true;
  t.countHeld = DbfLock(t.file, CountPos, 4);
  if (t.countHeld && !ReReadCount(t)) DbfReleaseCount(t);
  return t.countHeld;
}

void DbfReleaseCount(DbfFile& t) {
  if (!t.countHeld) return;
  DbfUnlock(t.file, CountPos, 4);
  t.countHeld = false;
}

bool DbfHoldFlag(DbfFile& t) {
  if (t.buffer.empty() || IdxDataRef <= 0) return false;
  if (t.heldFlag) DbfReleaseFlag(t);
  auto pos = int32_t(RecordPos(t, IdxDataRef));
  if (DbfShared(t) && !DbfLock(t.file, pos, 1)) return false;
  t.heldFlag = IdxDataRef;
  t.bufferedCard = -1;  // the flag must come from the file, not the buffer
  if (DbfReadRecord(t)) return true;
  DbfReleaseFlag(t);
  return false;
}

void DbfReleaseFlag(DbfFile& t) {
  if (t.heldFlag == 0) return;
  if (DbfShared(t)) DbfUnlock(t.file, int32_t(RecordPos(t, t.heldFlag)), 1);
  t.heldFlag = 0;
}

bool DbfSetDeletionFlag(char flag, DbfFile& t, bool withRecord) {
  bool ownHold = t.heldFlag != IdxDataRef;
  if (ownHold && !DbfHoldFlag(t)) return false;
  char now = char(t.buffer[0]);
  bool ok = false;
  if (now == ' ') {
    t.buffer[0] = uint8_t(flag);
    int64_t pos = RecordPos(t, IdxDataRef);
    ok = withRecord ? DbfWriteAt(t.file, pos, t.recordLength, t.buffer.data())
                    : DbfWriteAt(t.file, pos, 1, t.buffer.data());
    if (!ok) t.bufferedCard = -1;
  } else if (now == '*' || now == '+') {
    DbfReleaseFlag(t);  // never held while the message waits for a key
    ShowTableError("Kaart is geblokkeerd.");
  }
  if (ownHold) DbfReleaseFlag(t);
  return ok;
}

bool DbfMarkDeleted(DbfFile& t, bool withRecord) { return DbfSetDeletionFlag('*', t, withRecord); }

std::string DbfFieldToText(const uint8_t* record, char type, int offset, int length) {
  std::string text = FieldBytes(record, offset, length);
  if (type == 'D') {
    if (DbfDateConversion && text != std::string(8, ' ')) text = DbfToDate(text);
  } else if (type == 'L') {
    // Other dBASE programs also write the letters in lower case.
    char c = text.empty() ? ' ' : UpCase(text[0]);
    if (c == 'F' || c == 'N') text = "Nee";
    else if (c == 'J' || c == 'T' || c == 'Y') text = "Ja ";
    else text = "   ";
  }
  return text;
}

void DbfTextToField(const std::string& text, uint8_t* record, char type, int offset,
                    int length) {
  if (length <= 0) return;
  bool date = type == 'D' && DbfDateConversion && text.size() >= 8;
  bool yes = type == 'L' && !text.empty() && text[0] == 'J';
  if (date || yes) {
    std::string value = date ? DateToDbf(text) : text;
    if (yes) value[0] = 'Y';
    value.resize(size_t(length), ' ');
    std::memcpy(record + offset, value.data(), size_t(length));
    return;
  }
  // Every other value goes in as it stands, without a copy made per field.
  size_t n = std::min(text.size(), size_t(length));
  std::memcpy(record + offset, text.data(), n);
  std::memset(record + offset + n, ' ', size_t(length) - n);
}

bool DbfWriteHeader(DbfFile& t, bool memoFlag) {
  uint8_t h[DescSize] = {};
  std::string today = DateNowText();  // dd-mm-yy
  h[0] = memoFlag ? 0x83 : 0x03;
  h[1] = static_cast<uint8_t>(StrToLongDef(today.substr(6, 2), 0));
  h[2] = static_cast<uint8_t>(StrToLongDef(today.substr(3, 2), 0));
  h[3] = static_cast<uint8_t>(StrToLongDef(today.substr(0, 2), 0));
  PutLe32(h + 4, static_cast<uint32_t>(t.cardCount));
  PutLe16(h + 8, t.headerLength);
  PutLe16(h + 10, t.recordLength);
  t.memoFlag = memoFlag;
  return DbfWriteAt(t.file, 0, DescSize, h);
}

bool DbfWriteFieldDesc(DbfFile& t, int n) {
  if (n < 1 || n > t.fieldCount) return false;
  const FieldDesc& f = t.fields[n];
  uint8_t d[DescSize] = {};
  std::memcpy(d, f.name.data(), std::min<size_t>(f.name.size(), 10));
  d[11] = static_cast<uint8_t>(f.type);
  d[16] = static_cast<uint8_t>(FieldWidth(f));
  d[17] = f.decimals;
  return DbfWriteAt(t.file, int64_t(DescSize) * n, DescSize, d);
}

bool DbfWriteFieldDescs(DbfFile& t) {
  for (int n = 1; n <= t.fieldCount; ++n)
    if (!DbfWriteFieldDesc(t, n)) return false;
  return true;
}

bool DbfWriteTerminator(DbfFile& t) {
  const uint8_t end[2] = {0x0D, 0x1A};
  return DbfWriteAt(t.file, int64_t(DescSize) * (t.fieldCount + 1), 2, end);
}

bool DbtOpen(DbfFile& t, const std::string& name, bool readWrite) {
  auto m = std::make_unique<DbtFile>();
  bool ok = DbtOpenFile(*m, ChangeExt(CutTo(name, 80), ".DBT"), readWrite);
  t.memo = ok ? std::move(m) : nullptr;
  t.memoOpen = ok;
  return ok;
}

void DbtClose(DbfFile& t) {
  if (t.memo && t.memoOpen) DbtCloseFile(*t.memo);
  t.memo.reset();
  t.memoOpen = false;
}

int32_t DbtReadMemo(DbfFile& t, int n, int32_t maxSize, uint8_t* buffer) {
  if (!IsMemoField(t, n) || maxSize < 0) return 0;
  if (t.bufferedCard != IdxDataRef && !DbfReadRecord(t)) return 0;
  return DbtReadText(*t.memo, MemoBlockOf(t, n), maxSize, buffer);
}

bool DbtWriteMemo(DbfFile& t, int n, int32_t length, const uint8_t* buffer) {
  if (!IsMemoField(t, n)) return false;
  int32_t end = DbtTextEnd(buffer, length);
  if (end == 0) {
    SetMemoField(t, n, "");
    return true;
  }
  int32_t first = DbtAppendText(*t.memo, buffer, end, DbfShared(t));
  if (first == 0) return false;
  SetMemoField(t, n, LongStr(first));
  return true;
}

}  // namespace fc

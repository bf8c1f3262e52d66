#include "loader/impdelim.h"

#include <algorithm>

#include "loader/impsource.h"
#include "support/files.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t CR = 0x0D, LF = 0x0A, Quote = '"';

const char QuoteChar = '"';

// Appends to field k's text; fields beyond the link table's are not kept.
void Add(ImpSplitRecord& s, int k, const char* p, size_t n) {
  if (k <= ImpMaxFields) ImpAddText(s, s.fields[static_cast<size_t>(k)], p, n);
}

void Begin(ImpSplitRecord& s, int k) {
  if (k <= ImpMaxFields) ImpStartText(s, s.fields[static_cast<size_t>(k)]);
}

// The fields of one record as its bytes come from the reader: for a record
// that runs across the end of the reader's buffer.
struct Splitter {
  ImpSplitRecord& s;
  int k = 1;               // the field being read
  bool fieldStart = true;  // no byte of it read yet
  bool quoted = false;     // inside its quotes
  bool quoteSeen = false;  // a quote inside them: the closing one or the first of ""

  void Add(uint8_t c) {
    fieldStart = false;
    fc::Add(s, k, reinterpret_cast<const char*>(&c), 1);
  }
  // After a byte of a value: the bytes that follow it in the buffer up to
  // the next one that matters, at once. The buffer's last byte is left to
  // the reader, which marks the end there.
  void AddRun(BufFile& b, const bool* stops) {
    if (fieldStart || quoteSeen || b.index + 1 >= b.count) return;
    const uint8_t* p = b.buffer.data() + b.index;
    const uint8_t* last = b.buffer.data() + b.count - 1;
    const uint8_t* q = p;
    while (q < last && !stops[*q]) ++q;
    fc::Add(s, k, reinterpret_cast<const char*>(p), size_t(q - p));
    b.index += int32_t(q - p);
  }
  void NextField() {
    Begin(s, ++k);
    fieldStart = true;
  }
  // false at the record's end
  bool Take(BufFile& b, uint8_t c) {
    if (quoted) {
      if (c == Quote) {
        if (quoteSeen) Add(Quote);
        quoteSeen = !quoteSeen;
        return true;
      }
      if (!quoteSeen && c != CR && c != LF) {
        Add(c);
        return true;
      }
      quoted = quoteSeen = false;
    }
    if (c == CR) {
      ImpTakeLf(b);
      return false;
    } else if (c == LF) {
      return false;
    } else if (c == static_cast<uint8_t>(ImpSeparator)) {
      NextField();
    } else if (c == Quote && fieldStart) {
      quoted = true;
      fieldStart = false;
    } else {
      Add(c);
    }
    return true;
  }
};

int SplitFromReader(ImpSplitRecord& s, BufFile& r) {
  Splitter sp{s};
  Begin(s, 1);
  const bool* plain = ImportSource.plainStops;
  const bool* inQuotes = ImportSource.quotedStops;
  uint8_t c;
  while (ImpNextByte(r, c) && sp.Take(r, c)) sp.AddRun(r, sp.quoted ? inQuotes : plain);
  return sp.k;
}

// A value from its opening quote on, in the buffer before `last`: the
// position after its closing quote, or at the line end that cut it short;
// null where the buffer ends first.
const char* QuotedValue(ImpSplitRecord& s, int k, const char* p, const char* last) {
  const bool* stops = ImportSource.quotedStops;
  for (;;) {
    const char* q = p;
    while (q < last && !stops[static_cast<uint8_t>(*q)]) ++q;
    if (q == last) return nullptr;
    Add(s, k, p, size_t(q - p));
    if (*q != QuoteChar) return q;
    if (q + 1 >= last) return nullptr;
    if (q[1] != QuoteChar) return q + 1;
    Add(s, k, q, 1);  // "" is one "
    p = q + 2;
  }
}

// A record whose line end lies in the reader's buffer before its last byte
// is split in place, a run at a time; 0 (the reader untouched) when not.
int SplitInBuffer(ImpSplitRecord& s, BufFile& b) {
  if (b.index + 1 >= b.count) return 0;
  const char* base = reinterpret_cast<const char*>(b.buffer.data());
  const char* p = base + b.index;
  const char* last = base + b.count - 1;
  const bool* stops = ImportSource.plainStops;
  const bool quoting = ImpSeparator != QuoteChar;
  int k = 1;
  Begin(s, 1);
  for (;;) {
    if (quoting && *p == QuoteChar && !(p = QuotedValue(s, k, p + 1, last))) return 0;
    const char* q = p;
    while (q < last && !stops[static_cast<uint8_t>(*q)]) ++q;
    if (q == last) return 0;
    Add(s, k, p, size_t(q - p));
    if (*q != '\r' && *q != '\n') {  // the separator
      Begin(s, ++k);
      if ((p = q + 1) >= last) return 0;
      continue;
    }
    if (*q == '\r' && q + 1 >= last) return 0;  // its LF may be the buffer's last byte
    p = q + 1;
    if (*q == '\r' && *p == '\n') ++p;
    b.index = static_cast<int32_t>(p - base);
    return k;
  }
}

void SplitRecord(int32_t start) {
  ImpSplitRecord& s = ImportSource.split;
  BufFile& r = ImportSource.reader;
  ImpStartSplit(s, start);
  ImpSeek(r, start);
  int fields = SplitInBuffer(s, r);
  if (fields == 0) {
    ImpStartSplit(s, start);
    fields = SplitFromReader(s, r);
  }
  s.count = std::min(fields, ImpMaxFields);
  s.end = BufPos(r);
}

bool IsText(uint8_t c) { return c > ' ' || c == static_cast<uint8_t>(ImpSeparator); }

}  // namespace

bool ImpOpenDelimited() {
  ImpClearSource();
  if (!FileExists(ImportFileName)) return false;
  if (!BufOpen(ImportSource.reader, ImportFileName, ImpReaderSize)) return false;
  bool* plain = ImportSource.plainStops;
  bool* inQuotes = ImportSource.quotedStops;
  plain[CR] = plain[LF] = plain[static_cast<uint8_t>(ImpSeparator)] = true;
  inQuotes[CR] = inQuotes[LF] = inQuotes[Quote] = true;
  SplitRecord(0);
  ImportSource.fieldCount = static_cast<uint8_t>(ImportSource.split.count);
  ImpSeek(ImportSource.reader, 0);
  return true;
}

void ImpPassDelimRecord() {
  BufFile& r = ImportSource.reader;
  uint8_t c;
  while (ImpNextByte(r, c)) {
    if (c == LF) return;
    if (c == CR) return ImpTakeLf(r);
  }
}

bool ImpDelimRestHasText() {
  BufFile& r = ImportSource.reader;
  int32_t at = BufPos(r);
  bool text = false;
  uint8_t c;
  while (!text && ImpNextByte(r, c)) text = IsText(c);
  ImpSeek(r, at);
  return text;
}

void ImpSplitDelimRecord(int32_t start) {
  if (ImportSource.split.start != start) SplitRecord(start);
}

}  // namespace fc

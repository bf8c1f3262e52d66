#include "loader/impdelim.h"

#include <algorithm>

#include "loader/impsource.h"
#include "support/files.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t CR = 0x0D, LF = 0x0A, Quote = '"';

// Keeps the text's room for the next record.
void Clear(ImpSplitField& f) {
  f.text.clear();
  f.cut = false;
}

// The fields of one record as its bytes come.
struct Splitter {
  ImpSplitRecord& s;
  int k = 1;               // the field being read
  bool fieldStart = true;  // no byte of it read yet
  bool quoted = false;     // inside its quotes
  bool quoteSeen = false;  // a quote inside them: the closing one or the first of ""

  void Add(uint8_t c) {
    fieldStart = false;
    if (k > ImpMaxFields) return;
    ImpSplitField& f = s.fields[static_cast<size_t>(k)];
    if (f.text.size() < ImpTextMax) f.text += static_cast<char>(c);
    else f.cut = true;
  }
  void NextField() {
    ++k;
    fieldStart = true;
    if (k > ImpMaxFields) return;
    Clear(s.fields[static_cast<size_t>(k)]);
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

void SplitRecord(int32_t start) {
  ImpSplitRecord& s = ImportSource.split;
  BufFile& r = ImportSource.reader;
  s.fields.resize(ImpMaxFields + 1);
  s.start = start;
  Clear(s.fields[1]);
  BufSeek(r, start);
  Splitter sp{s};
  uint8_t c;
  while (ImpNextByte(r, c) && sp.Take(r, c)) {
  }
  s.count = std::min(sp.k, ImpMaxFields);
  s.end = BufPos(r);
}

bool IsText(uint8_t c) { return c > ' ' || c == static_cast<uint8_t>(ImpSeparator); }

}  // namespace

bool ImpOpenDelimited() {
  ImpClearSource();
  if (!FileExists(ImportFileName)) return false;
  if (!BufOpen(ImportSource.reader, ImportFileName, ImpReaderSize)) return false;
  SplitRecord(0);
  ImportSource.fieldCount = static_cast<uint8_t>(ImportSource.split.count);
  BufSeek(ImportSource.reader, 0);
  return true;
}

void ImpPassDelimRecord() {
  BufFile& r = ImportSource.reader;
  const ImpSplitRecord& s = ImportSource.split;
  if (s.start >= 0 && s.start == BufPos(r)) return BufSeek(r, s.end);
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
  BufSeek(r, at);
  return text;
}

std::string ImpDelimField(int32_t start, int n) {
  if (ImportSource.split.start != start) SplitRecord(start);
  const ImpSplitField* f = ImpServeSplitField(n);
  return f ? CutTo(f->text, TextMax) : std::string();
}

}  // namespace fc

#include "loader/impdispatch.h"

#include "loader/impdbf.h"
#include "loader/impdelim.h"
#include "loader/impmerge.h"
#include "loader/impselect.h"
#include "platform/console.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "support/messages.h"
#include "support/strings.h"

namespace fc {

namespace {

bool TextMode() { return ImportMode >= imWpMerge && ImportMode <= imDelimited; }

void PassRecord() {
  if (ImportMode == imDelimited)
    ImpPassDelimRecord();
  else
    ImpPassMergeRecord();
}

bool RestHasText() {
  return ImportMode == imDelimited ? ImpDelimRestHasText() : ImpMergeRestHasText();
}

// Where a text record starts: a kept start, or the current record.
int32_t TextRecordStart(int32_t record, bool reposition) {
  if (!reposition) return ImpCurrentPos;
  if (record < 1 || record > ImpRecordCount || record > ImpMaxPositions) return -1;
  return ImpRecordPos[record];
}

int FieldCount() {
  return ImportMode >= imDbf ? ImpSourceTable.fieldCount : ImportSource.fieldCount;
}

std::string FieldName(int n) {
  switch (ImportMode) {
    case imNotebook: return ImportSource.notebook[n].name;
    case imDbf: case imSelection: return DbfFieldName(ImpSourceTable, n);
    case imWpMerge:
      if (!ImportSource.mergeNames[n].empty()) return ImportSource.mergeNames[n];
      [[fallthrough]];
    default: return "VELD_" + LongStr(n);
  }
}

std::string Counter(int32_t n) {
  std::string s = LongStr(n);
  return s.size() < 2 ? " " + s : s;
}

}  // namespace

bool ImpOpenSource() {
  bool opened = false;
  switch (ImportMode) {
    case imWpMerge: opened = ImpOpenWpMerge(); break;
    case imNotebook: opened = ImpOpenNotebook(); break;
    case imDelimited: opened = ImpOpenDelimited(); break;
    case imDbf: opened = ImpOpenDbf(); break;
    case imSelection: opened = ImpOpenSelection(); break;
  }
  if (!opened) return false;
  if (TextMode()) ImpIndexRecords();
  ImpFirstRecord();
  return true;
}

void ImpCloseSource() {
  if (TextMode()) BufClose(ImportSource.reader);
  if (ImportMode == imDbf || ImportMode == imSelection) DbfClose(ImpSourceTable);
  if (ImportMode == imSelection) IdxClose(ImpSelectionFile);
  ImportSource.split = ImpSplitRecord{};
}

void ImpIndexRecords() {
  BufFile& r = ImportSource.reader;
  ImpRecordCount = 0;
  ImpRecordPos[1] = BufPos(r);
  ShowProgress("Inlezen records van importbestand: ", 4);
  int x = WhereX(), y = WhereY();
  while (ImpRecordCount < ImpMaxPositions && RestHasText()) {
    ImpRecordPos[++ImpRecordCount] = BufPos(r);
    PassRecord();
    GotoXY(x, y);
    ConWrite(Counter(ImpRecordCount));
  }
  CloseMessage();
}

void ImpFirstRecord() {
  ImpRecordNo = 1;
  if (TextMode()) {
    ImpCurrentPos = ImpRecordPos[1];
    ImpSeek(ImportSource.reader, ImpCurrentPos);
    ImportSource.atEnd = ImpRecordCount == 0;
  } else if (ImportMode == imDbf) {
    ImportSource.atEnd = ImpSourceTable.cardCount <= 0;
  } else if (ImportMode == imSelection) {
    ImpSelectionFirst();
  }
}

void ImpSeekRecord() {
  if (TextMode()) ImpSeek(ImportSource.reader, ImpCurrentPos);
  if (ImportMode == imDbf) IdxDataRef = ImpRecordNo;
  if (ImportMode == imSelection) IdxDataRef = ImpSelectionCard;
}

void ImpNextRecord() {
  if (ImportSource.atEnd) return;
  if (TextMode()) {
    // a record read for its fields is passed without reading it again
    const ImpSplitRecord& split = ImportSource.split;
    if (split.start >= 0 && split.start == ImpCurrentPos) {
      ImpSeek(ImportSource.reader, split.end);
    } else {
      ImpSeekRecord();
      PassRecord();
    }
    ImpCurrentPos = BufPos(ImportSource.reader);
    ImportSource.atEnd = !RestHasText();
  } else if (ImportMode == imDbf) {
    ImpSeekRecord();
    ImportSource.atEnd = ImpRecordNo >= ImpSourceTable.cardCount;
  } else if (ImportMode == imSelection) {
    ImpSeekRecord();
    ImpSelectionNext();
  }
  if (!ImportSource.atEnd) ++ImpRecordNo;
}

namespace {

// Field n of the text record at the position, split once.
std::string TextField(int32_t start, int n) {
  const ImpSplitRecord& s = ImportSource.split;
  if (s.start != start) {
    if (ImportMode == imDelimited)
      ImpSplitDelimRecord(start);
    else
      ImpSplitMergeRecord(start);
  }
  if (n > s.count) {
    ImpClearText();
    return {};
  }
  const ImpSplitField& f = s.fields[static_cast<size_t>(n)];
  const char* text = s.bytes.data() + f.offset;
  ImpSetText(text, f.length, f.cut);
  if (ImportMode != imDelimited) return f.value;
  return std::string(text, std::min<size_t>(f.length, TextMax));
}

}  // namespace

std::string ImpGetField(int32_t record, int n, bool reposition) {
  if (TextMode() && record > 0 && n >= 1 && n <= ImportSource.fieldCount) {
    int32_t start = TextRecordStart(record, reposition);
    if (start >= 0) return TextField(start, n);
  }
  ImpClearText();
  bool table = ImportMode == imDbf || ImportMode == imSelection;
  if (n < (table ? 0 : 1) || n > FieldCount() || !ImportMode || ImportMode > imSelection)
    return {};
  if (record <= 0) return FieldName(n);
  if (!table) return {};
  int32_t card = reposition ? record : ImportMode == imDbf ? ImpRecordNo : ImpSelectionCard;
  return ImpDbfField(card, n);
}

}  // namespace fc

#include "loader/impmerge.h"

#include <algorithm>

#include "loader/impsource.h"
#include "loader/impwpline.h"
#include "support/files.h"
#include "support/messages.h"
#include "support/strings.h"

namespace fc {

namespace {

bool OpenTextFile() {
  ImpClearSource();
  if (!FileExists(ImportFileName)) return false;
  if (!BufOpen(ImportSource.reader, ImportFileName, ImpReaderSize)) return false;
  ImpSkipWpcHeader(ImportSource.reader);
  if (ImportSource.wpKind != WpKind::Wp6) return true;
  BufClose(ImportSource.reader);
  MessageWait(ImportFileName + " is een WordPerfect 6-bestand; bewaar het als " +
              "WordPerfect 5.1 of als DOS-tekst.");
  return false;
}

void ReadLine() { ImpReadWpLine(ImportSource.reader, ImpLine); }

// "nr name  row, col, row, col,": the name ends three characters before
// the first comma, where the four numbers begin.
void TakeDefinition(std::string line, NotebookField& f) {
  size_t blank = line.find(' ');
  if (blank != std::string::npos) line.erase(0, blank + 1);
  size_t comma = line.find(',');
  size_t numbers = comma == std::string::npos ? line.size() : comma < 3 ? 0 : comma - 3;
  std::string name = Trim(line.substr(0, numbers));
  f.name = CutTo(UpperStr(name), 40);
  std::string rest = line.substr(numbers);
  uint8_t* fields[] = {&f.startRow, &f.startColumn, &f.endRow, &f.endColumn};
  for (uint8_t* value : fields) {
    size_t next = rest.find(',');
    int32_t v = 0;
    if (next != std::string::npos) {
      v = StrToLongDef(rest.substr(0, next + 1), 0);
      rest.erase(0, next + 1);
    }
    *value = static_cast<uint8_t>(std::clamp<int32_t>(v, 0, 255));
  }
}

// From the line that holds "01": one definition a line until a line holds
// ^R, the file ends or every field is defined.
void ReadDefinitions() {
  int n = 0;
  for (;;) {
    TakeDefinition(ImpLine, ImportSource.notebook[++n]);
    if (n == ImpMaxFields || ImportSource.reader.atEnd) break;
    ReadLine();
    if (LineHolds(ImpLine, MergeFieldEnd) || ImportSource.reader.atEnd) break;
  }
  ImportSource.fieldCount = static_cast<uint8_t>(n);
}

bool FindDefinitions() {
  ReadLine();
  if (!LineHolds(ImpLine, NotebookMark)) return false;
  while (ImpLine.find("01") == std::string::npos) {
    if (ImportSource.reader.atEnd) return false;
    ReadLine();
  }
  ImpLine.erase(0, ImpLine.find("01"));
  return true;
}

// The text of one field as the record is read: the joined value and the
// lines separated by CR (a line of 255 goes on as the next one), up to the
// ^R that ends it.
void AddLine(ImpSplitRecord& s, ImpSplitField& f, const std::string& line, size_t endAt) {
  ImpJoinLine(f.value, line);
  if (endAt == std::string::npos) {
    ImpAddText(s, f, line.data(), line.size());
    if (line.size() != WpLineMax) ImpAddText(s, f, "\r", 1);
    return;
  }
  ImpAddText(s, f, line.data(), endAt + 1);
  char last = f.length ? s.bytes[s.used - 1] : 0;
  if (last == MergeFieldEnd || last == MergeRecordEnd) {
    --s.used;
    --f.length;
  }
}

// The value of a field that its ^R ended: the text before the first ^R. A
// text cut at 255 whose last line also ended the record carries ^E last.
void EndValue(std::string& value) {
  size_t endAt = value.find(MergeFieldEnd);
  if (endAt == std::string::npos && !value.empty() && value.back() == MergeRecordEnd)
    endAt = value.size() - 1;
  if (endAt != std::string::npos) value.resize(endAt);
  while (!value.empty() && static_cast<uint8_t>(value.back()) < 33) value.pop_back();
}

void StartField(ImpSplitRecord& s, int k) {
  if (k > ImpMaxFields) return;
  ImpSplitField& f = s.fields[static_cast<size_t>(k)];
  f.value.clear();
  ImpStartText(s, f);
}

// Reads the record at the position once, every field of it.
void SplitRecord(int32_t start) {
  ImpSplitRecord& s = ImportSource.split;
  BufFile& r = ImportSource.reader;
  ImpStartSplit(s, start);
  ImpSeek(r, start);
  int k = 1;
  StartField(s, k);
  bool recordEnd;
  do {
    ReadLine();
    size_t endAt = ImpLine.find(MergeFieldEnd);
    recordEnd = LineHolds(ImpLine, MergeRecordEnd);
    bool kept = k <= ImpMaxFields;
    if (kept) AddLine(s, s.fields[static_cast<size_t>(k)], ImpLine, endAt);
    if (endAt != std::string::npos) {
      if (kept) {
        EndValue(s.fields[static_cast<size_t>(k)].value);
        s.count = k;
      }
      StartField(s, ++k);
    }
  } while (!recordEnd && !r.atEnd);
  s.end = BufPos(r);
}

// The names of a {FIELD NAMES} record, each ended by "~" and the list by
// "~~", up to the end of the record; cut to 10, kept by position.
void ReadFieldNames() {
  std::string text = ImpLine;
  BufFile& r = ImportSource.reader;
  while (!LineHolds(ImpLine, MergeRecordEnd) && !r.atEnd) {
    ReadLine();
    text += ImpLine;
  }
  size_t end = text.find("~~");
  if (end != std::string::npos) text.resize(end + 1);
  int n = 0;
  for (size_t at = 0, tilde; n < ImpMaxFields && (tilde = text.find('~', at)) != std::string::npos;
       at = tilde + 1)
    ImportSource.mergeNames[++n] = TrimRight(CutTo(Trim(text.substr(at, tilde - at)), 10));
}

}  // namespace

bool ImpOpenWpMerge() {
  if (!OpenTextFile()) return false;
  BufFile& r = ImportSource.reader;
  int32_t start = BufPos(r);
  // A first record that opens with {FIELD NAMES} names the fields and is no card.
  ReadLine();
  if (ImpLineOpensFieldNames) {
    ReadFieldNames();
    start = BufPos(r);
  }
  ImpSeek(r, start);
  int fields = 0;
  do {
    ReadLine();
    if (LineHolds(ImpLine, MergeFieldEnd)) ++fields;
  } while (!LineHolds(ImpLine, MergeRecordEnd) && !r.atEnd);
  // fields beyond the link table's are not read
  ImportSource.fieldCount = static_cast<uint8_t>(std::min(fields, ImpMaxFields));
  ImpSeek(r, start);
  return true;
}

bool ImpOpenNotebook() {
  if (!OpenTextFile()) return false;
  if (!FindDefinitions()) {
    BufClose(ImportSource.reader);
    MessageWait(ImportFileName + " is geen WP-NotitieBoek bestand.");
    return false;
  }
  ReadDefinitions();
  while (!ImportSource.reader.atEnd) {
    ReadLine();
    if (ImpLine == std::string(1, MergeRecordEnd)) break;
  }
  return true;
}

void ImpPassMergeRecord() {
  BufFile& r = ImportSource.reader;
  do ReadLine();
  while (!LineHolds(ImpLine, MergeRecordEnd) && !r.atEnd);
}

bool ImpMergeRestHasText() {
  BufFile& r = ImportSource.reader;
  int32_t at = BufPos(r);
  std::string line;
  bool text = false;
  while (!text && !r.atEnd) {
    ImpReadWpLine(r, line);
    text = std::any_of(line.begin(), line.end(), [](char c) {
      return static_cast<uint8_t>(c) > ' ' || c == MergeFieldEnd || c == MergeRecordEnd;
    });
  }
  ImpSeek(r, at);
  return text;
}

void ImpSplitMergeRecord(int32_t start) {
  if (ImportSource.split.start != start) SplitRecord(start);
}

}  // namespace fc

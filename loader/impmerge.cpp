#include "loader/impmerge.h"

#include <algorithm>

#include "loader/impsource.h"
#include "loader/impwpline.h"
#include "support/files.h"
#include "support/messages.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr char CR = 0x0D;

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
// lines separated by CR, cut at the text buffer's size.
void AddLine(ImpSplitField& f, const std::string& line) {
  std::string& text = f.text;
  ImpJoinLine(f.value, line);
  size_t endAt = line.find(MergeFieldEnd);
  size_t take = endAt == std::string::npos ? line.size() : endAt + 1;
  size_t room = ImpTextMax - std::min<size_t>(text.size(), ImpTextMax);
  if (take > room) f.cut = true;
  text.append(line, 0, std::min(take, room));
  if (endAt != std::string::npos) {
    // the ^R ends the text, itself not part of it
    if (!text.empty() && (text.back() == MergeFieldEnd || text.back() == MergeRecordEnd))
      text.pop_back();
  } else if (line.size() != WpLineMax) {
    if (text.size() < ImpTextMax) text += CR;
    else f.cut = true;
  }
}

// The value of a field that its ^R ended: the text before the first ^R. A
// text cut at 255 whose last line also ended the record carries ^E last.
std::string FieldValue(const std::string& value) {
  size_t endAt = value.find(MergeFieldEnd);
  if (endAt == std::string::npos && !value.empty() && value.back() == MergeRecordEnd)
    endAt = value.size() - 1;
  return TrimRight(value.substr(0, endAt));
}

void StartField(ImpSplitRecord& s, int k) {
  if (k > ImpMaxFields) return;
  ImpSplitField& f = s.fields[static_cast<size_t>(k)];
  f.value.clear();
  f.text.clear();
  f.cut = false;
}

// Reads the record at the position once, every field of it.
void SplitRecord(int32_t start) {
  ImpSplitRecord& s = ImportSource.split;
  BufFile& r = ImportSource.reader;
  s.fields.resize(ImpMaxFields + 1);
  s.start = start;
  s.count = 0;
  BufSeek(r, start);
  int k = 1;
  StartField(s, k);
  do {
    ReadLine();
    bool kept = k <= ImpMaxFields;
    if (kept) AddLine(s.fields[static_cast<size_t>(k)], ImpLine);
    if (LineHolds(ImpLine, MergeFieldEnd)) {
      if (kept) {
        std::string& value = s.fields[static_cast<size_t>(k)].value;
        value = FieldValue(value);
        s.count = k;
      }
      StartField(s, ++k);
    }
  } while (!LineHolds(ImpLine, MergeRecordEnd) && !r.atEnd);
  s.end = BufPos(r);
}

}  // namespace

bool ImpOpenWpMerge() {
  if (!OpenTextFile()) return false;
  BufFile& r = ImportSource.reader;
  int32_t start = BufPos(r);
  int fields = 0;
  do {
    ReadLine();
    if (LineHolds(ImpLine, MergeFieldEnd)) ++fields;
  } while (!LineHolds(ImpLine, MergeRecordEnd) && !r.atEnd);
  // fields beyond the link table's are not read
  ImportSource.fieldCount = static_cast<uint8_t>(std::min(fields, ImpMaxFields));
  BufSeek(r, start);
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
  const ImpSplitRecord& s = ImportSource.split;
  if (s.start >= 0 && s.start == BufPos(r)) return BufSeek(r, s.end);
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
    text = LineHolds(line, MergeFieldEnd) || LineHolds(line, MergeRecordEnd) ||
           !TrimRight(line).empty();
  }
  BufSeek(r, at);
  return text;
}

std::string ImpMergeField(int32_t start, int n) {
  if (ImportSource.split.start != start) SplitRecord(start);
  const ImpSplitField* f = ImpServeSplitField(n);
  return f ? f->value : std::string();
}

}  // namespace fc

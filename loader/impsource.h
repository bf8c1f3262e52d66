#pragma once
// The import source: the state of the one import file that is open, shared
// by the readers of each kind (WordPerfect merge and Notebook files,
// delimited text, dBASE tables, selection files) and the dispatch that hands
// their records and fields to the import program. Also the link table
// FieldMap, which every newly opened source starts empty, and the text
// buffer that holds the full text of the last field read.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "storage/dbase.h"
#include "storage/index.h"
#include "support/bufreader.h"

namespace fc {

// ImportMode values.
constexpr uint8_t imWpMerge = 1;
constexpr uint8_t imNotebook = 2;
constexpr uint8_t imDelimited = 3;
constexpr uint8_t imDbf = 4;
constexpr uint8_t imSelection = 5;

constexpr int ImpMaxFields = 125;         // FieldMap and the Notebook table
constexpr int ImpMaxPositions = 100;      // record starts kept of a text file
// Buffer of the text reader; tests make it small, so that records lie
// across the buffer's end.
inline uint16_t ImpReaderSize = 8000;
constexpr int ImpTextSize = 10000;        // the text buffer
// A field's text leaves room for the 1Ah that a memo write puts after it.
constexpr int ImpTextMax = ImpTextSize - 1;

// Merge codes.
constexpr char MergeFieldEnd = 0x12;   // ^R
constexpr char MergeRecordEnd = 0x05;  // ^E
constexpr char NotebookMark = 0x0E;    // ^N

// What the prefix of a WordPerfect document said (none: plain text or 4.2).
enum class WpKind : uint8_t { None, Wp5, Wp6, Other };

struct NotebookField {
  std::string name;  // at most 40, trimmed and upper-cased
  uint8_t startColumn = 0, startRow = 0, endColumn = 0, endRow = 0;
};

// One field of a split record: its full text is bytes[offset, offset +
// length) of the record.
struct ImpSplitField {
  std::string value;  // merge files; a delimited value is its text's start
  uint32_t offset = 0, length = 0;
  bool cut = false;   // the text was longer than ImpTextMax
};

// The current record of a text file split into its fields once (1 ..
// count), so that reading its other fields does not read it again.
struct ImpSplitRecord {
  int32_t start = -1;  // file position of the record; -1 = none
  int32_t end = 0;     // file position after it
  int count = 0;       // fields found, at most ImpMaxFields
  std::vector<char> bytes;  // the fields' texts, one after the other: used of them
  size_t used = 0;
  std::vector<ImpSplitField> fields;
};

// A split begins: no field's text yet, room for every field.
inline void ImpStartSplit(ImpSplitRecord& s, int32_t start) {
  s.start = start;
  s.count = 0;
  s.used = 0;
  if (s.fields.size() < ImpMaxFields + 1) s.fields.resize(ImpMaxFields + 1);
}

// The text of a field begins where the texts so far end; bytes are only
// ever added to the field begun last.
inline void ImpStartText(ImpSplitRecord& s, ImpSplitField& f) {
  f.offset = static_cast<uint32_t>(s.used);
  f.length = 0;
  f.cut = false;
}

inline void ImpAddText(ImpSplitRecord& s, ImpSplitField& f, const char* p, size_t n) {
  size_t room = ImpTextMax - f.length;
  if (n > room) {
    f.cut = true;
    n = room;
  }
  if (n == 0) return;  // an empty piece may come with no bytes at all
  if (s.used + n > s.bytes.size()) s.bytes.resize(std::max(2 * s.bytes.size(), s.used + n + 256));
  std::memcpy(s.bytes.data() + s.used, p, n);
  s.used += n;
  f.length += static_cast<uint32_t>(n);
}

struct ImportSourceRecord {
  BufFile reader;  // the text file of modes 1 to 3
  NotebookField notebook[ImpMaxFields + 1];  // 1-based
  std::string mergeNames[ImpMaxFields + 1];  // 1-based: a 5.1 merge file's {FIELD NAMES}
  uint8_t fieldCount = 0;
  // The source has no current record. Kept apart from the reader's own end
  // flag, which every field read moves.
  bool atEnd = false;
  WpKind wpKind = WpKind::None;
  ImpSplitRecord split;
  int64_t walked = 0;  // selection entries stepped over since the first
  // Delimited files: the bytes that end a run of a value's bytes, outside
  // and inside quotes (set up at the open, from the separator).
  bool plainStops[256] = {};
  bool quotedStops[256] = {};
};

// Unit state. ImpClearSource resets what belongs to one source.
inline uint8_t ImportMode = 0;
inline char ImpSeparator = ',';
inline std::string ImportFileName;     // the import file; mode 5: the other application's definition
inline std::string SelectionFileName;  // mode 5's selection file
inline int16_t FieldMap[ImpMaxFields + 1] = {};  // 1-based; 0 none, k import field k, -1 default
inline ImportSourceRecord ImportSource;
inline int32_t ImpRecordPos[ImpMaxPositions + 1] = {};  // 1-based
inline int32_t ImpRecordCount = 0;
inline std::string ImpLine;           // the last line ImpReadWpLine read
inline std::vector<char> ImpTextBuffer;  // ImpTextSize bytes once allocated
inline uint16_t ImpTextLength = 0;
inline bool ImpTextCut = false;       // the last field's text did not fit
inline int32_t ImpCurrentPos = 0;     // file position of the current record
inline int32_t ImpRecordNo = 0;       // from 1; mode 4: the card number
inline std::string ImpSelectionKey;
inline int32_t ImpSelectionCard = 0;
inline DbfFile ImpSourceTable;
inline IdxFile ImpSelectionFile;

void ImpAllocTextBuffer();  // start-up: the text buffer
void ImpSourceUnitInit();   // start-up of the source unit
void ImpClearSource();

// The text buffer: emptied, or filled with a field's text (cut to
// ImpTextMax, which sets ImpTextCut).
void ImpClearText();
inline void ImpSetText(const char* text, size_t length, bool cut) {
  size_t n = length < size_t(ImpTextMax) ? length : size_t(ImpTextMax);
  if (ImpTextBuffer.size() < ImpTextSize) ImpTextBuffer.assign(ImpTextSize, 0);
  if (n) std::memcpy(ImpTextBuffer.data(), text, n);
  ImpTextLength = static_cast<uint16_t>(n);
  ImpTextCut = cut || n < length;
}
std::string ImpText();  // the bytes in use

// Codes below 32 become blanks; then blank-padded or cut to the width (at
// most 80).
std::string ImpPrintableText(std::string text, int width);

// The next byte of a reader; false at its end. Reads in place while the
// byte is not the buffer's last, where the reader itself marks the end.
inline bool ImpNextByte(BufFile& b, uint8_t& c) {
  if (b.atEnd) return false;
  if (b.index + 1 < b.count) {
    c = b.buffer[static_cast<size_t>(b.index++)];
    return true;
  }
  c = static_cast<uint8_t>(BufReadChar(b));
  // A refill that found nothing (a read error) delivers no byte; a final 1Ah
  // comes as CR, a line end.
  return !(b.atEnd && b.count <= 0);
}

// Moves the reader to a file position. Within the bytes its buffer holds
// only the index moves, without asking the file's size (a system call)
// as BufSeek does: a record is sought several times.
inline void ImpSeek(BufFile& b, int32_t position) {
  int64_t start = int64_t(b.filePos) - b.count;
  if (position >= start && position < int64_t(b.filePos)) {
    b.index = static_cast<int32_t>(position - start);
    b.atEnd = false;  // a byte of the buffer is still to come
    return;
  }
  BufSeek(b, position);
}

// After a CR: an LF right behind it belongs to that line end; any other
// byte is kept for what follows.
void ImpTakeLf(BufFile& b);

}  // namespace fc

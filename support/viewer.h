#pragma once
// The file viewer: shows a file read-only in a window, as plain DOS text, as
// a WordPerfect 4.2, 5.x or 6.x document with its codes turned into lines and
// its attributes into colours, or as a hex dump; with scrolling, horizontal
// shifts, wrapping and a case-insensitive search.
//
// The file is read through one buffer that ViewerNextByte and ViewerPrevByte
// refill around the read position on demand, so files of any size are shown
// without being read whole. Nothing keeps line starts: the line before a
// position is found by decoding backwards (codes skipped whole), then forward
// from there, so that it is the line the forward decoder would have made.
//
// The file is outside input: every code skip passes at least the code's
// fixed part and stays between the document start and the end of the file;
// a code without its end ends at the end of the file.
#include <cstdint>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/screen.h"

namespace fc {

// Display modes.
constexpr uint8_t vmPlain = 1;    // plain text, lines end at LF
constexpr uint8_t vmWp5 = 2;      // WordPerfect 5.x
constexpr uint8_t vmDosText = 3;  // WordPerfect 4.2 and DOS text
constexpr uint8_t vmHex = 4;      // 16 bytes a line
constexpr uint8_t vmWp6 = 5;      // WordPerfect 6.x

// Flags of ViewerDecodeLine.
constexpr uint8_t vdColors = 1;    // stop at attribute codes: a piece, length + ViewerPiece
constexpr uint8_t vdContinue = 2;  // put the indent's blanks before the line
constexpr int ViewerPiece = 0x100;

// Options of ViewerRun.
constexpr uint8_t voTitleAbove = 1;  // title row above the window, else below
constexpr uint8_t voNoTitle = 2;

constexpr uint16_t ViewerDefaultBuffer = 5000;
constexpr uint16_t ViewerMinBuffer = 64;  // a smaller size counts as this
constexpr size_t ViewerSearchMax = 40;
constexpr int ViewerHexWidth = 77;  // columns of a hex line

// Character numbers 0..233 of WordPerfect character set 1 in code page 437;
// the import readers use it too.
extern const uint8_t ViewerWpCharTable[234];

// Tab stops at columns 1, 1 + width, ...
inline int ViewerTabWidth = 8;
void ViewerSetTabWidth();  // the unit's start: width 8

// The forward pass that finds the line before a position starts at least
// this many bytes back (tests set 0 to check the backward decoding alone).
inline int64_t ViewerForwardContext = 4096;

// WordPerfect header (the first 16 bytes of a file). Positions are bytes.
// A file of at least 12 bytes that begins with FFh "WPC" and whose
// document-area pointer is not beyond the file size.
bool ViewerIsWpcFile(const uint8_t* head, size_t count, int64_t fileSize);
// The mode from the version bytes 10 and 11: major 0 gives 5.x, major 2
// gives 6.x, any other version plain text.
uint8_t ViewerWpcMode(const uint8_t* head);
// The document-area pointer; 0 when negative or for a version shown as
// plain text.
int64_t ViewerWpcDocStart(const uint8_t* head);

// One viewer. Positions are bytes from the start of the file; they are kept
// wider than the file layer's signed 32 bits so that "size + 1" and steps
// near the largest file cannot overflow.
struct ViewerState {
  std::vector<uint8_t>* store = nullptr;  // the buffer's owner (the caller's)
  uint8_t* buffer = nullptr;
  uint16_t bufferSize = ViewerDefaultBuffer;
  std::string title;  // the full path shortened to 39 characters
  FileRecord file;
  int64_t lastMatch = 0;  // one after the first byte of the last match
  int64_t readPos = 0;
  int64_t docStart = 0;
  int64_t bufStart = 0;
  int64_t nextPage = 0;  // after the last row shown; -1: the screen ended early
  int64_t fileSize = 0;  // at most 2 GiB - 1, the file layer's reach
  int64_t top = 0;
  uint16_t bytesInBuffer = 0;
  std::string searchText;  // upper case, up to 40
  uint8_t leftColumn = 1;
  uint8_t mode = vmDosText;
  uint8_t indent = 0;     // blanks before the continuation lines of an indent
  uint8_t attribute = RoleDefault;  // colour role of the piece being decoded
  uint8_t winX1 = 1, winY1 = 1, winX2 = 80, winY2 = 24;
  bool wrap = false;
  uint8_t lineLimit = 255;
  uint8_t options = 0;
  // The line being decoded in pieces.
  bool pieceOpen = false;  // the last decode ended a piece, not the line
  int column = 0;          // characters of the line so far, indent blanks not counted
  int lineIndent = 0;      // indent blanks put before this line
  bool titleMessage = false;  // the title row shows a message until the next key
};

// Shows the file (spec: a name, optionally followed by a comma and text that
// is ignored) in rows 2 to the last screen row under a title row. bufferSize
// 0 means 5000. An empty buffer is allocated here and freed at the end; a
// given one is used and kept. mode > 0 replaces the detected mode.
// searchText is the proposed search text and comes back as the last one, cut
// to 30. Result: the bytes of the last buffer fill; 0 when the file does not
// exist or cannot be opened, or no buffer can be had (nothing is shown).
int32_t ViewFile(const std::string& spec, uint16_t bufferSize, std::vector<uint8_t>& buffer,
                 uint8_t mode, std::string& searchText);

// Opens the file read-only and shared and sets the state up: mode 3 unless
// it is a WordPerfect 5.x/6.x file, top at the document start, window columns
// 1 to 80 and rows 1 to the last row - 1, no wrap. An empty buffer is
// allocated (false, with the file closed again, when there is no memory).
bool ViewerOpen(ViewerState& v, const std::string& name, std::vector<uint8_t>& buffer,
                uint16_t bufferSize);
// The key loop; returns the extended code of the key that ended it (0 for
// Esc and Enter).
uint8_t ViewerRun(ViewerState& v, uint8_t options);
void ViewerClose(ViewerState& v, bool freeBuffer);

// Buffer access.
void ViewerLoadBuffer(ViewerState& v, int64_t pos);
void ViewerSeek(ViewerState& v, int64_t pos);
uint8_t ViewerNextByte(ViewerState& v);
uint8_t ViewerPrevByte(ViewerState& v);
bool ViewerAtEnd(const ViewerState& v);
// One after the first byte of the next occurrence of text (upper case) at or
// after pos; the file size + 1 when there is none.
int64_t ViewerFindForward(ViewerState& v, int64_t pos, const std::string& text);

// Lines, by mode.
int64_t ViewerNextLine(ViewerState& v, int64_t pos);
int64_t ViewerPrevLine(ViewerState& v, int64_t pos);
// The start of the text line before pos, read backwards alone: over the
// unit before pos, then back to the next line end (codes skipped whole).
// ViewerPrevLine goes forward from there; where the limit cut a line, this
// is the start of the whole text line.
int64_t ViewerBackLineStart(ViewerState& v, int64_t pos);
// The start of the line that holds the byte at pos.
int64_t ViewerLineStartAt(ViewerState& v, int64_t pos);
// Decodes a line (or a piece of one, with vdColors) from the read position;
// result: its length, + ViewerPiece when an attribute code cut it.
int ViewerDecodeLine(ViewerState& v, std::string& text, uint8_t flags);
// The indent in force at a line start (only WordPerfect 5.x indents).
uint8_t ViewerIndentAt(ViewerState& v, int64_t pos);

// Screen.
bool ViewerDrawRow(ViewerState& v, int row);
void ViewerDrawPage(ViewerState& v);
void ViewerShowTitle(ViewerState& v);
void ViewerToggleHex(ViewerState& v);
void ViewerSetWrap(ViewerState& v, bool on);

}  // namespace fc

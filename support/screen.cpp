/*
 * Draws on and reads an 80-column text screen kept as pairs of character and attribute bytes in
 * video memory. Positions counted from 1 are checked or clamped, turned into a cell index or byte
 * offset, and handed to a few bounded copy helpers, while scrolling and cursor calls get positions
 * counted from 0. Lines, frames and scrolling take their colour from the global TextAttr, which
 * the role functions load from ColorRoles, so a colour call has to come before the drawing it is
 * meant for. InitScreen must run first: it sets the palette, the row count and the startup state
 * that the exit procedure restores.
 */
#include "support/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "platform/display.h"
#include "platform/video.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

// Segments of the monochrome and the colour text buffer. Here they only tell the two adapters
// apart; the cells themselves are reached through VideoMem.
constexpr uint16_t MonoSeg = 0xB000;
constexpr uint16_t ColorSeg = 0xB800;
constexpr ColorSet DefaultMono = {0x07, 0x0F, 0x70, 0x01, 0x09, 0x70, 0x0F,
                                  0x0F, 0x07, 0x70, 0x0F, 0x0F, 0x0F, 0x0F};
constexpr ColorSet DefaultColor = {0x07, 0x0F, 0x70, 0x71, 0x7F, 0x70, 0x0A,
                                   0x4F, 0x07, 0x70, 0x0F, 0x0E, 0x0F, 0x0F};

// Connection bits of 179..218: 1 left, 2 right, 4 horizontal double,
// 8 up, 16 down, 32 vertical double.
constexpr uint8_t FirstLineChar = 179;
constexpr uint8_t LastLineChar = 218;
// Indexed by character minus 179. The 40 values all differ, so a set of bits names at most one
// character; a line end with a single direction, such as 1 for left alone, has none.
constexpr uint8_t LineBits[LastLineChar - FirstLineChar + 1] = {
    24, 25, 29, 57, 49, 21, 61, 56, 53, 45,  // 179..188
    41, 13, 17, 10, 11, 19, 26, 3,  27, 30,  // 189..198
    58, 46, 54, 47, 55, 62, 7,  63, 15, 43,  // 199..208
    23, 51, 42, 14, 22, 50, 59, 31, 9,  18,  // 209..218
};

int CellCount() { return VideoBytes / 2; }
int ScreenCells() { return ScreenRows * 80; }
// Counts cells from 0: column 1 of row 2 is 80, column 80 of row 25 is 1999.
int CellIndex(int column, int row) { return (row - 1) * 80 + column - 1; }
uint8_t* Cell(int index) { return VideoMem() + index * 2; }

// The rectangle rule of the direct-write routines: corners into the screen,
// right column at least the left one. False when the bottom row lies above
// the top row.
bool ClampRect(int& x1, int& y1, int& x2, int& y2) {
  ClampPos(x1, y1);
  ClampPos(x2, y2);
  x2 = std::max(x2, x1);
  return y2 >= y1;
}

// The cells form one run, so text past the right edge goes on in the next row and text past the
// last cell is cut. The test on first keeps the unsigned subtraction from wrapping when the offset
// lies beyond the buffer.
void WriteCells(const std::string& text, uint16_t offset, uint8_t attr) {
  size_t first = offset / 2;
  size_t n = std::min(text.size(), first < size_t(CellCount()) ? CellCount() - first : 0);
  for (size_t i = 0; i < n; ++i) {
    Cell(int(first + i))[0] = static_cast<uint8_t>(text[i]);
    Cell(int(first + i))[1] = attr;
  }
}

void SetCellAttrs(int count, uint16_t offset, uint8_t attr) {
  int first = offset / 2;
  for (int i = 0; i < count && first + i < CellCount(); ++i) Cell(first + i)[1] = attr;
}

// Limits a copy so that memcpy stays inside the video buffer. With 2000 cells, offset 3990 is cell
// 1995, so a count of 10 becomes 5; a negative count becomes 0.
int CellsFrom(uint16_t offset, int count) {
  int first = offset / 2;
  return std::clamp(count, 0, std::max(CellCount() - first, 0));
}

void PutLineChar(uint8_t ch, int column, int row) {
  if (ValidPos(column, row)) VideoWrite(std::string(1, char(ch)), row, column, TextAttr);
}

// An end left of the start is raised to it, so the shortest line is one cell. A caller that wants
// no line has to skip the call, as Frame does.
void HorizontalLine(uint8_t ch, int x1, int row, int x2) {
  x1 = std::max(x1, 1);
  x2 = std::min(std::max(x2, x1), 80);
  if (x1 > 80 || row < 1 || row > ScreenRows) return;
  VideoWrite(std::string(x2 - x1 + 1, char(ch)), row, x1, TextAttr);
}

void VerticalLine(uint8_t ch, int column, int y1, int y2) {
  if (column < 1 || column > 80) return;
  y1 = std::max(y1, 1);
  y2 = std::min(std::max(y2, y1), int(ScreenRows));
  for (int row = y1; row <= y2; ++row) PutLineChar(ch, column, row);
}

// Corners: top left, top right, bottom left, bottom right; then the
// horizontal and vertical line. Parts off the screen are left out.
void Frame(const uint8_t (&ch)[6], int x1, int y1, int x2, int y2) {
  // Sides are drawn only when there is room between the corners. With x1 = x2 = 5 the call would
  // run from 6 to 4, and the line routine would still mark column 6, outside the frame.
  if (x2 - x1 >= 2) {
    HorizontalLine(ch[4], x1 + 1, y1, x2 - 1);
    HorizontalLine(ch[4], x1 + 1, y2, x2 - 1);
  }
  if (y2 - y1 >= 2) {
    VerticalLine(ch[5], x1, y1 + 1, y2 - 1);
    VerticalLine(ch[5], x2, y1 + 1, y2 - 1);
  }
  PutLineChar(ch[0], x1, y1);
  PutLineChar(ch[1], x2, y1);
  PutLineChar(ch[2], x1, y2);
  PutLineChar(ch[3], x2, y2);
}

void SetRole(ColorRole role) { TextAttr = ColorRoles[role]; }

}  // namespace

// ---- state and lifecycle ----

void ResetScreenUnit() {
  // Taken before DefaultPalette changes TextAttr, since the exit procedure has to bring back the
  // attribute found at the start.
  StartupScreen = ScreenState{TextAttr, BiosData[BiosCursorStart], BiosData[BiosCursorEnd]};
  ScreenColumns = 80;
  // BIOS video mode 7 is monochrome text. ColorScreen has to be settled here because both the row
  // count and the palette below depend on it.
  VideoSeg = BiosData[BiosVideoMode] == 7 ? MonoSeg : ColorSeg;
  ColorScreen = VideoSeg == ColorSeg;
  ScreenRows = 25;
  if (ColorScreen) {
    uint8_t dl = VideoCharGenRows();
    // The value is the number of the last row counted from 0, so 49 means 50 rows and 42 means 43.
    // Anything outside 26..49 leaves 25 rows.
    if (dl >= 26 && dl <= 49) ScreenRows = static_cast<uint8_t>(dl + 1);
  }
  DefaultPalette();
  WindowFrame = true;
  WindowFrameDouble = false;
  TxtVideo = TxtVideoState{};
}

void InitScreen() {
  DisplayInit();
  RemoveExitProc(ScreenExitProc);  // once in the chain, however often started
  AddExitProc(ScreenExitProc);
  ResetScreenUnit();
}

// Brings back the attribute and the cursor shape; the text on the screen is left as it is.
void ScreenExitProc() { RestoreScreenState(StartupScreen); }

// ---- positions, rectangles and direct writes ----

bool ValidPos(int column, int row) {
  return column >= 1 && column <= 80 && row >= 1 && row <= ScreenRows;
}

void ClampPos(int& column, int& row) {
  column = std::clamp(column, 1, 80);
  row = std::clamp(row, 1, int(ScreenRows));
}

// Stores the rows one after another, two bytes a cell: 10 columns by 3 rows take 60 bytes. The
// buffer doesn't record the rectangle, so RestoreRect must be given the same corners. With the
// bottom above the top the buffer keeps its old content.
void SaveRect(std::vector<uint8_t>& buffer, int x1, int y1, int x2, int y2) {
  if (!ClampRect(x1, y1, x2, y2)) return;
  int width = x2 - x1 + 1;
  buffer.resize(size_t(width) * (y2 - y1 + 1) * 2);
  for (int row = y1; row <= y2; ++row)
    ScreenToMem(VideoOffset(row, x1), &buffer[size_t(row - y1) * width * 2], width);
}

void RestoreRect(const std::vector<uint8_t>& buffer, int x1, int y1, int x2, int y2) {
  if (!ClampRect(x1, y1, x2, y2)) return;
  int width = x2 - x1 + 1;
  for (int row = y1; row <= y2; ++row) {
    size_t at = size_t(row - y1) * width * 2;
    // Stops at the first row the buffer does not hold completely, so an empty or short buffer is
    // never read past its end.
    if (at + size_t(width) * 2 > buffer.size()) return;
    MemToScreen(&buffer[at], VideoOffset(row, x1), width);
  }
}

// The result of ClampRect is ignored on purpose of the max below: a bottom row above the top one
// counts as the top row alone. The freed lines take the current TextAttr.
void ScrollUp(int x1, int y1, int x2, int y2, int lines) {
  ClampRect(x1, y1, x2, y2);
  VideoScrollUp(x1 - 1, y1 - 1, x2 - 1, std::max(y1, y2) - 1, lines, TextAttr);
}

void ScrollDown(int x1, int y1, int x2, int y2, int lines) {
  ClampRect(x1, y1, x2, y2);
  VideoScrollDown(x1 - 1, y1 - 1, x2 - 1, std::max(y1, y2) - 1, lines, TextAttr);
}

void ScrollRows(int firstRow, int lastRow, int lines) { ScrollUp(1, firstRow, 80, lastRow, lines); }

void WriteAt(const std::string& text, int column, int row) {
  if (!ValidPos(column, row)) return;
  std::string t = CutTo(text, 80);
  int first = CellIndex(column, row);
  int room = ScreenCells() - first;
  VideoWrite(t.substr(0, size_t(std::min<int>(t.size(), room))), row, column, TextAttr);
  // Five characters at column 78 of row 3 start at cell 237 and end before cell 242, which puts
  // the cursor at column 2, row 3 counted from 0. Past the last row it goes to the top row.
  int after = first + int(t.size());
  int y = after / 80;
  if (y >= ScreenRows) y = 0;
  VideoSetCursor(after % 80, y);
}

void WriteRow(const std::string& text, int row) {
  if (row < 1 || row > ScreenRows) return;
  VideoWrite(CutTo(text, 80), row, 1, TextAttr);
  VideoSetCursor(0, row < ScreenRows ? row : 0);
}

void SetAttrAt(int column, int row, int count) {
  if (!ValidPos(column, row)) return;
  // A run may pass column 80 and go on in the next row, but it ends with the last row of the
  // screen.
  int n = std::min(count, ScreenCells() - CellIndex(column, row));
  if (n > 0) VideoSetAttr(n, row, column, TextAttr);
}

uint8_t CharAt(int column, int row) {
  return ValidPos(column, row) ? Cell(CellIndex(column, row))[0] : 0;
}

void ReadScreen(std::string& text, int column, int row, int count) {
  text.clear();
  if (!ValidPos(column, row)) return;
  int first = CellIndex(column, row);
  int n = std::min({std::max(count, 0), 80, ScreenCells() - first});
  for (int i = 0; i < n; ++i) text += static_cast<char>(Cell(first + i)[0]);
}

void PutCharAttr(uint8_t ch, uint8_t attr, int column, int row) {
  if (!ValidPos(column, row)) return;
  uint8_t* cell = Cell(CellIndex(column, row));
  cell[0] = ch;
  // Takes the foreground and the top bit from attr and keeps the cell's background: attr 0x1E on a
  // cell with 0x47 gives 0x0E | 0x40 = 0x4E.
  cell[1] = static_cast<uint8_t>((attr & 0x8F) | (cell[1] & 0x70));
}

// ---- video memory access ----
// A terminal has no retrace to wait for, so both the colour and the
// monochrome path move the cells directly.

uint16_t VideoOffset(int row, int column) {
  return static_cast<uint16_t>(((row - 1) * ScreenColumns + column - 1) * 2);
}

void VideoWrite(const std::string& text, int row, int column, uint8_t attr) {
  WriteCells(text, VideoOffset(row, column), attr);
}

void VideoSetAttr(int count, int row, int column, uint8_t attr) {
  SetCellAttrs(count, VideoOffset(row, column), attr);
}

void ScreenToMem(uint16_t source, uint8_t* dest, int count) {
  std::memcpy(dest, VideoMem() + source, size_t(CellsFrom(source, count)) * 2);
}

void MemToScreen(const uint8_t* source, uint16_t dest, int count) {
  std::memcpy(VideoMem() + dest, source, size_t(CellsFrom(dest, count)) * 2);
}

uint16_t TxtVideoOffset(int row, int column) {
  return static_cast<uint16_t>(((row - 1) * TxtVideo.columns + column - 1) * 2);
}

// Differs from VideoWrite only in the row length, which comes from TxtVideo.columns; both write
// into the same cells.
void TxtVideoWrite(const std::string& text, int row, int column, uint8_t attr) {
  WriteCells(text, TxtVideoOffset(row, column), attr);
}

void TxtVideoSetAttr(int count, int row, int column, uint8_t attr) {
  SetCellAttrs(count, TxtVideoOffset(row, column), attr);
}

void TxtScreenToMem(uint16_t source, uint8_t* dest, int count) { ScreenToMem(source, dest, count); }
void TxtMemToScreen(const uint8_t* source, uint16_t dest, int count) {
  MemToScreen(source, dest, count);
}

// ---- colours and markup ----

void ColorStandard() { SetRole(RoleDefault); }
void ColorHighlight() { SetRole(RoleHighlight); }
void ColorInverse() { SetRole(RoleInverse); }
void ColorEditing() { SetRole(RoleEditing); }
void ColorFrame() { SetRole(RoleFrames); }
void ColorChosen() { SetRole(RoleChosenOption); }

// There is one remembered colour, so pushes must not nest: a second push would store the editing
// colour over the first one.
void PushEditColor() {
  RememberedAttr = TextAttr;
  SetRole(RoleEditing);
}

void PopColor() { TextAttr = RememberedAttr; }

void SetPalette(const ColorSet& set) { ColorRoles = set; }

// Resets more than colours: both palettes, the remembered attribute, the sound scaling and
// ForceShellColors lose whatever was set before. ColorScreen must already be right, as it picks
// the active palette.
void DefaultPalette() {
  MonoPalette = DefaultMono;
  ColorPalette = DefaultColor;
  SetPalette(ColorScreen ? ColorPalette : MonoPalette);
  TextAttr = ColorRoles[RoleDefault];
  RememberedAttr = TextAttr;
  SoundLengthPct = 100;
  SoundPitchPct = 100;
  ForceShellColors = false;
}

// Writes the text between the marks and acts on each pair: "@HName@S" writes "Name" highlighted,
// "a@@b" writes "a@b", and an unknown pair writes nothing. The last colour chosen stays in force
// after the return.
void WriteMarkup(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t at = text.find('@', i);
    ConWrite(std::string_view(text).substr(i, at == std::string::npos ? std::string::npos : at - i));
    if (at == std::string::npos) return;
    // A lone "@" at the very end is dropped like any other unknown pair.
    if (at + 1 >= text.size()) return;
    switch (text[at + 1]) {
      case '@': ConWriteChar('@'); break;
      case 'S': case 's': SetRole(RoleDefault); break;
      case 'H': case 'h': SetRole(RoleHighlight); break;
      case 'I': case 'i': SetRole(RoleInverse); break;
      case 'E': case 'e': SetRole(RoleEditing); break;
      case 'F': case 'f': SetRole(RoleFrames); break;
      default: break;
    }
    i = at + 2;
  }
}

void WriteMarkupLn(const std::string& text) {
  WriteMarkup(text);
  ConWriteLn();
}

// ---- cursor and screen state ----

void GetCursorShape(uint8_t& start, uint8_t& end) {
  start = BiosData[BiosCursorStart];
  end = BiosData[BiosCursorEnd];
}

void SetCursorShape(uint8_t start, uint8_t end) { VideoSetCursorType(start, end); }

uint16_t GetCursorWord() {
  // Start line in the high byte, end line in the low one: a cursor of 6 to 7 is 0x0607.
  // SetCursorWord takes the same form.
  return static_cast<uint16_t>(BiosData[BiosCursorStart] << 8 | BiosData[BiosCursorEnd]);
}

void SetCursorWord(uint16_t word) {
  SetCursorShape(static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF));
}

// Bit 5 of the start line switches the cursor off on PC text adapters; the end line is kept.
void HideCursor() { SetCursorShape(0x20, BiosData[BiosCursorEnd]); }
void NormalCursor() { ColorScreen ? SetCursorShape(6, 7) : SetCursorShape(11, 12); }
void BlockCursor() { ColorScreen ? SetCursorShape(1, 7) : SetCursorShape(1, 12); }

void SaveScreenState(ScreenState& state) {
  state.attr = TextAttr;
  GetCursorShape(state.cursorStart, state.cursorEnd);
}

void RestoreScreenState(const ScreenState& state) {
  TextAttr = state.attr;
  SetCursorShape(state.cursorStart, state.cursorEnd);
}

// ---- tones ----

void ScaledSound(unsigned hz) {
  // Computed in 64 bits so that the product cannot overflow: 440 Hz at 150% gives 660.
  uint64_t scaled = uint64_t(hz) * SoundPitchPct / 100;
  // The speaker cannot sound below 20 Hz: such a tone (a pitch of 0% too)
  // is silence.
  if (scaled < 20) {
    NoSound();
    return;
  }
  Sound(static_cast<unsigned>(std::min<uint64_t>(scaled, UINT32_MAX)));
}

void ScaledDelay(unsigned ms) {
  uint64_t scaled = uint64_t(ms) * SoundLengthPct / 100;
  Delay(static_cast<unsigned>(std::min<uint64_t>(scaled, UINT32_MAX)));
}

void Beep(unsigned hz, unsigned ms) {
  ScaledSound(hz);
  ScaledDelay(ms);
  // A started tone goes on until it is stopped, so the delay alone would not end it.
  NoSound();
}

// ---- lines and frames ----

void HLine(int x1, int row, int x2) { HorizontalLine(196, x1, row, x2); }
void HLineDouble(int x1, int row, int x2) { HorizontalLine(205, x1, row, x2); }
void VLine(int column, int y1, int y2) { VerticalLine(179, column, y1, y2); }
void VLineDouble(int column, int y1, int y2) { VerticalLine(186, column, y1, y2); }

void DrawFrame(int x1, int y1, int x2, int y2) {
  static constexpr uint8_t single[6] = {218, 191, 192, 217, 196, 179};
  Frame(single, x1, y1, x2, y2);
}

void DrawFrameDouble(int x1, int y1, int x2, int y2) {
  static constexpr uint8_t twice[6] = {201, 187, 200, 188, 205, 186};
  Frame(twice, x1, y1, x2, y2);
}

void FrameBox(int x1, int y1, int x2, int y2) {
  ColorFrame();
  DrawFrame(x1, y1, x2, y2);
  ColorHighlight();
  // The inside is cleared only when there is one; otherwise the clamping in ScrollUp would make
  // the call hit the frame itself. TextAttr is left at the highlight colour for the caller's text.
  if (x2 - x1 >= 2 && y2 - y1 >= 2) ScrollUp(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 0);
}

// Off the screen CharAt gives 0, which is no line character, so JoinLineAt can ask for neighbours
// beyond an edge and finds no line there.
uint8_t LineBitsAt(int column, int row) {
  uint8_t ch = CharAt(column, row);
  return ch >= FirstLineChar && ch <= LastLineChar ? LineBits[ch - FirstLineChar] : 0;
}

uint8_t LineCharOf(uint8_t bits) {
  for (int ch = LastLineChar; ch >= FirstLineChar; --ch)
    if (LineBits[ch - FirstLineChar] == bits) return static_cast<uint8_t>(ch);
  return 0;
}

// Adds an arm wherever a neighbour points at this cell, and takes over that neighbour's double
// bit. A 196 (bits 3) below a 179 (bits 24, with 16 for down) gains 8 and becomes 11, which is
// character 193. A combination without a character leaves the cell unchanged.
void JoinLineAt(int column, int row) {
  if (!ValidPos(column, row)) return;
  uint8_t bits = LineBitsAt(column, row);
  uint8_t left = LineBitsAt(column - 1, row);
  uint8_t up = LineBitsAt(column, row - 1);
  uint8_t right = LineBitsAt(column + 1, row);
  uint8_t down = LineBitsAt(column, row + 1);
  if (left & 2) bits |= 1 | (left & 4);
  if (up & 16) bits |= 8 | (up & 32);
  if (right & 1) bits |= 2 | (right & 4);
  if (down & 8) bits |= 16 | (down & 32);
  uint8_t ch = LineCharOf(bits);
  if (ch != 0) PutLineChar(ch, column, row);
}

// ---- windows ----

void OpenWindow(int x1, int y1, int x2, int y2, WindowRec& window) {
  // Puts the caller's colour back on return, as the frame and the clearing below change TextAttr.
  SavedValue<uint8_t> attr(TextAttr);
  ClampPos(x1, y1);
  ClampPos(x2, y2);
  x2 = std::max(x2, x1);
  y2 = std::max(y2, y1);
  bool framed = WindowFrame;
  if (framed) {
    // The caller gives the inner area; the frame lies outside it with one blank column on each
    // side. Corners 10,5 and 30,8 become 8,4 and 32,9.
    x1 -= 2, y1 -= 1, x2 += 2, y2 += 1;
  }
  // The record keeps the part on the screen; a frame that sticks out is
  // drawn only where it is on it.
  int cx1 = std::max(x1, 1), cy1 = std::max(y1, 1);
  int cx2 = std::min(x2, 80), cy2 = std::min(y2, int(ScreenRows));
  window.X1 = uint8_t(cx1), window.Y1 = uint8_t(cy1);
  window.X2 = uint8_t(cx2), window.Y2 = uint8_t(cy2);
  window.Open = true;
  window.Save.clear();
  int64_t bytes = int64_t(cx2 - cx1 + 1) * (cy2 - cy1 + 1) * 2;
  // Has to come before the clearing below. When memory is short Save stays empty, and CloseWindow
  // then blanks the area.
  if (MaxAvail() >= bytes) SaveRect(window.Save, cx1, cy1, cx2, cy2);
  SetRole(framed ? RoleFrames : RoleDefault);
  ScrollUp(cx1, cy1, cx2, cy2, 0);
  if (framed) {
    if (WindowFrameDouble)
      DrawFrameDouble(x1, y1, x2, y2);
    else
      DrawFrame(x1, y1, x2, y2);
  }
}

// A window that is not open is left alone, so a second close does nothing. Overlapping windows
// must be closed in reverse order, since each one saved the cells of those beneath it.
void CloseWindow(WindowRec& window) {
  if (!window.Open) return;
  SavedValue<uint8_t> attr(TextAttr);
  SetRole(RoleDefault);
  if (!window.Save.empty()) {
    RestoreRect(window.Save, window.X1, window.Y1, window.X2, window.Y2);
    // Swapping with an empty vector gives the memory back, which clear need not do.
    std::vector<uint8_t>().swap(window.Save);
  } else {
    ScrollUp(window.X1, window.Y1, window.X2, window.Y2, 0);
  }
  window.X1 = 0;
  window.Open = false;
}

// Drops the saved cells without touching the screen or Open; a later CloseWindow would blank the
// area instead of restoring it.
void DiscardWindow(WindowRec& window) { std::vector<uint8_t>().swap(window.Save); }

}  // namespace fc

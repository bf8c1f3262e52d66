#pragma once
// The 80-column text screen: direct writes into video memory, saved screen
// rectangles, the colour roles every screen picks its colours from (with the
// "@" markup), cursor shapes, lines and frames that join where they meet,
// tones scaled by the sound settings, and popup windows that keep what lies
// under them. Positions are 1-based: column 1..80, row 1..ScreenRows.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fc {

enum ColorRole : uint8_t {
  RoleDefault = 0,
  RoleHighlight = 1,
  RoleInverse = 2,
  RoleUnderline = 3,
  RoleBoldUnderline = 4,
  RoleEditing = 5,
  RoleFrames = 6,
  RoleSpare7 = 7,
  RoleOptions = 8,
  RoleChosenOption = 9,
  RoleMessage = 10,
  RoleErrorMessages = 11,
  RoleOptionHotkey = 12,
  RoleDisabledOption = 13,
};
constexpr int ColorRoleCount = 14;
using ColorSet = std::array<uint8_t, ColorRoleCount>;

struct ScreenState {
  uint8_t attr = 0x07;
  uint8_t cursorStart = 6;
  uint8_t cursorEnd = 7;
};

// A popup window. X1..Y2 is the outer rectangle (frame included) as far as
// it lies on the screen; Save holds the cells under it (empty: none saved).
// A window whose frame would stick out of the screen keeps only the part on
// it, so its X1 need not tell whether it is open: Open does.
struct WindowRec {
  uint8_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  std::vector<uint8_t> Save;
  bool Open = false;
};

// Unit state, set by InitScreen.
inline uint8_t ScreenRows = 25;
inline uint16_t ScreenColumns = 80;
inline uint16_t VideoSeg = 0xB800;
inline bool ColorScreen = true;
inline ScreenState StartupScreen;
inline bool WindowFrame = true;
inline bool WindowFrameDouble = false;
inline uint16_t SoundLengthPct = 100;
inline uint16_t SoundPitchPct = 100;
inline bool ForceShellColors = false;
inline uint8_t RememberedAttr = 0x07;  // one level, PushEditColor / PopColor
inline ColorSet ColorRoles{};
inline ColorSet MonoPalette{};
inline ColorSet ColorPalette{};
// The current attribute is the console's TextAttr (platform/console.h).

// The text editor engine's own video state, used by the Txt... copies.
struct TxtVideoState {
  uint16_t columns = 80;
  uint16_t videoSeg = 0xB800;
  bool retrace = false;
};
inline TxtVideoState TxtVideo;

// Start-up: screen state, exit procedure, adapter, rows, palette, frames.
void InitScreen();
// Exit procedure: restores StartupScreen.
void ScreenExitProc();
// Tests: the unit's globals as after InitScreen on the current test screen,
// without installing the exit procedure.
void ResetScreenUnit();

// Positions, rectangles and direct writes.
bool ValidPos(int column, int row);
void ClampPos(int& column, int& row);
void SaveRect(std::vector<uint8_t>& buffer, int x1, int y1, int x2, int y2);
void RestoreRect(const std::vector<uint8_t>& buffer, int x1, int y1, int x2, int y2);
void ScrollUp(int x1, int y1, int x2, int y2, int lines);
void ScrollDown(int x1, int y1, int x2, int y2, int lines);
void ScrollRows(int firstRow, int lastRow, int lines);
void WriteAt(const std::string& text, int column, int row);
void WriteRow(const std::string& text, int row);
void SetAttrAt(int column, int row, int count);
uint8_t CharAt(int column, int row);
void ReadScreen(std::string& text, int column, int row, int count);
void PutCharAttr(uint8_t ch, uint8_t attr, int column, int row);

// Video memory access: offsets are bytes into the cell buffer, counts cells.
uint16_t VideoOffset(int row, int column);
void VideoWrite(const std::string& text, int row, int column, uint8_t attr);
void VideoSetAttr(int count, int row, int column, uint8_t attr);
void ScreenToMem(uint16_t source, uint8_t* dest, int count);
void MemToScreen(const uint8_t* source, uint16_t dest, int count);
uint16_t TxtVideoOffset(int row, int column);
void TxtVideoWrite(const std::string& text, int row, int column, uint8_t attr);
void TxtVideoSetAttr(int count, int row, int column, uint8_t attr);
void TxtScreenToMem(uint16_t source, uint8_t* dest, int count);
void TxtMemToScreen(const uint8_t* source, uint16_t dest, int count);

// Colours and markup.
void ColorStandard();
void ColorHighlight();
void ColorInverse();
void ColorEditing();
void ColorFrame();
void ColorChosen();
void PushEditColor();
void PopColor();
void SetPalette(const ColorSet& set);
void DefaultPalette();
void WriteMarkup(const std::string& text);
void WriteMarkupLn(const std::string& text);

// Cursor and screen state.
void GetCursorShape(uint8_t& start, uint8_t& end);
void SetCursorShape(uint8_t start, uint8_t end);
uint16_t GetCursorWord();
void SetCursorWord(uint16_t word);
void HideCursor();
void NormalCursor();
void BlockCursor();
void SaveScreenState(ScreenState& state);
void RestoreScreenState(const ScreenState& state);

// Tones.
void ScaledSound(unsigned hz);
void ScaledDelay(unsigned ms);
void Beep(unsigned hz, unsigned ms);

// Lines and frames, in the current attribute.
void HLine(int x1, int row, int x2);
void HLineDouble(int x1, int row, int x2);
void VLine(int column, int y1, int y2);
void VLineDouble(int column, int y1, int y2);
void DrawFrame(int x1, int y1, int x2, int y2);
void DrawFrameDouble(int x1, int y1, int x2, int y2);
void FrameBox(int x1, int y1, int x2, int y2);
uint8_t LineBitsAt(int column, int row);
uint8_t LineCharOf(uint8_t bits);
void JoinLineAt(int column, int row);

// Windows.
void OpenWindow(int x1, int y1, int x2, int y2, WindowRec& window);
void CloseWindow(WindowRec& window);
void DiscardWindow(WindowRec& window);

}  // namespace fc

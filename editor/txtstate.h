#pragma once
// The editor engine's shared records and state: lines, positions, windows,
// the one block and the ten markers, the request flags every unit sets or
// reads, the hooks a host installs and the two settings blocks. There is one
// engine state for the whole program; the units above keep their own state
// beside it and TxtResetState (editor/txtloop.h) starts all of it afresh.
#include <bitset>
#include <cstdint>
#include <string>

namespace fc {

constexpr uint8_t TxtFieldChar = 0x16;  // a field of a layout is a run of these
constexpr uint16_t TxtFlagBlock = 0x4000;   // the line lies in the shown block
constexpr uint16_t TxtFlagMarker = 0x8000;  // a marker points into the line
constexpr int TxtMaxColumn = 999;
constexpr int TxtMaxWindows = 7;
constexpr int TxtMarkerCount = 10;
constexpr int TxtScreenColumns = 80;

// One line of a text. Text[1..Capacity] are the usable positions (Text[0] is
// never used); positions without text hold the blank.
struct TxtLine {
  TxtLine* Next = nullptr;
  TxtLine* Prev = nullptr;
  uint8_t* Text = nullptr;
  uint16_t Flags = 0;
  int Capacity = 0;
};

struct TxtPosition {
  TxtLine* line = nullptr;  // nullptr: unset
  int column = 0;
};

struct TxtWindow {
  TxtWindow* Next = nullptr;  // ring of open windows; alone: itself
  TxtWindow* Prev = nullptr;
  int statusRow = 0;
  int lastRow = 0;
  int firstTextRow = 0;
  std::string name;  // up to 64
  bool insert = true;
  bool autoIndent = false;
  bool changed = false;
  int cursorRow = 1;  // 1 = first text row
  int column = 1;     // 1..999
  int32_t lineNumber = 1;
  TxtLine* topLine = nullptr;
  TxtLine* currentLine = nullptr;
  int textId = 0;
  int leftColumn = 1;
  int columnOffset = 0;
  TxtWindow* poolNext = nullptr;  // free list of the pool
};

// The marked block: begin up to, not including, end.
struct TxtBlockRec {
  TxtPosition begin;
  TxtPosition end;
  bool hidden = true;
};

// Hooks of a host program.
using TxtKeyHookProc = bool (*)(uint8_t ch, uint8_t key);
using TxtIdleHookProc = void (*)();
using TxtFieldInfoProc = void (*)(int fieldIndex, uint8_t& length);

bool TxtDefaultKeyHook(uint8_t ch, uint8_t key);  // true
void TxtDefaultIdle();
void TxtDefaultFieldInfo(int fieldIndex, uint8_t& length);

// The two settings blocks, each kept behind its header text.
struct TxtScreenSettingsRec {
  std::string header = "SCREEN INSTALLATION AREA";
  uint8_t monoAttrs[16] = {0x07, 0x0F, 0x70, 0x07, 0x70, 0x07, 0x0F, 0x70,
                           0x0F, 0x0F, 0x0F, 0x01, 0x0F, 0x0F, 0x0F, 0x0F};
  uint8_t colorAttrs[16] = {0x07, 0x0F, 0x70, 0x07, 0x70, 0x07, 0x0A, 0x70,
                            0x0A, 0x0F, 0x0A, 0x01, 0x0A, 0x0A, 0x0A, 0x0A};
  bool noRetrace = false;
  std::string defaultName;
  std::string lineEnd = "\r\n";
  uint8_t blank = 0x20;
};
struct TxtMainSettingsRec {
  std::string header = "MAIN INSTALLATION AREA";
  bool insert = true;
  bool autoIndent = false;
};
inline TxtScreenSettingsRec TxtScreenSettings;
inline TxtMainSettingsRec TxtMainSettings;
using TxtCharSet = std::bitset<256>;
extern const TxtCharSet TxtWordChars;
extern const std::string TxtWordDelimiters;  // 34 characters
inline uint8_t TxtBlankChar() { return TxtScreenSettings.blank; }
bool TxtIsDelimiter(uint8_t ch);

// The shared state.
inline TxtWindow* TxtCurrentWindow = nullptr;
inline TxtWindow* TxtFirstWindow = nullptr;
inline int TxtWindowCount = 0;
inline TxtBlockRec TxtBlock;
inline TxtPosition TxtMarkers[TxtMarkerCount];
inline TxtPosition TxtSavedPosition;
// The cursor when the running command began (TxtExecuteCommand); cleared
// like TxtSavedPosition when its line is freed.
inline TxtPosition TxtCommandStart;

inline bool TxtDone = false;
inline bool TxtStopped = false;
inline bool TxtErrorShown = false;
inline bool TxtCommandRunning = false;
inline bool TxtAbortGuard = false;  // an abort message is showing
inline bool TxtInterruptible = true;
inline bool TxtRedrawNeeded = true;
inline bool TxtCursorDirty = true;
inline bool TxtIdleDone = false;
inline int TxtPendingScroll = 0;  // rows scrolled since the last redraw; + = text moved down
inline bool TxtShowEndLine = false;
inline int TxtMacroCount = 0;
// Set while TxtKeyHook runs for a key byte that is a scan code (an extended
// key, also Del for a field run), so that a host tells ^K S from Del.
inline bool TxtHookKeyExtended = false;

inline TxtKeyHookProc TxtKeyHook = TxtDefaultKeyHook;
inline TxtIdleHookProc TxtIdleHook = TxtDefaultIdle;
inline TxtFieldInfoProc TxtFieldInfoHook = TxtDefaultFieldInfo;
inline std::string TxtFieldName, TxtFieldType, TxtFieldNote1, TxtFieldNote2;

// Calls the key hook, telling it whether key is a scan code.
bool TxtCallKeyHook(uint8_t ch, uint8_t key, bool extended);

// The shared state as after a reset (the pool and the windows are the
// windows unit's).
void TxtStateReset();

// Pointer operations.
inline bool TxtIsNil(const void* p) { return p == nullptr; }
inline bool TxtAssigned(const void* p) { return p != nullptr; }
template <class T> void TxtSetNil(T*& p) { p = nullptr; }
template <class T> void TxtNext(T*& p) { p = p->Next; }
template <class T> void TxtPrev(T*& p) { p = p->Prev; }
inline void TxtToggle(bool& b) { b = !b; }

// Calls f for every window of the ring, from the first one on.
template <class F>
void TxtForEachWindow(F f) {
  TxtWindow* w = TxtFirstWindow;
  if (!w) return;
  do {
    TxtWindow* next = w->Next;
    f(w);
    w = next;
  } while (w && w != TxtFirstWindow);
}

inline void TxtRequestRedraw() {
  TxtRedrawNeeded = true;
  TxtCursorDirty = true;
}

}  // namespace fc

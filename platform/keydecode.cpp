#include "platform/keydecode.h"

#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace fc {

namespace {

// ---- Character keys: US layout scan codes ----

struct ScanRow { const char* keys; uint8_t first; };
constexpr ScanRow kScanRows[] = {
    {"1234567890-=", 0x02}, {"!@#$%^&*()_+", 0x02}, {"qwertyuiop[]", 0x10},
    {"QWERTYUIOP{}", 0x10}, {"asdfghjkl;'`", 0x1E}, {"ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", 0x2B}, {"|ZXCVBNM<>?", 0x2B},
};

// Control characters: what the BIOS gives for Backspace, Tab, Enter, Esc and
// Ctrl with a key; Ctrl letters take the letter's scan code below.
struct CharScan { uint8_t ch, scan; };
constexpr CharScan kControlScans[] = {
    {8, 0x0E},  {9, 0x0F},     {10, 0x1C},   {13, 0x1C},   {27, 0x01},
    {28, 0x2B}, {29, 0x1B},    {30, 0x07},   {31, 0x0C},   {' ', 0x39},
    {127, 0x0E},
};

std::array<uint8_t, 128> MakeCharScans() {
  std::array<uint8_t, 128> t{};
  for (const ScanRow& row : kScanRows)
    for (int i = 0; row.keys[i]; ++i) t[static_cast<uint8_t>(row.keys[i])] = row.first + i;
  for (int c = 1; c <= 26; ++c) t[c] = t['a' + c - 1];
  for (const CharScan& cs : kControlScans) t[cs.ch] = cs.scan;
  return t;
}
const std::array<uint8_t, 128> kCharScans = MakeCharScans();

// ---- Extended keys ----

// F1..F10 then F11, F12 for no modifier, Shift, Ctrl, Alt.
struct FnCodes { uint8_t f1, f11; };
constexpr FnCodes kFnCodes[] = {{0x3B, 0x85}, {0x54, 0x87}, {0x5E, 0x89}, {0x68, 0x8B}};

// The grey keys with Ctrl and with Alt; Shift leaves them as they are.
struct CursorCodes { uint8_t plain, ctrl, alt; };
constexpr CursorCodes kCursorCodes[] = {
    {ScanHome, 0x77, 0x97}, {ScanUp, 0x8D, 0x98},   {ScanPgUp, 0x84, 0x99},
    {ScanLeft, 0x73, 0x9B}, {ScanCenter, 0x8F, 0}, {ScanRight, 0x74, 0x9D},
    {ScanEnd, 0x75, 0x9F},  {ScanDown, 0x91, 0xA0}, {ScanPgDn, 0x76, 0xA1},
    {ScanIns, 0x92, 0xA2},  {ScanDel, 0x93, 0xA3},
};

// Alt with a key of the digit row gives 78h..83h; with the keys that keep
// their scan code (letters and the punctuation of an enhanced keyboard) the
// scan code itself.
constexpr uint8_t kAltKeepsScan[] = {0x1A, 0x1B, 0x27, 0x28, 0x29, 0x2B, 0x33, 0x34, 0x35};

}  // namespace

uint8_t ScanOfChar(uint8_t ch) { return ch < 128 ? kCharScans[ch] : 0; }

Key CharKey(uint8_t ch) { return {ch, ScanOfChar(ch)}; }
Key ExtKey(uint8_t code) { return {0, code}; }

Key FunctionKey(int n, int mods) {
  if (n < 1 || n > 12) return {};
  int set = (mods & ModAlt) ? 3 : (mods & ModCtrl) ? 2 : (mods & ModShift) ? 1 : 0;
  const FnCodes& c = kFnCodes[set];
  return ExtKey(static_cast<uint8_t>(n <= 10 ? c.f1 + n - 1 : c.f11 + n - 11));
}

Key ModifiedKey(uint8_t code, int mods) {
  for (const CursorCodes& c : kCursorCodes) {
    if (c.plain != code) continue;
    if ((mods & ModAlt) && c.alt) return ExtKey(c.alt);
    if (mods & ModCtrl) return ExtKey(c.ctrl);
    return ExtKey(code);
  }
  return ExtKey(code);
}

Key AltKey(uint8_t ch) {
  uint8_t scan = ScanOfChar(ch);
  if (ch <= ' ' || ch >= 127 || scan == 0) return {};
  if (scan >= 0x02 && scan <= 0x0D) return ExtKey(static_cast<uint8_t>(scan + 0x76));
  bool letter = (ch | 0x20) >= 'a' && (ch | 0x20) <= 'z';
  if (letter || std::memchr(kAltKeepsScan, scan, sizeof kAltKeepsScan)) return ExtKey(scan);
  return {};
}

Key CtrlKey(uint8_t letter) {
  uint8_t l = letter | 0x20;
  if (l < 'a' || l > 'z') return {};
  return {static_cast<uint8_t>(l - 'a' + 1), ScanOfChar(l)};
}

// ---- Byte source ----

int GetByte(KeyBytes& src, int timeoutMs) {
  if (!src.pending.empty()) {
    int b = static_cast<uint8_t>(src.pending.front());
    src.pending.erase(0, 1);
    return b;
  }
  return src.read ? src.read(src.ctx, timeoutMs) : -1;
}

void UngetBytes(KeyBytes& src, std::string_view bytes) { src.pending.insert(0, bytes); }

// ---- Escape sequences ----

namespace {

// What a sequence stands for: a function key or a grey key (both take the
// modifiers), or a fixed key.
enum class Kind : uint8_t { Fn, Cursor, Fixed };
struct SeqKey { Kind kind; uint8_t value; uint8_t ch = 0; };

// CSI number "~" (vt220 style, as xterm and tmux send them). 25..34 are
// F13..F20 of the linux console and rxvt, which they send for Shift-F3..F10.
struct TildeKey { int number; SeqKey key; };
constexpr TildeKey kTildeKeys[] = {
    {1, {Kind::Cursor, ScanHome}},  {2, {Kind::Cursor, ScanIns}},  {3, {Kind::Cursor, ScanDel}},
    {4, {Kind::Cursor, ScanEnd}},   {5, {Kind::Cursor, ScanPgUp}}, {6, {Kind::Cursor, ScanPgDn}},
    {7, {Kind::Cursor, ScanHome}},  {8, {Kind::Cursor, ScanEnd}},  {11, {Kind::Fn, 1}},
    {12, {Kind::Fn, 2}},            {13, {Kind::Fn, 3}},           {14, {Kind::Fn, 4}},
    {15, {Kind::Fn, 5}},            {17, {Kind::Fn, 6}},           {18, {Kind::Fn, 7}},
    {19, {Kind::Fn, 8}},            {20, {Kind::Fn, 9}},           {21, {Kind::Fn, 10}},
    {23, {Kind::Fn, 11}},           {24, {Kind::Fn, 12}},          {25, {Kind::Fixed, 0x56}},
    {26, {Kind::Fixed, 0x57}},      {28, {Kind::Fixed, 0x58}},     {29, {Kind::Fixed, 0x59}},
    {31, {Kind::Fixed, 0x5A}},      {32, {Kind::Fixed, 0x5B}},     {33, {Kind::Fixed, 0x5C}},
    {34, {Kind::Fixed, 0x5D}},
};

// CSI or SS3 with a letter (xterm normal and application cursor modes).
struct LetterKey { char final; SeqKey key; };
constexpr LetterKey kLetterKeys[] = {
    {'A', {Kind::Cursor, ScanUp}},    {'B', {Kind::Cursor, ScanDown}},
    {'C', {Kind::Cursor, ScanRight}}, {'D', {Kind::Cursor, ScanLeft}},
    {'H', {Kind::Cursor, ScanHome}},  {'F', {Kind::Cursor, ScanEnd}},
    {'E', {Kind::Cursor, ScanCenter}}, {'G', {Kind::Cursor, ScanCenter}},
    {'P', {Kind::Fn, 1}},             {'Q', {Kind::Fn, 2}},
    {'R', {Kind::Fn, 3}},             {'S', {Kind::Fn, 4}},
    {'Z', {Kind::Fixed, ScanShiftTab}},
};

// SS3 only: the numeric keypad in application mode. The key keeps its
// character, and its scan code tells it from the main keyboard.
constexpr LetterKey kKeypadKeys[] = {
    {'p', {Kind::Fixed, 0x52, '0'}}, {'q', {Kind::Fixed, 0x4F, '1'}}, {'r', {Kind::Fixed, 0x50, '2'}},
    {'s', {Kind::Fixed, 0x51, '3'}}, {'t', {Kind::Fixed, 0x4B, '4'}}, {'u', {Kind::Fixed, 0x4C, '5'}},
    {'v', {Kind::Fixed, 0x4D, '6'}}, {'w', {Kind::Fixed, 0x47, '7'}}, {'x', {Kind::Fixed, 0x48, '8'}},
    {'y', {Kind::Fixed, 0x49, '9'}}, {'n', {Kind::Fixed, 0x53, '.'}}, {'k', {Kind::Fixed, 0x4E, '+'}},
    {'m', {Kind::Fixed, 0x4A, '-'}}, {'j', {Kind::Fixed, 0x37, '*'}}, {'o', {Kind::Fixed, 0xE0, '/'}},
    {'M', {Kind::Fixed, 0xE0, 13}},
};

// rxvt: CSI a..d are shifted arrows, SS3 a..d the arrows with Ctrl.
constexpr char kRxvtArrows[] = "abcd";
constexpr uint8_t kArrowCodes[] = {ScanUp, ScanDown, ScanRight, ScanLeft};

// The linux console's F1..F5: CSI "[" A..E.
constexpr uint8_t kLinuxFnFirst = 'A', kLinuxFnLast = 'E';

}  // namespace

Key KeypadKey(uint8_t ch) {
  for (const LetterKey& l : kKeypadKeys)
    if (l.key.ch == ch) return {ch, l.key.value};
  return {};
}

namespace {

Key FromSeqKey(const SeqKey& k, int mods) {
  switch (k.kind) {
    case Kind::Fn: return FunctionKey(k.value, mods);
    case Kind::Cursor: return ModifiedKey(k.value, mods);
    case Kind::Fixed: break;
  }
  return {k.ch, k.value};
}

// Parameters of a CSI sequence: "n;m" gives number n and modifiers m - 1.
struct CsiParams { int number = 0; int mods = 0; bool valid = true; };

CsiParams ParseParams(const std::string& p) {
  CsiParams r;
  std::vector<int> nums{0};
  for (char c : p) {
    if (c == ';') nums.push_back(0);
    else if (c >= '0' && c <= '9') nums.back() = std::min(nums.back() * 10 + (c - '0'), 9999);
    else r.valid = false;  // private markers, sub-parameters: not a key we know
  }
  if (nums.size() > 2) r.valid = false;
  r.number = nums[0];
  if (nums.size() == 2 && nums[1] > 1) r.mods = nums[1] - 1;
  if (r.mods & 8) r.mods = (r.mods & 7) | ModAlt;  // Meta counts as Alt
  return r;
}

// Outcome of a sequence: a key, a complete sequence that means nothing to us,
// or bytes that do not form a sequence at all.
enum class Seq { Key, Unknown, Broken };

Seq FromCsi(const std::string& params, char final, Key& out) {
  CsiParams p = ParseParams(params);
  if (!p.valid) return Seq::Unknown;
  int rxvtMods = final == '$' ? ModShift : final == '^' ? ModCtrl : final == '@' ? ModCtrl | ModShift : -1;
  if (final == '~' || rxvtMods >= 0) {
    for (const TildeKey& t : kTildeKeys)
      if (t.number == p.number) {
        out = FromSeqKey(t.key, rxvtMods >= 0 ? rxvtMods : p.mods);
        return Seq::Key;
      }
    return Seq::Unknown;
  }
  if (p.number > 1) return Seq::Unknown;
  for (const LetterKey& l : kLetterKeys)
    if (l.final == final) {
      out = FromSeqKey(l.key, p.mods);
      return Seq::Key;
    }
  if (const char* a = std::strchr(kRxvtArrows, final); a && final) {
    out = ExtKey(kArrowCodes[a - kRxvtArrows]);
    return Seq::Key;
  }
  return Seq::Unknown;
}

Seq FromSs3(int mods, char final, Key& out) {
  for (const LetterKey& l : kLetterKeys)
    if (l.final == final) {
      out = FromSeqKey(l.key, mods);
      return Seq::Key;
    }
  for (const LetterKey& l : kKeypadKeys)
    if (l.final == final) {
      out = FromSeqKey(l.key, 0);
      return Seq::Key;
    }
  if (const char* a = std::strchr(kRxvtArrows, final); a && final) {
    out = ModifiedKey(kArrowCodes[a - kRxvtArrows], ModCtrl);
    return Seq::Key;
  }
  return Seq::Unknown;
}

// Reads the bytes of a sequence after ESC, keeping them in seq so that they
// can be pushed back when they form none.
int Next(KeyBytes& src, std::string& seq) {
  int b = GetByte(src, EscTimeoutMs);
  if (b >= 0) seq.push_back(static_cast<char>(b));
  return b;
}

constexpr size_t kMaxSeq = 32;

Seq ReadCsi(KeyBytes& src, std::string& seq, Key& out) {
  std::string params;
  int b = Next(src, seq);
  if (b == '[') {
    b = Next(src, seq);
    if (b < kLinuxFnFirst || b > kLinuxFnLast) return Seq::Broken;
    out = FunctionKey(b - kLinuxFnFirst + 1, 0);
    return Seq::Key;
  }
  while (b >= 0x20 && b <= 0x3F && b != '$' && seq.size() < kMaxSeq) {
    params.push_back(static_cast<char>(b));  // intermediates make it unknown
    b = Next(src, seq);
  }
  if (b == '$') return FromCsi(params, '$', out);  // rxvt's Shift
  if (b < 0x40 || b > 0x7E) return Seq::Broken;
  return FromCsi(params, static_cast<char>(b), out);
}

Seq ReadSs3(KeyBytes& src, std::string& seq, Key& out) {
  int mods = 0;
  int b = Next(src, seq);
  while (b >= '0' && b <= '9' && seq.size() < kMaxSeq) {  // old xterm: ESC O 5 A
    mods = b - '1';
    b = Next(src, seq);
  }
  if (b < 0x40 || b > 0x7E) return Seq::Broken;
  return FromSs3(mods < 0 ? 0 : mods, static_cast<char>(b), out);
}

// ESC has been read. Gives the key it starts, or false for a complete
// sequence we do not know (dropped).
bool DecodeEscape(KeyBytes& src, Key& out) {
  const Key esc = CharKey(27);
  std::string seq;
  int b = Next(src, seq);
  Seq r = Seq::Broken;
  if (b == '[') r = ReadCsi(src, seq, out);
  else if (b == 'O') r = ReadSs3(src, seq, out);
  else if (b == 127) out = ExtKey(0x0E), r = Seq::Key;       // Alt-Backspace
  else if (b == 13) out = ExtKey(0x1C), r = Seq::Key;        // Alt-Enter
  else if (b == 9) out = ExtKey(ScanShiftTab), r = Seq::Key;  // linux console Shift-Tab
  else if (b > ' ' && b < 127 && AltKey(static_cast<uint8_t>(b)).scan) {
    out = AltKey(static_cast<uint8_t>(b));
    r = Seq::Key;
  }
  if (r == Seq::Key && out == Key{}) r = Seq::Unknown;
  if (r == Seq::Unknown) return false;
  if (r == Seq::Broken) {
    UngetBytes(src, seq);
    out = esc;
  }
  return true;
}

// A lead byte of UTF-8 has been read: the whole character, in code page 437.
// False when it is no valid character or the code page lacks it.
bool DecodeUtf8(KeyBytes& src, int lead, int timeoutMs, Key& out) {
  int len = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (len == 0 || lead > 0xF4) return false;
  uint32_t cp = static_cast<uint32_t>(lead) & (0x7F >> len);
  for (int i = 1; i < len; ++i) {
    int b = GetByte(src, timeoutMs);
    if (b < 0) return false;
    if ((b & 0xC0) != 0x80) {
      UngetBytes(src, std::string(1, static_cast<char>(b)));
      return false;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong ASCII, the code page's glyphs for control codes and characters
  // it lacks are no keys.
  int code = Cp437FromUnicode(static_cast<char32_t>(cp));
  if (code < 0x80) return false;
  out = {static_cast<uint8_t>(code), 0};
  return true;
}

// One byte from the terminal as a key, the DOS way round for Backspace.
Key TerminalByteKey(int b) {
  if (b == 0) return ExtKey(ScanCtrl2);
  if (b == 0x7F) return CharKey(8);
  if (b == 0x08) return CharKey(127);
  return CharKey(static_cast<uint8_t>(b));
}

}  // namespace

bool DecodeKey(KeyBytes& src, int timeoutMs, Key& out, bool plain) {
  int wait = timeoutMs;
  for (;;) {
    int b = GetByte(src, wait);
    if (b < 0) return false;
    if (b >= 0x80) {
      if (DecodeUtf8(src, b, plain ? -1 : EscTimeoutMs, out)) return true;
    } else if (plain) {
      out = b == 0 ? ExtKey(ScanCtrl2) : CharKey(static_cast<uint8_t>(b));
      return true;
    } else if (b != 27) {
      out = TerminalByteKey(b);
      return true;
    } else if (DecodeEscape(src, out)) {
      return true;
    }
    // Nothing came of these bytes: go on with what follows, if it is there.
    wait = wait < 0 ? -1 : 0;
  }
}

}  // namespace fc

#include "platform/keydecode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Last: term.h defines a macro for every capability's long name.
#include <term.h>

namespace fc {
namespace {

// Bytes that arrive in chunks: a chunk comes at once, between chunks there is
// a pause longer than the Esc timeout, so only a read that may wait without
// limit moves on to the next chunk.
struct Chunks {
  std::vector<std::string> chunks;
  size_t chunk = 0, pos = 0;
};

int ChunkRead(void* ctx, int timeoutMs) {
  auto& c = *static_cast<Chunks*>(ctx);
  while (c.chunk < c.chunks.size() && c.pos == c.chunks[c.chunk].size()) {
    if (timeoutMs >= 0 || c.chunk + 1 == c.chunks.size()) return -1;
    ++c.chunk;
    c.pos = 0;
  }
  if (c.chunk >= c.chunks.size()) return -1;
  return static_cast<uint8_t>(c.chunks[c.chunk][c.pos++]);
}

std::vector<Key> DecodeAll(const std::vector<std::string>& chunks, bool plain = false) {
  Chunks c{chunks};
  KeyBytes src;
  src.read = ChunkRead;
  src.ctx = &c;
  std::vector<Key> keys;
  Key k;
  while (DecodeKey(src, -1, k, plain)) keys.push_back(k);
  return keys;
}

std::string Show(const std::vector<Key>& keys) {
  std::string s;
  char buf[16];
  for (Key k : keys) {
    std::snprintf(buf, sizeof buf, "(%02X,%02X)", k.ch, k.scan);
    s += buf;
  }
  return s;
}

Key E(uint8_t code) { return {0, code}; }

struct Case {
  std::vector<std::string> bytes;
  std::vector<Key> keys;
};

// What xterm and tmux (TERM tmux-256color) send, and the keys a PC gives for
// them. Home/End and the F-keys differ between the two, hence both.
TEST(KeyDecode, TerminalSequencesGiveThePcKeys) {
  const Case cases[] = {
      // F1..F4: SS3 in both; with modifiers CSI 1;m P..S.
      {{"\x1bOP"}, {E(0x3B)}},        {{"\x1bOS"}, {E(0x3E)}},
      {{"\x1b[1;2P"}, {E(0x54)}},     {{"\x1b[1;5Q"}, {E(0x5F)}},
      {{"\x1b[1;3R"}, {E(0x6A)}},     {{"\x1b[1;6S"}, {E(0x61)}},  // Ctrl before Shift
      // F5..F12.
      {{"\x1b[15~"}, {E(0x3F)}},      {{"\x1b[21~"}, {E(0x44)}},
      {{"\x1b[23~"}, {E(0x85)}},      {{"\x1b[24~"}, {E(0x86)}},
      {{"\x1b[17;2~"}, {E(0x59)}},    {{"\x1b[21;5~"}, {E(0x67)}},
      {{"\x1b[20;3~"}, {E(0x70)}},    {{"\x1b[24;2~"}, {E(0x88)}},
      {{"\x1b[23;5~"}, {E(0x89)}},    {{"\x1b[24;3~"}, {E(0x8C)}},
      {{"\x1b[18;7~"}, {E(0x6E)}},    // Ctrl-Alt-F7 counts as Alt-F7
      // Arrows, normal and application cursor mode.
      {{"\x1b[A"}, {E(0x48)}},        {{"\x1bOB"}, {E(0x50)}},
      {{"\x1b[C"}, {E(0x4D)}},        {{"\x1bOD"}, {E(0x4B)}},
      {{"\x1b[1;5D"}, {E(0x73)}},     {{"\x1b[1;5C"}, {E(0x74)}},
      {{"\x1b[1;5A"}, {E(0x8D)}},     {{"\x1b[1;3B"}, {E(0xA0)}},
      {{"\x1b[1;2A"}, {E(0x48)}},     // Shift leaves the grey keys alone
      // Home and End: xterm SS3 H/F (or CSI H/F), tmux CSI 1~ / 4~.
      {{"\x1bOH"}, {E(0x47)}},        {{"\x1bOF"}, {E(0x4F)}},
      {{"\x1b[H"}, {E(0x47)}},        {{"\x1b[F"}, {E(0x4F)}},
      {{"\x1b[1~"}, {E(0x47)}},       {{"\x1b[4~"}, {E(0x4F)}},
      {{"\x1b[1;5H"}, {E(0x77)}},     {{"\x1b[1;5F"}, {E(0x75)}},
      {{"\x1b[1;5~"}, {E(0x77)}},     {{"\x1b[4;5~"}, {E(0x75)}},
      // PgUp, PgDn, Ins, Del and their Ctrl forms.
      {{"\x1b[5~"}, {E(0x49)}},       {{"\x1b[6~"}, {E(0x51)}},
      {{"\x1b[2~"}, {E(0x52)}},       {{"\x1b[3~"}, {E(0x53)}},
      {{"\x1b[5;5~"}, {E(0x84)}},     {{"\x1b[6;5~"}, {E(0x76)}},
      {{"\x1b[3;5~"}, {E(0x93)}},     {{"\x1b[2;3~"}, {E(0xA2)}},
      {{"\x1b[Z"}, {E(0x0F)}},
      // Alt letters and digits come as ESC and the key.
      {{"\x1bx"}, {E(0x2D)}},         {{"\x1bX"}, {E(0x2D)}},
      {{"\x1bq"}, {E(0x10)}},         {{"\x1bm"}, {E(0x32)}},
      {{"\x1b" "1"}, {E(0x78)}},      {{"\x1b" "0"}, {E(0x81)}},
      {{"\x1b-"}, {E(0x82)}},         {{"\x1b="}, {E(0x83)}},
      {{"\x1b\x7f"}, {E(0x0E)}},      {{"\x1b\r"}, {E(0x1C)}},
      // Numeric keypad in application mode: the character with the keypad's
      // scan code.
      {{"\x1bOx"}, {{'8', 0x48}}},    {{"\x1bOs"}, {{'3', 0x51}}},
      {{"\x1bOp"}, {{'0', 0x52}}},    {{"\x1bOn"}, {{'.', 0x53}}},
      {{"\x1bOk"}, {{'+', 0x4E}}},    {{"\x1bOm"}, {{'-', 0x4A}}},
      {{"\x1bOj"}, {{'*', 0x37}}},    {{"\x1bOM"}, {{13, 0xE0}}},
      // Other terminals: linux console F1 and Shift-Tab, rxvt modifiers.
      {{"\x1b[[A"}, {E(0x3B)}},       {{"\x1b\t"}, {E(0x0F)}},
      {{"\x1b[5^"}, {E(0x84)}},       {{"\x1b[25~"}, {E(0x56)}},
  };
  for (const Case& c : cases) {
    std::string bytes;
    for (const auto& ch : c.bytes) bytes += ch;
    EXPECT_EQ(Show(DecodeAll(c.bytes)), Show(c.keys)) << "bytes: " << bytes.substr(1);
  }
}

// The key strings that the terminal descriptions of xterm and tmux-256color
// give (what those terminals send in keypad transmit mode) decode to the keys
// a PC gives for them.
TEST(KeyDecode, TerminfoKeysOfXtermAndTmux) {
  struct Cap { std::string name; Key key; };
  std::vector<Cap> caps = {
      {"kcuu1", E(0x48)}, {"kcud1", E(0x50)}, {"kcuf1", E(0x4D)}, {"kcub1", E(0x4B)},
      {"khome", E(0x47)}, {"kend", E(0x4F)},  {"kpp", E(0x49)},   {"knp", E(0x51)},
      {"kich1", E(0x52)}, {"kdch1", E(0x53)}, {"kcbt", E(0x0F)},  {"kbs", {8, 0x0E}},
      {"kri", E(0x48)},   {"kind", E(0x50)},  {"kLFT", E(0x4B)},  {"kRIT", E(0x4D)},
      {"kHOM", E(0x47)},  {"kEND", E(0x4F)},  {"kPRV", E(0x49)},  {"kNXT", E(0x51)},
      {"kIC", E(0x52)},   {"kDC", E(0x53)},
  };
  // kf1..kf12 plain, kf13.. Shift, kf25.. Ctrl, kf37.. Ctrl-Shift (a PC has
  // only the Ctrl code for it), kf49.. Alt. The PC's codes of F1 and F11 in
  // each of these sets; F2..F10 and F12 follow them.
  const uint8_t f1[] = {0x3B, 0x54, 0x5E, 0x5E, 0x68};
  const uint8_t f11[] = {0x85, 0x87, 0x89, 0x89, 0x8B};
  for (int n = 1; n <= 60; ++n) {
    int set = (n - 1) / 12, f = (n - 1) % 12;
    caps.push_back({"kf" + std::to_string(n), E(uint8_t(f < 10 ? f1[set] + f : f11[set] + f - 10))});
  }

  for (const char* term : {"xterm-256color", "tmux-256color"}) {
    TERMINAL* old = cur_term;
    int err = 0;
    ASSERT_EQ(setupterm(term, 1, &err), 0) << term;
    for (const Cap& c : caps) {
      const char* s = tigetstr(c.name.c_str());
      ASSERT_TRUE(s != nullptr && s != reinterpret_cast<const char*>(-1)) << term << " " << c.name;
      EXPECT_EQ(Show(DecodeAll({s})), Show({c.key})) << term << " " << c.name;
    }
    del_curterm(set_curterm(old));
  }
}

TEST(KeyDecode, ControlBytesAndCharacters) {
  const Case cases[] = {
      // Terminals send 127 for Backspace and 8 for Ctrl-Backspace; DOS the
      // other way round.
      {{"\x7f"}, {{8, 0x0E}}},   {{"\x08"}, {{127, 0x0E}}},
      {{"\r"}, {{13, 0x1C}}},    {{"\n"}, {{10, 0x1C}}},
      {{"\t"}, {{9, 0x0F}}},     {{std::string(1, '\0')}, {E(0x03)}},
      // Ctrl letters reach the program with the letter's scan code.
      {{"\x03"}, {{3, 0x2E}}},   {{"\x13"}, {{0x13, 0x1F}}},
      {{"\x11"}, {{0x11, 0x10}}}, {{"\x1a"}, {{0x1A, 0x2C}}},
      // Main keyboard: letters by row, digits 02h..0Bh, shifted keys.
      {{"aqzm"}, {{'a', 0x1E}, {'q', 0x10}, {'z', 0x2C}, {'m', 0x32}}},
      {{"1890"}, {{'1', 0x02}, {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}}},
      {{"A!) "}, {{'A', 0x1E}, {'!', 0x02}, {')', 0x0B}, {' ', 0x39}}},
      {{"/?\\|"}, {{'/', 0x35}, {'?', 0x35}, {'\\', 0x2B}, {'|', 0x2B}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(DecodeAll(c.bytes)), Show(c.keys)) << c.bytes[0];
}

TEST(KeyDecode, Utf8BecomesCodePage437) {
  const Case cases[] = {
      {{"\xc3\xa9"}, {{0x82, 0}}},                      // é
      {{"\xc3\xab\xc3\xaf"}, {{0x89, 0}, {0x8B, 0}}},   // ë ï
      {{"\xc3\x9f"}, {{0xE1, 0}}},                      // ß
      {{"\xe2\x95\x94"}, {{0xC9, 0}}},                  // ╔
      {{"\xc2\xa0"}, {{0xFF, 0}}},                      // no-break space
      // Refused: the euro sign, a glyph of the control range, an overlong
      // form, a stray continuation byte, a lead byte cut short.
      {{"\xe2\x82\xac" "a"}, {{'a', 0x1E}}},
      {{"\xe2\x98\xba" "a"}, {{'a', 0x1E}}},
      {{"\xc1\x81" "a"}, {{'a', 0x1E}}},
      {{"\x82" "a"}, {{'a', 0x1E}}},
      {{"\xc3" "a"}, {{'a', 0x1E}}},
      {{"\xf0\x9f\x98\x80" "b"}, {{'b', 0x30}}},        // emoji
  };
  for (const Case& c : cases) EXPECT_EQ(Show(DecodeAll(c.bytes)), Show(c.keys)) << c.bytes[0];
}

// A lone Esc is the Esc key; a sequence that stops short is pushed back and
// read as plain keys; a complete one that stands for no key is dropped.
TEST(KeyDecode, EscTimeoutBrokenAndUnknownSequences) {
  const Key esc{27, 0x01};
  const Case cases[] = {
      {{"\x1b"}, {esc}},
      {{"\x1b", "[A"}, {esc, {'[', 0x1A}, {'A', 0x1E}}},
      {{"\x1b", "x"}, {esc, {'x', 0x2D}}},
      {{"\x1b[1;", "5A"}, {esc, {'[', 0x1A}, {'1', 0x02}, {';', 0x27}, {'5', 0x06}, {'A', 0x1E}}},
      {{"\x1bO"}, {esc, {'O', 0x18}}},
      {{"\x1b\x1b"}, {esc, esc}},
      {{"\x1b\x1b[A"}, {esc, E(0x48)}},
      {{"\x1b[[x"}, {esc, {'[', 0x1A}, {'[', 0x1A}, {'x', 0x2D}}},
      {{"\x1b\xc3\xa9"}, {esc, {0x82, 0}}},
      {{"\x1b[I" "a"}, {{'a', 0x1E}}},            // focus report
      {{"\x1b[?1;2c" "a"}, {{'a', 0x1E}}},        // device attributes
      {{"\x1b[99~" "\x1b[1;2;3A" "a"}, {{'a', 0x1E}}},
      {{"a\x1b[Ab"}, {{'a', 0x1E}, E(0x48), {'b', 0x30}}},
  };
  for (const Case& c : cases) {
    std::string bytes;
    for (const auto& ch : c.bytes) bytes += ch + "|";
    EXPECT_EQ(Show(DecodeAll(c.bytes)), Show(c.keys)) << "bytes: " << bytes.substr(1);
  }
}

// Input that is not a terminal: every byte its own key, ESC is Esc, CR Enter,
// Backspace as it stands; UTF-8 still becomes code page 437.
TEST(KeyDecode, PlainInputDecodesNoSequences) {
  const Key esc{27, 0x01};
  EXPECT_EQ(Show(DecodeAll({"\x1b[A\r\x7f\x08\xc3\xa9"}, true)),
            Show({esc, {'[', 0x1A}, {'A', 0x1E}, {13, 0x1C}, {127, 0x0E}, {8, 0x0E}, {0x82, 0}}));
}

TEST(KeyDecode, NamedKeys) {
  EXPECT_EQ(FunctionKey(1, 0), E(0x3B));
  EXPECT_EQ(FunctionKey(10, ModShift), E(0x5D));
  EXPECT_EQ(FunctionKey(10, ModCtrl), E(0x67));
  EXPECT_EQ(FunctionKey(10, ModAlt), E(0x71));
  EXPECT_EQ(FunctionKey(11, ModShift), E(0x87));
  EXPECT_EQ(FunctionKey(12, ModCtrl), E(0x8A));
  EXPECT_EQ(FunctionKey(13, 0), Key{});
  EXPECT_EQ(AltKey('a'), E(0x1E));
  EXPECT_EQ(AltKey('9'), E(0x80));
  EXPECT_EQ(AltKey('!'), E(0x78));  // Alt-Shift-1 is Alt-1
  EXPECT_EQ(AltKey(' '), Key{});
  EXPECT_EQ(CtrlKey('C'), (Key{3, 0x2E}));
  EXPECT_EQ(CtrlKey('1'), Key{});
  EXPECT_EQ(KeypadKey('5'), (Key{'5', 0x4C}));
  EXPECT_EQ(KeypadKey('a'), Key{});
}

}  // namespace
}  // namespace fc

#pragma once
// Keys for scripts written as text: plain characters stand for themselves,
// {Name} for a named key, e.g. "ab{Left}{CBS}{Enter}". Names: Enter, Esc,
// Tab, STab, BS, CBS (Ctrl-Backspace), Space, Left, Right, Up, Down, Home,
// End, PgUp, PgDn, Ins, Del, CLeft, CRight, CEnd, CPgUp, CPgDn, F1..F10,
// KP followed by a keypad character (KP+, KP8).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace fc::test {

inline Key NamedKey(const std::string& name) {
  static const std::map<std::string, Key> keys = {
      {"Enter", KeyEnter}, {"Esc", KeyEsc}, {"Tab", KeyTab}, {"STab", KeyShiftTab},
      {"BS", KeyBackspace}, {"CBS", Key{127, 0x0E}}, {"Space", KeySpace},
      {"Left", KeyLeft}, {"Right", KeyRight}, {"Up", KeyUp}, {"Down", KeyDown},
      {"Home", KeyHome}, {"End", KeyEnd}, {"PgUp", KeyPgUp}, {"PgDn", KeyPgDn},
      {"Ins", KeyIns}, {"Del", KeyDel}, {"CLeft", KeyCtrlLeft}, {"CRight", KeyCtrlRight},
      {"CEnd", KeyCtrlEnd}, {"CPgUp", KeyCtrlPgUp}, {"CPgDn", KeyCtrlPgDn}};
  if (name.size() >= 2 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9')
    return KeyF(std::stoi(name.substr(1)));
  if (name.size() == 3 && name.compare(0, 2, "KP") == 0) return KeyPad(uint8_t(name[2]));
  auto it = keys.find(name);
  if (it == keys.end()) ADD_FAILURE() << "no key named " << name;
  return it == keys.end() ? Key{} : it->second;
}

inline std::vector<Key> KeysOfText(const std::string& text) {
  std::vector<Key> out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
    if (close != std::string::npos && close > i + 1) {
      out.push_back(NamedKey(text.substr(i + 1, close - i - 1)));
      i = close;
    } else {
      out.push_back(CharKey(static_cast<uint8_t>(text[i])));
    }
  }
  return out;
}

inline void AddKeysOf(const std::string& text) {
  for (const Key& k : KeysOfText(text)) AddKey(k);
}

}  // namespace fc::test

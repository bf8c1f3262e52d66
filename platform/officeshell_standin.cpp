// The office shell's stand-in, kept in a directory (doc/office-shell-stand-in.md).
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/hosttext.h"
#include "platform/officeshell.h"

namespace fc {

namespace {

struct StandIn {
  std::string dir;
  std::map<uint8_t, size_t> readAt;  // offset of the next chunk, by clipboard
};
StandIn D;

constexpr uint16_t Chunk = 128;

std::string ClipPath(uint8_t clip) { return D.dir + "/clipboard." + std::to_string(clip); }

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WriteFile(const std::string& path, const uint8_t* data, uint16_t len, bool append) {
  std::FILE* f = std::fopen(path.c_str(), append ? "ab" : "wb");
  if (!f) return false;
  bool ok = len == 0 || std::fwrite(data, 1, len, f) == len;
  return std::fclose(f) == 0 && ok;
}

// The stand-in's texts are UTF-8; the programs take the shell's 16-bit
// characters below 255 as code page 437 codes, so each character is given as
// its code there. One the code page lacks (or a bad byte) becomes FFFFh,
// which the programs drop.
std::u16string Utf8ToShellText(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    int code = Cp437Code(NextUtf8(s, i));
    out.push_back(code < 0 ? char16_t(0xFFFF) : static_cast<char16_t>(code));
  }
  return out;
}

ShellSignature Signature() { return {true, 0, 4, 0}; }

uint8_t Start(uint8_t& id) {
  id = 1;
  return 0;
}

uint8_t Register(uint8_t, uint8_t&) { return 0; }
uint8_t Switch(uint8_t) { return 0; }
uint8_t ExitQuery(uint8_t) { return 1; }

uint8_t ClipWrite(uint8_t, uint8_t clip, const uint8_t* data, uint16_t len, bool append) {
  D.readAt[clip] = 0;
  return WriteFile(ClipPath(clip), data, len, append) ? 0 : 1;
}

uint8_t ClipChunk(uint8_t, uint8_t clip, std::string& chunk) {
  std::string all = ReadWhole(ClipPath(clip));
  size_t& at = D.readAt[clip];
  if (at < all.size()) chunk = all.substr(at, Chunk);
  at += chunk.size();
  return 0;
}

bool Colours(uint8_t colours[5]) {
  std::ifstream in(D.dir + "/colours");
  for (int i = 0; i < 5; ++i) {
    unsigned v;
    if (!(in >> std::hex >> v) || v > 0xFF) return false;
    colours[i] = static_cast<uint8_t>(v);
  }
  return true;
}

void Keys(uint8_t, bool) {}
uint8_t BreakRoutine(uint8_t) { return 0; }
void BreakNotify() {}

// NAME=value lines; a one-digit name is that number.
bool Variable(uint8_t, uint8_t number, const std::u16string& name, std::u16string& value) {
  std::ifstream in(D.dir + "/variables");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::u16string key = Utf8ToShellText(line.substr(0, eq));
    bool match = number <= 9 ? key == std::u16string(1, char16_t(u'0' + number)) : key == name;
    if (match) {
      value = Utf8ToShellText(line.substr(eq + 1));
      return true;
    }
  }
  return false;
}

const OfficeShellBackend StandInShell = {Signature, Start,   Register, Switch,
                                         ExitQuery, ClipWrite, ClipChunk, Colours,
                                         Keys,      BreakRoutine, BreakNotify, Variable};

}  // namespace

void UseOfficeShellDir(const std::string& hostDir) {
  D = StandIn{hostDir, {}};
  UseOfficeShellBackend(StandInShell);
}

}  // namespace fc

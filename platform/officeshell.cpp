#include "platform/officeshell.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/hosttext.h"

namespace fc {

namespace {

enum class Backend { None, Dir, Script };
Backend backend = Backend::None;
std::string shellDir;
std::map<uint8_t, size_t> dirReadAt;  // stand-in: offset of the next chunk

constexpr uint16_t StandInChunk = 128;

std::string Hex(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

void Log(const std::string& call) { ShellScript.calls.push_back(call); }

std::string ClipPath(uint8_t clip) { return shellDir + "/clipboard." + std::to_string(clip); }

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

// The stand-in's variables: NAME=value lines; a one-digit name is that number.
bool DirVariable(uint8_t number, const std::u16string& name, std::u16string& value) {
  std::ifstream in(shellDir + "/variables");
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

bool DirColours(uint8_t colours[5]) {
  std::ifstream in(shellDir + "/colours");
  for (int i = 0; i < 5; ++i) {
    unsigned v;
    if (!(in >> std::hex >> v) || v > 0xFF) return false;
    colours[i] = static_cast<uint8_t>(v);
  }
  return true;
}

}  // namespace

void UseNoOfficeShell() { backend = Backend::None; }

void UseOfficeShellDir(const std::string& hostDir) {
  backend = Backend::Dir;
  shellDir = hostDir;
  dirReadAt.clear();
}

void OfficeShellFromEnvironment() {
  const char* dir = std::getenv("FC_OFFICE_SHELL");
  struct stat st{};
  if (dir && *dir && stat(dir, &st) == 0 && S_ISDIR(st.st_mode))
    UseOfficeShellDir(dir);
  else
    UseNoOfficeShell();
}

void UseOfficeShellScript() {
  ShellScript = OfficeShellScript{};
  backend = Backend::Script;
}

ShellSignature OsSignature() {
  switch (backend) {
    case Backend::None: return {};
    case Backend::Dir: return {true, 0, 4, 0};
    case Backend::Script: return ShellScript.signature;
  }
  return {};
}

uint8_t OsStart(uint8_t& id) {
  if (backend == Backend::Script) {
    Log("50");
    id = ShellScript.programId;
    return ShellScript.startStatus;
  }
  id = 1;
  return backend == Backend::Dir ? 0 : 1;
}

uint8_t OsRegister(uint8_t id, uint8_t& al) {
  al = 0;
  if (backend == Backend::Script) {
    Log("57:" + std::to_string(id));
    al = ShellScript.registerAL;
    return ShellScript.registerStatus;
  }
  return backend == Backend::Dir ? 0 : 1;
}

uint8_t OsSwitch(uint8_t id) {
  if (backend == Backend::Script) {
    Log("51:" + std::to_string(id));
    return ShellScript.switchStatus;
  }
  return backend == Backend::Dir ? 0 : 1;
}

uint8_t OsExitQuery(uint8_t id) {
  if (backend == Backend::Script) {
    Log("55:" + std::to_string(id));
    return ShellScript.exitAnswer;
  }
  return 1;
}

namespace {
uint8_t ClipWrite(const char* call, uint8_t id, uint8_t clip, const uint8_t* data, uint16_t len,
                  bool append) {
  switch (backend) {
    case Backend::None: return 1;
    case Backend::Dir:
      dirReadAt[clip] = 0;
      return WriteFile(ClipPath(clip), data, len, append) ? 0 : 1;
    case Backend::Script: {
      Log(std::string(call) + ":" + std::to_string(id) + ":" + std::to_string(clip) + ":" +
          std::to_string(len));
      ShellScript.chunkNext = 0;
      if (ShellScript.clipStatus) return ShellScript.clipStatus;
      std::string& c = ShellScript.clipboards[clip];
      if (!append) c.clear();
      if (len) c.append(reinterpret_cast<const char*>(data), len);
      return 0;
    }
  }
  return 1;
}
}  // namespace

uint8_t OsClipSave(uint8_t id, uint8_t clip, const uint8_t* data, uint16_t len) {
  return ClipWrite("52", id, clip, data, len, false);
}

uint8_t OsClipAppend(uint8_t id, uint8_t clip, const uint8_t* data, uint16_t len) {
  return ClipWrite("53", id, clip, data, len, true);
}

uint8_t OsClipChunk(uint8_t id, uint8_t clip, std::string& chunk) {
  chunk.clear();
  switch (backend) {
    case Backend::None: return 1;
    case Backend::Dir: {
      std::string all = ReadWhole(ClipPath(clip));
      size_t& at = dirReadAt[clip];
      if (at < all.size()) chunk = all.substr(at, StandInChunk);
      at += chunk.size();
      return 0;
    }
    case Backend::Script: {
      Log("54:" + std::to_string(id) + ":" + std::to_string(clip));
      OfficeShellScript& s = ShellScript;
      int n = s.chunkNext++;
      if (n == s.failingChunk) return 1;
      const std::string& all = s.clipboards[clip];
      size_t at = 0;
      for (int i = 0; i < n; ++i)
        at += i < static_cast<int>(s.chunkSizes.size()) ? s.chunkSizes[i] : StandInChunk;
      uint16_t size = n < static_cast<int>(s.chunkSizes.size()) ? s.chunkSizes[n] : StandInChunk;
      if (at < all.size()) chunk = all.substr(at, size);
      return 0;
    }
  }
  return 1;
}

bool OsColours(uint8_t colours[5]) {
  switch (backend) {
    case Backend::None: return false;
    case Backend::Dir: return DirColours(colours);
    case Backend::Script:
      Log("5A");
      if (!ShellScript.hasColours) return false;
      for (int i = 0; i < 5; ++i) colours[i] = ShellScript.colours[i];
      return true;
  }
  return false;
}

void OsKeysEnable(uint8_t id, bool on) {
  if (backend != Backend::Script) return;
  Log("5B07:" + std::to_string(id) + ":" + (on ? "0" : "1"));
  ShellScript.keysEnabled = on;
}

uint8_t OsBreakRoutine(uint8_t id) {
  if (backend == Backend::Script) {
    Log("5B12:" + std::to_string(id));
    return ShellScript.breakStatus;
  }
  return backend == Backend::Dir ? 0 : 1;
}

void OsBreakNotify() {
  if (backend == Backend::Script) ++ShellScript.breakNotified;
}

uint16_t OsVariable(uint8_t id, uint8_t number, const std::u16string& name, std::u16string& value) {
  value.clear();
  bool found = false;
  switch (backend) {
    case Backend::None: return 0;
    case Backend::Dir: found = DirVariable(number, name, value); break;
    case Backend::Script: {
      std::string asked = number <= 9 ? "#" + std::to_string(number) : std::string();
      for (char16_t c : name) asked += c < 0x80 ? static_cast<char>(c) : '?';
      Log("5B14:" + std::to_string(id) + ":" + Hex(number) + ":" + asked);
      auto& s = ShellScript;
      if (number <= 9) {
        auto it = s.numbered.find(number);
        if ((found = it != s.numbered.end())) value = it->second;
      } else {
        auto it = s.named.find(name);
        if ((found = it != s.named.end())) value = it->second;
      }
      break;
    }
  }
  if (!found) return 0;
  if (value.size() > 80) value.resize(80);
  return 80;
}

}  // namespace fc

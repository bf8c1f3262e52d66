// The office shell's test back-end: every answer comes from ShellScript, and
// each call made is logged there ("50", "57:5", "54:5:3", "5B07:5:1" ...).
#include <cstdio>

#include "platform/officeshell.h"

namespace fc {

namespace {

constexpr uint16_t DefaultChunk = 128;

OfficeShellScript& S() { return ShellScript; }
void Log(const std::string& call) { S().calls.push_back(call); }
std::string N(unsigned v) { return std::to_string(v); }

// Two capital hex digits of the low byte: 255 gives "FF" and 3 gives "03".
std::string Hex(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

ShellSignature Signature() { return S().signature; }

uint8_t Start(uint8_t& id) {
  Log("50");
  id = S().programId;
  return S().startStatus;
}

uint8_t Register(uint8_t id, uint8_t& al) {
  Log("57:" + N(id));
  al = S().registerAL;
  return S().registerStatus;
}

uint8_t Switch(uint8_t id) {
  Log("51:" + N(id));
  return S().switchStatus;
}

uint8_t ExitQuery(uint8_t id) {
  Log("55:" + N(id));
  return S().exitAnswer;
}

uint8_t ClipWrite(uint8_t id, uint8_t clip, const uint8_t* data, uint16_t len, bool append) {
  Log(std::string(append ? "53" : "52") + ":" + N(id) + ":" + N(clip) + ":" + N(len));
  // Restarts reading even when the scripted status makes the write fail. There is one chunk
  // counter for all clipboards, so a write to one restarts the others too.
  S().chunkNext = 0;
  if (S().clipStatus) return S().clipStatus;
  std::string& c = S().clipboards[clip];
  if (!append) c.clear();
  if (len) c.append(reinterpret_cast<const char*>(data), len);
  return 0;
}

uint16_t ChunkSize(int n) {
  return n < static_cast<int>(S().chunkSizes.size()) ? S().chunkSizes[n] : DefaultChunk;
}

// Finds the offset by adding up the sizes of the earlier chunks. With chunkSizes {3, 5} and 10
// bytes of text, the calls give bytes 0-2, 3-7 and 8-9, and after that an empty chunk with status
// 0.
uint8_t ClipChunk(uint8_t id, uint8_t clip, std::string& chunk) {
  Log("54:" + N(id) + ":" + N(clip));
  // Counted before the failure test, so a failing call uses up its turn and the next call goes on
  // with the chunk after it.
  int n = S().chunkNext++;
  if (n == S().failingChunk) return 1;
  const std::string& all = S().clipboards[clip];
  size_t at = 0;
  for (int i = 0; i < n; ++i) at += ChunkSize(i);
  if (at < all.size()) chunk = all.substr(at, ChunkSize(n));
  return 0;
}

bool Colours(uint8_t colours[5]) {
  Log("5A");
  if (!S().hasColours) return false;
  for (int i = 0; i < 5; ++i) colours[i] = S().colours[i];
  return true;
}

void Keys(uint8_t id, bool on) {
  // The logged digit is the reverse of the flag: enabling logs 0, disabling logs 1.
  Log("5B07:" + N(id) + ":" + (on ? "0" : "1"));
  S().keysEnabled = on;
}

uint8_t BreakRoutine(uint8_t id) {
  Log("5B12:" + N(id));
  return S().breakStatus;
}

void BreakNotify() { ++S().breakNotified; }

bool Variable(uint8_t id, uint8_t number, const std::u16string& name, std::u16string& value) {
  // Builds text for the log only. Number 3 from program 5 with an empty name logs "5B14:5:03:#3";
  // number FFh with the name "AB" logs "5B14:5:FF:AB". Characters outside ASCII show as '?', but
  // the lookup below uses the full name.
  std::string asked = number <= 9 ? "#" + N(number) : std::string();
  for (char16_t c : name) asked += c < 0x80 ? static_cast<char>(c) : '?';
  Log("5B14:" + N(id) + ":" + Hex(number) + ":" + asked);
  if (number <= 9) {
    auto it = S().numbered.find(number);
    if (it == S().numbered.end()) return false;
    value = it->second;
  } else {
    auto it = S().named.find(name);
    if (it == S().named.end()) return false;
    value = it->second;
  }
  return true;
}

const OfficeShellBackend ScriptShell = {Signature, Start,   Register, Switch,
                                        ExitQuery, ClipWrite, ClipChunk, Colours,
                                        Keys,      BreakRoutine, BreakNotify, Variable};

}  // namespace

// Resets the script first, so answers have to be set after this call; the log, chunk counter and
// break count start afresh too.
void UseOfficeShellScript() {
  ShellScript = OfficeShellScript{};
  UseOfficeShellBackend(ScriptShell);
}

}  // namespace fc

/*
 * Connects the program to an office shell for its clipboard, task switching, colours and
 * variables. ShellUnitInit sets the defaults, then ShellInit finds the shell, starts and registers
 * the program, and sets ShellPresent. Clipboard, switching and exit calls test that flag and do
 * nothing or give a neutral answer without a shell. Keys and variables also need a version above
 * 2.00.
 */
#include "support/shell.h"

#include "platform/console.h"
#include "platform/officeshell.h"
#include "platform/process.h"

namespace fc {

namespace {

void Bell() { ConWriteChar(7); }

void ClipCall(bool append, const uint8_t* data, uint16_t len) {
  if (!ShellPresent) return;
  uint8_t ah = append ? OsClipAppend(ShellProgramId, ShellClipNumber, data, len)
                      : OsClipSave(ShellProgramId, ShellClipNumber, data, len);
  if (ah != 0) Bell();
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Longer text is cut to 65535 bytes rather than having its length wrap round.
uint16_t Len16(size_t n) { return static_cast<uint16_t>(n > 0xFFFF ? 0xFFFF : n); }

// Copies the clipboard's bytes from pos on, at most max, into out. The
// chunks come from the clipboard's start; a failing chunk ends the reading.
void ClipReadInto(uint16_t max, uint32_t& pos, std::string& out) {
  out.clear();
  if (!ShellPresent) return;
  uint64_t start = 0;  // clipboard offset of the chunk
  while (out.size() < max) {
    std::string chunk;
    if (OsClipChunk(ShellProgramId, ShellClipNumber, chunk) != 0) {
      Bell();
      break;
    }
    if (chunk.empty()) break;
    uint64_t end = start + chunk.size();
    if (end > pos) {
      // Skips the part before pos. With pos 100, max 50 and chunks of 80 bytes, the first chunk is
      // passed over; the second starts at 80, so 50 bytes are taken from its index 20 and pos
      // becomes 150, ready for the next call.
      size_t from = pos > start ? static_cast<size_t>(pos - start) : 0;
      out.append(chunk, from, max - out.size());
    }
    start = end;
    if (start >= uint64_t(pos) + max) break;
  }
  OsClipAppend(ShellProgramId, ShellClipNumber, nullptr, 0);  // ends the reading
  pos += static_cast<uint32_t>(out.size());
}

}  // namespace

void ShellUnitInit() {
  OfficeShellFromEnvironment();
  ShellProgramId = 0;
  ShellPresent = false;
  ShellClipNumber = 3;
  ShellVersionMajor = 4;
  ShellVersionMinor = 0;
  ShellBreakRoutine = false;
}

bool ShellDetect() {
  ShellSignature sig = OsSignature();
  if (!sig.present) return false;
  // With any other flag the version keeps the value it had, 4.0 after ShellUnitInit.
  if (sig.flag == 0) {
    ShellVersionMajor = sig.major;
    ShellVersionMinor = sig.minor;
  }
  return true;
}

void ShellInit() {
  if (!ShellDetect()) return;
  uint8_t id = 0;
  if (OsStart(id) != 0) {
    Bell();
    return;
  }
  ShellProgramId = id;
  uint8_t al = 0;
  if (OsRegister(id, al) != 0) return;
  // Must be set before the next two lines, because the functions they call answer as if there were
  // no shell while it is false.
  ShellPresent = true;
  if (al == 1 && ShellSwitch() == 2 && ShellExitQuery()) ShellTerminate();
  if (ShellVersionAbove200()) ShellBreakRoutine = OsBreakRoutine(id) == 0;
}

bool ShellVersionAbove200() {
  // Version 2.0 counts as 200 and fails; 2.1 counts as 201 and passes.
  return ShellPresent && ShellVersionMajor * 100 + ShellVersionMinor > 200;
}

uint8_t ShellSwitch() { return ShellPresent ? OsSwitch(ShellProgramId) : 1; }

bool ShellExitQuery() { return !ShellPresent || OsExitQuery(ShellProgramId) != 0; }

void ShellTerminate() {
  if (ShellPresent) Halt(0);
}

void ShellClipSave(const std::string& text) { ClipCall(false, Bytes(text), Len16(text.size())); }

void ShellClipAppendText(const std::string& text) {
  ClipCall(true, Bytes(text), Len16(text.size()));
}

void ShellClipAppend(const uint8_t* buffer, uint16_t length) { ClipCall(true, buffer, length); }

void ShellClipRead(uint8_t max, uint32_t& pos, std::string& text) { ClipReadInto(max, pos, text); }

// The buffer needs room for max bytes. No end mark is added; the result tells how many bytes were
// stored.
uint16_t ShellClipRead(uint16_t max, uint32_t& pos, uint8_t* buffer) {
  std::string got;
  ClipReadInto(max, pos, got);
  for (size_t i = 0; i < got.size(); ++i) buffer[i] = static_cast<uint8_t>(got[i]);
  return static_cast<uint16_t>(got.size());
}

// Asks for the signature instead of ShellPresent, so it also works before ShellInit. The table
// numbers the five colours from 1: role 5 takes number 4, colours[3]. On failure the set is
// unchanged.
void ShellGetColours(ColorSet& colourSet) {
  static constexpr int source[14] = {1, 2, 3, 4, 5, 4, 2, 2, 1, 3, 2, 2, 2, 2};
  if (!OsSignature().present) return;
  uint8_t colours[5];
  if (!OsColours(colours)) return;
  for (int role = 0; role < 14; ++role) colourSet[role] = colours[source[role] - 1];
}

void ShellKeysEnable(bool on) {
  if (ShellVersionAbove200()) OsKeysEnable(ShellProgramId, on);
}

std::string ShellGetVariable(const std::string& name) {
  if (!ShellVersionAbove200()) return "";
  uint8_t number = 0xFF;
  std::u16string wide;
  // A single digit asks by number, so "7" gives 7; any other name, "12" too, goes by its first 19
  // characters with number left at 0xFF.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    number = static_cast<uint8_t>(name[0] - '0');
  } else {
    for (size_t i = 0; i < name.size() && i < 19; ++i)
      wide.push_back(static_cast<unsigned char>(name[i]));
  }
  std::u16string value;
  if (OsVariable(ShellProgramId, number, wide, value) == 0) return "";
  std::string result;
  // Ends at a zero or after 80 characters read; those of 255 and above are dropped but still
  // count.
  for (size_t i = 0; i < value.size() && i < 80 && value[i] != 0; ++i)
    if (value[i] < 255) result.push_back(static_cast<char>(value[i]));
  return result;
}

void ShellBreakNotify() {
  if (ShellPresent && ShellBreakRoutine) OsBreakNotify();
}

}  // namespace fc

/*
 * Forwards each Os call to the back-end table in Shell, which starts as a copy of NoOfficeShell
 * and is replaced whole when another back-end is chosen. The wrappers clear most outputs first and
 * limit variable length, so back-ends need not. Entries in a table are matched by position.
 */
#include "platform/officeshell.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/notices.h"

namespace fc {

namespace {

// ---- no shell: every call fails or does nothing ----

ShellSignature NoSignature() { return {}; }
// Fills in an id even though the start fails, so the status is what tells that no shell is there.
uint8_t NoStart(uint8_t& id) {
  id = 1;
  return 1;
}
uint8_t NoRegister(uint8_t, uint8_t&) { return 1; }
uint8_t NoSwitch(uint8_t) { return 1; }
uint8_t NoExitQuery(uint8_t) { return 1; }
uint8_t NoClipWrite(uint8_t, uint8_t, const uint8_t*, uint16_t, bool) { return 1; }
uint8_t NoClipChunk(uint8_t, uint8_t, std::string&) { return 1; }
bool NoColours(uint8_t[5]) { return false; }
void NoKeys(uint8_t, bool) {}
uint8_t NoBreakRoutine(uint8_t) { return 1; }
void NoBreakNotify() {}
bool NoVariable(uint8_t, uint8_t, const std::u16string&, std::u16string&) { return false; }

}  // namespace

const OfficeShellBackend NoOfficeShell = {
    NoSignature, NoStart,   NoRegister,     NoSwitch,      NoExitQuery, NoClipWrite,
    NoClipChunk, NoColours, NoKeys,         NoBreakRoutine, NoBreakNotify, NoVariable};

namespace {
OfficeShellBackend Shell = NoOfficeShell;  // after the table: a copy of its contents
}  // namespace

void UseOfficeShellBackend(const OfficeShellBackend& backend) { Shell = backend; }

void OfficeShellFromEnvironment() {
  const char* dir = std::getenv("FC_OFFICE_SHELL");
  struct stat st{};
  // An unset or empty setting selects no shell silently; one that names something other than a
  // directory also gives a notice.
  if (dir && *dir && stat(dir, &st) == 0 && S_ISDIR(st.st_mode)) {
    UseOfficeShellDir(dir);
    return;
  }
  if (dir && *dir) SettingNotice("FC_OFFICE_SHELL", dir, "een directory", "geen office shell");
  UseNoOfficeShell();
}

ShellSignature OsSignature() { return Shell.signature(); }

uint8_t OsStart(uint8_t& id) { return Shell.start(id); }

uint8_t OsRegister(uint8_t id, uint8_t& al) {
  // Preset because a back-end may leave al untouched, as NoRegister does; 0 then means no switch
  // at once.
  al = 0;
  return Shell.registerProgram(id, al);
}

uint8_t OsSwitch(uint8_t id) { return Shell.switchTo(id); }
uint8_t OsExitQuery(uint8_t id) { return Shell.exitQuery(id); }

uint8_t OsClipSave(uint8_t id, uint8_t clip, const uint8_t* data, uint16_t len) {
  return Shell.clipWrite(id, clip, data, len, false);
}

uint8_t OsClipAppend(uint8_t id, uint8_t clip, const uint8_t* data, uint16_t len) {
  return Shell.clipWrite(id, clip, data, len, true);
}

uint8_t OsClipChunk(uint8_t id, uint8_t clip, std::string& chunk) {
  // A back-end sets the chunk only when there is data, so clearing it here is what makes the end
  // of the clipboard show as empty.
  chunk.clear();
  return Shell.clipChunk(id, clip, chunk);
}

bool OsColours(uint8_t colours[5]) { return Shell.colours(colours); }
void OsKeysEnable(uint8_t id, bool on) { Shell.keysEnable(id, on); }
uint8_t OsBreakRoutine(uint8_t id) { return Shell.breakRoutine(id); }
void OsBreakNotify() { Shell.breakNotify(); }

// Returns 80 for any variable found, whatever its length: "AB" gives 80 with a value of two
// characters. The text's real length is value.size().
uint16_t OsVariable(uint8_t id, uint8_t number, const std::u16string& name, std::u16string& value) {
  value.clear();
  if (!Shell.variable(id, number, name, value)) return 0;
  if (value.size() > 80) value.resize(80);
  return 80;
}

}  // namespace fc

#pragma once
// The office shell: a resident program manager with a shared clipboard,
// colours, hot keys and variables. The calls are those the programs made to
// it; each returns what the programs relied on in the answer (AH as status:
// 0 = done). Three back-ends: none (NoOfficeShell, the default, as on a PC
// without it), a stand-in kept in a directory (officeshell_standin.cpp,
// chosen by FC_OFFICE_SHELL: its clipboards are files "clipboard.<n>" there,
// its variables lines NAME=value of "variables", its colours five hex bytes
// in "colours"; switching to it returns at once), and a script for tests
// (officeshell_script.cpp).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fc {

// What the shell's handler shows: "SHELL001", then a flag byte (0: the
// version bytes follow) and the version.
struct ShellSignature {
  bool present = false;
  uint8_t flag = 0;
  uint8_t major = 0, minor = 0;
};

ShellSignature OsSignature();
uint8_t OsStart(uint8_t& id);                      // 50h; AL = program id
uint8_t OsRegister(uint8_t id, uint8_t& al);       // 57h; AL 1 = switch at once
uint8_t OsSwitch(uint8_t id);                      // 51h; status after return
uint8_t OsExitQuery(uint8_t id);                   // 55h; not 0 = may end
uint8_t OsClipSave(uint8_t id, uint8_t clip, const uint8_t* data, uint16_t len);    // 52h
uint8_t OsClipAppend(uint8_t id, uint8_t clip, const uint8_t* data, uint16_t len);  // 53h
// 54h: the next chunk of the clipboard (empty = no more). Any save or
// append starts the chunks from the clipboard's start again.
uint8_t OsClipChunk(uint8_t id, uint8_t clip, std::string& chunk);
bool OsColours(uint8_t colours[5]);                // 5A00h; false: none given
void OsKeysEnable(uint8_t id, bool on);            // 5Bh BL=07h
uint8_t OsBreakRoutine(uint8_t id);                // 5Bh BL=12h; 0 = one is given
void OsBreakNotify();                              // far call of that routine
// 5Bh BL=14h: variable by number (0..9), or number FFh and the name. The
// shell fills up to 80 16-bit characters and gives a count (0 = none).
uint16_t OsVariable(uint8_t id, uint8_t number, const std::u16string& name,
                    std::u16string& value);

// ---- Back-ends ----
// What a back-end answers; the calls above log nothing and cut variables to
// 80 characters for every back-end.
struct OfficeShellBackend {
  ShellSignature (*signature)();
  uint8_t (*start)(uint8_t& id);
  uint8_t (*registerProgram)(uint8_t id, uint8_t& al);
  uint8_t (*switchTo)(uint8_t id);
  uint8_t (*exitQuery)(uint8_t id);
  uint8_t (*clipWrite)(uint8_t id, uint8_t clip, const uint8_t* data, uint16_t len, bool append);
  uint8_t (*clipChunk)(uint8_t id, uint8_t clip, std::string& chunk);
  bool (*colours)(uint8_t colours[5]);
  void (*keysEnable)(uint8_t id, bool on);
  uint8_t (*breakRoutine)(uint8_t id);
  void (*breakNotify)();
  // Variable by number, or number FFh and the name; false when there is none.
  bool (*variable)(uint8_t id, uint8_t number, const std::u16string& name, std::u16string& value);
};
extern const OfficeShellBackend NoOfficeShell;
void UseOfficeShellBackend(const OfficeShellBackend& backend);
inline void UseNoOfficeShell() { UseOfficeShellBackend(NoOfficeShell); }
void UseOfficeShellDir(const std::string& hostDir);  // the stand-in
// The stand-in when FC_OFFICE_SHELL names a directory, else none (a value
// that names no directory is said on standard error).
void OfficeShellFromEnvironment();

// The test shell: every answer is set here; the calls made are logged.
struct OfficeShellScript {
  ShellSignature signature{true, 0, 4, 0};
  uint8_t startStatus = 0, programId = 5;
  uint8_t registerStatus = 0, registerAL = 0;
  uint8_t switchStatus = 0;
  uint8_t exitAnswer = 1;
  uint8_t clipStatus = 0;          // status of save and append
  std::map<uint8_t, std::string> clipboards;
  std::vector<uint16_t> chunkSizes;  // lengths handed out by 54h; empty: 128 each
  int failingChunk = -1;           // the 54h call (0-based) that fails
  bool hasColours = true;
  uint8_t colours[5] = {0x17, 0x1F, 0x70, 0x1E, 0x4F};
  uint8_t breakStatus = 0;
  std::map<uint8_t, std::u16string> numbered;
  std::map<std::u16string, std::u16string> named;
  // What the program did.
  std::vector<std::string> calls;  // "50", "57:5", "54:5:3", "5B07:5:1", "5B14:5:#3" ...
  bool keysEnabled = true;
  int breakNotified = 0;
  int chunkNext = 0;
};
inline OfficeShellScript ShellScript;
void UseOfficeShellScript();  // a fresh ShellScript, selected

}  // namespace fc

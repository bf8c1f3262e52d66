#pragma once
// Runs the command interpreter: COMSPEC if set, else $SHELL, else /bin/sh,
// directly with no command line. The terminal is handed over and taken back.
#include <cstdint>
#include <string>

namespace fc {

std::string ShellProgram();  // the interpreter that DosShell runs
uint8_t DosShell();          // DOS error number of starting it
uint8_t DosShell(const std::string& program);

}  // namespace fc

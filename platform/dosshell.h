#pragma once
// Runs the command interpreter: COMSPEC if set, else $SHELL, else /bin/sh,
// directly with no command line. The terminal is handed over and taken back.
#include <cstdint>
#include <string>

namespace fc {

std::string ShellProgram();  // the interpreter that DosShell runs
uint8_t DosShell();          // DOS error number of starting it
// banner (code page 437) is written on the terminal the interpreter gets.
uint8_t DosShell(const std::string& program, const std::string& banner = "");

}  // namespace fc

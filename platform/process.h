#pragma once
// The run time's process services: the exit chain, Halt, fatal run-time
// errors and the main block every program runs in:
//
//   int main(int argc, char** argv) {
//     return fc::RunProgram(argc, argv, [] { StorageStartup(); ...; MainProc(); });
//   }
//
// RunError and Halt unwind (by exception, the only one the code uses) to
// RunProgram, which then runs the exit chain and returns the exit code. An
// allocation failure (std::bad_alloc) is run-time error 203. SIGSEGV, SIGBUS
// and SIGFPE restore the terminal and end at once with a message written
// from the signal handler: 202 for a fault in the stack's guard area (the
// stack ran out), 200 for SIGFPE, 204 for the others.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fc {

using ExitProcedure = void (*)();

// Installs an exit procedure. At the end the procedures run in reverse order
// of installation, each once; one installed while the chain runs runs too.
void AddExitProc(ExitProcedure p);
void RemoveExitProc(ExitProcedure p);
void RunExitProcs();

// State of the ending program, as the exit procedures read it.
inline int ExitCode = 0;            // the code the process ends with
inline bool ErrorAddrSet = false;   // ending because of a run-time error
inline uint16_t ErrorSeg = 0;       // its code location, as two numbers
inline uint16_t ErrorOfs = 0;
inline std::string FatalMessage;    // code page 437; written to stderr at the end
                                    // of a terminal run (the screen is gone then)

[[noreturn]] void RunError(int code);  // location: the caller
[[noreturn]] void Halt(int code = 0);

// Runs the main block: installs the fatal-signal handlers and the end-of-input
// stop, catches RunError, Halt and bad_alloc, runs the exit chain, returns the
// exit code. Outside RunProgram, RunError and Halt run the chain and exit.
int RunProgram(int argc, char** argv, const std::function<void()>& mainBlock);
bool InsideRunProgram();
// The handlers of SIGSEGV, SIGBUS and SIGFPE, on a stack of their own so that
// a stack overflow reaches them too. RunProgram installs them; the terminal's
// own, installed later, put the terminal back and then hand the signal on.
void InstallFatalSignals();
inline std::vector<std::string> ProgramArgs;  // argv in code page 437

// Parameter i of the command line (0 = the program; "" past the last one), in
// code page 437. One beginning with "/" is an option only when isOption says
// so (null: the program has no such options); otherwise it is a host path and
// comes as its DOS name through the drive table.
using OptionTest = bool (*)(const std::string& param);
std::string ParamStr(size_t i, OptionTest isOption);
size_t ParamCount();  // the parameters after the program's name

// The value of an environment variable in code page 437; "" when unset.
std::string GetEnv(const char* name);

// Tests: empties the chain and resets the state above.
void ResetProcess();

}  // namespace fc

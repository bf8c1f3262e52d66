#include "platform/process.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/drives.h"
#include "platform/hosttext.h"
#include "platform/keyboard.h"
#include "platform/notices.h"
#include "platform/terminal.h"

namespace fc {

namespace {

std::vector<ExitProcedure> chain;
bool inside = false;
std::vector<std::string> hostArgs;  // argv as given (UTF-8 host bytes)

// Thrown by RunError and Halt; caught only by RunProgram and RunExitProcs.
struct Unwind {
  int code;
};

uintptr_t ImageBase() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ImageBase), &info) && info.dli_fbase)
    return reinterpret_cast<uintptr_t>(info.dli_fbase);
  return 0;
}

// A code address as the two numbers of the run-time message: the offset in
// the program image, split into a high and a low 16-bit part.
void SetErrorAddr(uintptr_t addr, uintptr_t base) {
  uintptr_t rel = addr >= base ? addr - base : addr;
  ErrorSeg = static_cast<uint16_t>(rel >> 16);
  ErrorOfs = static_cast<uint16_t>(rel & 0xFFFF);
  ErrorAddrSet = true;
}

// After a terminal run the screen is gone: the run-time message is repeated
// on standard error, once the terminal is restored. Without a terminal the
// message window wrote it there already.
void RestoreTerminalAndReport() {
  bool onTerminal = TerminalActive();
  if (FatalMessage.empty()) {
    TerminalFinish();
    return;
  }
  TerminalRestore();
  ReleaseNotices();
  if (!onTerminal) return;
  std::string line = Cp437ToUtf8(FatalMessage) + "\n";
  if (write(2, line.data(), line.size()) < 0) {}
}

[[noreturn]] void EndOutside() {
  RunExitProcs();
  RestoreTerminalAndReport();
  std::fflush(nullptr);
  std::exit(ExitCode & 0xFF);
}

// ---- Fatal signals ----

uintptr_t signalBase = 0;
char altStack[64 * 1024];
uintptr_t stackLow = 0;  // the lowest address the main stack may grow to; 0: unknown

// The kernel keeps a gap of 256 pages below a stack; an overflow faults
// within it, or within one large frame of the limit.
constexpr uintptr_t StackGuardSpan = uintptr_t(2) << 20;

void NoteStackLimit() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  void* addr = nullptr;
  size_t size = 0;
  if (pthread_attr_getstack(&attr, &addr, &size) == 0) stackLow = reinterpret_cast<uintptr_t>(addr);
  pthread_attr_destroy(&attr);
}

// A fault the kernel raised in the stack's guard area: the stack ran out.
bool StackOverflow(int sig, const siginfo_t* info) {
  if (sig != SIGSEGV || info->si_code <= 0 || stackLow == 0) return false;
  uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
  return at + StackGuardSpan >= stackLow && at < stackLow + StackGuardSpan;
}

// Writes an unsigned number; async-signal-safe.
char* PutNumber(char* p, unsigned v) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n) *p++ = digits[--n];
  return p;
}

char* PutText(char* p, const char* s) {
  while (*s) *p++ = *s++;
  return p;
}

uintptr_t FaultAddress(siginfo_t* info, void* uctx) {
  (void)uctx;
#if defined(__x86_64__) && defined(REG_RIP)
  if (uctx) return static_cast<uintptr_t>(static_cast<ucontext_t*>(uctx)->uc_mcontext.gregs[REG_RIP]);
#endif
  return reinterpret_cast<uintptr_t>(info->si_addr);
}

void FatalSignal(int sig, siginfo_t* info, void* uctx) {
  TerminalRestore();
  int code = sig == SIGFPE ? 200 : 204;
  const char* text = sig == SIGFPE ? "Deling door nul." : "Ongeldige pointer operatie.";
  if (StackOverflow(sig, info)) {
    code = 202;
    text = "Onvoldoende geheugen op Stack. Vergroot de stacklimiet (ulimit -s).";
  }
  uintptr_t addr = FaultAddress(info, uctx);
  uintptr_t rel = addr >= signalBase ? addr - signalBase : addr;
  char buf[160];
  char* p = PutText(buf, "Programma be\xC3\xABindigd. [");
  p = PutNumber(p, static_cast<unsigned>((rel >> 16) & 0xFFFF));
  *p++ = ':';
  p = PutNumber(p, static_cast<unsigned>(rel & 0xFFFF));
  p = PutText(p, "] ");
  p = PutText(p, text);
  *p++ = '\n';
  if (write(2, buf, static_cast<size_t>(p - buf)) < 0) {}
  _exit(code);
}

}  // namespace

void InstallFatalSignals() {
  signalBase = ImageBase();
  NoteStackLimit();
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = sizeof altStack;
  sigaltstack(&ss, nullptr);  // so that a stack overflow still reaches the handler
  struct sigaction sa{};
  sa.sa_sigaction = FatalSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE}) sigaction(sig, &sa, nullptr);
}

namespace {

// A program that goes on blocking for keys after its input has ended.
void StopAfterInputEnded() {
  static const char msg[] = "Geen invoer meer: programma gestopt.\n";
  if (write(2, msg, sizeof msg - 1) < 0) {}
  Halt(1);
}

}  // namespace

void AddExitProc(ExitProcedure p) {
  if (p) chain.push_back(p);
}

void RemoveExitProc(ExitProcedure p) {
  auto it = std::find(chain.rbegin(), chain.rend(), p);
  if (it != chain.rend()) chain.erase(std::next(it).base());
}

void RunExitProcs() {
  while (!chain.empty()) {
    ExitProcedure p = chain.back();
    chain.pop_back();
    try {
      p();
    } catch (const Unwind& u) {
      ExitCode = u.code;  // Halt or RunError inside an exit procedure
    } catch (const std::bad_alloc&) {
      ExitCode = 203;
      ErrorAddrSet = true;
    }
  }
}

void RunError(int code) {
  uintptr_t addr = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  SetErrorAddr(addr, ImageBase());
  ExitCode = code;
  if (inside) throw Unwind{code};
  EndOutside();
}

void Halt(int code) {
  ExitCode = code;
  if (inside) throw Unwind{code};
  EndOutside();
}

bool InsideRunProgram() { return inside; }

std::string ParamStr(size_t i, OptionTest isOption) {
  if (i >= ProgramArgs.size()) return "";
  const std::string& param = ProgramArgs[i];
  if (i == 0 || param.empty() || param[0] != '/' || (isOption && isOption(param))) return param;
  std::string dos;
  if (i >= hostArgs.size() || !HostToDos(hostArgs[i], dos)) return param;
  return dos;
}

size_t ParamCount() { return ProgramArgs.empty() ? 0 : ProgramArgs.size() - 1; }

std::string GetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? Utf8ToCp437(value) : std::string();
}

int RunProgram(int argc, char** argv, const std::function<void()>& mainBlock) {
  hostArgs.assign(argv, argv + argc);
  ProgramArgs.clear();
  for (const std::string& a : hostArgs) ProgramArgs.push_back(Utf8ToCp437(a));
  InstallFatalSignals();
  KeyInputEndedProc = StopAfterInputEnded;
  ExitCode = 0;
  inside = true;
  try {
    mainBlock();
  } catch (const Unwind& u) {
    ExitCode = u.code;
  } catch (const std::bad_alloc&) {
    ExitCode = 203;
    ErrorAddrSet = true;
  } catch (const std::out_of_range&) {
    ExitCode = 201;
    ErrorAddrSet = true;
  } catch (const std::length_error&) {
    ExitCode = 201;
    ErrorAddrSet = true;
  }
  RunExitProcs();
  inside = false;
  RestoreTerminalAndReport();  // the exit chain was the screen's last use
  return ExitCode & 0xFF;
}

void ResetProcess() {
  chain.clear();
  ExitCode = 0;
  ErrorAddrSet = false;
  ErrorSeg = ErrorOfs = 0;
  FatalMessage.clear();
}

}  // namespace fc

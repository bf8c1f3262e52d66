/*
 * Answers a formula's questions about files, paths, the environment, the network, the office shell
 * and the host program. A code steps past the "(", usually through OneName or NoArgs, then hands
 * the question to a support routine and turns the answer into a text, a Real6 or a bool.
 * CONFIGNAME and ISSELECTIO go through the two hook pointers instead, so their answer depends on
 * which hooks were installed last.
 */
#include "storage/fnsystem.h"

#include "platform/process.h"
#include "storage/cardfiles.h"
#include "storage/fnargs.h"
#include "support/daynum.h"
#include "support/files.h"
#include "support/netware.h"
#include "support/shell.h"
#include "support/strings.h"

namespace fc {

namespace {

std::string DesignerTextHook(int code, const std::string&, const std::string&,
                             const std::string&, int, int, int) {
  return code == ConfigNameHookCode && DesignerConfigName ? *DesignerConfigName : "";
}

bool DesignerYesNoHook(int, const std::string&, const std::string&, const std::string&, int, int,
                       int) {
  return false;
}

std::string OneName(FormulaEvaluator& ev) {
  NextToken(ev);
  return ArgName(ev);
}

std::string NoArgs(FormulaEvaluator& ev) {
  NextToken(ev);
  return "";
}

}  // namespace

// The name is put in capitals first, so the argument 'path' looks up PATH.
std::string EnvCode(FormulaEvaluator& ev) {
  std::string name = OneName(ev);
  return GetEnv(UpperStr(name).c_str());
}

std::string FullPathCode(FormulaEvaluator& ev) { return ExpandPath(OneName(ev)); }
std::string LeadInPathCode(FormulaEvaluator& ev) { return DirPart(ExpandPath(OneName(ev))); }
std::string FileInPathCode(FormulaEvaluator& ev) { return NamePart(ExpandPath(OneName(ev))); }

std::string ParamStrCode(FormulaEvaluator& ev) {
  NextToken(ev);
  int n = ArgInt(ev);
  // A negative index must stop here: as size_t, -1 would become a huge number.
  return n < 0 ? "" : ParamStr(size_t(n), nullptr);
}

std::string UserNameCode(FormulaEvaluator& ev) {
  NoArgs(ev);
  return NetUserName(NetConnectionNumber());
}

std::string ShellVarCode(FormulaEvaluator& ev) { return ShellGetVariable(OneName(ev)); }

// Asked also in skip mode: the host decides what the call may do.
std::string ConfigNameCode(FormulaEvaluator& ev) {
  NoArgs(ev);
  return FormulaTextHook(ConfigNameHookCode, "", "", "", 0, 0, 0);
}

Real6 StatNoCode(FormulaEvaluator& ev) {
  NoArgs(ev);
  return Real6FromLong(NetConnectionNumber());
}

Real6 FileDateCode(FormulaEvaluator& ev) { return Real6FromLong(FileDateDayNo(OneName(ev))); }
Real6 FileSizeCode(FormulaEvaluator& ev) { return Real6FromLong(FileSizeOf(OneName(ev))); }

bool ExistFileCode(FormulaEvaluator& ev) { return FileExists(OneName(ev)); }
bool ExistDirCode(FormulaEvaluator& ev) { return DirExists(OneName(ev)); }
bool FileInUseCode(FormulaEvaluator& ev) { return FileInUse(OneName(ev)); }
bool WriteRightCode(FormulaEvaluator& ev) { return CanWriteDir(OneName(ev)); }

bool GroupMemberCode(FormulaEvaluator& ev) {
  std::string group = OneName(ev);
  // Tested after the argument is read, so that the token behind it is current even without a
  // network.
  if (!NetPresent()) return false;
  return NetIsGroupMember(NetUserName(NetConnectionNumber()), group);
}

bool ShellCode(FormulaEvaluator& ev) {
  NoArgs(ev);
  return ShellPresent;
}

bool IsSelectionCode(FormulaEvaluator& ev) {
  NoArgs(ev);
  return FormulaYesNoHook(IsSelectionHookCode, "", "", "", 0, 0, 0);
}

void InstallFormulaHooks(const std::string* editedConfigName) {
  // Only the address is kept: the caller owns the text and must keep it alive while the hook can
  // be called. Null makes CONFIGNAME give ''.
  DesignerConfigName = editedConfigName;
  FormulaTextHook = DesignerTextHook;
  FormulaYesNoHook = DesignerYesNoHook;
}

}  // namespace fc

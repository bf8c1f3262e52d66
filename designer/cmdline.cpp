/*
 * Turns the last command-line parameter into the full path of a configuration and sets WorkDir to
 * that file's directory. ConfigFromCommandLine takes the parameter from LastDesignerParam, builds
 * the directory list once with SearchDirs and lets SearchFile walk it for one extension and then
 * the other. EnvEntryAsDosDir first brings the entries of FC and PATH into DOS form, because the
 * search joins directory and name the DOS way.
 */
#include "designer/cmdline.h"

#include <vector>

#include "designer/state.h"
#include "platform/drives.h"
#include "platform/process.h"
#include "support/dosenv.h"
#include "support/files.h"
#include "support/strings.h"

namespace fc {

namespace {

// Keeps empty parts: "A;;B" gives "A", "" and "B", and an empty string gives one empty part.
// SearchDirs drops the empty ones.
std::vector<std::string> Split(const std::string& s, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    size_t at = s.find(separator, from);
    parts.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

// The directories searched after the current one: FC's, then PATH's.
std::vector<std::string> SearchDirs() {
  std::vector<std::string> dirs;
  for (const std::string& e : Split(GetEnv("FC"), ';'))
    if (std::string d = EnvEntryAsDosDir(e); !d.empty()) dirs.push_back(d);
  for (const std::string& e : Split(GetEnv("PATH"), ':'))
    if (e.size() > 1 && e[0] == '/')  // PATH holds host directories only
      if (std::string d = EnvEntryAsDosDir(e); !d.empty()) dirs.push_back(d);
  return dirs;
}

// The first directory that holds name; a name with a drive or a directory
// is looked for only where it says.
std::string SearchFile(const std::string& name, const std::vector<std::string>& dirs) {
  if (name.find_first_of(":\\") != std::string::npos) return FileExists(name) ? name : "";
  if (FileExists(name)) return name;
  for (const std::string& d : dirs) {
    std::string candidate = CutTo(SetBackslash(d, true) + name, PathMax);
    if (FileExists(candidate)) return candidate;
  }
  return "";
}

}  // namespace

bool IsDesignerOption(const std::string& param) {
  return !param.empty() && param[0] == '/' && param.find('/', 1) == std::string::npos;
}

std::string LastDesignerParam() {
  size_t n = ParamCount();
  return n == 0 ? "" : ParamStr(n, IsDesignerOption);
}

std::string EnvEntryAsDosDir(const std::string& entry) {
  std::string e = Trim(entry);
  if (e.empty() || e[0] != '/') return UpperStr(e);
  std::string dos;
  return HostToDos(e, dos) ? CutTo(dos, PathMax) : "";
}

std::string FirstFcDir() {
  std::string fc = GetEnv("FC");
  // Without a ';' find returns npos and substr takes the whole value. A value that starts with ';'
  // gives "", where SearchDirs would go on to the next entry.
  return EnvEntryAsDosDir(fc.substr(0, fc.find(';')));
}

std::string ConfigFromCommandLine() {
  std::string p = LastDesignerParam();
  UpperStr(p);
  // Cleared before the first return, so a failed search cannot leave an earlier directory behind.
  WorkDir.clear();
  if (p.empty() || p[0] == '-' || p[0] == '/') return "";
  std::vector<std::string> dirs = SearchDirs();
  p = ChangeExt(p, "DEF");
  // The first extension goes through the whole list before the second is tried, so a DEF file in
  // the last PATH directory wins over a CFG file in the current one.
  std::string found = SearchFile(p, dirs);
  if (found.empty()) found = SearchFile(ChangeExt(p, ".CFG"), dirs);
  if (found.empty()) return "";
  found = ExpandPath(found);
  WorkDir = DirPart(found);
  return found;
}

void CheckEmsOption() {
  for (size_t i = 1; i <= ParamCount(); ++i)
    if (IsOverlayOption(ProgramArgs[i])) OverlaysInEms = true;
}

}  // namespace fc

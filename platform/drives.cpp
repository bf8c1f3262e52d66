#include "platform/drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/cp437.h"
#include "platform/doserror.h"
#include "platform/hostfiles.h"
#include "platform/hosttext.h"
#include "platform/notices.h"

namespace fc {

namespace {

char UpAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

std::string UpperAscii(std::string s) {
  for (char& c : s) c = UpAscii(c);
  return s;
}

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (DosFold(a[i]) != DosFold(b[i])) return false;
  return true;
}

// The fold table: a Latin-1 small letter whose capital (32 below it) the
// code page holds too folds to that capital; the rest of 80h..FFh stays.
struct FoldTable {
  unsigned char up[256];
  FoldTable() {
    for (int c = 0; c < 256; ++c) up[c] = static_cast<unsigned char>(UpAscii(char(c)));
    for (int c = 0x80; c < 256; ++c) {
      char32_t u = Cp437Unicode[c];
      if (u < 0xE0 || u > 0xFE || u == 0xF7) continue;  // F7 is the division sign
      int cap = Cp437FromUnicode(u - 0x20);
      if (cap >= 0x80) up[c] = static_cast<unsigned char>(cap);
    }
  }
};

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string RootOf(const DriveEntry& d) { return d.root.empty() ? "/" : d.root; }

// Lexical clean-up of an absolute host path: no ".", "..", or double "/".
std::string CleanHost(const std::string& path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string c = path.substr(i, j - i);
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!c.empty() && c != ".") {
      parts.push_back(c);
    }
    i = j + 1;
  }
  std::string out;
  for (auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

// Whether host path p lies in directory root (component-wise).
bool UnderRoot(const std::string& p, const std::string& root) {
  if (root == "/" || root.empty()) return true;
  return p == root || (p.size() > root.size() && p.compare(0, root.size(), root) == 0 &&
                       p[root.size()] == '/');
}

bool IsDir(const std::string& p) {
  struct stat st;
  return Host().stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether a host path, its links followed, stays inside root. A name that
// does not exist yet (or a link to nothing) is judged by its directory; a
// path that cannot be resolved at all is left to the call that uses it.
bool LinksStayInside(const std::string& host, const std::string& root) {
  char buf[PATH_MAX];
  std::string realRoot = Host().realpath(root.c_str(), buf) ? buf : root;
  if (Host().realpath(host.c_str(), buf)) return UnderRoot(buf, realRoot);
  if (errno != ENOENT) return true;
  std::string dir = host.substr(0, host.rfind('/'));
  if (!Host().realpath(dir.empty() ? "/" : dir.c_str(), buf)) return true;
  return UnderRoot(buf, realRoot);
}

// Finds DOS name (code page 437) in host directory dir whatever its case:
// the name as given, then in small letters, then the first host name (in
// byte order) that decodes to it, one that differs only in ASCII case
// before one that needs the accented pairs. "" when absent.
std::string FindNoCase(const std::string& dir, const std::string& name) {
  // The stand-in for undecodable host text names nothing.
  if (name.find(NoCp437Char) != std::string::npos) return "";
  const std::string asGiven = Cp437ToHostName(name);
  struct stat st;
  if (Host().lstat(Join(dir, asGiven).c_str(), &st) == 0) return asGiven;
  std::string lower = asGiven;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  if (Host().lstat(Join(dir, lower).c_str(), &st) == 0) return lower;
  DIR* d = Host().opendir(dir.c_str());
  if (!d) return "";
  std::string found, dos;
  bool foundAscii = false;
  // Code page 437 and UTF-8 agree on printable ASCII: a name of it is matched
  // only by host names of its length, and the others need no decoding.
  bool plain = std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  while (dirent* e = Host().readdir(d)) {
    if (plain && strlen(e->d_name) != name.size()) continue;
    if (!HostNameToCp437(e->d_name, dos) || !SameNoCase(dos, name)) continue;
    bool ascii = UpperAscii(dos) == UpperAscii(name);
    if (found.empty() || (ascii && !foundAscii) || (ascii == foundAscii && e->d_name < found)) {
      found = e->d_name;
      foundAscii = ascii;
    }
  }
  Host().closedir(d);
  return found;
}

// The DOS form of a path below a drive root: "\\" separators, ASCII
// letters upper case.
std::string DosRelative(std::string rel) {
  if (!rel.empty() && rel[0] == '/') rel.erase(0, 1);
  for (char& c : rel)
    if (c == '/') c = '\\';
  return UpperAscii(rel);
}

// Calls fn for each entry of a ";"-separated setting (or of another separator).
template <class Fn>
void ForEachEntry(const std::string& spec, Fn fn, char separator = ';') {
  size_t i = 0;
  while (i < spec.size()) {
    size_t j = spec.find(separator, i);
    if (j == std::string::npos) j = spec.size();
    fn(spec.substr(i, j - i));
    i = j + 1;
  }
}

int DriveIndexOf(char c) {
  c = UpAscii(c);
  return (c >= 'A' && c <= 'Z') ? c - 'A' : -1;
}

void Ready() {
  if (!Drives.ready) InitDrives();
}

void DrivesNotice(const std::string& entry, const std::string& instead) {
  SettingNotice("FC_DRIVES", entry, "zoals F=/srv/fc,remote", instead);
}

// The marks of a drive entry, separated by commas; false when one is unknown.
bool TakeMarks(const std::string& marks, DriveEntry& d) {
  bool known = true;
  ForEachEntry(
      marks,
      [&](const std::string& mark) {
        if (mark == "remote") d.remote = true;
        else if (mark == "private") d.markedPrivate = true;
        else known = false;
      },
      ',');
  return known;
}

}  // namespace

void InitDrives(const std::string& spec, const std::string& hostCwd) {
  Drives = DriveState{};
  Drives.ready = true;
  Drives.drives[2].mapped = true;
  ForEachEntry(spec, [](const std::string& entry) {
    if (entry.empty()) return;
    if (entry.size() < 3 || entry[1] != '=' || DriveIndexOf(entry[0]) < 0)
      return DrivesNotice(entry, "dit deel niet");
    std::string path = entry.substr(2), marks;
    size_t comma = path.find(',');
    if (comma != std::string::npos) {
      marks = path.substr(comma + 1);
      path.resize(comma);
    }
    if (path.empty() || path[0] != '/')
      return DrivesNotice(entry, std::string("geen schijf ") + UpAscii(entry[0]) + ":");
    DriveEntry& d = Drives.drives[DriveIndexOf(entry[0])];
    d.mapped = true;
    if (!TakeMarks(marks, d)) DrivesNotice(entry, "de schijf zonder het onbekende merkteken");
    d.root = CleanHost(path);
    if (d.root == "/") d.root.clear();
  });
  std::string cwd = CleanHost(hostCwd.empty() ? "/" : hostCwd);
  size_t best = 0;
  int bestDrive = -1;
  for (int k = 0; k < 26; ++k) {
    DriveEntry& d = Drives.drives[k];
    if (!d.mapped) continue;
    d.cwd = RootOf(d);
    if (UnderRoot(cwd, RootOf(d)) && (bestDrive < 0 || d.root.size() > best)) {
      best = d.root.size();
      bestDrive = k;
    }
  }
  if (bestDrive >= 0) {
    Drives.current = bestDrive;
    Drives.drives[bestDrive].cwd = cwd;
  }
}

void InitDrives() {
  const char* spec = getenv("FC_DRIVES");
  char buf[4096];
  const char* cwd = getcwd(buf, sizeof buf);
  InitDrives(spec ? spec : "", cwd ? cwd : "/");
}

int CurrentDrive() {
  Ready();
  return Drives.current;
}

bool DriveMapped(int drive) {
  Ready();
  return drive >= 0 && drive < 26 && Drives.drives[drive].mapped;
}

uint8_t SetCurrentDrive(int drive) {
  if (!DriveMapped(drive)) return dosInvalidDrive;
  Drives.current = drive;
  return 0;
}

bool DriveNumberIsRemote(int drive) {
  if (!DriveMapped(drive)) return false;
  const DriveEntry& d = Drives.drives[drive];
  if (d.remote) return true;
  struct statfs fs;
  if (Host().statfs(RootOf(d).c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:       // NFS
    case 0x517B:       // SMB
    case 0xFF534D42:   // CIFS
    case 0xFE534D42:   // SMB2
    case 0x564C:       // NCP
    case 0x73757245:   // CODA
    case 0x5346414F:   // AFS
    case 0x01021997:   // 9P
    case 0x00C36400:   // Ceph
      return true;
    default:
      return false;
  }
}

bool DriveNumberIsShared(int drive) {
  return !DriveMapped(drive) || !Drives.drives[drive].markedPrivate;
}

bool DosPathIsShared(const std::string& dosPath) {
  int drive = dosPath.size() >= 2 && dosPath[1] == ':' ? DriveIndexOf(dosPath[0]) : CurrentDrive();
  return DriveNumberIsShared(drive);
}

uint8_t DosGetCurDir(int drive, std::string& dir) {
  Ready();
  int d = drive == 0 ? Drives.current : drive - 1;
  if (!DriveMapped(d)) return dosInvalidDrive;
  const DriveEntry& e = Drives.drives[d];
  // A directory whose host name does not decode shows NoCp437Char, which
  // no DOS path can name.
  dir = std::string(1, char('A' + d)) + ":\\" +
        DosRelative(Utf8ToCp437(e.cwd.substr(e.root.size())));
  return 0;
}

char DosFold(char c) {
  static const FoldTable table;
  return static_cast<char>(table.up[static_cast<unsigned char>(c)]);
}

bool ValidDosName(const std::string& name) {
  static const char* extra = "!#$%&'()-@^_`{}~";
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && ext.empty()) return false;
  for (const std::string* part : {&base, &ext})
    for (char c : *part) {
      unsigned char u = static_cast<unsigned char>(c);
      if (u >= 0x80 ? c == NoCp437Char : !isalnum(u) && !strchr(extra, c)) return false;
    }
  return true;
}

std::string DeviceHostPath(const std::string& dosPath) {
  size_t cut = dosPath.find_last_of("\\/:");
  std::string name = UpperAscii(cut == std::string::npos ? dosPath : dosPath.substr(cut + 1));
  name = name.substr(0, name.find('.'));
  if (name.empty()) return "";
  if (name == "NUL") return "/dev/null";
  if (name == "CON") return "/dev/tty";
  const char* spec = getenv("FC_DEVICES");  // "LPT1=/path;COM1=/path"
  if (!spec) return "";
  std::string found;
  ForEachEntry(spec, [&](const std::string& entry) {
    size_t eq = entry.find('=');
    if (found.empty() && eq != std::string::npos && UpperAscii(entry.substr(0, eq)) == name)
      found = entry.substr(eq + 1);
  });
  return found;
}

uint8_t DosToHost(const std::string& dosPath, std::string& host, int* drive) {
  Ready();
  if (dosPath.size() > size_t(maxDosPath)) return dosPathTooLong;
  int d = Drives.current;
  std::string rest = dosPath;
  if (rest.size() >= 2 && rest[1] == ':') {
    d = DriveIndexOf(rest[0]);
    rest.erase(0, 2);
  }
  if (!DriveMapped(d)) return dosInvalidDrive;
  if (drive) *drive = d;
  const DriveEntry& e = Drives.drives[d];
  const std::string root = RootOf(e);
  std::string base = e.cwd;
  if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) base = root;
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= rest.size()) {
    size_t j = rest.find_first_of("\\/", i);
    if (j == std::string::npos) j = rest.size();
    if (j > i) parts.push_back(rest.substr(i, j - i));
    i = j + 1;
  }
  for (size_t k = 0; k < parts.size(); ++k) {
    const std::string& c = parts[k];
    bool last = k + 1 == parts.size();
    if (c == ".") continue;
    if (c == "..") {
      if (base != root) base = CleanHost(base + "/..");
      if (!UnderRoot(base, root)) base = root;
      continue;
    }
    if (c.find(':') != std::string::npos) return dosInvalidName;
    std::string found = FindNoCase(base, c);
    if (!found.empty()) {
      base = Join(base, found);
    } else if (!ValidDosName(c)) {
      return dosInvalidName;  // not "not found": no such name can be made either
    } else if (last) {
      base = Join(base, Cp437ToHostName(UpperAscii(c)));
    } else {
      return dosPathNotFound;
    }
  }
  // C: is the host root, where links may lead anywhere; any other drive is
  // a directory that others may write into, so its links must stay inside.
  if (d != 2 && root != "/" && !LinksStayInside(base, root)) return dosAccessDenied;
  host = base;
  return 0;
}

uint8_t DosSplitPattern(const std::string& dosPath, std::string& hostDir, std::string& pattern,
                        int* drive) {
  if (dosPath.size() > size_t(maxDosPath)) return dosPathTooLong;
  size_t cut = dosPath.find_last_of("\\/:");
  std::string dir = cut == std::string::npos ? "" : dosPath.substr(0, cut + 1);
  pattern = cut == std::string::npos ? dosPath : dosPath.substr(cut + 1);
  if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/') && dir[dir.size() - 2] != ':')
    dir.pop_back();
  if (dir.empty()) dir = ".";
  else if (dir.size() == 2 && dir[1] == ':') dir += ".";
  uint8_t rc = DosToHost(dir, hostDir, drive);
  if (rc) return rc == dosFileNotFound ? dosPathNotFound : rc;
  return IsDir(hostDir) ? 0 : dosPathNotFound;
}

uint8_t DosChDir(const std::string& dosPath) {
  std::string host;
  int d = 0;
  uint8_t rc = DosToHost(dosPath, host, &d);
  if (rc) return rc == dosFileNotFound ? dosPathNotFound : rc;
  if (!IsDir(host)) return dosPathNotFound;
  Drives.drives[d].cwd = host;
  return 0;
}

bool HostToDos(const std::string& hostIn, std::string& dosPath) {
  Ready();
  std::string host = hostIn;
  if (host.empty() || host[0] != '/') {
    char buf[4096];
    if (!getcwd(buf, sizeof buf)) return false;
    host = std::string(buf) + "/" + host;
  }
  host = CleanHost(host);
  int best = -1;
  for (int k = 0; k < 26; ++k) {
    const DriveEntry& d = Drives.drives[k];
    if (d.mapped && UnderRoot(host, RootOf(d)) &&
        (best < 0 || d.root.size() > Drives.drives[best].root.size()))
      best = k;
  }
  if (best < 0) return false;
  std::string rel = host.substr(Drives.drives[best].root.size()), dos;
  if (!HostNameToCp437(rel, dos)) return false;
  dosPath = std::string(1, char('A' + best)) + ":\\" + DosRelative(dos);
  return true;
}

}  // namespace fc

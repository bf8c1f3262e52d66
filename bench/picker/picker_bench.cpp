// The file picker on a directory of many files (20,000 by default), on the
// in-memory screen: reading the directory list beside a plain host listing
// of the same directory (readdir, stat, sort; alternating runs, the ratio
// printed), the dialog up to its list drawn, and steps through the list by
// Down through the whole list, PgDn and PgUp in turn, and typed letters
// each followed by Home.
//   picker_bench [files]
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "storage/index.h"
#include "storage/lookup.h"
#include "storage/picker.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/listinput.h"
#include "support/messages.h"
#include "support/screen.h"

namespace {

using namespace fc;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string TempDirectory() {
  std::string templ = fs::temp_directory_path().string() + "/fcpicker.XXXXXX";
  if (!mkdtemp(templ.data())) std::exit(1);
  return templ;
}

// Random 8.3 names with a few extensions.
void MakeFiles(const std::string& dir, int n) {
  std::mt19937 rng(1);
  const char* ext[] = {".TXT", ".DEF", ".DBF", ".DOC"};
  for (int i = 0; i < n; ++i) {
    std::string name;
    for (int k = 0; k < 8; ++k) name += char('A' + rng() % 26);
    name += ext[rng() % 4];
    std::ofstream(dir + "/" + name) << i;
  }
}

size_t HostListing(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  while (dirent* e = readdir(d)) {
    struct stat st;
    if (stat((dir + "/" + e->d_name).c_str(), &st) == 0) names.push_back(e->d_name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names.size();
}

size_t ListCount() {
  size_t n = 0;
  IdxClearKey(DirList.index);
  for (IdxNextKey(DirList.index); IdxOk; IdxNextKey(DirList.index)) ++n;
  return n;
}

void CompareReading(const std::string& host) {
  double ours = 1e9, theirs = 1e9;
  size_t entries = 0, names = 0;
  for (int round = 0; round < 5; ++round) {
    auto t = Clock::now();
    ReadDirectoryMasks("D:\\", "*.*");
    ours = std::min(ours, Seconds(t));
    entries = ListCount();
    FreeDirList();
    t = Clock::now();
    names = HostListing(host);
    theirs = std::min(theirs, Seconds(t));
  }
  std::printf("read the list       %7.1f ms (%zu entries)   host listing %7.1f ms (%zu names)   ratio %.2f\n",
              ours * 1e3, entries, theirs * 1e3, names, ours / theirs);
}

// Keys the user types once the dialog waits for them (a poll while the
// list is read would take them as a break).
void Type(Key k, int times = 1) {
  for (int i = 0; i < times; ++i) AddKeyAfterPolls(k, INT_MAX);
}

// The dialog: Enter in the name field, then the keys in the list, then Esc.
double Dialog(const std::vector<Key>& keys) {
  UseKeyScript();
  Type(KeyEnter);
  for (const Key& k : keys) Type(k);
  Type(KeyEsc);
  std::string result;
  auto t = Clock::now();
  PickFile(result, "D:\\", "*.*", "Kies een bestand", 0);
  return Seconds(t);
}

void Steps(const char* what, const std::vector<Key>& keys, double base) {
  double best = 1e9;
  for (int round = 0; round < 3; ++round) best = std::min(best, Dialog(keys));
  std::printf("%-19s %7.3f ms a key (%zu keys)\n", what, (best - base) / double(keys.size()) * 1e3, keys.size());
}

// n times the pair of keys a and b; b 0: a random letter and then a.
std::vector<Key> Pairs(Key a, Key b, int n) {
  std::vector<Key> keys;
  std::mt19937 rng(2);
  for (int i = 0; i < n; ++i) {
    keys.push_back(b.ch == 0 && b.scan == 0 ? CharKey(uint8_t('A' + rng() % 26)) : b);
    keys.push_back(a);
  }
  return keys;
}

}  // namespace

int main(int argc, char** argv) {
  int files = argc > 1 ? std::atoi(argv[1]) : 20000;
  std::string dir = TempDirectory(), tmp = TempDirectory();
  MakeFiles(dir, files);
  setenv("TMP", tmp.c_str(), 1);
  UseTestScreen(25, false);
  ResetScreenUnit();
  UseVirtualClock({2026, 1, 5, 1}, {8, 0, 0, 0});
  InitDrives("D=" + dir, dir);
  InitMessages();
  MessagesToStderr = false;
  KeyUnitInit();
  LineEditUnitInit();
  ListUnitInit();
  IdxUnitInit();
  LookupListUnitInit();
  PickerUnitInit();

  CompareReading(dir);
  double base = 1e9;
  for (int round = 0; round < 3; ++round) base = std::min(base, Dialog({}));
  std::printf("read and drawn      %7.1f ms (the dialog up to its list, and Esc)\n", base * 1e3);
  Steps("Down", std::vector<Key>(size_t(files), KeyDown), base);
  Steps("PgDn and PgUp", Pairs(KeyPgDn, KeyPgUp, files / 2), base);
  Steps("letter and Home", Pairs(KeyHome, Key{}, files / 2), base);
  ToneLog().clear();
  fs::remove_all(dir);
  fs::remove_all(tmp);
  return 0;
}

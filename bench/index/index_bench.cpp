// Keys per second for AddKey, IdxFindKey and a full IdxNextKey walk over
// random 30-character keys, single-user, once with the classic 15 cache slots
// and once with the default cache size (or the size given); then AddKey in
// multi-user mode, where every key is a change of its own under the header
// lock. The file of the single-user run is left as BENCH.IX1 in the
// directory for the key listing benchmark.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "storage/idxcache.h"
#include "storage/index.h"
#include "support/keys.h"
#include "support/messages.h"

namespace {

using namespace fc;
using Clock = std::chrono::steady_clock;

double Rate(size_t n, Clock::time_point since) {
  double s = std::chrono::duration<double>(Clock::now() - since).count();
  return s > 0 ? static_cast<double>(n) / s : 0;
}

void Run(int slots, const std::vector<std::string>& keys, const std::string& name) {
  IdxCacheSlots = slots;
  IdxUnitInit();
  IdxFile f;
  if (!IdxCreate(f, name, 30, false)) {
    std::fprintf(stderr, "cannot create %s\n", name.c_str());
    std::exit(1);
  }
  auto t = Clock::now();
  for (size_t i = 0; i < keys.size(); ++i) {
    IdxKey = keys[i];
    IdxDataRef = static_cast<int32_t>(i + 1);
    AddKey(f);
  }
  double add = Rate(keys.size(), t);
  size_t found = 0;
  auto findAll = [&] {
    auto since = Clock::now();
    for (size_t i = 0; i < keys.size(); ++i) {
      IdxKey = keys[(i * 7919) % keys.size()];
      IdxFindKey(f);
      found += IdxOk;
    }
    return Rate(keys.size(), since);
  };
  double findWarm = findAll();  // the pages the adds left in the cache
  IdxClose(f);
  IdxOpen(f, name, 30, false);
  double findCold = findAll();  // every page read from the file once
  size_t walked = 0;
  t = Clock::now();
  IdxClearKey(f);
  for (IdxNextKey(f); IdxOk; IdxNextKey(f)) ++walked;
  double walk = Rate(walked, t);
  IdxClose(f);
  std::printf("%6d slots: AddKey %9.0f/s  IdxFindKey %9.0f/s (after reopening %9.0f/s)  "
              "IdxNextKey %9.0f/s  (%zu found, %zu walked)\n",
              slots, add, findWarm, findCold, walk, found, walked);
}

// Multi-user AddKey: the first half of the keys builds the file, the second
// half is added one change at a time, as a station adds cards.
void RunShared(const std::vector<std::string>& keys, size_t n, const std::string& name) {
  IdxCacheSlots = IdxDefaultCacheSlots;
  IdxUnitInit();
  IdxFile f;
  if (!IdxCreate(f, name, 30, false)) std::exit(1);
  for (size_t i = 0; i < n; ++i) {
    IdxKey = keys[i];
    IdxDataRef = static_cast<int32_t>(i + 1);
    AddKey(f);
  }
  IdxClose(f);
  IdxShared = true;
  if (!IdxOpen(f, name, 30, false)) std::exit(1);
  auto t = Clock::now();
  for (size_t i = n; i < 2 * n; ++i) {
    IdxKey = keys[i];
    IdxDataRef = static_cast<int32_t>(i + 1);
    AddKey(f);
  }
  double add = Rate(n, t);
  IdxClose(f);
  IdxShared = false;
  std::printf("multi-user: AddKey %9.0f/s  (%zu keys into a file of %zu)\n", add, n, n);
}

}  // namespace

int main(int argc, char** argv) {
  size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  std::string dir = argc > 2 ? argv[2] : ".";
  if (char* real = realpath(dir.c_str(), nullptr)) {  // the drive table takes host roots only
    dir = real;
    free(real);
  }
  int slots = argc > 3 ? std::atoi(argv[3]) : IdxDefaultCacheSlots;
  InitDrives("B=" + dir, dir);
  InitMessages();
  KeyUnitInit();
  UseKeyScript();
  EndKeyInput();
  std::mt19937_64 rng(42);
  std::vector<std::string> keys(n);
  for (auto& k : keys) {
    k.resize(30);
    for (auto& c : k) c = static_cast<char>('A' + rng() % 26);
  }
  if (slots != IdxClassicCacheSlots && argc <= 4) Run(IdxClassicCacheSlots, keys, "B:\\BENCH15.IX1");
  Run(slots, keys, "B:\\BENCH.IX1");
  RunShared(keys, std::min<size_t>(n / 2, 50000), "B:\\SHARED.IX1");
  return 0;
}

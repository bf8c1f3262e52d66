// Keys per second of IdxBuild over random 30-character keys from a key
// procedure, with the default cache (the inserts replayed in memory) and,
// unless a third argument says otherwise, with the classic 15 slots (key by
// key through the cache); the two files must be byte for byte the same.
//   bench/index/build_bench [keys] [directory] [classic: 0 or 1]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/keyboard.h"
#include "storage/idxcache.h"
#include "storage/index.h"
#include "support/keys.h"
#include "support/messages.h"
#include "support/screen.h"

namespace {

using namespace fc;
using Clock = std::chrono::steady_clock;

std::vector<std::string> Keys;

void KeyProc() {
  auto n = static_cast<size_t>(IdxDataRef);
  if (n > Keys.size()) {
    IdxKey.clear();
    return;
  }
  IdxKey = Keys[n - 1];
  IdxInclude = true;
}

double Build(int slots, const std::string& name) {
  IdxCacheSlots = slots;
  IdxUnitInit();
  IdxSetKeyProc(KeyProc);
  auto t = Clock::now();
  IdxFile f;
  if (!IdxBuild(f, name, 30, true)) {
    std::fprintf(stderr, "build of %s failed\n", name.c_str());
    std::exit(1);
  }
  IdxClose(f);
  return std::chrono::duration<double>(Clock::now() - t).count();
}

std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

int main(int argc, char** argv) {
  size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  std::string dir = argc > 2 ? argv[2] : ".";
  bool classic = argc > 3 ? std::atoi(argv[3]) != 0 : true;
  InitDrives("B=" + dir, dir);
  InitMessages();
  InitScreen();
  KeyUnitInit();
  UseKeyScript();
  EndKeyInput();
  std::mt19937_64 rng(42);
  Keys.resize(n);
  for (auto& k : Keys) {
    k.resize(30);
    for (auto& c : k) c = static_cast<char>('A' + rng() % 26);
  }
  double fast = Build(IdxDefaultCacheSlots, "B:\\BUILD.IX1");
  std::printf("IdxBuild, default cache: %9.0f keys/s (%.3f s)\n", double(n) / fast, fast);
  if (!classic) return 0;
  double slow = Build(IdxClassicCacheSlots, "B:\\BUILD15.IX1");
  std::printf("IdxBuild, 15 slots:      %9.0f keys/s (%.3f s)\n", double(n) / slow, slow);
  bool same = Bytes(dir + "/BUILD.IX1") == Bytes(dir + "/BUILD15.IX1");
  std::printf("files %s\n", same ? "identical" : "DIFFER");
  return same ? 0 : 1;
}

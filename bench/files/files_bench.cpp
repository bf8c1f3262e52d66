// Block reads and writes of 512-byte records at random positions through the
// file layer, beside bare pread/pwrite on the same file, in alternating
// rounds; the file layer also with the handle's own lock over the file, as a
// program in multi-user mode holds it while it changes a table.
//   files_bench [directory] [records] [operations] [rounds]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "support/files.h"

namespace {

constexpr int recSize = 512;

// Records a second of one pass of fn over the positions.
double Rate(const std::vector<int>& pos, const std::function<void(int)>& fn) {
  auto t = std::chrono::steady_clock::now();
  for (int p : pos) fn(p);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  return pos.size() / secs;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  int records = argc > 2 ? std::atoi(argv[2]) : 20000;
  int ops = argc > 3 ? std::atoi(argv[3]) : 200000;
  int rounds = argc > 4 ? std::atoi(argv[4]) : 5;
  fc::InitDrives();
  std::string host = dir + "/BENCH.DAT", dos;
  if (!fc::HostToDos(host, dos)) {
    std::fprintf(stderr, "no drive holds %s\n", host.c_str());
    return 1;
  }
  fc::FileRecord f;
  if (!fc::CreateFile(f, dos, recSize)) return 1;
  std::vector<char> buf(recSize, 'x');
  for (int i = 0; i < records; ++i) fc::WriteBlock(f, i, 1, buf.data());
  std::mt19937 gen(42);
  std::vector<int> pos(ops);
  for (int& p : pos) p = int(gen() % unsigned(records));
  int fd = open(host.c_str(), O_RDWR);

  struct Row {
    const char* name;
    std::function<void(int)> layer, bare;
    bool locked;
    std::vector<double> layerRates, bareRates;
  } rows[] = {
      {"ReadBlock", [&](int p) { fc::ReadBlock(f, p, 1, buf.data()); },
       [&](int p) { (void)!pread(fd, buf.data(), recSize, off_t(p) * recSize); }, false, {}, {}},
      {"WriteBlock", [&](int p) { fc::WriteBlock(f, p, 1, buf.data()); },
       [&](int p) { (void)!pwrite(fd, buf.data(), recSize, off_t(p) * recSize); }, false, {}, {}},
      {"ReadBlock, own lock", [&](int p) { fc::ReadBlock(f, p, 1, buf.data()); },
       [&](int p) { (void)!pread(fd, buf.data(), recSize, off_t(p) * recSize); }, true, {}, {}},
      {"WriteBlock, own lock", [&](int p) { fc::WriteBlock(f, p, 1, buf.data()); },
       [&](int p) { (void)!pwrite(fd, buf.data(), recSize, off_t(p) * recSize); }, true, {}, {}},
  };
  for (int r = 0; r < rounds; ++r)
    for (Row& row : rows) {
      if (row.locked) fc::LockRegion(f, 0, records * recSize);
      row.layerRates.push_back(Rate(pos, row.layer));
      if (row.locked) fc::UnlockRegion(f, 0, records * recSize);
      row.bareRates.push_back(Rate(pos, row.bare));
    }
  std::printf("%-22s %14s %14s %7s   (median of %d rounds of %d)\n", "", "layer rec/s",
              "bare rec/s", "ratio", rounds, ops);
  for (const Row& row : rows) {
    double layer = Median(row.layerRates), bare = Median(row.bareRates);
    std::printf("%-22s %14.0f %14.0f %7.2f\n", row.name, layer, bare, layer / bare);
  }
  fc::CloseFile(f);
  close(fd);
  unlink(host.c_str());
  return 0;
}

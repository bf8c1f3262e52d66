// Block reads and writes of 512-byte records at random positions through the
// file layer, beside bare pread/pwrite on the same file, in alternating
// rounds; the file layer also with the handle's own lock over the file, as a
// program in multi-user mode holds it while it changes a table. Then
// FileExists of one name, present and missing, in a directory of many files.
//   files_bench [directory] [records] [operations] [rounds] [files]
#include <fcntl.h>
#include <sys/stat.h>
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

// FileExists calls a second in a directory of `files` files.
int ExistsBench(const std::string& hostDir, int files, int rounds) {
  mkdir(hostDir.c_str(), 0777);
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/F%07d.DAT", i);
    close(open((hostDir + name).c_str(), O_CREAT | O_WRONLY, 0644));
  }
  std::string dos;
  if (!fc::HostToDos(hostDir, dos)) return 1;
  std::vector<int> calls(2000);
  const char* names[] = {"\\F0000042.DAT", "\\MISSING.DAT"};
  std::vector<double> rates[2];
  for (int r = 0; r < rounds; ++r)
    for (int k = 0; k < 2; ++k)
      rates[k].push_back(Rate(calls, [&](int) { fc::FileExists(dos + names[k]); }));
  std::printf("FileExists in %d files: present %.0f calls/s, missing %.0f calls/s\n", files,
              Median(rates[0]), Median(rates[1]));
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/F%07d.DAT", i);
    unlink((hostDir + name).c_str());
  }
  rmdir(hostDir.c_str());
  return 0;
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
  int files = argc > 5 ? std::atoi(argv[5]) : 10000;
  return ExistsBench(dir + "/BENCHDIR", files, rounds);
}

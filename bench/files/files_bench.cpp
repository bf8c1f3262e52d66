// Block reads and writes of 512-byte records at random positions through the
// file layer, beside bare pread/pwrite on the same file.
//   files_bench [directory] [records] [operations]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "support/files.h"

namespace {

constexpr int recSize = 512;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Report(const char* what, int ops, double secs) {
  std::printf("%-28s %10.0f records/s  (%d in %.3f s)\n", what, ops / secs, ops, secs);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  int records = argc > 2 ? std::atoi(argv[2]) : 20000;
  int ops = argc > 3 ? std::atoi(argv[3]) : 200000;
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

  auto t = std::chrono::steady_clock::now();
  for (int p : pos) fc::ReadBlock(f, p, 1, buf.data());
  Report("ReadBlock", ops, Seconds(t));
  t = std::chrono::steady_clock::now();
  for (int p : pos) fc::WriteBlock(f, p, 1, buf.data());
  Report("WriteBlock", ops, Seconds(t));
  fc::CloseFile(f);

  int fd = open(host.c_str(), O_RDWR);
  t = std::chrono::steady_clock::now();
  for (int p : pos)
    if (pread(fd, buf.data(), recSize, off_t(p) * recSize) != recSize) return 1;
  Report("pread", ops, Seconds(t));
  t = std::chrono::steady_clock::now();
  for (int p : pos)
    if (pwrite(fd, buf.data(), recSize, off_t(p) * recSize) != recSize) return 1;
  Report("pwrite", ops, Seconds(t));
  close(fd);
  unlink(host.c_str());
  return 0;
}

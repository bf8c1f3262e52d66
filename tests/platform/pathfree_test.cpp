// Free space of the file system that holds a DOS path's directory, checked
// against what Python's os.statvfs reports for the same host directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/doserror.h"
#include "platform/dosfiles.h"
#include "platform/drives.h"
#include "platform/hostfiles.h"
#include "tests/common/tempdir.h"

namespace fc {
namespace {

struct HostFree {
  uint64_t freeBytes = 0, total = 0;
};

HostFree PythonStatvfs(const std::string& dir) {
  std::string cmd = "python3 -c 'import os,sys; s=os.statvfs(sys.argv[1]); "
                    "print(s.f_bavail*s.f_frsize, s.f_blocks*s.f_frsize)' '" + dir + "'";
  HostFree r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  unsigned long long f = 0, t = 0;
  if (fscanf(p, "%llu %llu", &f, &t) == 2) r = {f, t};
  pclose(p);
  return r;
}

struct PathFreeTest : ::testing::Test {
  test::TempDir tmp;
  void TearDown() override {
    UseHostFileCalls(RealFileCalls);
  }
};

// Free space moves while others work on the machine: the totals must agree
// exactly (they tell the file systems apart), the free bytes within a margin.
void ExpectLike(const std::string& dosPath, const std::string& hostDir) {
  uint64_t freeBytes = 0, total = 0;
  ASSERT_EQ(DosPathFree(dosPath, freeBytes, total), 0) << dosPath;
  HostFree want = PythonStatvfs(hostDir);
  ASSERT_GT(want.total, 0u) << hostDir;
  EXPECT_EQ(total, want.total) << dosPath;
  uint64_t margin = 1ull << 30;  // other tests write meanwhile
  EXPECT_LE(freeBytes, want.freeBytes + margin) << dosPath;
  EXPECT_GE(freeBytes + margin, want.freeBytes) << dosPath;
}

TEST_F(PathFreeTest, TheFileSystemOfThePathsDirectoryCounts) {
  std::filesystem::create_directory(tmp.File("sub"));
  InitDrives("C=/;D=" + tmp.path, tmp.path);
  ExpectLike("D:\\APP.DBF", tmp.path);  // the file need not exist
  ExpectLike("D:\\SUB\\APP.DBF", tmp.path + "/sub");
  if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
  // C: is the host root, yet the path below it lies on another file system.
  ExpectLike("C:\\DEV\\SHM\\APP.DBF", "/dev/shm");
  uint64_t rootFree = 0, rootTotal = 0, shmFree = 0, shmTotal = 0;
  ASSERT_EQ(DosDiskFree(3, rootFree, rootTotal), 0);
  ASSERT_EQ(DosPathFree("C:\\DEV\\SHM\\APP.DBF", shmFree, shmTotal), 0);
  if (PythonStatvfs("/").total != PythonStatvfs("/dev/shm").total) {
    EXPECT_NE(rootTotal, shmTotal);
  }
}

TEST_F(PathFreeTest, AMissingDirectoryOrDriveIsReported) {
  InitDrives("D=" + tmp.path, tmp.path);
  uint64_t freeBytes = 7, total = 7;
  EXPECT_NE(DosPathFree("D:\\NERGENS\\APP.DBF", freeBytes, total), 0);
  EXPECT_EQ(DosPathFree("Q:\\APP.DBF", freeBytes, total), dosInvalidDrive);
}

}  // namespace
}  // namespace fc

// Reads one import file through the import source as the import run does:
// for every record each field's value (and text), then the next record.
//   import_bench MODE SEPARATOR FILE      (MODE 1 merge, 3 delimited)
// Prints the records read and the seconds it took, from the open on.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "loader/impdispatch.h"
#include "platform/drives.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "support/messages.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: import_bench MODE SEPARATOR FILE\n");
    return 1;
  }
  std::string path = argv[3];
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  if (char* real = realpath(dir.c_str(), nullptr)) {  // the drive table takes host roots only
    dir = real;
    free(real);
  }
  fc::InitMessages();
  fc::MessagesToStderr = false;
  fc::InitDrives("D=" + dir, dir);
  fc::DbfUnitInit();
  fc::IdxUnitInit();
  fc::ImpAllocTextBuffer();
  fc::ImportMode = static_cast<uint8_t>(std::atoi(argv[1]));
  fc::ImpSeparator = argv[2][0];
  fc::ImportFileName = "D:\\" + path.substr(slash + 1);

  auto start = std::chrono::steady_clock::now();
  if (!fc::ImpOpenSource()) return 1;
  long records = 0;
  size_t bytes = 0;  // so that no read can be left out
  int fields = fc::ImportSource.fieldCount;
  for (; !fc::ImpAtEnd(); fc::ImpNextRecord(), ++records)
    for (int n = 1; n <= fields; ++n) bytes += fc::ImpGetField(fc::ImpRecordNo, n, false).size() + fc::ImpTextLength;
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fc::ImpCloseSource();
  std::printf("%ld %.4f %zu\n", records, s, bytes);
  return 0;
}

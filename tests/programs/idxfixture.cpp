// Writes an index file from a list of keys, one a line (code page 437 bytes);
// the n-th line gets data reference n. Used to make the index fixtures and by
// the end-to-end runs of the key listing program.
//   idxfixture <host file> <key length> <duplicates 0|1> <key list file>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/drives.h"
#include "storage/index.h"
#include "support/messages.h"
#include "support/screen.h"

int main(int argc, char** argv) {
  using namespace fc;
  if (argc != 5) {
    std::fprintf(stderr, "usage: idxfixture <file> <key length> <duplicates 0|1> <keys>\n");
    return 2;
  }
  InitDrives();
  InitMessages();
  InitScreen();
  IdxUnitInit();
  std::string dos;
  if (!HostToDos(argv[1], dos)) dos = argv[1];
  IdxFile f;
  if (!IdxCreate(f, dos, std::stoi(argv[2]), argv[3][0] == '1')) return 1;
  std::ifstream keys(argv[4], std::ios::binary);
  std::string line;
  int32_t ref = 0;
  while (std::getline(keys, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    IdxKey = line;
    IdxDataRef = ++ref;
    AddKey(f);
  }
  IdxClose(f);
  return 0;
}

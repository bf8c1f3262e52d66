// Writes an index file from a list of keys, one a line (code page 437 bytes);
// the n-th line gets data reference n. Used to make the index fixtures and by
// the end-to-end runs of the key listing program.
//   idxfixture <host file> <key length> <duplicates 0|1> <key list file>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/drives.h"
#include "platform/process.h"
#include "storage/index.h"
#include "storage/startup.h"

namespace {

using namespace fc;

std::vector<std::string> a;  // the arguments as given (host names)

void MakeIndex() {
  if (a.size() != 5) {
    std::fprintf(stderr, "usage: idxfixture <file> <key length> <duplicates 0|1> <keys>\n");
    Halt(2);
  }
  UseLineScreen();  // a tool: it draws nothing, on a terminal neither
  StorageStartup();
  std::string dos;
  if (!HostToDos(a[1], dos)) dos = a[1];
  IdxFile f;
  if (!IdxCreate(f, dos, std::stoi(a[2]), a[3][0] == '1')) Halt(1);
  std::ifstream keys(a[4], std::ios::binary);
  std::string line;
  int32_t ref = 0;
  while (std::getline(keys, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    IdxKey = line;
    IdxDataRef = ++ref;
    AddKey(f);
  }
  IdxClose(f);
}

}  // namespace

int main(int argc, char** argv) {
  a.assign(argv, argv + argc);
  return fc::RunProgram(argc, argv, MakeIndex);
}

// Shows the file named on the command line in the file viewer, as the file
// picker does on F10, with the optional second parameter as the proposed
// search text. Esc, F1, F7 or Enter ends it; the last search text is then
// written to standard output. Without a terminal the keys come from standard
// input and the last screen follows.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/files.h"
#include "support/startup.h"
#include "support/viewer.h"
#include "tests/programs/startup.h"

int main(int argc, char** argv) {
  return fc::RunProgram(argc, argv, [] {
    using namespace fc;
    SupportStartup();
    std::string name = ParamStr(1, nullptr);
    std::string search = ParamCount() > 1 ? ProgramArgs[2] : "";
    if (name.empty() || !FileExists(name)) {
      test::FinishTestProgram();
      std::fprintf(stderr, "Bestand niet gevonden: %s\n", name.c_str());
      Halt(1);
    }
    std::vector<uint8_t> buffer;
    ViewFile(name, 0, buffer, 0, search);
    test::FinishTestProgram();
    std::printf("zoektekst: %s\n", search.c_str());
  });
}

// The file dialog on the current directory: PickFile with the mask of the
// first parameter (default *.*) and the flags of the second (default 112:
// Del erases, F10 shows, after a question for a file that is no WordPerfect
// document). The chosen name is written to standard output at the end.
// Without a terminal the keys come from standard input and the last screen
// follows.
#include <cstdio>
#include <string>

#include "platform/process.h"
#include "storage/picker.h"
#include "storage/startup.h"
#include "support/strings.h"
#include "tests/programs/startup.h"

int main(int argc, char** argv) {
  return fc::RunProgram(argc, argv, [] {
    using namespace fc;
    StorageStartup();
    std::string mask = ParamCount() > 0 ? ProgramArgs[1] : "*.*";
    uint16_t flags = ParamCount() > 1 ? uint16_t(StrToLongDef(ProgramArgs[2], 112)) : 112;
    std::string result;
    PickFile(result, "", mask, "Kies een bestand", flags);
    test::FinishTestProgram();
    std::printf("gekozen: %s\n", result.c_str());
  });
}

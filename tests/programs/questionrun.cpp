// Asks "Doorgaan ? (J/N)" and tells on standard output what it does next. On
// Ja it shows "Klaar" and waits for a key. With the parameter "wacht" it then
// reads keys until Enter, for ever if need be.
#include <cstdio>
#include <cstring>

#include "platform/process.h"
#include "support/keys.h"
#include "support/messages.h"
#include "support/startup.h"

int main(int argc, char** argv) {
  return fc::RunProgram(argc, argv, [] {
    using namespace fc;
    SupportStartup();
    bool goOn = AskYesNo("Doorgaan");
    std::puts(goOn ? "verder" : "gestopt");
    std::fflush(stdout);
    if (goOn) MessageWait("Klaar");
    if (ProgramArgs.size() > 1 && ProgramArgs[1] == "wacht") {
      do GetKey();
      while (LastChar != 13);
    }
  });
}

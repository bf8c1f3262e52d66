// The network's test back-end: every answer comes from NetScripted, and the
// requests it saw are noted there.
#include "platform/network.h"

namespace fc {

namespace {

NetScript& S() { return NetScripted; }

uint8_t ScriptConnection() { return S().connection; }

uint8_t ScriptObjectName(uint8_t connection, std::string& name) {
  auto it = S().objectNames.find(connection);
  if (it == S().objectNames.end()) return netFailure;
  name = it->second;
  return 0;
}

// Notes the request before looking it up, so a refused one is recorded too. The set holds (group,
// user), the reverse of the parameter order, and matches exact case.
uint8_t ScriptIsGroupMember(const std::string& user, const std::string& group) {
  S().lastUser = user;
  S().lastGroup = group;
  return S().members.count({group, user}) ? 0 : netFailure;
}

uint8_t ScriptRights(const std::string& path, uint8_t& rights) {
  S().lastRightsPath = path;
  auto it = S().rights.find(path);
  if (it == S().rights.end()) return netFailure;
  rights = it->second;
  return 0;
}

// Indexes the 26 drives without a check; NetSvcDirHandle lets only 0 to 25 through.
void ScriptDirHandle(int drive, uint8_t& handle, uint8_t& status) {
  handle = S().drives[drive].handle;
  status = S().drives[drive].status;
}

// Handle 0 is refused first, because drives without a handle hold 0 and would match. If two drives
// share a handle, the lower drive letter answers.
uint8_t ScriptDirPath(uint8_t handle, std::string& path) {
  if (handle == 0) return netFailure;
  for (const NetScriptDrive& d : S().drives)
    if (d.handle == handle) {
      path = d.serverPath;
      return 0;
    }
  return netFailure;
}

uint8_t ScriptFakeRootDepth(int drive) { return S().drives[drive].fakeRootDepth; }
uint8_t ScriptDriveConnection(int drive) { return S().drives[drive].connection; }

bool ScriptSetPreferred(uint8_t connection) {
  S().preferredLog.push_back(connection);
  return true;
}

bool ScriptSemaphores() { return S().semaphores; }
bool ScriptDriveIsRemote(int drive) { return S().drives[drive].remote; }

const NetworkBackend ScriptedNetwork = {
    ScriptConnection,   ScriptObjectName, ScriptIsGroupMember, ScriptRights,
    ScriptDirHandle,    ScriptDirPath,    ScriptFakeRootDepth, ScriptDriveConnection,
    ScriptSetPreferred, ScriptSemaphores, ScriptDriveIsRemote};

}  // namespace

// Wipes earlier answers and logs, so a test sets its answers after this call. Semaphores and the
// preferred connection are cleared as well.
void UseScriptedNetwork() {
  NetScripted = NetScript{};
  UseNetworkBackend(ScriptedNetwork);
}

}  // namespace fc

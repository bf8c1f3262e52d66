#include "vault/rights.h"

#include "definition/config.h"
#include "platform/network.h"
#include "support/files.h"
#include "support/netware.h"

namespace fc {

namespace {

// The effective rights of the table's directory on its server, 0 when the
// table does not lie on a network drive (-1 then).
int DirectoryRights(const std::string& table) {
  if (!NetSemaphoresAvailable() || table.empty()) return -1;
  uint8_t connection = NetDriveConnection(table[0]);
  if (connection == 0) return -1;
  NetSetPreferredConnection(connection);
  uint8_t rights = NetEffectiveRights(SetBackslash(DirPart(NetFullPath(table)), false));
  NetSetPreferredConnection(0);
  return rights;
}

}  // namespace

bool VaultMayWriteTable(const std::string& table, bool erase) {
  if (!MainDbfWritable || !FileCanOpen(table)) return false;
  int rights = DirectoryRights(table);
  if (rights < 0) return true;
  uint8_t wanted = netRightCreate | (erase ? netRightErase : 0);
  return (rights & wanted) == wanted;
}

}  // namespace fc

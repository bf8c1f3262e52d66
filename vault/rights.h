#pragma once
// Whether this station may write an application's table: the configuration
// reader found the right to write it (MainDbfWritable: Write and Modify on a
// network drive, the probe elsewhere), the table file opens for writing,
// and on a network drive its directory also grants Create, which
// administrators withdraw to keep an application unchanged; removing cards
// for good (compression) needs Erase as well.
#include <string>

namespace fc {

// For the application read last; table is its .DBF.
bool VaultMayWriteTable(const std::string& table, bool erase);

}  // namespace fc

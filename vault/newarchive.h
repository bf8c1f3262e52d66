#pragma once
// A new archive application: an empty table with the main table's fields and
// a copy of the main definition, and the structure test that tells whether
// an existing archive's table has the main table's fields.
#include <string>

namespace fc {

constexpr uint16_t VaultCopyBufferSize = 8192;

// Both tables open and have the same fields (name, type, offset, length and
// decimals of each descriptor). Errors are not shown.
bool DbfStructuresEqual(const std::string& a, const std::string& b);
// The archive's table (its name with ".DBF") gets the main table's fields,
// its definition is the main definition byte for byte with its date and
// time. What was made of a new archive that failed half way is erased.
bool VaultCreateArchive(const std::string& mainName, const std::string& archiveName);

}  // namespace fc

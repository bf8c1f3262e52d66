#pragma once
// Structure files (.IMP): a FieldMap saved as text, read back on the
// mapping screen (loader/fieldmap, which calls these: the two units name
// each other) and by the command line's "/IMP".
#include <string>

namespace fc {

inline std::string StructureFileName;  // the last one read or written
constexpr const char* StructureVersion = "6.10";

// Reads the file into FieldMap; without silent the name is asked first.
// False (FieldMap unchanged) when it was not read.
bool ImpReadStructureFile(bool silent);
// Asks the name and writes FieldMap.
void ImpWriteStructureFile();
// The reading and writing without questions, for both of the above.
bool ImpLoadStructure(const std::string& name);
bool ImpSaveStructure(const std::string& name);

}  // namespace fc

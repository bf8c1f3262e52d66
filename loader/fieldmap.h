#pragma once
// The link table FieldMap as the user sees it: its default per import kind,
// and the screen on which each target field is linked to an import field
// while sample cards and records are shown, with its help screen. The
// screen reads and writes structure files (loader/structfile), which read
// FieldMap back: the two units name each other.
#include <cstdint>
#include <string>

namespace fc {

// The right column of the mapping screen: import field numbers by row.
constexpr int ImpListMax = 250;
struct ImportList {
  int16_t rows[ImpListMax + 1] = {};  // 1-based
  int length = 0;
};

// The default mapping of the open source onto the target table.
void ImpInitFieldMap();
// Row i holds FieldMap[i]; every import field not linked goes into the first
// free row; at least as long as the target has fields.
void ImpBuildImportList(ImportList& list);
// "Tekst──", "Datum──", ... for a field's type letter.
std::string ImpFieldTypeLabel(char type);
// The mapping screen; true when left with F7, false when the definition
// was cancelled.
bool ImpEditFieldMap();
void ImpStructureHelp();

}  // namespace fc

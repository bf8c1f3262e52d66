#pragma once
// The import program's settings: what happens to import records that are
// new to the application and to those that match an existing card, and
// whether the index files of the other indexes are dropped for speed. The
// command line sets them for a batch run, the settings menu in an
// interactive one; they keep their values across the imports of one run.
#include <cstdint>

namespace fc {

// ImportAction values.
constexpr uint8_t ActionAdd = 0;
constexpr uint8_t ActionReplace = 1;
constexpr uint8_t ActionSkip = 2;

// Names by ImportAction, and "Nee" / "Ja " by a boolean (three characters each).
inline const char* const ActionNames[3] = {"Toevoegen", "Vervangen", "Overslaan"};
inline const char* const YesNoNames[2] = {"Nee", "Ja "};

// Unit state, reset by ImpResetState.
inline uint8_t NewCardAction = ActionAdd;       // Toevoegen or Overslaan
inline uint8_t ExistingCardAction = ActionAdd;  // Toevoegen, Vervangen or Overslaan
inline bool DropOtherIndexes = false;

void ImpResetState();

// Records can only be added: the active index is a formula index, or its
// field takes nothing from the import file, so no record can be matched
// with a card.
bool ImpAddOnly();

}  // namespace fc

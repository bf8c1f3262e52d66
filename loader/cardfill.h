#pragma once
// One import record into one card: the mapped fields (memos written into
// the memo file) put into the main table's record buffer, and the card's
// keys added to, or moved in, every index. The index files stay open for
// the whole run, one slot an index.
#include <cstdint>
#include <string>

#include "definition/config.h"
#include "storage/index.h"

namespace fc {

// Unit state, reset by ImpResetCardFill.
inline int32_t ImpLastAppended = 0;  // the card keyed last
inline std::string IndexOldKeys[MaxIndexDefs + 1];
// A write, append or key of this run failed (it was reported).
inline bool ImpWriteFailed = false;
// Slot i holds index i's open file while a run is on; the active index is
// ActiveIdxFile itself.
inline IdxFile ImpIndexSlots[MaxIndexDefs + 1];

void ImpResetCardFill();

// Opens every index file but the active one into its slot (with drop other
// indexes only those still there); false when one did not open. Closes them.
bool ImpOpenIndexSlots();
void ImpCloseIndexSlots();
// The open file of index i (ActiveIdxFile for the active one); null when it
// did not open.
IdxFile* ImpIndexFile(int i);
// IdxKey := index i's key of the current card (IdxDataRef, its buffer).
void ImpCardKey(int i);

// The mapped import fields of the current record into MainDbf's buffer,
// which stands for card IdxDataRef; memos are written to the memo file
// first. A dBASE source's deletion flag comes along. False when a memo
// could not be written.
bool ImpPutMappedFields();
// The same, then the card written.
bool ImpFillMappedFields();
// Keys a newly appended card (IdxDataRef) into the indexes; the active
// index is left on its key. False when a key could not be added.
bool ImpAddCardKeys();
// IndexOldKeys of the current card before it changes.
void ImpKeepOldKeys();
// Moves the keys of a replaced card that changed (a deleted card loses
// them). False when a key could not be moved.
bool ImpUpdateCardKeys();

}  // namespace fc

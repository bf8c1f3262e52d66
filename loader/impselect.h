#pragma once
// The reader of selection files: a key file of the index format whose data
// references are card numbers of another application's table. Its entries
// are the records, in key order (one key's entries in card order); an entry
// whose card the table does not have is passed over.
namespace fc {

// Opens SelectionFileName read-only, then that application's table.
bool ImpOpenSelection();

// The first entry, or the next after the current one (ImpSelectionKey,
// ImpSelectionCard); the source is at its end when there is none.
void ImpSelectionFirst();
void ImpSelectionNext();
// The entry before the current one (passing over cards the table lacks);
// false at the first, which stays the current one.
bool ImpSelectionPrev();

}  // namespace fc

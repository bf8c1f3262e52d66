#pragma once
// The import run: every record of the open source checked against the
// target's active index and added, replaced or skipped as the settings say,
// with a preview and a menu per record, or automatically with a status
// line; an abort key turns an automatic run into an interactive one.
#include <cstdint>

namespace fc {

// Run state that the program sets (reset by ImpResetRun).
inline bool ImpBatch = false;        // started from the command line
inline bool ImpSkipDeleted = false;  // "/SKIPDELETE"
// How the last run ended: the source read to its end with every action done.
inline bool ImpRunComplete = false;
inline int32_t ImpAdded = 0, ImpReplaced = 0, ImpSkipped = 0;
// A run without a terminal writes its status line this often.
inline int32_t ImpStatusEvery = 10000;

void ImpResetRun();

// True when the user went back to the main menu or the source was
// exhausted; false when the mapping was cancelled or the source was empty.
bool ImpRun(bool automatic);

// The card form without values, and the current import record on it.
void ImpOpenPreviewWindow();
void ImpShowPreview(bool newCard, bool deleted);
// Erases the index files of the other indexes ("/DELETEIX").
void ImpDropOtherIndexFiles();

}  // namespace fc

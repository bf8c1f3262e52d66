#pragma once
// Structure changes of a dBASE table and the card transfer that follows
// them. The first change of a table with cards renames it to .BAK and starts
// an empty table of the new structure under its name; later changes only
// rewrite that empty table's header; at the end the cards come back from the
// .BAK field by field, by name. Compressing is the same road with deleted
// cards dropped and the memos copied into a fresh .DBT (the old one stays as
// .DBB). The cards and memos of the .BAK and .DBB are only ever read (a
// rename writes just the new field name into the .BAK's descriptor), so the
// users' full data survives any failure or interruption half way.
#include <cstdint>
#include <string>

#include "storage/dbase.h"

namespace fc {

constexpr int DbfMaxNameChanges = 100;  // tries to make a field name unique

// Unit state of the last transfer, reset by RestructReset.
inline int32_t DbfTransferOverflows = 0;  // numbers too wide for their new field
// A failed transfer could not give the memo file back its name: the memos
// are only in the .DBB, which no later transfer of this run may replace.
inline bool DbfMemosInBackup = false;

void RestructReset();

// Makes the name valid (A-Z, 0-9, "_", first a letter, at most 10) and
// unique among the table's fields. True when it came out as given. A name
// that cannot be made unique comes back empty (and the result is false).
bool DbfMakeFieldName(const DbfFile& table, std::string& name);
// Forces type, length and decimals to the type's rules; true when nothing
// changed.
bool DbfNormalizeFieldDesc(FieldDesc& desc);

// position 0 (or beyond the field count): at the end.
bool DbfInsertField(DbfFile& table, int position, FieldDesc& desc, bool& backupMade);
bool DbfChangeField(DbfFile& table, int n, FieldDesc& desc, bool& backupMade);
bool DbfDeleteField(DbfFile& table, int n, bool& backupMade, bool makeBackup);
// Before compressing: a table with cards goes to .BAK and an empty table of
// the same structure takes its place.
bool DbfPrepareRestructure(DbfFile& table, bool& backupMade);
// The table goes to .BAK and an empty file takes its name. An old .BAK is
// replaced only after AskReplace (and its .DBB goes with it), never while it
// holds cards the table lacks (DbfKeepsBak).
bool DbfBackupToBak(DbfFile& table, bool& backupMade);
// Cards of the .BAK not marked deleted beyond the table's cards: a rebuild
// cut short left them there only. 0 without a readable .BAK.
int32_t DbfBakMissingCards(const DbfFile& table);
// Whether the .BAK must stay for that reason; says so when it must.
bool DbfKeepsBak(const DbfFile& table);
// The old .BAK and its .DBB out of the way before a new backup: refused
// while DbfKeepsBak, after Nee to AskReplace (with ask) or a failed erase.
bool DbfDropBak(const DbfFile& table, bool ask);
// Offsets, lengths and the whole header of a table without cards.
bool DbfRewriteStructure(DbfFile& table);
// Copies the cards of the .BAK into the open, empty table. Deleted cards are
// dropped unless keepDeleted; then, given a memo buffer, the memos are copied
// into a fresh memo file (memos longer than the buffer too, whole). A
// transfer that fails or is aborted is undone: the table is empty again and
// the memo file moved to .DBB has its name back, so that it can be tried
// again or the .BAK put back.
bool DbfTransferCards(DbfFile& table, const std::string& bakName, bool keepDeleted,
                      uint8_t* buffer, int32_t bufferSize);

}  // namespace fc

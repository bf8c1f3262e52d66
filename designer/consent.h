#pragma once
// The user's consent, once per configuration, before a designer screen
// changes the structure of the application's dBASE table; and the warning,
// before every rebuild of the table, that its disk may be too small.
namespace fc {

// StructureChangeAgreed after asking at most once: a table created empty
// for this configuration, or one already agreed to, needs no question.
// Agreeing to change a table with cards needs its old .BAK out of the way
// (the rebuild puts the cards there): it is erased only after the user
// agrees to replace it, and a refusal or a failed erase withholds consent.
bool ConfirmStructureChange();
// Whether the free space on the table's file system, with the .BAK that a
// rebuild replaces, exceeds the rebuilt table; a warning otherwise. It
// only warns: the caller goes on.
bool CheckDiskSpaceForRebuild();

}  // namespace fc

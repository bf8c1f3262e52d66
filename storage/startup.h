#pragma once
// Start-up of card storage, for programs that use it: the support library,
// then each storage unit after the units it uses (dBASE tables, index files,
// the formula language, the card-file table).
namespace fc {

void StorageStartup();

}  // namespace fc

#include "storage/startup.h"

#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/formula.h"
#include "storage/functions.h"
#include "storage/index.h"
#include "support/startup.h"

namespace fc {

// The card-file unit after the dBASE unit: it switches the date conversion
// that the dBASE unit switched on off again. The functions after the card
// files, whose tables and hooks they use.
void StorageStartup() {
  SupportStartup();
  DbfUnitInit();
  IdxUnitInit();
  FormulaUnitInit();
  CardFilesUnitInit();
  FunctionsUnitInit();
}

}  // namespace fc

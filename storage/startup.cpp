#include "storage/startup.h"

#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/formula.h"
#include "storage/index.h"
#include "support/startup.h"

namespace fc {

// The card-file unit after the dBASE unit: it switches the date conversion
// that the dBASE unit switched on off again.
void StorageStartup() {
  SupportStartup();
  DbfUnitInit();
  IdxUnitInit();
  FormulaUnitInit();
  CardFilesUnitInit();
}

}  // namespace fc

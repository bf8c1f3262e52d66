#include "storage/startup.h"

#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/formula.h"
#include "storage/functions.h"
#include "storage/index.h"
#include "storage/lookup.h"
#include "storage/picker.h"
#include "support/startup.h"

namespace fc {

// The card-file unit after the dBASE unit: it switches the date conversion
// that the dBASE unit switched on off again. The lookup list's settings
// belong with the index unit; the picker uses both, and the formula
// functions use the picker and the card files.
void StorageStartup() {
  SupportStartup();
  DbfUnitInit();
  IdxUnitInit();
  LookupListUnitInit();
  PickerUnitInit();
  FormulaUnitInit();
  CardFilesUnitInit();
  FunctionsUnitInit();
}

}  // namespace fc

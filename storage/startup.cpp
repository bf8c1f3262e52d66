#include "storage/startup.h"

#include "storage/dbase.h"
#include "storage/index.h"
#include "support/startup.h"

namespace fc {

void StorageStartup() {
  SupportStartup();
  DbfUnitInit();
  IdxUnitInit();
}

}  // namespace fc

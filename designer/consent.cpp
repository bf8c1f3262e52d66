#include "designer/consent.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "definition/config.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "platform/dosfiles.h"
#include "storage/restruct.h"
#include "support/files.h"
#include "support/messages.h"

namespace fc {

namespace {

std::string TableBakName() { return ChangeExt(FileNameOf(MainDbf.file), ".BAK"); }

// Consent to change a table that holds cards: its old .BAK goes only when
// the user says so, and never while it holds cards the table lacks.
bool BakOutOfTheWay() { return DbfDropBak(MainDbf, true); }

std::string DiskSpaceWarning(char drive, uint64_t available, uint64_t needed) {
  return std::string(
             "Let op: Voor deze operatie op het dBASE bestand is waarschijnlijk "
             "onvoldoende schijfruimte op schijf ") +
         drive + ": aanwezig om alle kaarten te kunnen bewaren. (beschikbaar: " +
         std::to_string(available) + " bytes, nodig: " + std::to_string(needed) + " bytes)";
}

}  // namespace

bool ConfirmStructureChange() {
  if (NewDatabaseCreated || StructureChangeAgreed) return StructureChangeAgreed = true;
  CheckDiskSpaceForRebuild();
  if (!AskYesNo("Wilt u inderdaad veranderingen aanbrengen in de struktuur van het dBASE bestand"))
    return StructureChangeAgreed;
  StructureChangeAgreed = MainDbf.cardCount <= 0 || BakOutOfTheWay();
  return StructureChangeAgreed;
}

// 64 bits: a table or a disk beyond 2 GiB must not wrap into a false pass.
bool CheckDiskSpaceForRebuild() {
  std::string name = FileNameOf(MainDbf.file);
  uint64_t needed = uint64_t(std::max<int32_t>(MainDbf.cardCount, 0)) * MainDbf.recordLength +
                    MainDbf.headerLength + 1;
  uint64_t free = 0, total = 0;
  if (DosPathFree(name, free, total) != 0) free = 0;  // unknown: warn
  uint64_t available = free + FileSizeOf(TableBakName());
  if (needed < available) return true;
  ShowError(DiskSpaceWarning(name.empty() ? '?' : name[0], available, needed));
  return false;
}

}  // namespace fc

#pragma once
// One archive run on the three files chosen: the summary and the start
// question, the copy into the archive (committed before anything leaves the
// main table), the removal menu, the removal with or without compression,
// and the report. It closes the configurations it reads as vault/flow does,
// whose passes start it.
#include <cstdint>

namespace fc {

// Whether the run's work failed (a write error in the copy or the compression).
inline bool VaultRunFailed = false;

void VaultRun();
// The removal menu, which cannot be aborted: 1 remove, 2 remove and
// compress, 3 do not remove. mayRemove false offers only 3, mayCompress
// false not 2.
int VaultAskRemoval(bool mayRemove, bool mayCompress);
// The selection file's entries: its header's change counter div 1000.
int32_t VaultSelectedCount();

}  // namespace fc

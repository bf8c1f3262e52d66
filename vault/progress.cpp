/*
 * Draws the progress text once and remembers the cursor place behind it, so that each entry
 * overwrites just the countdown and the key.
 */
#include "vault/progress.h"

#include "platform/console.h"
#include "storage/index.h"
#include "support/messages.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr size_t CountdownWidth = 6;

}  // namespace

VaultProgress VaultShowProgress(const std::string& text, int keyLength) {
  // A key length of 10 reserves 17 columns: 6 + 1 + 10.
  ShowProgress(text, uint8_t(keyLength + CountdownWidth + 1));
  return VaultProgress{WhereX(), WhereY(), keyLength};
}

void VaultShowEntry(const VaultProgress& p, int32_t countdown) {
  GotoXY(p.x, p.y);
  std::string n = LongStr(countdown);
  if (n.size() < CountdownWidth) n.insert(0, CountdownWidth - n.size(), ' ');
  ConWrite(n + " " + Pad(IdxKey, p.keyLength));
}

}  // namespace fc

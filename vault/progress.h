#pragma once
// The progress line of the copy and of the removal: a text in the message
// window with room for a countdown of the entries left and the key of the
// entry at work.
#include <cstdint>
#include <string>

namespace fc {

struct VaultProgress {
  int x = 0, y = 0;  // where the countdown stands
  int keyLength = 0;
};

VaultProgress VaultShowProgress(const std::string& text, int keyLength);
// The countdown right-aligned in 6 places, a blank and IdxKey padded.
void VaultShowEntry(const VaultProgress& p, int32_t countdown);

}  // namespace fc

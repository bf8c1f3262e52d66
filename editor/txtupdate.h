#pragma once
// The background update that the edit loop runs whenever no key is queued:
// scrolling, cursor, the full redraw, the block's line flags, the changed
// marks of windows on one text, the line numbers and the host's idle hook.
// It stops as soon as a key waits, unless it began after a structural change:
// then it runs to its end, idle hook included.
namespace fc {

void TxtIdleUpdate();

}  // namespace fc

#pragma once
// Moving the shown block to the cursor, within one line or across lines.
// The markers move with their characters; the block ends where the moved
// text ends.
namespace fc {

void TxtMoveBlock();
void TxtAfterBlockMove();

}  // namespace fc

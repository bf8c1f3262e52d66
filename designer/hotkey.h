#pragma once
// Ctrl-F1 anywhere in the designer: a small window offers the office shell,
// or the DOS shell when there is none.
namespace fc {

// The hot-key procedure of the key unit. Acts on Ctrl-F1 only and leaves
// the key state empty (character and scan 0), so that the screen that read
// the key takes it as one it does not know. A key already waiting answers
// the offer; Enter or "1" goes to the shell.
void ShellHotKey();

}  // namespace fc

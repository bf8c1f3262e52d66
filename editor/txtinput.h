#pragma once
// The one-line editor of the prompt row, in which search and replacement
// texts are typed. The first key that types replaces the proposed text;
// moving first keeps it for editing. Esc keeps the caller's text.
#include <string>

namespace fc {

inline bool TxtInputInsert = true;  // the prompt-line editor's insert switch

void TxtInputReset();
// A key with extended keys mapped to the editor's control keys; Esc when the
// running command was stopped.
uint8_t TxtReadKey();
void TxtInputLine(int column, int row, int width, int maxLength, bool show, std::string& text);
void TxtInputSearchText(int column, int row, int width, int maxLength, bool show,
                        std::string& text);

}  // namespace fc

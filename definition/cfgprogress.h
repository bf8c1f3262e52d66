#pragma once
// The progress box of a configuration read: a framed box from column 1, row
// 8 to column 70, row 18 in which each step of the read writes its line,
// scrolling inside the box once the rows are used up. Messages of the read
// appear at column 3, row 23.
#include <string>

namespace fc {

// The row of the last progress line (0: none yet) and the column after it.
inline int CfgProgressRow = 0;
inline int CfgProgressColumn = 0;

// A new box: the progress rows start again at 8.
void CfgProgressBox();
// Writes the text (cut to 80) at column 3 of the next row of the box.
void CfgProgress(const std::string& text);
// Appends the text to the last progress line (the printer layouts' dots).
void CfgProgressAppend(const std::string& text);

}  // namespace fc

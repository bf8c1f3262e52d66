#pragma once
// The reader's handlers of the layouts: the card (59 header, 60 image rows,
// 61 fields, 67 last lines), the list and the detail lists (62 to 65), the
// clipboard layouts (70 to 73) and the printers' layouts (110 to 207). A
// field record begins with sub-code 1, which adds the field; its other
// sub-codes change the field last added, and sub-code 255 runs its check.
#include <string>

#include "definition/cfgreadstate.h"

namespace fc {

bool CfgCardLayoutLine(CfgReadState& s, const std::string& line);
bool CfgCardScreenLine(CfgReadState& s, const std::string& line);
bool CfgCardField(CfgReadState& s, const std::string& line);
bool CfgListLayoutLine(CfgReadState& s, const std::string& line);
bool CfgDetailListLayoutLine(CfgReadState& s, const std::string& line);
bool CfgListField(CfgReadState& s, const std::string& line);
bool CfgCardLastLine(CfgReadState& s, const std::string& line);
bool CfgPrintLayoutLine(CfgReadState& s, const std::string& line);
bool CfgPrintField(CfgReadState& s, const std::string& line);
// Line n of a multi-line text (1 = the first) joined to it with CR LF.
void CfgAppendTextLine(PString& text, const std::string& line, int n);

}  // namespace fc

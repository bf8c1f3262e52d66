#pragma once
// The reader's handlers of the settings records: exit menus (27), file
// management (28), general settings (31), modem (32), disabled menus (36),
// printer settings (41 to 45), multi-user mode and the rights (51 to
// 56) and the full-text options (57).
#include <string>

#include "definition/cfgreadstate.h"

namespace fc {

// Frees the exit menus' texts and empties the list.
void CfgFreeExitMenus();
bool CfgExitMenuLine(CfgReadState& s, const std::string& line);
bool CfgFileManagementLine(CfgReadState& s, const std::string& line);
bool CfgGeneralSettings(CfgReadState& s, const std::string& line);
bool CfgModemSettings(CfgReadState& s, const std::string& line);
bool CfgDisabledMenusLine(CfgReadState& s, const std::string& line);
bool CfgPrinterSpec(CfgReadState& s, const std::string& line);
bool CfgMultiuserLine(CfgReadState& s, const std::string& line);
bool CfgRightsToChangeLine(CfgReadState& s, const std::string& line);
// Codes 53 to 55: a formula name and, after the first comma, its help text.
bool CfgRightsFormulaLine(CfgReadState& s, const std::string& line);
bool CfgCardVisibleFormLine(CfgReadState& s, const std::string& line);
bool CfgFullTextOptions(CfgReadState& s, const std::string& line);

}  // namespace fc

#pragma once
// The writer's records of the settings: general settings (31), modem (32),
// disabled menus (36), printer settings (41), multi-user mode and the
// rights (51 to 56) and the full-text options (57); and what a user
// configuration cannot hold because the format has no empty item.
#include <string>

#include "support/files.h"

namespace fc {

// Sub-codes 50 to 76: those off their defaults, or all (but 74 while off).
void CfgWriteGeneralSettings(TextFile& f, int code, bool forceAll);
void CfgWriteModemSettings(TextFile& f, bool isDef);
void CfgWriteDisabledMenus(TextFile& f, bool isDef);
// Printer p's settings; in a user configuration a value at its
// default is written too where the definition's differs.
void CfgWritePrinterSpec(int printer, TextFile& f, int code, bool isDef);
void CfgWritePrinterSpecs(TextFile& f, bool isDef);
void CfgWriteMultiuser(TextFile& f, bool isDef);
void CfgWriteRightsToChange(TextFile& f, bool isDef);
// Codes 53, 54 and 55.
void CfgWriteRightsFormulas(TextFile& f, bool isDef);
void CfgWriteCardVisibleForm(TextFile& f, bool isDef);
void CfgWriteFullTextOptions(TextFile& f, bool isDef);
// The full-text characters reordered so that the set does not begin with
// "@" or "%" (the line writer would change it).
std::string CfgFullTextCharsItem(const std::string& chars);

// The values a user configuration empties that its definition has: an
// empty item cannot be written, so reading it back would give the
// definition's. Each is set back to the definition's value; the result
// names them ("" when there are none).
std::string CfgKeepEmptiedValues();

}  // namespace fc

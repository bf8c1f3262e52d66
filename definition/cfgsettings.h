#pragma once
// The general settings of code 31 (sub-codes 50 to 76) as one table: each
// sub-code's kind, the setting it holds and the default under which a
// definition leaves it out. The reader applies a sub-record through it and
// the writer takes each value line from it.
#include <span>
#include <string>

namespace fc {

enum class CfgSettingKind : uint8_t {
  YesNo,       // "Yes" / "No"
  Number,      // decimal digits
  Colour,      // colour attribute, monochrome attribute
  ForceShell,  // "YES", only when on
  LookupList,  // column, row, rows above, rows below
};

struct CfgSetting {
  int sub;
  CfgSettingKind kind;
  int max;      // numbers: the largest the setting holds
  int def;      // the default (yes/no: 1 or 0); colours: the colour set's
  int monoDef;  // colours: the monochrome set's
  int role;     // colours: the colour role
  int (*get)();
  void (*set)(int);
};

std::span<const CfgSetting> CfgSettings();
const CfgSetting* CfgFindSetting(int sub);

// Applies a value line of sub-code s.sub; false for an item out of range.
bool CfgApplySetting(const CfgSetting& s, const std::string& line);
// The value line of the setting as it stands.
std::string CfgSettingText(const CfgSetting& s);
// Whether a definition leaves it out: it holds its default (sub-code 74:
// it is off; 75: column 40 and row 13).
bool CfgSettingIsDefault(const CfgSetting& s);

}  // namespace fc

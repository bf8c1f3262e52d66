#pragma once
// The item codecs of the .DEF/.CFG format: a value line is comma-separated
// items; numbers, yes/no values, links, field names padded to 10, file
// names relative to the configuration directory, and the texts that a value
// line may hold (never beginning with "@" or "%", on one line, without the
// commas that would split the items after them).
#include <string>

namespace fc {

// The longest line a file holds: the reader takes 255 characters as a line
// and the rest (its line end) as the next.
constexpr size_t CfgLineMax = 254;

// The record or sub-code of a code line: the digits in its characters 2 to
// 4 (anything after them ignored; no digits: 0).
int CfgLineCode(const std::string& line);

// Item n (1-based): the text between the (n-1)-th and the n-th comma; ''
// past the last.
std::string CfgItem(const std::string& line, int n);
// Everything from item n on, commas included.
std::string CfgItemsFrom(const std::string& line, int n);
// Item n as a number of 0..max: a missing item gives def; anything but
// digits (blanks around them allowed) or a number above max is refused.
bool CfgNumberItem(const std::string& line, int n, int max, int def, int& value);

// Yes/no items: true when the first character is Y or J, either case.
bool CfgYesNo(const std::string& item);
std::string CfgYesNoText(bool b);

// A link item: "@" first is 17 (the formulas), empty 0, else the number; 6
// is 17 in files older than 2.14. False for a number above 17 or junk.
bool CfgLinkItem(const std::string& line, int n, int& link);
// The parent link of a linked file: " @" for 17 (a value line never starts
// with "@"), else the number.
std::string CfgLinkText(int link);
// The link of a field item: '' for 0, ",@" for 17, else "," and the number.
std::string CfgLinkSuffix(int link);
// A table field's name padded with blanks to 10.
std::string CfgFieldItem(const std::string& name);

// The path rule. Written: a name that begins with ConfigDir loses it. Read:
// a name without ":" gets ConfigDir before it (a name beginning with "\" its
// drive only), then the full upper-case path. An empty name stays empty.
std::string CfgStripConfigDir(const std::string& name);
std::string CfgCompletePath(const std::string& name);

// A text whose first character is "%" or "@" gets "?" in its place.
std::string CfgSafeText(const std::string& text);
// One line: CR and LF become blanks. In a formula a "//" comment that a line
// end closes is left out (on one line it would swallow what follows).
std::string CfgOneLine(const std::string& text, bool formula);
// An item that other items follow: its commas become ";".
std::string CfgNoCommas(const std::string& text);
// Files older than 2.14 named the formulas link 6: "6:" becomes "@:" where
// it starts a name outside quotes, while CfgOldBefore214 is set.
std::string CfgFixFormulaLinks(const std::string& text);

}  // namespace fc

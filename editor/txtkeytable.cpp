/*
 * Builds the key bindings as one byte string and searches it both ways, from typed bytes to a
 * command and from a command to its keys. TxtKeyTableInit has to run before either search, since
 * both walk TxtKeyTable, and the abort key is looked up there too. Table order matters: a search
 * for typed bytes stops at the first entry that agrees with them.
 */
#include "editor/txtkeytable.h"

#include <algorithm>
#include <initializer_list>

#include "platform/keydecode.h"

namespace fc {

namespace {

// One binding: its key bytes (an extended key is 0 and its scan code) and
// its command.
struct Binding {
  std::string keys;
  uint8_t command;
};

// Built from a character list, because the leading 0 would end a C string and leave the keys
// empty.
std::string Ext(uint8_t scan) { return std::string{'\0', char(scan)}; }
// Takes a capital: 'S' is 83, less 64 for '@' gives 19, the code of ^S.
std::string Ctl(char letter) { return std::string(1, char(letter - '@')); }
std::string Ctl2(char first, char second) { return Ctl(first) + Ctl(second); }

// The bindings in table order.
std::string StoredTable() {
  const std::initializer_list<Binding> entries = {
      {Ext(ScanLeft), 0},        {Ctl('S'), 0},         {Ext(ScanRight), 1},
      {Ctl('D'), 1},         {Ext(ScanCtrlLeft), 2},        {Ctl('A'), 2},
      {Ext(ScanCtrlRight), 3},        {Ctl('F'), 3},         {Ext(ScanUp), 4},
      {Ext(ScanDown), 5},        {Ctl('X'), 5},         {Ctl('W'), 6},
      {Ctl('Z'), 7},         {Ext(ScanPgDn), 8},        {Ctl('C'), 8},
      {Ext(ScanPgUp), 9},        {Ext(ScanCtrlPgUp), 10},       {Ext(ScanCtrlHome), 10},
      {Ctl2('Q', 'R'), 10},  {Ext(ScanCtrlPgDn), 11},       {Ctl2('Q', 'C'), 11},
      {Ext(ScanHome), 12},       {Ctl2('Q', 'S'), 12},  {Ext(ScanEnd), 13},
      {Ctl2('Q', 'D'), 13},  {Ctl2('Q', 'E'), 14},  {Ctl2('Q', 'X'), 15},
      {Ctl('I'), 24},        {Ctl('M'), 26},        {Ctl('N'), 27},
      {Ext(ScanDel), 28},       {Ctl('G'), 28},        {Ctl('H'), 29},
      {Ctl('T'), 30},        {"\x7F", 30},          {Ctl2('Q', 'Y'), 31},
      {Ext(ScanCtrlEnd), 31},       {Ctl('Y'), 32},        {Ctl2('Q', 'F'), 34},
      {Ext(ScanF1 + 1), 34},       {Ctl2('Q', 'A'), 35},  {Ctl('L'), 37},
      {Ext(ScanF1 + 6), 45},       {Ctl2('K', 'B'), 52},  {Ctl2('K', 'K'), 53},
      {Ctl2('Q', 'B'), 54},  {Ctl2('Q', 'K'), 55},  {Ctl2('K', 'C'), 56},
      {Ctl2('K', 'V'), 57},  {Ctl2('K', 'H'), 59},  {Ctl2('K', 'T'), 60},
      {Ctl('V'), 106},       {Ext(ScanIns), 106},      {Ctl2('Q', 'I'), 107},
      {Ctl('U'), TxtAbortCommandNo},
  };
  // Each entry becomes length, keys, command: ^Q^R for command 10 is stored as 2, 17, 18, 10.
  std::string table;
  for (const Binding& b : entries) {
    table += char(b.keys.size());
    table += b.keys;
    table += char(b.command);
  }
  // The walk takes a length of 0 as the end, so no binding may have empty keys.
  table += '\0';
  return table;
}

// Walks the stored entries: calls visit(keys, command) until it returns true.
template <class Visit>
void ForEachEntry(Visit visit) {
  size_t at = 0;
  while (at < TxtKeyTable.size() && TxtKeyTable[at] != 0) {
    size_t n = uint8_t(TxtKeyTable[at]);
    // An entry needs n key bytes plus its length and command bytes; one that runs past the end of
    // the table stops the walk.
    if (at + n + 2 > TxtKeyTable.size()) return;
    std::string keys = TxtKeyTable.substr(at + 1, n);
    if (visit(keys, uint8_t(TxtKeyTable[at + 1 + n]))) return;
    at += n + 2;
  }
}

}  // namespace

void TxtKeyTableInit() {
  TxtKeyTable = StoredTable();
  TxtPendingKeys.clear();
  TxtPendingKeysText.clear();
  // Comes after the table is stored, as it searches it.
  TxtReadAbortKey();
}

void TxtReadAbortKey() {
  std::string keys = TxtKeysOfCommand(TxtAbortCommandNo, 0);
  // Only the first key byte counts. Without a binding the key is 21, ^U; a binding to an extended
  // key would give 0, which TakeKey never takes as the abort key.
  TxtAbortKey = keys.empty() ? 21 : uint8_t(keys[0]);
}

uint8_t TxtControlCode(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return uint8_t(ch - 'a' + 1);
  if (ch >= 'A' && ch <= 'Z') return uint8_t(ch - 'A' + 1);
  return ch;
}

TxtMatch TxtMatchKeys(int n, uint8_t& command) {
  std::string pending = TxtPendingKeys.substr(0, size_t(std::max(n, 0)));
  TxtMatch result = TxtNoMatch;
  ForEachEntry([&](const std::string& keys, uint8_t cmd) {
    // Only the shorter length is compared. Pending ^Q agrees with the entry ^Q^R and gives a
    // prefix match; pending ^Q^R has equal length and gives a full one.
    size_t common = std::min(keys.size(), pending.size());
    if (keys.compare(0, common, pending, 0, common) != 0) return false;
    result = keys.size() == pending.size() ? TxtFullMatch : TxtPrefixMatch;
    // Also set on a prefix match, where it is merely the first entry sharing the prefix, so use it
    // only after a full match. Without a match it stays untouched.
    command = cmd;
    return true;
  });
  return result;
}

std::string TxtKeysOfCommand(uint8_t command, int second) {
  int wanted = second == 1 ? 2 : 1;
  std::string found;
  ForEachEntry([&](const std::string& keys, uint8_t cmd) {
    // wanted drops only on entries of this command. Command 0 has the left arrow first and ^S
    // second, so second 1 skips the arrow and finds ^S.
    if (cmd != command || --wanted > 0) return false;
    found = keys;
    return true;
  });
  return found;
}

}  // namespace fc

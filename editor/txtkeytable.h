#pragma once
// The editor's key bindings: the stored table of 55 entries (length byte,
// key bytes, command byte; a length byte 0 ends it), matched in table order
// against the pending key prefix, and the abort key taken from it.
#include <cstdint>
#include <string>

namespace fc {

enum TxtMatch : int { TxtFullMatch = 0, TxtNoMatch = 1, TxtPrefixMatch = 2 };
constexpr uint8_t TxtAbortCommandNo = 192;

inline std::string TxtKeyTable;          // the stored entries
inline std::string TxtPendingKeys;       // up to 2 key bytes of a binding
inline std::string TxtPendingKeysText;   // up to 10 characters
inline uint8_t TxtAbortKey = 21;

// Start of the key-table unit: the table, an empty prefix, the abort key.
void TxtKeyTableInit();
void TxtReadAbortKey();

// a..z and A..Z become 1..26; other characters stay.
uint8_t TxtControlCode(uint8_t ch);
// Compares the first n pending bytes with the table.
TxtMatch TxtMatchKeys(int n, uint8_t& command);
// The keys of the first entry bound to command, or of the second when second
// is 1 and a first exists; empty when none.
std::string TxtKeysOfCommand(uint8_t command, int second);

}  // namespace fc

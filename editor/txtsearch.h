#pragma once
// Find and replace over the lines of a text, forward or backward, in the
// whole text or the block, for whole words or not, with or without regard to
// case; and Tab, which is a silent find of the field character.
#include <string>

#include "editor/txtstate.h"

namespace fc {

struct TxtSearchFlagsRec {
  bool ignoreCase = true;  // U
  bool backwards = false;  // B
  bool wholeWords = false; // W
  bool ask = true;         // cleared by N
  bool global = false;     // G
  bool blockOnly = false;  // L
};
enum TxtSearchKind : uint8_t { TxtLastFind = 0, TxtLastReplace = 1, TxtLastNone = 3 };

inline std::string TxtFindPattern;    // up to 80
inline std::string TxtReplacement;    // up to 80
inline std::string TxtSearchOptions;  // up to 80
inline TxtSearchFlagsRec TxtSearchFlags;
inline uint8_t TxtLastSearch = TxtLastNone;
inline bool TxtAskPattern = true;
inline bool TxtNotFoundMessage = true;
inline bool TxtNotFound = false;

void TxtSearchReset();
void TxtParseSearchOptions();

void TxtUpcaseBuffer(uint8_t* buffer, int n);
// Positions are 1-based into buffer[1..]; 0 when not found.
int TxtSearchForward(const uint8_t* buffer, int from, int to, const std::string& pattern);
int TxtSearchBackward(const uint8_t* buffer, int to, const std::string& pattern);
TxtLine* TxtSearchText(int& column, const std::string& pattern, TxtLine* line);

void TxtGlobalSearchStart();
bool TxtBlockSearchStart();  // false after the message
int TxtSearchStartColumn(int column);

void TxtCmdFind();
void TxtCmdReplace();
bool TxtReplaceAtCursor(int column);
void TxtCmdNextField();

}  // namespace fc

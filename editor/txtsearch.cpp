/*
 * Finds and replaces text line by line, working on a copy of each line in one shared buffer. A
 * command reads its texts, parses the option letters into TxtSearchFlags, moves the cursor to the
 * starting place and calls TxtSearchText, which walks the lines in the chosen direction. Replace
 * repeats this while the global flag stays on, so the helpers end the loop by clearing that flag.
 * TxtStopped has to be tested after each step that reads keys, because a stopped search also
 * returns no line.
 */
#include "editor/txtsearch.h"

#include <algorithm>
#include <cstring>

#include "editor/txtcursor.h"
#include "editor/txtdraw.h"
#include "editor/txtinput.h"
#include "editor/txtkeys.h"
#include "editor/txtkeytable.h"
#include "editor/txtline.h"
#include "editor/txtmarks.h"
#include "editor/txtprompt.h"
#include "editor/txtvideo.h"
#include "editor/txtwindow.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

// Room for a line of the greatest length and the two positions of its line end.
constexpr int BufferMax = TxtMaxColumn + 2;
uint8_t searchBuffer[BufferMax + 1];  // 1-based: the line and its line end

TxtWindow* W() { return TxtCurrentWindow; }
int PatternLength() { return int(CutTo(TxtFindPattern, FieldTextMax).size()); }

// Copies the first n positions of line into the search buffer.
void FillBuffer(const TxtLine* line, int n) {
  for (int c = 1; c <= n; ++c) searchBuffer[c] = TxtCharAt(line, c);
  if (TxtSearchFlags.ignoreCase) TxtUpcaseBuffer(searchBuffer + 1, n);
  const std::string& end = TxtScreenSettings.lineEnd;
  // The line end fills the last two of the n positions, so a pattern can match it. It goes in
  // after the upcasing and only where another line follows.
  if (line->Next && end.size() == 2) {
    searchBuffer[n - 1] = uint8_t(end[0]);
    searchBuffer[n] = uint8_t(end[1]);
  }
}

int SearchOnce(int column, int n, const std::string& pat) {
  return TxtSearchFlags.backwards ? TxtSearchBackward(searchBuffer, column, pat)
                                  : TxtSearchForward(searchBuffer, column, n, pat);
}

// The match in the buffer from column on, whole words only when asked.
int SearchLine(int column, int n, const std::string& pat) {
  // Forward, column is the first place a match may start; backward, it is the last place a match
  // may end.
  if (!TxtSearchFlags.wholeWords) return SearchOnce(column, n, pat);
  int len = int(pat.size());
  for (;;) {
    int m = SearchOnce(column, n, pat);
    if (m == 0) return 0;
    bool left = m == 1 || TxtIsDelimiter(searchBuffer[m - 1]);
    bool right = m + len > n || TxtIsDelimiter(searchBuffer[m + len]);
    if (left && right) return m;
    if (TxtSearchFlags.backwards) {
      // Lets the next try start one column before this match: with m 5 and len 3, column becomes 6
      // and the first start tried is 4.
      column = m + len - 2;
      if (column < len) return 0;
    } else {
      column = m + 1;
      if (m + 1 + len > n) return 0;
    }
  }
}

// The option prompt shows; the letters come from TxtSearchOptions.
void AskOptions(bool shown) {
  if (shown) TxtPrompt(TxtMessageText(337));
  TxtParseSearchOptions();
}

// Shows the prompt of message n and reads text behind it.
void AskText(int n, bool shown, std::string& text) {
  std::string prompt = TxtMessageText(n);
  if (shown) TxtPrompt(prompt);
  // The input field takes what the prompt leaves of the row.
  int width = TxtScreenColumns - int(prompt.size());
  TxtInputSearchText(int(prompt.size()) + 1, TxtVideoSetup.promptRow, width, width, shown, text);
}

bool SearchStart() {
  if (TxtSearchFlags.blockOnly) return TxtBlockSearchStart();
  if (TxtSearchFlags.global) TxtGlobalSearchStart();
  return true;
}

// Where the next pass of a global replace starts; global goes off at the
// end of the text or of the block.
void NextReplaceColumn(int m, bool replaced, int plen) {
  TxtWindow* w = W();
  TxtSearchFlagsRec& f = TxtSearchFlags;
  if (f.backwards) {
    w->column = m - 1;
    // Backward, column is where a match must end at the latest, so below plen no match fits in
    // this line any more.
    if (w->column < plen) {
      if (!w->currentLine->Prev) f.global = false;
      else TxtEndOfPreviousLine();
    }
  } else {
    // A skipped match goes on one column after its start.
    w->column = std::min(m + (replaced ? int(TxtReplacement.size()) : 1), TxtMaxColumn);
    if (w->column + plen > w->currentLine->Capacity) {
      if (!w->currentLine->Next) {
        f.global = false;
        TxtCmdLineEnd();
      } else {
        TxtCmdLineDown();
        w->column = 1;
      }
    }
  }
  // The strict test also ends the replace when the cursor stands exactly on either end of the
  // block.
  if (f.blockOnly && !TxtInBlock(w->currentLine, w->column, true)) f.global = false;
}

// Asks about the match at column m; false when the user stopped.
bool AskReplace(int m, int plen, const std::string& question, bool& replace) {
  TxtPromptClear();
  TxtHighlight(m, m + plen - 1, TxtAttrTable[2], false);
  TxtKeySet keys;
  for (char c : {'Y', 'N', 'A', 'Q'}) keys.set(TxtControlCode(uint8_t(c)));
  uint8_t k = TxtAskKey(question, keys);
  if (TxtStopped) return false;
  // N and Q both leave this match alone; A replaces it and asks no more, and Q also ends the loop
  // by clearing global.
  replace = k == TxtControlCode('Y') || k == TxtControlCode('A');
  if (k == TxtControlCode('A')) TxtSearchFlags.ask = false;
  if (k == TxtControlCode('Q')) TxtSearchFlags.global = false;
  return true;
}

}  // namespace

void TxtSearchReset() {
  TxtFindPattern.clear();
  TxtReplacement.clear();
  TxtSearchOptions.clear();
  TxtSearchFlags = TxtSearchFlagsRec{};
  TxtLastSearch = TxtLastNone;
  TxtAskPattern = true;
  TxtNotFoundMessage = true;
  TxtNotFound = false;
}

void TxtParseSearchOptions() {
  // Starts from the defaults each time, so neither earlier letters nor a global flag cleared by a
  // replace carry over.
  TxtSearchFlagsRec f;
  f.ignoreCase = true;
  f.ask = true;
  for (char c : TxtSearchOptions) {
    switch (UpCase(c)) {
      case 'B': f.backwards = true; break;
      case 'G': f.global = true; break;
      case 'L': f.blockOnly = true; break;
      case 'N': f.ask = false; break;
      case 'U': f.ignoreCase = true; break;
      case 'W': f.wholeWords = true; break;
      default: break;
    }
  }
  TxtSearchFlags = f;
}

void TxtUpcaseBuffer(uint8_t* buffer, int n) {
  for (int i = 0; i < n; ++i)
    if (buffer[i] >= 'a' && buffer[i] <= 'z') buffer[i] = uint8_t(buffer[i] - 32);
}

int TxtSearchForward(const uint8_t* buffer, int from, int to, const std::string& pattern) {
  int len = int(pattern.size());
  if (len == 0) return 0;
  // The whole match must lie within to: with to 10 and a pattern of 3, the last start tried is 8.
  for (int p = std::max(from, 1); p + len - 1 <= to; ++p)
    if (buffer[p] == uint8_t(pattern[0]) && std::memcmp(buffer + p, pattern.data(), size_t(len)) == 0)
      return p;
  return 0;
}

int TxtSearchBackward(const uint8_t* buffer, int to, const std::string& pattern) {
  int len = int(pattern.size());
  if (len == 0) return 0;
  for (int p = to - len + 1; p >= 1; --p)
    if (std::memcmp(buffer + p, pattern.data(), size_t(len)) == 0) return p;
  return 0;
}

// On entry column is the starting column in line; on success it becomes the column where the match
// starts. The result is null when nothing is found, when the user stopped, or when the match lies
// outside the block in a block search.
TxtLine* TxtSearchText(int& column, const std::string& pattern, TxtLine* line) {
  std::string pat = CutTo(pattern, FieldTextMax);
  if (TxtSearchFlags.ignoreCase) UpperStr(pat);
  const TxtSearchFlagsRec& f = TxtSearchFlags;
  const TxtLine* lastLine = f.backwards ? TxtBlock.begin.line : TxtBlock.end.line;
  int found = 0;
  while (line) {
    // Keys are polled once per line, so that a long search can be stopped.
    TxtKeyPollOnce();
    if (TxtStopped) return nullptr;
    int n = TxtLineLength(line) + 2;
    // A column outside the line skips it: a backward search from column 1 starts with 0 and goes
    // straight to the previous line.
    if (column >= 1 && column <= n) {
      FillBuffer(line, n);
      found = SearchLine(column, n, pat);
      if (found) break;
    }
    if (f.blockOnly && line == lastLine) return nullptr;
    line = f.backwards ? line->Prev : line->Next;
    if (line) column = f.backwards ? TxtLineLength(line) + 2 : 1;
  }
  if (!line) return nullptr;
  column = found;
  if (f.blockOnly && !TxtInBlock(line, found, false)) return nullptr;
  return line;
}

void TxtGlobalSearchStart() {
  if (TxtSearchFlags.backwards)
    TxtCmdTextEnd();
  else
    TxtGotoStart();
}

bool TxtBlockSearchStart() {
  if (TxtNoBlock()) {
    TxtError(26);
    return false;
  }
  TxtGotoPosition(TxtSearchFlags.backwards ? TxtBlock.end : TxtBlock.begin);
  return true;
}

// Backward, a match has to end before the cursor.
int TxtSearchStartColumn(int column) { return TxtSearchFlags.backwards ? column - 1 : column; }

void TxtCmdFind() {
  TxtCommandRunning = true;
  // During a macro the prompts stay hidden, but the text is still read.
  bool shown = TxtAskPattern && TxtMacroCount == 0;
  if (TxtAskPattern) AskText(323, shown, TxtFindPattern);
  if (TxtStopped || TxtFindPattern.empty()) {
    if (shown) TxtPlaceCursor();
    return;
  }
  TxtLastSearch = TxtLastFind;
  AskOptions(shown);
  if (shown) TxtPlaceCursor();
  if (TxtStopped || !SearchStart()) return;
  int column = TxtSearchStartColumn(W()->column);
  TxtLine* line = TxtSearchText(column, TxtFindPattern, W()->currentLine);
  if (line) {
    // The cursor ends where a repeat can go on: for a match of 3 at column 10, that is 13 forward
    // and 10 backward.
    int at = TxtSearchFlags.backwards ? column : column + PatternLength();
    TxtGotoPosition(TxtPosition{line, at});
  } else if (!TxtStopped) {
    if (TxtNotFoundMessage) TxtError(38);
    TxtNotFound = true;
  }
}

void TxtCmdReplace() {
  TxtCommandRunning = true;
  // Stays at none until both texts are entered, so a replace given up early is not recorded as the
  // last search.
  TxtLastSearch = TxtLastNone;
  bool shown = TxtAskPattern && TxtMacroCount == 0;
  if (TxtAskPattern) AskText(323, shown, TxtFindPattern);
  if (TxtStopped || TxtFindPattern.empty()) return;
  if (TxtAskPattern) AskText(338, shown, TxtReplacement);
  if (TxtStopped) return;
  std::string question = TxtMessageText(339) + TxtMessageText(329);
  TxtLastSearch = TxtLastReplace;
  AskOptions(shown);
  if (TxtStopped) return;
  // A reference to the live flags, so that changes made by AskReplace, NextReplaceColumn and
  // TxtReplaceAtCursor steer this loop.
  TxtSearchFlagsRec& f = TxtSearchFlags;
  if (f.blockOnly) {
    if (!TxtBlockSearchStart()) return;
    // A block replace always runs through the whole block, with or without the letter G.
    f.global = true;
  } else if (f.global) {
    TxtGlobalSearchStart();
  }
  int plen = PatternLength();
  int column = TxtSearchStartColumn(W()->column);
  bool foundAny = false, firstPass = true;
  do {
    if (shown && (f.ask || firstPass)) {
      TxtPrompt(TxtMessageText(326));
      TxtRedrawAll();
    } else if (shown) {
      TxtPrompt(TxtMessageText(327));
    }
    firstPass = false;
    TxtLine* line = TxtSearchText(column, TxtFindPattern, W()->currentLine);
    if (TxtStopped) break;
    if (!line) {
      f.global = false;
      break;
    }
    foundAny = true;
    int m = column;
    // TxtReplaceAtCursor works on the current line, so the cursor must move to the match first.
    TxtGotoPosition(TxtPosition{line, f.backwards ? m : m + plen});
    bool replace = true;
    if (f.ask && !AskReplace(m, plen, question, replace)) break;
    if (replace && !TxtReplaceAtCursor(m)) replace = false;
    if (f.global) {
      NextReplaceColumn(m, replace, plen);
    } else if (!f.backwards) {
      W()->column = replace ? m + int(TxtReplacement.size()) : m + plen;
    }
    column = W()->column;
  } while (f.global);
  if (!foundAny && !TxtStopped) TxtError(38);
  TxtRecountTopRows();
}

bool TxtReplaceAtCursor(int column) {
  TxtWindow* w = W();
  TxtLine* line = w->currentLine;
  int p = PatternLength(), r = int(CutTo(TxtReplacement, FieldTextMax).size());
  int diff = r - p;
  int after = column + p;  // the first column behind the match
  w->changed = true;
  if (diff > 0) {
    // The match may reach into the line end behind the text, so its last column counts too.
    int len = std::max(TxtLineLength(line), after - 1);
    if (!TxtEnsureCapacity(line, len + diff, true)) {
      TxtSearchFlags.global = false;
      return false;
    }
  }
  int cap = line->Capacity;
  if (diff != 0 && after <= cap) {
    int from = after, to = after + diff;
    // Moves the tail only as far as the capacity. With p 2, r 3, a match at 4 and capacity 9, the
    // three characters from 6 on move to 7.
    int count = cap - std::max(from, to) + 1;
    if (count > 0) std::memmove(line->Text + to, line->Text + from, size_t(count));
    // Positions freed at the end must hold the blank: for diff -2 and capacity 10 these are 9 and
    // 10.
    if (diff < 0) std::memset(line->Text + cap + diff + 1, TxtBlankChar(), size_t(-diff));
  }
  if (diff != 0) {
    // The block shift takes columns greater than its argument, the marker shift also the equal
    // one; hence after - 1 here, so both move from after on.
    TxtShiftBlockColumns(line, after - 1, diff);
    TxtShiftMarkers(line, after, diff);
    // A shorter text can pull the end of the block back onto its begin.
    if (diff < 0) TxtNormaliseBlock();
  }
  for (int i = 0; i < r; ++i) TxtSetCharAt(line, column + i, uint8_t(TxtReplacement[size_t(i)]));
  return true;
}

void TxtCmdNextField() {
  // Steps off the current character, so that the search does not find it again.
  TxtCmdCharRight();
  // The user's own find or replace stays for ^L.
  SavedValue pattern(TxtFindPattern, std::string(1, char(TxtFieldChar)));
  SavedValue last(TxtLastSearch);
  TxtNotFoundMessage = false;
  TxtAskPattern = false;
  // TxtCmdFind only ever sets this, so it is cleared before the call.
  TxtNotFound = false;
  TxtCmdFind();
  if (TxtNotFound) {
    // Nothing up to the end of the text: a second search runs from the start.
    TxtGotoStart();
    TxtCmdFind();
  }
  // A forward find stops behind the field character; one step left puts the cursor on it.
  TxtCmdCharLeft();
  TxtNotFoundMessage = true;
  TxtAskPattern = true;
}

}  // namespace fc

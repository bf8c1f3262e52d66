#pragma once
// Lines of an editor text: their buffers, which grow in steps of 8 up to 999
// positions while the heap has room, their length and flags, and the field
// tests on the current window's line. A column outside 1..capacity reads as
// the blank.
#include <cstdint>
#include <string>

#include "editor/txtstate.h"

namespace fc {

// Start of the primitives unit: the text id counter back to 0.
void TxtPrimitivesInit();
int TxtNextTextId();

// Buffer of a line meant for n characters, and its capacity.
int TxtBufferSize(int n);
int TxtRoundCapacity(int n);
// Whether the heap has room for a buffer of size bytes: for a new line
// (record included) or for a grown buffer.
bool TxtHeapAvailable(int size, bool newLine);

TxtLine* TxtNewLine(int n);
bool TxtEnsureCapacity(TxtLine* line, int col, bool copy);
void TxtFreeLine(TxtLine* line);

uint8_t TxtCharAt(const TxtLine* line, int col);
void TxtSetCharAt(TxtLine* line, int col, uint8_t ch);
int TxtLineLength(const TxtLine* line);
int TxtTrimmedLength(const uint8_t* buffer, int n);  // buffer[0..n-1]
int TxtIndentOf(const TxtLine* line);
std::string TxtLineToString(const TxtLine* line);
void TxtLinkAfter(TxtLine* line, TxtLine* added);

void TxtSetLineFlag(TxtLine* line, uint16_t bits);
void TxtClearLineFlag(TxtLine* line, uint16_t bits);
bool TxtLineFlag(const TxtLine* line, uint16_t bits);
void TxtUpdateLineFlag(TxtLine* line, bool on, uint16_t bits);

// On the current window's line.
bool TxtCursorOnField();
bool TxtFieldCharAt(int col);

}  // namespace fc

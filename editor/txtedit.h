#pragma once
// Typing and deleting in the current window, line breaks, and the field
// operations of the layout designers. Runs of the field character are never
// split, overwritten or shortened here: a run goes only as a whole, and only
// after the key hook was asked about it.
#include <cstdint>

#include "editor/txtstate.h"

namespace fc {

void TxtInsertChar(uint8_t ch);
// Both return whether the text changed.
bool TxtDeleteCharAt();
bool TxtCmdDeleteChar();
void TxtCmdBackspace();
void TxtCmdDeleteWord();
void TxtCmdDeleteToLineEnd();
void TxtCmdDeleteLine();
void TxtCmdNewLine();
void TxtCmdInsertLine();

void TxtInsertFieldRun(int n);
void TxtRedefineFieldRun(int n);
bool TxtAskDeleteField(bool forLine);

}  // namespace fc

#pragma once
// How the built-in functions read their arguments. Each reads from the
// current token on and leaves the first token after it current, as the
// expression readers of storage/formula do. Counts, positions, widths and
// codes are 16-bit (clamped), day numbers and seconds 32-bit; texts are at
// most 80 characters, as the text reader leaves them.
//
// Reads through storage/formula and storage/cardfiles (field arguments),
// which reach these functions again through the function tables.
#include <cstdint>
#include <string>

#include "storage/formula.h"

namespace fc {

Real6 ArgNumber(FormulaEvaluator& ev);
int16_t ArgInt(FormulaEvaluator& ev);
int32_t ArgLong(FormulaEvaluator& ev);
std::string ArgText(FormulaEvaluator& ev);
// A file, directory, variable or group name: trailing blanks and control
// characters are no part of it.
std::string ArgName(FormulaEvaluator& ev);
// A single field-reference token, whatever its kind: its card file and field
// (the linked card loaded unless in skip mode); error 1 and false when the
// card file has no such field.
bool ArgField(FormulaEvaluator& ev, int& cardFile, int& fieldNo);
// An optional further argument: true (and past the comma) when a comma is
// current.
bool MoreArgs(FormulaEvaluator& ev);

// Reads with errors held back, as a comparison tries a reading: no error is
// shown and the caller's error flag is kept; `failed` tells whether the
// reading had an error. The reader's position can then be restored to read
// the part again another way.
struct HeldErrors {
  explicit HeldErrors(FormulaEvaluator& ev);
  ~HeldErrors();
  bool failed() const { return *ev.error; }
  HeldErrors(const HeldErrors&) = delete;
  HeldErrors& operator=(const HeldErrors&) = delete;

  FormulaEvaluator& ev;
  bool earlier, shown;
};

// Pascal's Copy: a start below 1 counts as 1; a start past the end or a
// count below 1 gives ''.
std::string CopyText(const std::string& s, int start, int count);

}  // namespace fc

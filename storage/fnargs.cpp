/*
 * Turns a function's arguments into typed values by running the expression readers from the
 * current token, so calls must follow the order of the arguments.
 */
#include "storage/fnargs.h"

#include "storage/cardfiles.h"
#include "support/strings.h"

namespace fc {

Real6 ArgNumber(FormulaEvaluator& ev) { return NumberExpression(ev); }
int16_t ArgInt(FormulaEvaluator& ev) { return Real6ToInt(NumberExpression(ev)); }
int32_t ArgLong(FormulaEvaluator& ev) { return Real6ToLong(NumberExpression(ev)); }
std::string ArgText(FormulaEvaluator& ev) { return TextExpression(ev); }
std::string ArgName(FormulaEvaluator& ev) { return TrimRight(TextExpression(ev)); }

bool ArgField(FormulaEvaluator& ev, int& cardFile, int& fieldNo) {
  ResolveFieldRef(ev.tokenText, cardFile, fieldNo);
  if (!ev.skip) LoadLinkedRecord(cardFile);
  bool found = fieldNo != 0;
  if (!found) FormulaError(ev, 1);
  // The token is passed even when no field was found, so reading can go on behind it.
  NextToken(ev);
  return found;
}

bool MoreArgs(FormulaEvaluator& ev) {
  if (ev.token != TokenKind::Comma) return false;
  NextToken(ev);
  return true;
}

HeldErrors::HeldErrors(FormulaEvaluator& e) : ev(e), earlier(*e.error), shown(e.showErrors) {
  // Clearing the flag lets failed() report this reading alone; ask it before the destructor
  // restores the earlier value.
  ev.showErrors = false;
  *ev.error = false;
}

HeldErrors::~HeldErrors() {
  *ev.error = earlier;
  ev.showErrors = shown;
}

std::string CopyText(const std::string& s, int start, int count) {
  if (start < 1) start = 1;
  // substr throws for a position beyond the size; "abc" with start 2 and count 5 gives "bc".
  if (count < 1 || size_t(start) > s.size()) return "";
  return s.substr(size_t(start - 1), size_t(count));
}

}  // namespace fc

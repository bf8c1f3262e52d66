#include "storage/fninput.h"

#include <algorithm>
#include <cstdlib>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "storage/fnargs.h"
#include "support/daynum.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/messages.h"
#include "support/saved.h"

namespace fc {

namespace {

// The prompt in the message window with room for the input behind it; the
// input's column and row on the screen.
void OpenInput(const std::string& prompt, int room, int& column, int& row) {
  ShowProgress(prompt, static_cast<uint8_t>(std::clamp(room, 0, 80)));
  column = Console.winX1 + WhereX();
  row = Console.winY1 + WhereY();
}

// The key's character code, or 256 + its code for a key without one.
Real6 KeyValue() { return Real6FromLong(LastChar != 0 ? LastChar : 256 + LastScan); }

}  // namespace

std::string InputSCode(FormulaEvaluator& ev) {
  NextToken(ev);
  std::string prompt = ArgText(ev);
  std::string start = ExpectComma(ev) ? ArgText(ev) : "";
  int width = ExpectComma(ev) ? ArgInt(ev) : 0;
  if (ev.skip) return "";
  int column = 0, row = 0;
  OpenInput(prompt, std::abs(width), column, row);
  std::string result;
  EditString(result, start, column, row, width);
  CloseMessage();
  return result;
}

Real6 InputDCode(FormulaEvaluator& ev) {
  NextToken(ev);
  std::string prompt = ArgText(ev);
  DayNo start = ExpectComma(ev) ? ArgLong(ev) : BlankDate;
  if (ev.skip) return {};
  int column = 0, row = 0;
  OpenInput(prompt, 10, column, row);
  DayNo n = InputDate(start, 0, MaxDayNo, static_cast<uint8_t>(column),
                      static_cast<uint8_t>(row), "%2d-%2m-%4y");
  CloseMessage();
  return Real6FromLong(n);
}

Real6 GetCharCode(FormulaEvaluator& ev) {
  NextToken(ev);
  if (ev.skip) return {};
  GetKey();
  return KeyValue();
}

Real6 CharValueCode(FormulaEvaluator& ev) {
  NextToken(ev);
  return KeyValue();
}

// With a second argument 1 the proposed answer is Ja, else Nee.
bool YesOrNoCode(FormulaEvaluator& ev) {
  NextToken(ev);
  std::string question = ArgText(ev);
  int proposed = MoreArgs(ev) ? ArgInt(ev) : 0;
  if (ev.skip) return false;
  if (proposed == 1) return AskYesNoDefaultYes(question);
  SavedValue<bool> answer(DefaultAnswer, false);
  return AskYesNo(question);
}

bool EscapedCode(FormulaEvaluator& ev) {
  NextToken(ev);
  return IsAbortKey();
}

bool KeyPressedCode(FormulaEvaluator& ev) {
  NextToken(ev);
  return KeyPressed();
}

}  // namespace fc

#include "storage/fninput.h"

#include <algorithm>
#include <cstdlib>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "storage/fnargs.h"
#include "storage/picker.h"
#include "support/daynum.h"
#include "support/fields.h"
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

// The directory, the mask, the title and the picker's option bits.
std::string InputFileCode(FormulaEvaluator& ev) {
  NextToken(ev);
  std::string dir = ArgText(ev);
  std::string mask = ExpectComma(ev) ? ArgText(ev) : "";
  std::string title = ExpectComma(ev) ? ArgText(ev) : "";
  int flags = ExpectComma(ev) ? ArgInt(ev) : 0;
  if (ev.skip) return "";
  std::string result;
  PickFile(result, dir, mask, title, static_cast<uint16_t>(flags));
  return result;
}

// Between -1E20 and 1E20, so that 0 and negative numbers can be entered.
// The number comes back through its text, as it was shown.
Real6 InputNCode(FormulaEvaluator& ev) {
  NextToken(ev);
  std::string prompt = ArgText(ev);
  Real6 start = ExpectComma(ev) ? ArgNumber(ev) : Real6{};
  int width = ExpectComma(ev) ? ArgInt(ev) : 0;
  int decimals = ExpectComma(ev) ? ArgInt(ev) : 0;
  if (ev.skip) return {};
  int column = 0, row = 0;
  OpenInput(prompt, std::min(std::abs(width), 30), column, row);
  double v = EditReal(start.value, -1e20, 1e20, column, row, width, decimals);
  CloseMessage();
  return Real6Val(RealText(v, std::clamp(decimals, 0, 9)));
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

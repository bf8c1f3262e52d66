#include "support/messages.h"

#include <unistd.h>

#include <cstdio>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/video.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

uint8_t savedAttr = 0x07;
int savedX = 1, savedY = 1;  // screen cursor when the window opened
Proc callSlot = EmptyProc;

const std::string KeyPrompt = std::string("Druk") + NoBreakBlank + "op" + NoBreakBlank + "een" +
                              NoBreakBlank + "toets.";
const std::string RetryPrompt = std::string("Opnieuw") + NoBreakBlank + "of" + NoBreakBlank +
                                "Afbreken" + NoBreakBlank + "? (O/A)" + NoBreakBlank + "O";

// The part of MessageText that is shown: up to the first reserve character,
// NUL as a blank.
std::string ShownText() {
  std::string s = MessageText.substr(0, MessageText.find(ReserveChar));
  for (char& c : s)
    if (c == NoBreakBlank) c = ' ';
  return s;
}

// Without a terminal nobody sees the screen: each message goes to standard
// error too, after what the program wrote to standard output so far.
void Log(const std::string& text, const char* end = "") {
  if (!MessagesToStderr || Video.onTerminal) return;
  std::fflush(stdout);
  std::string out = Cp437ToUtf8(text) + end;
  if (write(2, out.data(), out.size()) < 0) {
    // Nowhere to say it; the screen in memory still has it.
  }
}

void LogLine(const std::string& text) { Log(TrimRightBlanks(text), "\n"); }

// Writes the shown text line by line; lines below the window (clamped to
// the screen) are cut off rather than scrolled in.
void WriteShown() {
  std::string s = ShownText();
  int rows = Console.winY2 - Console.winY1 + 1;
  size_t start = 0;
  for (int line = 1;; ++line) {
    size_t br = s.find("\r\n", start);
    ConWrite(std::string_view(s).substr(start, br == std::string::npos ? br : br - start));
    if (br == std::string::npos || line == rows) break;
    start = br + 2;
    GotoXY(1, line + 1);
  }
}

// A key straight from the console: no hot keys.
void ReadConsoleKey(bool upper) {
  uint8_t ch = ReadKey();
  LastChar = upper && ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 32) : ch;
  LastScan = ch == 0 ? ReadKey() : 0;
}

// Reads the answer key of a question. True when input has ended instead:
// the Esc given then is no answer, and the question takes Nee or Afbreken.
bool NoKeyWillCome() {
  if (KeyInputEnded()) return true;
  ReadConsoleKey(true);
  return KeyInputEnded() && LastChar == 27;
}

bool IsToggleKey() {
  if (LastChar == ' ' || LastChar == 8 || LastChar == 9) return true;
  return LastChar == 0 && (LastScan == 72 || LastScan == 75 || LastScan == 77 || LastScan == 80);
}

int ScreenX() { return Console.winX1 + WhereX(); }
int ScreenY() { return Console.winY1 + WhereY(); }

void FullScreenWindow() { Window(1, 1, 80, ScreenRows); }

}  // namespace

void EmptyProc() {}

void CallProc(Proc p) {
  callSlot = p;
  if (callSlot) callSlot();
}

void InitMessages() {
  AddExitProc(ErrorExitProc);
  EmptyProcPtr = EmptyProc;
  LastChar = 0;
  LastScan = 0;
  MessageX = 3;
  MessageY = 2;
  IOFailed = false;
  IOCode = 0;
  ShowErrors = true;
  DefaultAnswer = false;
  RetryPending = false;
  MessageText.clear();
  MessageWindow = WindowRec{};
  MessageWindow.X1 = MessageWindow.X2 = 80;
  MessageWindow.Y1 = MessageWindow.Y2 = ScreenRows;
  MessageWindow.Open = true;  // a first CloseMessage clears that cell
  savedAttr = TextAttr;
  MessagesToStderr = true;
}

void SetMessagePos(uint8_t x, uint8_t y) {
  MessageX = x;
  MessageY = y;
}

void OpenMessage() {
  if (!MessageWindow.Save.empty()) CloseMessage();
  savedX = ScreenX();
  savedY = ScreenY();
  int col = MessageX, row = MessageY;
  if (col == 0 || row == 0) {
    col = savedX;
    row = savedY;
  }
  ClampPos(col, row);
  // A framed window needs two columns left of its text for the frame and
  // the blank; from column 1 or 2 its record would read as closed.
  if (col > 64 || (WindowFrame && col < 3)) col = WindowFrame ? 3 : 1;
  savedAttr = TextAttr;
  TextAttr = ColorRoles[RoleMessage];
  int width = WindowFrame ? 79 - col : 80 - col;
  int breaks = WrapText(MessageText, width);
  int bottom = row + breaks, right = col + width;
  ClampPos(right, bottom);
  OpenWindow(col, row, WindowFrame ? right - 1 : right, bottom, MessageWindow);
  Window(col, row, right, bottom);
  GotoXY(1, 1);
}

void CloseMessage() {
  FullScreenWindow();
  CloseWindow(MessageWindow);
  TextAttr = savedAttr;
  GotoXY(savedX, savedY);
}

void DropMessage() {
  FullScreenWindow();
  DiscardWindow(MessageWindow);
  TextAttr = savedAttr;
  GotoXY(savedX, savedY);
}

void ShowMessage(const std::string& text) {
  MessageText = CutTo(text, TextMax);
  std::string whole = ShownText();
  OpenMessage();
  WriteShown();
  LogLine(whole);
}

void ShowProgress(const std::string& text, uint8_t n) {
  MessageText = CutTo(CutTo(text, 254) + std::string(n ? n : 1, ReserveChar), TextMax);
  std::string whole = ShownText();
  OpenMessage();
  WriteShown();
  LogLine(whole);
}

void ShowReading(const std::string& name, uint8_t n) {
  if (n)
    ShowProgress(name + " wordt gelezen: ", n);
  else
    ShowProgress(name + " wordt gelezen.", 0);
}

void WaitMessage() {
  if (!MessageText.empty()) MessageText += ' ';
  MessageText = CutTo(MessageText + KeyPrompt, TextMax);
  std::string whole = ShownText();
  OpenMessage();
  WriteShown();
  LogLine(whole);
  ReadConsoleKey(false);
  CloseMessage();
}

void MessageWait(const std::string& text) {
  MessageText = CutTo(text, TextMax);
  WaitMessage();
}

bool AskYesNo(const std::string& prompt) {
  bool answer = DefaultAnswer;
  uint8_t cursorStart, cursorEnd;
  GetCursorShape(cursorStart, cursorEnd);
  NormalCursor();
  std::string ask = prompt.empty() ? std::string("Ja of Nee") : CutTo(prompt, TextMax - 12);
  MessageText = ask + " ? (J/N) " + std::string(3, ReserveChar);
  Log(ShownText());
  OpenMessage();
  WriteShown();
  int answerX = WhereX(), answerY = WhereY();
  for (;;) {
    GotoXY(answerX, answerY);
    ConWrite(answer ? "Ja " : "Nee");
    GotoXY(answerX, answerY);
    if (NoKeyWillCome()) {
      answer = false;
      break;
    }
    bool ext = LastChar == 0;
    if (LastChar == 'J') answer = true;
    else if (LastChar == 'N') answer = false;
    else if (LastChar == 27 || (ext && LastScan == 59)) answer = DefaultAnswer;
    else if (IsToggleKey()) answer = !answer;
    if (LastChar == 13 || LastChar == 27 || LastChar == 'J' || LastChar == 'N' ||
        (ext && LastScan == 59))
      break;
  }
  LogLine(answer ? "Ja" : "Nee");
  SetCursorShape(cursorStart, cursorEnd);
  CloseMessage();
  return answer;
}

bool AskYesNoDefaultYes(const std::string& prompt) {
  DefaultAnswer = true;
  bool answer = AskYesNo(prompt);
  DefaultAnswer = false;
  return answer;
}

bool AskReplace(const std::string& name) {
  ConWriteChar(7);
  return AskYesNo(name + " vervangen");
}

bool AskRetryAbort() {
  uint8_t cursorStart, cursorEnd;
  GetCursorShape(cursorStart, cursorEnd);
  NormalCursor();
  bool answer = true;
  if (!MessageText.empty()) MessageText += ' ';
  MessageText = CutTo(MessageText + RetryPrompt, TextMax);
  std::string whole = ShownText();
  Log(whole.substr(0, whole.size() - 1));  // the answer letter follows the answer
  OpenMessage();
  WriteShown();
  for (;;) {
    GotoXY(WhereX() - 1, WhereY());
    if (NoKeyWillCome()) {
      answer = false;
      break;
    }
    if (IsToggleKey()) answer = !answer;
    else if (LastChar == 'A') answer = false;
    else if (LastChar == 'O' || LastChar == 'R') answer = true;
    ConWriteChar(answer ? 'O' : 'A');
    if (LastChar == 13 || LastChar == 'A' || LastChar == 'O' || LastChar == 'R') break;
  }
  LogLine(answer ? "O" : "A");
  SetCursorShape(cursorStart, cursorEnd);
  CloseMessage();
  return answer;
}

}  // namespace fc

#include "support/lineedit.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/console.h"
#include "platform/keydecode.h"
#include "platform/video.h"
#include "support/files.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t ScanF7 = 0x41;
constexpr uint8_t TabChar = 9;

// One EditString call.
struct EditRun {
  std::string start;  // the start text cut to the width
  int column = 1, row = 1;
  int width = 1;
  uint16_t options = 0;
  bool replace = false;  // the next character key replaces the whole text
  bool full = false;     // as it stood when the key was read
  bool exited = false, aborted = false;
};

int Len() { return static_cast<int>(EditLine.size()); }
char At(int pos) { return EditLine[size_t(pos - 1)]; }

// The field, and the cursor on it; a field running past column 80 goes on
// on the next row, and so does its cursor.
void ShowField(const EditRun& run) {
  WriteAt(Pad(EditLine, run.width), run.column, run.row);
  int cell = (run.row - 1) * 80 + run.column - 1 + EditLinePos - 1;
  cell = std::min(cell, ScreenRows * 80 - 1);
  VideoSetCursor(cell % 80, cell / 80);
}

// The start of a pass: the hooks, then the line and cursor kept in the field.
void StartPass(EditRun& run) {
  CallProc(EditKeyHook);
  CallProc(EditIdleHook);
  CutInPlace(EditLine, size_t(run.width));
  EditLinePos = static_cast<uint8_t>(std::clamp(int(EditLinePos), 1, Len() + 1));
  run.full = EditLinePos > run.width || (Len() == run.width && EditInsertMode);
  if (EditLinePos > run.width) EditLinePos = static_cast<uint8_t>(run.width);
}

void ReadFieldKey(const EditRun& run) {
  ShowField(run);
  if (EditInsertMode)
    NormalCursor();
  else
    BlockCursor();
  GetKey();
  HideCursor();
}

bool WordStart(int pos) { return pos <= Len() && At(pos) != ' ' && pos > 1 && At(pos - 1) == ' '; }

// Ctrl-Backspace. On a blank: the run of blanks from the cursor goes, after
// stepping back over blanks while two stand before it (one stays between the
// words). On a word: the word and the blank after it. After the end of the
// text: the last word and what follows it.
void DeleteWord() {
  int pos = EditLinePos;
  if (Len() == 0) return;
  if (pos > Len()) {
    int last = Len();
    while (last >= 1 && At(last) == ' ') --last;
    while (last > 1 && At(last - 1) != ' ') --last;
    pos = std::max(last, 1);
    EditLine.erase(size_t(pos - 1));
  } else if (At(pos) == ' ') {
    while (pos > 2 && At(pos - 1) == ' ' && At(pos - 2) == ' ') --pos;
    int end = pos;
    while (end < Len() && At(end + 1) == ' ') ++end;
    EditLine.erase(size_t(pos - 1), size_t(end - pos + 1));
  } else {
    while (pos > 1 && At(pos - 1) != ' ') --pos;
    int end = pos;
    while (end < Len() && At(end) != ' ') ++end;
    EditLine.erase(size_t(pos - 1), size_t(end - pos + 1));
  }
  EditLinePos = static_cast<uint8_t>(pos);
}

// A typed character in right-aligned entry: the text scrolls left when the
// cursor stands at the width.
void TypeRightAligned(EditRun& run, char c) {
  int pos = EditLinePos;
  if (!EditInsertMode) {
    if (Len() < pos) EditLine.resize(size_t(pos), ' ');
    EditLine[size_t(pos - 1)] = c;
    if (pos < run.width) ++EditLinePos;
  } else if (run.replace) {
    EditLine = EditLine.substr(0, size_t(pos - 1)) + c;
  } else {
    EditLine = EditLine.substr(0, size_t(pos)) + c;
    if (pos >= run.width)
      EditLine.erase(0, 1);
    else
      ++EditLinePos;
  }
}

void Type(EditRun& run, char c) {
  if (run.replace) {
    EditLine = std::string(1, c);
    EditLinePos = 2;
  } else {
    if (run.full) ConWriteChar(7);
    size_t at = size_t(EditLinePos - 1);
    if (EditInsertMode)
      EditLine.insert(std::min(at, EditLine.size()), 1, c);
    else if (at < EditLine.size())
      EditLine[at] = c;
    else
      EditLine += c;
    CutInPlace(EditLine, size_t(run.width));
    ++EditLinePos;
  }
  if ((run.options & eoLeaveFull) &&
      (EditLinePos > run.width || (Len() == run.width && EditInsertMode))) {
    run.exited = true;
    LastChar = 13;
  }
}

// A key with a character (or 0, an extended key) that no set claims.
void CharacterKey(EditRun& run) {
  if (AbortChars[LastChar] || ExitChars[LastChar]) return;
  char c = static_cast<char>(LastChar);
  bool right = run.options & eoRightAlign;
  if (LastChar == 0) {
    run.replace = false;
    if (ExitScans[LastScan])
      run.exited = true;
    else if (AbortScans[LastScan])
      run.aborted = true;
  } else if (LastChar == 8) {
    if (right) {
      EditLine.insert(0, 1, ' ');
    } else if (EditLinePos > 1) {
      EditLine.erase(size_t(EditLinePos - 2), 1);
      --EditLinePos;
    }
  } else if (LastChar == 127) {
    DeleteWord();
  } else if (RefusedChars[LastChar]) {
    Beep(165, 70);
  } else if (right) {
    TypeRightAligned(run, c);
  } else {
    Type(run, c);
  }
}

void CursorKey(EditRun& run) {
  int pos = EditLinePos;
  switch (LastScan) {
    case ScanRight: pos = std::min(pos + 1, Len() + 1); break;
    case ScanLeft: pos = std::max(pos - 1, 1); break;
    case ScanHome: pos = 1; break;
    case ScanEnd: pos = Len() + 1; break;
    case ScanCtrlLeft:
      pos = std::max(pos - 1, 1);
      while (pos > 1 && !WordStart(pos)) --pos;
      break;
    case ScanCtrlRight:
      pos = std::min(pos + 1, Len() + 1);
      while (pos <= Len() && !WordStart(pos)) ++pos;
      break;
    case ScanCtrlEnd:
      if (pos <= Len()) EditLine.erase(size_t(pos - 1));
      break;
    case ScanIns: EditInsertMode = !EditInsertMode; break;
    case ScanDel:
      if (run.options & eoRightAlign)
        EditLine.insert(0, 1, ' ');
      else if (pos <= Len())
        EditLine.erase(size_t(pos - 1), 1);
      break;
    default: Beep(210, 45); break;
  }
  EditLinePos = static_cast<uint8_t>(pos);
}

// An extended code (or 0 or 255, a character key) that no set claims.
void ExtendedKey(EditRun& run) {
  if (AbortScans[LastScan] || ExitScans[LastScan]) return;
  if (LastScan == 0 || LastScan == 255) {
    run.replace = false;
    if (ExitChars[LastChar])
      run.exited = true;
    else if (AbortChars[LastChar])
      run.aborted = true;
    return;
  }
  CursorKey(run);
}

// ---- forms ----

const KeySet FormScans = KeysOf({ScanShiftTab, ScanF7, ScanUp, ScanDown});

// The form keys as they stood in the exit sets before each running form
// started (forms may run inside a field of another form).
struct FormKeys {
  KeySet scans;
  bool tab = false;
};
constexpr size_t MaxForms = 16;
std::vector<FormKeys> formKeys;

void StartForm() {
  if (formKeys.size() >= MaxForms) formKeys.erase(formKeys.begin());
  formKeys.push_back({ExitScans & FormScans, ExitChars[TabChar]});
}

void EndForm() {
  if (formKeys.empty()) return;
  ExitScans = (ExitScans & ~FormScans) | formKeys.back().scans;
  ExitChars[TabChar] = formKeys.back().tab;
  formKeys.pop_back();
}

void StepByKey(int last, int& current) {
  bool ext = LastChar == 0;
  if ((ext && LastScan == ScanShiftTab) || (ext && LastScan == ScanUp))
    current = std::max(current - 1, 1);
  else if ((ext && LastScan == ScanDown) || LastChar == TabChar)
    current = std::min(current + 1, last);
  else if (ext && LastScan == ScanF7)
    current = last + 1;
}

// ---- directories ----

// A full upper-case directory, without the "*.*" that ExpandPath puts after
// a trailing "\": C:\ and C:\DATA\ name directories here, not patterns.
std::string ExpandDir(const std::string& dir) {
  std::string path = ExpandPath(dir);
  if (path.size() >= 4 && path.compare(path.size() - 4, 4, "\\*.*") == 0) path.resize(path.size() - 3);
  return path;
}

bool IsRoot(const std::string& dir) { return dir.size() == 3 && dir[1] == ':' && dir[2] == '\\'; }

// Cuts the directory back to its nearest existing parent; a root stays.
std::string NearestExisting(std::string dir) {
  while (!DirExists(dir) && !IsRoot(dir)) {
    std::string bare = SetBackslash(dir, false);
    size_t cut = bare.rfind('\\');
    if (cut == std::string::npos) break;
    dir = ExpandDir(bare.substr(0, cut + 1));
  }
  return dir;
}

std::string DirectoryText(std::string text) {
  text = Trim(text);
  if (!text.empty() && text.back() == ':') text += '.';
  return text;
}

}  // namespace

void LineEditUnitInit() {
  EditLine.clear();
  EditLinePos = 1;
  EditInsertMode = true;
  EditChanged = false;
  EditOptions = 0;
  RefusedChars = KeysOf({7, 9, 10, 13});
  EditKeyHook = EmptyProc;
  EditIdleHook = EmptyProc;
  formKeys.clear();
}

void EditString(std::string& result, const std::string& startText, int column, int row, int width) {
  std::string start = CutTo(startText, FieldTextMax);
  uint16_t cursor = GetCursorWord();
  SavedValue<uint8_t> remembered(RememberedAttr);
  uint8_t attr = TextAttr;
  PushEditColor();
  HideCursor();
  ClampPos(column, row);
  EditChanged = false;

  EditRun run;
  run.options = EditOptions;
  run.column = column, run.row = row;
  if (run.options & eoUpperCase) UpperCaseKeys = true;
  if (run.options & eoOverwrite) EditInsertMode = false;
  run.replace = width > 0 && !(run.options & eoKeepText);
  run.width = std::clamp(std::abs(width), 1, 80);
  run.start = CutTo(start, size_t(run.width));
  EditLine = run.start;
  EditLinePos = static_cast<uint8_t>(run.options & eoCursorEnd ? EditLine.size() + 1 : 1);
  if (run.options & eoRightAlign) EditLine = Pad(EditLine, run.width);
  // What the field showed at the start: padding alone is no change.
  const std::string shown = EditLine;

  while (!run.exited && !run.aborted) {
    StartPass(run);
    ReadFieldKey(run);
    CharacterKey(run);
    ExtendedKey(run);
  }
  if (run.aborted) EditLine = run.start;
  CutInPlace(EditLine, size_t(run.width));
  ShowField(run);
  EditChanged = !run.aborted && EditLine != shown;
  result = EditLine;

  if (run.options & eoUpperCase) UpperCaseKeys = false;
  if (!(run.options & eoKeepOptions)) ResetEditOptions();
  SetCursorWord(cursor);
  TextAttr = attr;
}

void ResetEditOptions() {
  EditOptions = 0;
  EditInsertMode = true;
}

void SetEditOptions(uint16_t value) { EditOptions = value; }

void SetEditOption(uint16_t bit, bool on) {
  EditOptions = on ? uint16_t(EditOptions | bit) : uint16_t(EditOptions & ~bit);
}

void SetEditKeyHook(Proc p) { EditKeyHook = p; }
void ClearEditKeyHook() { EditKeyHook = EmptyProc; }
void SetEditIdleHook(Proc p) { EditIdleHook = p; }
void ClearEditIdleHook() { EditIdleHook = EmptyProc; }

void EditDirectory(std::string& result, const std::string& start, int column, int row, int width) {
  std::string fallback = CutTo(start, 79);
  if (!fallback.empty() && fallback.back() == ':') fallback += '.';
  fallback = Trim(fallback);
  if (fallback.empty()) fallback.push_back('.');
  std::string dir = ExpandDir(fallback);
  bool aborted = false;
  for (;;) {
    dir = NearestExisting(dir);
    std::string edited;
    EditString(edited, dir, column, row, width);
    if (IsAbortKey()) {
      aborted = true;
      break;
    }
    dir = ExpandDir(DirectoryText(edited));
    if (DirExists(dir)) break;
  }
  WriteAt(Pad(dir, std::clamp(std::abs(width), 1, 80)), column, row);
  result = aborted ? fallback : CutTo(SetBackslash(dir, true), 79);
}

bool FormFieldStep(int last, int& current) {
  if (current > last + 1) current = 0;
  if (current == 0) {
    current = 1;
    StartForm();
  } else {
    StepByKey(last, current);
    RemoveExitScans(FormScans);
    ExitChars.reset(TabChar);
    if (IsExitKey()) ++current;
    if (current > last || IsAbortKey()) {
      EndForm();
      return false;
    }
  }
  AddExitScans(FormScans);
  ExitChars.set(TabChar);
  return true;
}

}  // namespace fc

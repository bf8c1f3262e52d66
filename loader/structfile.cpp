#include "loader/structfile.h"

#include <vector>

#include "definition/config.h"
#include "loader/impsource.h"
#include "platform/console.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/messages.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int MaxLines = 2 + ImpMaxFields;

// The file's first lines, right-trimmed; false when it does not open or a
// read fails (reported).
bool ReadLines(const std::string& name, std::vector<std::string>& lines) {
  TextFile t;
  if (!OpenText(t, name)) return false;
  std::string line;
  bool failed = false;
  while (int(lines.size()) < MaxLines) {
    if (!ReadTextLine(t, line, true)) {
      failed = IOFailed;
      break;
    }
    lines.push_back(line);
  }
  CloseText(t);
  return !failed;
}

// A structure file entry: what the program's own files can hold.
bool ValidEntry(const std::string& line, int16_t& entry) {
  int32_t v = StrToLongDef(line, 0);
  // Anything else would link a field to the deletion flag or to nothing.
  if (v < -1 || v > ImpMaxFields) return false;
  entry = int16_t(v);
  return true;
}

bool AskName(const std::string& prompt) {
  if (StructureFileName.empty()) StructureFileName = ChangeExt(FileNameOf(MainDbf.file), ".IMP");
  ShowProgress(prompt, 50);
  std::string name;
  EditString(name, StructureFileName, WhereX() + Console.winX1, WhereY() + Console.winY1, 50);
  CloseMessage();
  if (!IsExitKey()) return false;
  StructureFileName = UpperStr(name);
  return true;
}

}  // namespace

bool ImpLoadStructure(const std::string& name) {
  std::vector<std::string> lines;
  if (!ReadLines(name, lines)) return false;
  // An empty first line is no version, though it sorts below one.
  if (lines.empty() || lines[0].empty() || lines[0].substr(0, 4) > StructureVersion) {
    MessageWait(name + " is geen FCLOADER structuur bestand.");
    return false;
  }
  if (lines.size() < 2 || StrToLongDef(lines[1], -1) != MainDbf.fieldCount) {
    MessageWait("Structuur bestand heeft onjuist aantal velden.");
    return false;
  }
  int16_t map[ImpMaxFields + 1] = {};
  for (int i = 1; i <= MainDbf.fieldCount && size_t(i + 1) < lines.size(); ++i) {
    if (!ValidEntry(lines[size_t(i + 1)], map[i])) {
      MessageWait(name + " is geen FCLOADER structuur bestand.");
      return false;
    }
  }
  for (int i = 1; i <= MainDbf.fieldCount && size_t(i + 1) < lines.size(); ++i) FieldMap[i] = map[i];
  return true;
}

bool ImpSaveStructure(const std::string& name) {
  TextFile t;
  if (!CreateText(t, name)) return false;
  bool ok = WriteTextLine(t, StructureVersion) && WriteTextLine(t, LongStr(MainDbf.fieldCount));
  for (int i = 1; i <= MainDbf.fieldCount && ok; ++i) ok = WriteTextLine(t, LongStr(FieldMap[i]));
  return CloseText(t) && ok;
}

bool ImpReadStructureFile(bool silent) {
  if (!silent && !AskName("Lees structuur van: ")) return false;
  return ImpLoadStructure(StructureFileName);
}

void ImpWriteStructureFile() {
  if (AskName("Schrijf structuur naar: ")) ImpSaveStructure(StructureFileName);
}

}  // namespace fc

#include "utilities/fcrbuild.h"

#include <cstdio>
#include <random>

#include "definition/cfgitems.h"
#include "definition/cfglinks.h"
#include "definition/config.h"
#include "definition/indexdefs.h"
#include "definition/startup.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/doserror.h"
#include "platform/dosfiles.h"
#include "platform/process.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/startup.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int32_t HundredthsADay = 24 * 60 * 60 * 100;
constexpr int NewNameTries = 100;

// "/o", "/r" and "/t" are options; any other "/" parameter is a host path.
bool IsRebuildOption(const std::string& p) {
  if (p.size() != 2 || p[0] != '/') return false;
  char c = UpCase(p[1]);
  return c == 'O' || c == 'R' || c == 'T';
}

void SetSwitch(char letter) {
  switch (UpCase(letter)) {
    case 'O': RebuildSwitch.overwrite = true; break;
    case 'R': RebuildSwitch.linked = true; break;
    case 'T': RebuildSwitch.timed = true; break;
    default: break;
  }
}

void SayInUse(const std::string& index) {
  ConWriteLn("  Indexbestand " + index + " beveiligd of in gebruik.");
}

// A new file beside `index`, created exclusively so that no other program
// has it: the build goes there and nobody mistakes it for the index.
bool ReserveNewName(const std::string& index, std::string& name) {
  std::minstd_rand random(TicksSinceMidnight() + 1);
  for (int i = 0; i < NewNameTries; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "FCRB%04X.$$$", unsigned(random() & 0xFFFF));
    name = DirPart(index) + text;
    uint16_t h = 0;
    uint8_t code = DosCreateNew(name, h);
    if (code == 0) {
      DosClose(h);
      return true;
    }
    if (code != dosFileExists && code != dosAccessDenied) {
      CheckIO(code, "Cre\x89" "er " + name);
      return false;
    }
  }
  CheckIO(dosFileExists, "Cre\x89" "er " + name);
  return false;
}

void EraseQuietly(const std::string& name) {
  SavedValue<bool> quiet(ShowErrors, false);
  if (FileExists(name)) EraseFile(name);
}

// Builds the index into a new file and puts it in the index's place: with
// `replace` over the old file in one rename, so that a station opening the
// index meanwhile finds the old complete file or the new one.
bool BuildInPlace(const std::string& index, int keyLength, bool replace) {
  std::string fresh;
  if (!ReserveNewName(index, fresh)) return false;
  IdxFile f;
  bool built = IdxBuildAs(f, fresh, index, keyLength, true);
  if (built) {
    IdxClose(f);
    built = IdxOk;
  }
  uint8_t code = built ? (replace ? DosReplace(fresh, index) : DosRename(fresh, index)) : 0;
  if (built && code == 0) return true;
  EraseQuietly(fresh);
  if (code == dosAccessDenied || code == dosFileExists) {
    SayInUse(index);
  } else if (code != 0) {
    CheckIO(code, "Hernoem " + fresh + " naar " + NamePart(index));
  }
  return false;
}

int KeyLengthOf(const FieldDesc& f) {
  return f.type == 'M' ? IdxMaxKeyLen : std::min<int>(f.length, IdxMaxKeyLen);
}

// Entry 0 of the card files: the main table, with the memo buffer it needs.
void TakeMainTable() {
  for (int f = 1; f <= MainDbf.fieldCount; ++f)
    if (MainDbf.fields[size_t(f)].type == 'M') EnsureMemoBuffer();
  CardFiles[0].table = &MainDbf;
  LinkCount = 0;
}

// The reader writes its progress into the rows of its box, over the lines
// written so far: they are put back, and the lines go on where they were.
bool LinkedFile(const std::string& line) {
  int x = WhereX(), y = WhereY();
  std::vector<uint8_t> rows;
  SaveRect(rows, 1, 1, 80, ScreenRows);
  bool ok = CfgLinkedFile(line, true, false);
  CloseMessage();
  RestoreRect(rows, 1, 1, 80, ScreenRows);
  GotoXY(x, y);
  return ok;
}

// With -r a missing index of linked table n is built as the main ones are,
// beside it, and opened for the formulas that look cards up in it.
bool BuildLinkedIndex(int n) {
  CardFileEntry& e = CardFiles[size_t(n)];
  if (n < 1 || !e.table || e.table->file.mode != fmInOut) return false;
  DbfFile& t = *e.table;
  int field = DbfFieldNo(t, e.keyField);
  if (field == 0) return false;
  std::string name = ChangeExt(FileNameOf(t.file), "." + IndexExtensionText(field));
  if (FileExists(name)) return false;  // there, but it did not open
  int keyLength = KeyLengthOf(t.fields[size_t(field)]);
  SetKeySource(&t, field, n, &MainListLayout);
  int x = WhereX(), y = WhereY();
  bool built = BuildInPlace(name, keyLength, false);
  CloseMessage();
  GotoXY(x, y);
  // Only read from here on: a second close would step the change counter,
  // and the file would not be the one a plain build leaves.
  return built && IdxOpenReadOnly(*e.index, name, keyLength, true);
}

// The lines of the definition, each to its section's handler.
bool ReadSections(TextFile& text, bool overwrite, bool linked) {
  bool all = true;
  int section = 0;
  std::string line;
  while (ReadTextLine(text, line, true)) {
    if (!line.empty() && line[0] == '@') {
      section = CfgLineCode(line);
      continue;
    }
    if (line.empty()) continue;  // no record holds an empty value line
    switch (section) {
      case 11:
      case 30: all = RebuildIndexEntry(line, overwrite) && all; break;
      case 25:
        // Linked fields feed formula keys: the tables are always opened.
        if (linked) ConWriteLn(" Controleren gekoppeld indexbestand.");
        if (!LinkedFile(line) && linked && !BuildLinkedIndex(LinkCount)) all = false;
        break;
      case 26: CfgFormulaLine(line); break;
      default: break;
    }
  }
  return all;
}

}  // namespace

void ResetRebuildSwitches() { RebuildSwitch = RebuildSwitches{}; }

void ShowRebuildUsage() {
  ConWriteLn("Gebruik FCRBUILD [opties] fcdefbestand");
  ConWriteLn("fcdefbestand = Fichora definitie-bestand. Standaard extensie is .DEF");
  ConWriteLn("opties zijn:");
  ConWriteLn("  -o Overschrijf bestaande indexbestanden");
  ConWriteLn("  -r Cre\x89" "er tevens gekoppelde indexbestanden");
  ConWriteLn("  -t Geef gebruikte tijd");
}

bool RebuildOptions(std::string& definition) {
  ResetRebuildSwitches();
  bool found = false;
  for (size_t i = ParamCount(); i >= 1; --i) {
    std::string p = ParamStr(i, IsRebuildOption);
    if (p.empty()) continue;
    // A "/" parameter that is no option came as a path (a host path that no
    // drive maps comes as it was given, and is not found).
    if (p[0] != '-' && !IsRebuildOption(p)) {
      definition = ExpandPath(ChangeExt(p, ".DEF"));
      found = FileExists(definition);
      if (!found) ConWriteLn("Kan " + definition + " niet vinden.");
    } else if (p.size() >= 2) {
      SetSwitch(p[1]);
    }
  }
  return found;
}

bool RebuildIndexEntry(const std::string& line, bool overwrite) {
  if (IndexCount >= MaxIndexDefs) return true;  // the extra lines are ignored
  int field = 0;
  CfgNumberItem(line, 1, 255, 0, field);
  IndexDef& d = IndexDefs[size_t(++IndexCount)];
  d = IndexDef{};
  d.fieldNo = uint8_t(field);
  d.unique = CfgYesNo(CfgItem(line, 2));
  d.formula = CfgYesNo(CfgItem(line, 3));
  d.reverse = CfgYesNo(CfgItem(line, 4));
  DbfFile* table = d.formula ? CardFileTableOf(FormulaFile) : &MainDbf;
  if (d.fieldNo == 0) return true;  // a definition without a field has no file
  if (!table || d.fieldNo > table->fieldCount) return false;
  int keyLength = KeyLengthOf(table->fields[d.fieldNo]);
  SetKeySource(&MainDbf, d.fieldNo, d.formula ? FormulaFile : 0, &MainListLayout);
  std::string name = IndexFileName(IndexCount);
  bool exists = FileExists(name);
  if (exists && !overwrite) {
    ConWriteLn("  Indexbestand " + name + " bestaat.");
    return true;
  }
  // Another station has the index open: it is not pulled away under it.
  if (exists && FileInUse(name)) {
    SayInUse(name);
    return false;
  }
  ConWriteLn("  Opbouwen indexbestand " + name);
  int x = WhereX(), y = WhereY();
  bool built = BuildInPlace(name, keyLength, exists);
  CloseMessage();
  GotoXY(x, y);
  return built;
}

bool RebuildFromDefinition(const std::string& definitionIn, bool overwrite, bool linked) {
  std::string definition = ChangeExt(definitionIn, ".DEF");
  ConWriteLn("Inlezen " + ShortPath(definition, 60) + ":");
  TextFile text;
  if (!OpenText(text, definition)) return false;
  std::string table = ChangeExt(ExpandPath(definition), ".DBF");
  SetConfigDefaults();  // no indexes, links or formulas yet
  ConfigDir = DirPart(table);
  ConWriteLn(" Open bestand " + ShortPath(table, 56));
  bool opened = DbfOpen(MainDbf, table);
  CloseMessage();
  bool all = false;
  if (opened) {
    TakeMainTable();
    all = ReadSections(text, overwrite, linked);
  }
  CloseLinkedConfigurations(true);
  DbfClose(MainDbf);
  CloseText(text);
  return opened && all;
}

int32_t TimeOfDayHundredths() {
  DosTime t = GetTime();
  return ((int32_t(t.hour) * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

std::string RebuildTimeText(int32_t start, int32_t end) {
  int32_t used = end - start;
  if (used < 0) used += HundredthsADay;
  std::string cents = std::to_string(used % 100);
  if (cents.size() < 2) cents.insert(0, "0");
  return "Time needed: " + std::to_string(used / 100) + "." + cents + " seconds.";
}

void RebuildMain() {
  // Each line reaches a pipe as it is written: a script follows the run.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  ShowUsageOnHelp(ShowRebuildUsage);
  DefinitionStartup();
  if (ParamCount() == 0) {
    ShowRebuildUsage();
    Halt(1);
  }
  std::string definition;
  if (!RebuildOptions(definition)) Halt(1);
  int32_t start = TimeOfDayHundredths();
  bool done = RebuildFromDefinition(definition, RebuildSwitch.overwrite, RebuildSwitch.linked);
  if (RebuildSwitch.timed) ConWriteLn(RebuildTimeText(start, TimeOfDayHundredths()));
  if (!done) Halt(1);
}

}  // namespace fc

/*
 * Removes fields from the main table that are neither on the card nor needed elsewhere.
 * RemoveUnusedFields counts them, asks once about the whole job, then walks the field numbers and
 * asks about each candidate. FieldUsedElsewhere is the gate: it compares names with links, formula
 * sources and exit-menu entries, and FormulaNamesField splits a source into names for it. Field
 * numbers start at 1 and move down with each removal, so a number is good only until the next one.
 */
#include "designer/unusedfields.h"

#include <cctype>
#include <vector>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "designer/cardopts.h"
#include "designer/consent.h"
#include "designer/layoutremove.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "platform/console.h"
#include "storage/cardfiles.h"
#include "storage/restruct.h"
#include "support/keys.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

const std::vector<std::string> ExplanationLines = {
    "Er zijn (enkele) velden in het dBASE bestand die niet in het kaartontwerp",
    "zijn opgenomen. U bent daardoor niet in staat om deze velden een waarde te",
    "geven. De ruimte ervoor wordt echter wel gereserveerd bij het aanmaken van",
    "een nieuwe kaart. "};

std::string NameOf(int n) { return TrimRight(DbfFieldName(MainDbf, n)); }

// The argument is a copy, so the caller's string keeps its case whatever UpperStr does with its
// own argument.
std::string Upper(std::string s) { return UpperStr(s); }

bool SameName(const std::string& a, const std::string& b) { return Upper(Trim(a)) == Upper(Trim(b)); }

bool OnCard(int n) { return CardLayoutFindField(MainCardLayout, n, 0) != 0; }

bool Unused(int n) { return !OnCard(n) && !FieldUsedElsewhere(n); }

// ---- The formula lexer's names ----

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool StartsName(char c) { return IsLetter(c) || IsDigit(c) || c == '@'; }
bool InName(const std::string& s, size_t i) {
  char c = s[i];
  if (IsLetter(c) || IsDigit(c) || c == ':' || c == '@' || c == '_') return true;
  // A point goes on a name only before a blank or a digit.
  return c == '.' && i + 1 < s.size() && (s[i + 1] == ' ' || IsDigit(s[i + 1]));
}

// Past a string or a comment that starts at i; i itself otherwise.
size_t SkipQuoted(const std::string& s, size_t i) {
  if (s[i] == '\'' || s[i] == '"') {
    size_t end = s.find(s[i], i + 1);
    return end == std::string::npos ? s.size() : end + 1;
  }
  // A comment runs to the CR that ends its line, or to the end of the source when it stands on the
  // last line; an unclosed string likewise takes all the rest.
  if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') {
    size_t end = s.find('\r', i);
    return end == std::string::npos ? s.size() : end + 1;
  }
  return i;
}

void NameFieldsInUse() {
  for (int i = 1; i <= MainDbf.fieldCount; ++i)
    if (!OnCard(i) && FieldUsedElsewhere(i))
      MessageWait("Veld " + NameOf(i) + " wordt elders gebruikt en blijft staan.");
}

// The first question; false for Nee.
bool AskToRemoveAny(int count, int& row) {
  // On return row is two below the question, which is the line where AskToRemove then puts its
  // own.
  ShowTitleLine("Verwijderen ongebruikte velden uit dBASE bestand");
  row = WriteLines(ExplanationLines, 4);
  GotoXY(1, row);
  WriteMarkup("Het aantal ongebruikte velden is: @H" + IntStr(count) + "@S");
  row += 2;
  WriteAt("Wilt u (enkele van) deze velden uit het dBASE bestand verwijderen? ", 1, row);
  GotoXY(69, row);
  bool yes = MenuYesNoDefaultNo();
  row += 2;
  return yes && !IsAbortKey();
}

bool AskToRemove(int i, int row) {
  // Each field's question reuses this one row, so the previous question is wiped first; the
  // padding to 10 keeps the answer at the same column for short and long names.
  ScrollUp(1, row, 80, row, 0);
  GotoXY(1, row);
  WriteMarkup("Kan veld @H" + Pad(NameOf(i), 10) + "@S verwijderd worden? ");
  return MenuYesNoDefaultNo();
}

// Field i out of the table, every layout and the index definitions. Only
// the first removal of this run backs the table up, unless the structure
// was agreed to change before: then any backup was made then.
bool RemoveTableField(int i, bool makeBackup) {
  // The table goes first: when the deletion fails, the layouts and index definitions still match
  // the unchanged table and ConfigChanged is not set.
  if (!DbfDeleteField(MainDbf, i, DbfRestructured, makeBackup)) return false;
  ConfigChanged = true;
  RemoveFieldEverywhere(i, 0);
  RemoveFieldFromIndexes(i, false);
  return true;
}

}  // namespace

// Cuts the source into whole names and compares each without regard to case. For NAAM in "NAAM" +
// 2:NAAM + naam the string is skipped, 2:NAAM is read as one name and differs, and naam matches.
// An empty name never matches, since a name read here has at least one character.
bool FormulaNamesField(const std::string& source, const std::string& name) {
  std::string wanted = Upper(Trim(name));
  for (size_t i = 0; i < source.size();) {
    size_t past = SkipQuoted(source, i);
    if (past != i) {
      i = past;
      continue;
    }
    if (!StartsName(source[i])) {
      ++i;
      continue;
    }
    // Each character that StartsName accepts is also accepted by InName, so the scan below moves
    // at least one place and the outer loop cannot stand still.
    size_t start = i;
    while (i < source.size() && InName(source, i)) ++i;
    if (Upper(source.substr(start, i - start)) == wanted) return true;
  }
  return false;
}

bool FieldUsedElsewhere(int n) {
  std::string name = NameOf(n);
  // Without this test an empty name would equal any link or exit-menu entry whose field is blank.
  if (name.empty()) return false;
  if (ClipFileField == n) return true;
  // The second bound keeps k inside CardFiles even when LinkCount is larger; the exit-menu loop
  // below is bounded in the same way.
  for (int k = 1; k <= LinkCount && k <= LastLinkedFile; ++k)
    if (CardFiles[size_t(k)].parent == 0 && SameName(CardFiles[size_t(k)].sourceField, name))
      return true;
  for (int f = 1; f <= FormulaCount(); ++f)
    if (FormulaNamesField(FormulaSource(f), name)) return true;
  for (int e = 1; e <= ExitMenuCount && e <= MaxExitMenus; ++e) {
    const ExitMenuEntry& x = ExitMenus[size_t(e)];
    // Only entries of kind F, in either case, with link 0 refer to a field of the main table.
    if (UpCase(x.kind) == 'F' && x.link == 0 && SameName(x.fieldOrValue, name)) return true;
  }
  return false;
}

void RemoveUnusedFields() {
  if (UserConfigMode) return;
  int count = 0;
  for (int i = 1; i <= MainDbf.fieldCount; ++i)
    if (Unused(i)) ++count;
  // With nothing to remove, the user still learns which fields missing from the card are being
  // kept, and why.
  if (count == 0) {
    NameFieldsInUse();
    return;
  }
  int row = 4;
  if (!AskToRemoveAny(count, row)) return;
  // Settled before the loop, because ConfirmStructureChange is called inside it.
  bool makeBackup = !StructureChangeAgreed;
  // The header has no increment: i moves on only when field i stays. If field 3 of 8 is removed,
  // the old field 4 becomes 3 and is looked at next, and fieldCount is read again for the end.
  for (int i = 1; i <= MainDbf.fieldCount;) {
    if (OnCard(i)) {
      ++i;
    } else if (FieldUsedElsewhere(i)) {
      MessageWait("Veld " + NameOf(i) + " wordt elders gebruikt en blijft staan.");
      ++i;
    } else {
      bool yes = AskToRemove(i, row);
      // The abort is tested before the answer; fields removed earlier in this run stay removed.
      if (IsAbortKey()) return;
      // The general consent is asked only after a yes for this field, and refusing it keeps the
      // field and goes on with the next.
      if (!yes || !ConfirmStructureChange()) {
        ++i;
        continue;
      }
      // The later fields move up into place i.
      if (!RemoveTableField(i, makeBackup)) return;
      makeBackup = false;
    }
  }
}

}  // namespace fc

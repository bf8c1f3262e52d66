/*
 * Lets the user pick a file or directory in a window with a typed name field and a list of
 * entries, control passing between the two until something is chosen or the dialog is aborted.
 * PickFile sets up a Dialog, and RunDialog alternates NamePass and ListPass on it; each leaves the
 * directory, mask and start entry that the next works from. The list lives in the shared DirList,
 * as a temporary index file or in memory, and ListPass fills and frees it on each round. The
 * reading flags outlive a reading, so FreeDirList belongs between two calls of ReadDirectoryMasks.
 */
#include "storage/picker.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/console.h"
#include "platform/dosfiles.h"
#include "platform/drives.h"
#include "platform/keydecode.h"
#include "platform/process.h"
#include "storage/lookup.h"
#include "support/datetext.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/listinput.h"
#include "support/messages.h"
#include "support/netware.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"
#include "support/viewer.h"

namespace fc {

namespace {

constexpr uint8_t ScanF10 = 0x44;

// What the details hook needs of the running dialog, and the viewer's
// buffer and search text.
struct PickerState {
  bool show = false;      // size, date and time too
  std::string directory;  // the directory listed, with "\"
  std::vector<uint8_t> viewBuffer;  // the viewer's, empty: it makes one per file
  std::string viewSearch;
  // Size and time of each file the reading found: the details row takes
  // them from there, as a new search costs a read of the whole directory.
  std::unordered_map<std::string, DosDirEntry> found;
};
PickerState picker;
// Starts again at 0 with each ReadDirEntries call, so entries appended for a second mask repeat
// the numbers of the first; it is no unique id.
int32_t entryCount = 0;  // running number of the last entry read

// ---- the list ----

void DirListExitProc();

// Closes the list and erases its temporary file; the flags stay.
void ReleaseList() {
  // Several paths release the list, the exit procedure among them; a second call ends here.
  if (!DirList.open) return;
  if (DirList.inMemory) {
    ListFree(DirList.memory);
  } else {
    SavedValue<bool> shared(IdxShared, false);
    IdxClose(DirList.index);
    EraseFile(DirList.name);
    RemoveExitProc(DirListExitProc);
  }
  // Reset only now, as the steps above still need the index and the file name.
  DirList = DirListRec{};
  picker.found.clear();
}

// A run-time error that ends a dialog must not leave the list's file behind.
void DirListExitProc() { ReleaseList(); }

// DirList.name and the exit procedure are set only once the index exists; a failed creation erases
// its own remains here, without error messages.
bool CreateTempList() {
  std::string name = TempFileName();
  if (name.empty()) return false;
  SavedValue<bool> shared(IdxShared, false);
  SavedValue<bool> sideless(IdxSideFiles, false);
  if (!IdxCreate(DirList.index, name, DirKeyLength, true)) {
    SavedValue<bool> show(ShowErrors, false);
    EraseFile(name);
    return false;
  }
  DirList.name = name;
  AddExitProc(DirListExitProc);
  return true;
}

bool CreateList() {
  ReleaseList();
  // Copied after ReleaseList, which resets the record. The open list keeps its own kind, even if
  // DirListInMemory changes later.
  DirList.inMemory = DirListInMemory;
  bool ok = DirList.inMemory ? ListCreate(DirList.memory, DirKeyLength, DirListCapacity) : CreateTempList();
  DirList.open = ok;
  return ok;
}

bool ListHas(const std::string& text) {
  if (DirList.inMemory) {
    // The search must not move the list's current entry, so it is put back on return.
    SavedValue<uint32_t> current(DirList.memory.Current);
    return ListFind(DirList.memory, text);
  }
  SavedValue<bool> shared(IdxShared, false);
  IdxKey = text;
  IdxDataRef = 0;
  IdxFindKey(DirList.index);
  return IdxOk;
}

// False when an in-memory list is full.
bool AddEntry(const std::string& text) {
  // Counts entries offered, also one that a full memory list refuses. Only the index stores the
  // number, as the data reference.
  ++entryCount;
  if (DirList.inMemory) return ListInsert(DirList.memory, text);
  SavedValue<bool> shared(IdxShared, false);
  IdxKey = text;
  IdxDataRef = entryCount;
  AddKey(DirList.index);
  return true;
}

// ---- reading ----

struct Progress {
  std::string text;
  int x = 0, y = 0;
};

void ShowReadProgress(Progress& p) {
  ShowProgress(p.text, 6);
  // The cursor now stands behind the text; ShowCount returns to this spot to overwrite the number
  // in place.
  p.x = WhereX(), p.y = WhereY();
}

void ShowCount(const Progress& p, int32_t n) {
  GotoXY(p.x, p.y);
  ConWrite(LongStr(n));
}

std::string EntryText(const DosDirEntry& e) {
  // In the directories pass "SUB" becomes "[SUB]". A DOS search for directories returns ordinary
  // files too; they give an empty text, which ReadEntries skips.
  if (!DirsOnlyPass) return e.name;
  return (e.attr & faDirectory) ? "[" + e.name + "]" : "";
}

bool FindNextEntry(DosSearchRec& sr, const std::string& path) {
  // The end of the directory also arrives as an error code, so messages are off and IOFailed ends
  // the loop.
  SavedValue<bool> show(ShowErrors, false);
  uint8_t code;
  do code = DosFindNext(sr);
  while (!CheckIO(code, path));
  return !IOFailed;
}

// A key from the user asks whether to stop; Nee goes on.
bool ReadingBroken(Progress& p) {
  if (!UserBreak()) return false;
  if (AskYesNo("Lezen directory afbreken")) return true;
  ShowReadProgress(p);
  return false;
}

void ReadEntries(DosSearchRec& sr, const std::string& path, Progress& p) {
  // The first round uses the entry DosFindFirst left in sr; only then is the next one fetched.
  for (bool more = true; more; more = FindNextEntry(sr, path)) {
    std::string text = EntryText(sr.found);
    if (!text.empty()) {
      if (!DirsOnlyPass) picker.found[text] = sr.found;
      ShowCount(p, entryCount + 1);
      if (!AddEntry(text)) {
        MessageWait("Te veel bestanden in directory (max=" + LongStr(DirListCapacity) + ").");
        // Stopping here, or at the user's wish below, keeps the entries read so far, and
        // ReadDirEntries still returns true.
        return;
      }
    }
    if (ReadingBroken(p)) return;
  }
}

// ---- the dialog ----

struct Dialog {
  std::string directory;  // with "\"
  std::string mask;
  std::string startName;  // the entry the list starts on
  std::string field;      // the name field's text
  uint16_t flags = 0;
  bool drives = false;  // the drive list is shown next
  bool done = false;
  bool chosen = false;
  std::string result;
  int left = 10, top = 7, right = 70, bottom = 17;
};

bool Flag(const Dialog& d, uint16_t f) { return (d.flags & f) != 0; }

bool Wild(const std::string& name) { return name.find_first_of("?*") != std::string::npos; }

// Relies on the closing backslash: "C:\" has three characters.
bool IsRoot(const std::string& dir) { return dir.size() == 3; }

void ShowField(const Dialog& d) {
  SavedValue<uint8_t> attr(TextAttr);
  ColorEditing();
  // The window is 61 columns wide, left to right inclusive; one free column on either side leaves
  // 59.
  WriteAt(Pad(d.field, 59), d.left + 1, d.top + 3);
}

void ClearHints(const Dialog& d) {
  ColorStandard();
  WriteAt(StringOf(' ', d.right - d.left + 1), d.left, d.bottom);
}

void DrawDialog(const Dialog& d, const std::string& title, WindowRec& w) {
  {
    SavedValue<bool> frame(WindowFrame, true), dbl(WindowFrameDouble, true);
    OpenWindow(d.left, d.top, d.right, d.bottom, w);
  }
  ColorHighlight();
  // Centred: a title of 21 characters in the 61 columns starts (61 - 21) / 2 = 20 columns in.
  WriteAt(title, d.left + (d.right - d.left + 1 - int(title.size())) / 2, d.top);
  ColorFrame();
  HLine(d.left - 1, d.top + 1, d.right + 1);
  JoinLineAt(d.left - 2, d.top + 1);
  JoinLineAt(d.right + 2, d.top + 1);
  ColorStandard();
  WriteAt("Bestandsnaam", d.left + 1, d.top + 2);
  WriteAt("TAB=Wissel veld  RETURN=Kies", d.left + 1, d.top + 9);
  ShowField(d);
}

bool Choose(Dialog& d, const std::string& full) {
  d.result = full;
  d.chosen = d.done = true;
  return true;
}

// The name field: a typed mask, directory or name, or on to the list.
void NamePass(Dialog& d) {
  ClearHints(d);
  std::string text = d.field;
  uint16_t options = eoUpperCase;
  if (Flag(d, pfDirectory)) {
    // The mask is empty in this mode, so the field holds just the directory: "C:\" plus start name
    // "DATA" is edited as "C:\DATA".
    text += d.startName;
    options |= eoKeepText | eoCursorEnd;
  }
  SetEditOptions(options);
  std::string edited;
  EditString(edited, text, d.left + 1, d.top + 3, 59);
  if (IsAbortKey()) {
    d.done = true;
    return;
  }
  std::string typed = Trim(edited);
  // A path that does not exist falls back to its nearest existing parent, so the list has a
  // directory to show.
  d.directory = ExistingDirOf(DirPart(ExpandPath(typed)));
  std::string name = NamePart(typed);
  // A wildcard sets the mask, an existing directory is entered, and another name is chosen. An
  // empty name, or a missing one under pfMustExist, chooses nothing: the field is rebuilt and the
  // list comes next.
  if (Wild(name)) {
    if (!Flag(d, pfKeepMask)) d.mask = name;
  } else if (!name.empty() && DirExists(d.directory + name)) {
    d.directory = ExistingDirOf(DirPart(ExpandPath(d.directory + name + "\\")));
  } else if (!name.empty() && (!Flag(d, pfMustExist) || FileExists(d.directory + name))) {
    Choose(d, d.directory + name);
    return;
  }
  d.field = d.directory + d.mask;
  ShowField(d);
}

// The viewer over the whole screen; the search text stays for the next file.
void ViewInPopup(const std::string& name) {
  WindowRec w;
  {
    // Without a frame the text can use all 80 columns.
    SavedValue<bool> frame(WindowFrame, false);
    OpenWindow(1, 1, 80, ScreenRows, w);
  }
  ViewFile(name, 0, picker.viewBuffer, 0, picker.viewSearch);
  CloseWindow(w);
}

// A file entry: Del and F10 act on it and the list comes back; any other
// exit key chooses it.
void FileEntry(Dialog& d, const std::string& entry) {
  // An empty entry gives the directory itself, which the choice at the end then returns.
  std::string full = d.directory + entry;
  d.field = full;
  ShowField(d);
  bool key = LastChar == 0;
  if (key && LastScan == ScanDel && Flag(d, pfDelete)) {
    // The list was freed before this call, so the next ListPass reads the directory anew, after
    // the deletion.
    if (!entry.empty() && AskYesNo("Verwijder " + full)) EraseFile(full);
  } else if (key && LastScan == ScanF10 && Flag(d, pfView)) {
    if (entry.empty()) return;
    if (!Flag(d, pfAskView) || IsWpFile(full) || AskYesNo(full + " is geen WordPerfect bestand. Toch tonen"))
      ViewInPopup(full);
    // The list reopens on the file just viewed, or on the one whose viewing was declined.
    d.startName = entry;
  } else {
    Choose(d, full);
  }
}

// A bracketed entry: a drive, the drive list (".." at a root) or a directory.
void DirEntry(Dialog& d, const std::string& entry, bool drivesShown) {
  std::string inner = entry.substr(1);
  // Typed text may lack the closing bracket, so it is removed only when present.
  if (!inner.empty() && inner.back() == ']') inner.pop_back();
  if (drivesShown)
    d.directory = ExistingDirOf(DirPart(ExpandPath(inner)));
  else if (IsRoot(d.directory) && inner == "..")
    d.drives = true;
  else
    d.directory = ExistingDirOf(DirPart(ExpandPath(d.directory + inner + "\\")));
  d.field = d.directory + d.mask;
  ShowField(d);
}

void ShowListHints(const Dialog& d) {
  std::string hints;
  // Reads d.drives, so ListPass must call this before it clears that flag.
  if (Flag(d, pfDelete) && !d.drives) hints += "DEL=Verwijder    ";
  if (Flag(d, pfView)) hints += "F10=Bekijk";
  ColorStandard();
  WriteAt(hints, d.left + 1, d.bottom);
}

// The list of the directory (or of the drives) and the choice in it.
// Returns false when the name field comes next.
bool ListPass(Dialog& d) {
  ShowListHints(d);
  ColorEditing();
  bool drivesShown = d.drives;
  // The drive list serves one pass; after it the list shows a directory again.
  d.drives = false;
  bool made = drivesShown ? ReadDriveList() : ReadDirectoryMasks(d.directory, d.mask);
  if (!made) {
    // With no list to choose from, the text of the name field becomes the result.
    Choose(d, d.field);
    return true;
  }
  picker.show = !Flag(d, pfNoDetails);
  picker.directory = d.directory;
  LookupListOpenAtOnce = true;
  LookupListExistingOnly = Flag(d, pfMustExist) && !Flag(d, pfDirectory);
  std::string entry = d.startName;
  bool exited = false;
  {
    SavedValue<Proc> hook(EditIdleHook, ShowDirEntryDetails);
    SavedValue<KeySet> scans(ExitScans);
    if (Flag(d, pfDelete)) ExitScans.set(ScanDel);
    if (Flag(d, pfView)) ExitScans.set(ScanF10);
    // ChooseDirEntry takes the place of its field from the cursor.
    GotoXY(d.right - 13, d.top + 6);
    ChooseDirEntry(entry);
    exited = IsExitKey();
  }
  WriteAt(StringOf(' ', DirKeyLength), d.right - 13, d.top + 6);
  // Holds for one pass only; FileEntry may set it again for the next.
  d.startName.clear();
  FreeDirList();
  if (LastChar == 9 || (LastChar == 0 && LastScan == ScanShiftTab)) return false;
  // Ended by neither a field switch nor an exit key: the dialog closes with nothing chosen, and
  // PickFile returns an empty result.
  if (!exited) {
    d.done = true;
    return true;
  }
  entry = Trim(entry);
  if (!entry.empty() && entry[0] == '[')
    DirEntry(d, entry, drivesShown);
  else
    FileEntry(d, entry);
  return true;
}

// The entry as the reading found it, else as a search finds it now.
bool FoundEntry(const std::string& name, DosDirEntry& e) {
  // Filled by the file passes only and emptied with the list, so it matches the directory now
  // shown.
  auto it = picker.found.find(name);
  if (it != picker.found.end()) {
    e = it->second;
    return true;
  }
  DosSearchRec sr;
  if (DosFindFirst(picker.directory + name, 0, sr) != 0) return false;
  e = sr.found;
  return true;
}

void RunDialog(Dialog& d) {
  // The name field comes first. It leads on to the list unless it ended the dialog; only Tab or
  // Shift-Tab in the list leads back.
  bool inList = false;
  while (!d.done) {
    if (inList)
      inList = ListPass(d);
    else {
      NamePass(d);
      inList = true;
    }
  }
}

}  // namespace

void PickerUnitInit() {
  // Must come before the resets, which would lose the name of the temporary file still to be
  // erased.
  ReleaseList();
  DirList = DirListRec{};
  DirSearchAttr = 0;
  DirListFilled = false;
  picker = PickerState{};
  DirListAppend = false;
  DirListInMemory = false;
  DirListCapacity = 500;
  DirsOnlyPass = false;
  PickerLeft = 10;
  PickerTop = 7;
  entryCount = 0;
}

bool ReadDirEntries(const std::string& pathIn) {
  std::string path = CutTo(pathIn, PathMax);
  if (!DirListAppend) ReleaseList();
  DosSearchRec sr;
  uint8_t code;
  do code = DosFindFirst(path, DirSearchAttr, sr);
  while (!CheckIO(code, path));
  // If the search fails, an appended list still counts as filled by earlier passes, while a fresh
  // one does not.
  DirListFilled = DirListAppend;
  if (IOFailed) return false;
  if (!DirList.open && !CreateList()) return false;
  Progress p{"Directory " + path + " wordt gelezen: "};
  ShowReadProgress(p);
  IdxKey.clear();
  IdxDataRef = 0;
  entryCount = 0;
  DirListFilled = true;
  ReadEntries(sr, path, p);
  CloseMessage();
  return true;
}

bool ReadDirectory(const std::string& pathWithMask) { return ReadDirEntries(pathWithMask); }

bool ReadDirectoryMasks(const std::string& dirIn, const std::string& masksIn) {
  if (!CreateList()) return false;
  // Each mask and the directories pass must add to the one list; otherwise ReadDirEntries would
  // release it. This flag and DirsOnlyPass stay set until FreeDirList.
  DirListAppend = true;
  std::string dir = SetBackslash(CutTo(dirIn, PathMax), true);
  std::string masks = CutTo(masksIn, 30);
  {
    SavedValue<bool> show(ShowErrors, false);
    // For "*.TXT;*.DOC" the first round takes 0 to 5 and goes on at 6; the second finds no
    // semicolon, takes up to 11 and ends the loop with 12. Empty parts are skipped.
    for (size_t from = 0; from <= masks.size();) {
      size_t semi = std::min(masks.find(';', from), masks.size());
      std::string mask = Trim(masks.substr(from, semi - from));
      if (!mask.empty()) ReadDirEntries(dir + mask);
      from = semi + 1;
    }
    // Set after the file masks, as from here on EntryText drops everything but directories.
    DirsOnlyPass = true;
    DirSearchAttr = faDirectory;
    ReadDirEntries(dir + "*.*");
    DirSearchAttr = 0;
  }
  // A root has no parent entry of its own; "[..]" leads to the drives there.
  if (!ListHas("[..]")) AddEntry("[..]");
  DirListFilled = true;
  return true;
}

bool ReadDriveList() {
  if (!CreateList()) return false;
  entryCount = 0;
  for (int d = 0; d < 26; ++d)
    if (DriveMapped(d)) AddEntry(std::string("[") + char('A' + d) + ":]");
  DirListFilled = true;
  return true;
}

void ChooseDirEntry(std::string& text) {
  SavedValue<bool> upper(UpperCaseKeys, true);
  int column = Console.winX1 + WhereX(), row = Console.winY1 + WhereY();
  std::string result;
  if (DirListFilled && DirList.open && DirList.inMemory) {
    bool inList = false;
    result = ListInput(DirList.memory, text, column, row, LookupListOpenAtOnce ? 2 : 1, false, false,
                       true, inList);
  } else if (DirListFilled && DirList.open) {
    // The list mirrors a directory, so the lookup may neither offer to add typed text nor delete
    // keys.
    SavedValue<bool> editable(LookupListEditable, false);
    SavedValue<bool> shared(IdxShared, false);
    LookupListChoose(result, DirList.index, text, column, row);
  } else {
    EditString(result, text, column, row, DirKeyLength);
  }
  // An 8.3 name has at most 12 characters, 14 with its brackets, so it fits.
  text = CutTo(result, 15);
}

void FreeDirList() {
  ReleaseList();
  DirListFilled = false;
  DirListAppend = false;
  DirsOnlyPass = false;
}

std::string ExistingDirOf(const std::string& pathIn) {
  std::string path = CutTo(pathIn, PathMax);
  while (!path.empty()) {
    if (DirExists(path)) return SetBackslash(path, true);
    std::string bare = SetBackslash(path, false);
    size_t cut = bare.rfind('\\');
    if (cut == std::string::npos) break;  // the root, or no directory at all
    // Climbs one level a round: "C:\A\B\" becomes "C:\A\", then "C:\". With no backslash left to
    // cut at, the path returns as it stands, so callers cannot count on its existence.
    path = bare.substr(0, cut + 1);
  }
  return path;
}

bool IsWpFile(const std::string& name) {
  SavedValue<bool> show(ShowErrors, false);
  FileRecord f;
  if (!OpenReadOnly(f, name, 1)) return false;
  uint8_t head[16] = {};
  uint16_t n = ReadBlock(f, 0, sizeof head, head);
  CloseFile(f);
  // More than 8 bytes must have been read before head[8] means anything; a shorter or unreadable
  // file counts as no WordPerfect file.
  return n > 8 && head[0] == 0xFF && head[1] == 'W' && head[2] == 'P' && head[3] == 'C' && head[8] == 1;
}

void ShowDirEntryDetails() {
  std::string entry = TrimRight(EditLine);
  int x = PickerLeft + 1, row = PickerTop + 5;
  // IdxInclude speaks only for the index lookup; entries of a memory list count as known without
  // it.
  bool known = DirList.inMemory || IdxInclude;
  if (entry.empty() || entry[0] == '[' || !known) {
    ColorStandard();
    WriteAt(StringOf(' ', 40), x, row + 1);
  } else {
    ColorStandard();
    WriteAt(std::string("Naam   ") + (picker.show ? "         Bytes   Datum     Tijd" : ""), x, row);
    std::string line = Pad(entry, DirKeyLength);
    DosDirEntry e;
    if (picker.show && FoundEntry(entry, e)) {
      std::string size = LongStr(e.size);
      // Right-aligns the size in nine columns: "1234" gets five blanks before it.
      line += StringOf(' ', 9 - int(size.size())) + size + "   " + FileDateText(e.time) + "  " +
              CutTo(FileTimeText(e.time), 5);
    }
    ColorHighlight();
    WriteAt(line, x, row + 1);
  }
  // The hook runs in the middle of an edit, which goes on in these colours.
  ColorEditing();
}

void PickFile(std::string& result, const std::string& dirIn, const std::string& maskIn,
              const std::string& titleIn, uint16_t flags) {
  SavedValue<std::string> key(IdxKey);
  SavedValue<int32_t> ref(IdxDataRef);
  SavedValue<bool> shared(IdxShared, false);
  SavedValue<bool> existing(LookupListExistingOnly), atOnce(LookupListOpenAtOnce);
  Dialog d;
  d.flags = flags;
  std::string dir = CutTo(dirIn, PathMax);
  d.mask = Flag(d, pfDirectory) ? "" : CutTo(maskIn, 30);
  if (dir.empty()) dir = ".";
  if (d.mask.empty() && !Flag(d, pfDirectory)) d.mask = "*.*";
  UpperStr(dir);
  UpperStr(d.mask);
  // Cleared only after dirIn and maskIn were copied, so either may be the caller's result string;
  // titleIn is read later and may not.
  result.clear();
  std::string expanded = ExpandPath(dir);
  // "C:\DATA\X.TXT" starts the list on X.TXT in C:\DATA\.
  d.startName = NamePart(expanded);
  if (d.startName == "*.*") d.startName.clear();
  d.directory = ExistingDirOf(DirPart(expanded));
  d.left = PickerLeft, d.top = PickerTop, d.right = PickerLeft + 60, d.bottom = PickerTop + 10;
  d.field = d.directory + d.mask;

  WindowRec w;
  DrawDialog(d, CutTo(titleIn, 40), w);
  // Both keys must end an edit for the fields to switch; the caller's settings return after the
  // dialog.
  bool tab = ExitChars[9], shiftTab = ExitScans[ScanShiftTab];
  ExitChars.set(9);
  ExitScans.set(ScanShiftTab);
  // Left and right 0 place the list beside its field, here with three rows above and below; the
  // default of five returns at the end.
  LookupListSetWindow(0, 3, 0, 3);
  RunDialog(d);
  CloseWindow(w);
  if (d.chosen) result = CutTo(d.result, PathMax);
  ExitChars[9] = tab;
  ExitScans[ScanShiftTab] = shiftTab;
  LookupListSetWindow(0, 5, 0, 5);
  ColorStandard();
}

}  // namespace fc

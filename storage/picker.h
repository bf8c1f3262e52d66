#pragma once
// Directory lists and the file picker. A directory list is the sorted list
// of the entry texts of one reading: file names as DOS gives them, "[NAME]"
// for subdirectories, "[..]" for the parent and "[C:]" for drives, so that
// bracketed entries follow the names. It is kept in a temporary index file
// (key length 13, duplicates allowed, data reference = running number) in
// the temporary directory, or in memory when DirListInMemory is on. PickFile
// is the file dialog of the suite: a name field and a list of files,
// directories and drives to walk through, with details of the entry under
// the cursor, deletion and viewing.
#include <cstdint>
#include <string>

#include "storage/index.h"
#include "support/sortlist.h"

namespace fc {

// PickFile flags.
constexpr uint16_t pfMustExist = 1;   // a typed name must exist; the list takes listed entries only
constexpr uint16_t pfKeepMask = 2;    // a name with "?" or "*" does not replace the mask
constexpr uint16_t pfDirectory = 4;   // directory choice: no mask, the name field keeps its text
constexpr uint16_t pfNoDetails = 8;   // no size, date and time of the entry
constexpr uint16_t pfDelete = 16;     // Del erases the file under the cursor
constexpr uint16_t pfView = 32;       // F10 shows it with the file viewer
constexpr uint16_t pfAskView = 64;    // ask before F10 shows a file that is no WordPerfect document

constexpr int DirKeyLength = 13;

// The list of the last reading; `open` while it exists.
struct DirListRec {
  bool open = false;
  bool inMemory = false;
  IdxFile index;     // the temporary index
  std::string name;  // its file name
  SortedList memory;
};

// Unit state, reset by PickerUnitInit.
inline DirListRec DirList;
inline bool DirListFilled = false;    // the list exists and holds the last reading
inline bool DirListAppend = false;    // a reading adds to the open list
inline bool DirsOnlyPass = false;     // only subdirectories are taken, bracketed
inline uint8_t DirSearchAttr = 0;     // 0, or 10h for the directories pass
inline bool DirListInMemory = false;  // the archiver's setting
inline uint16_t DirListCapacity = 500;
inline uint8_t PickerLeft = 10;
inline uint8_t PickerTop = 7;

void PickerUnitInit();

// Reads the entries that match path (a directory with a mask) into the list;
// true when the first search found one.
bool ReadDirEntries(const std::string& path);
bool ReadDirectory(const std::string& pathWithMask);
// The files of dir matching each ";"-separated mask, then its subdirectories
// and "[..]"; true when the list could be created.
bool ReadDirectoryMasks(const std::string& dir, const std::string& masks);
// "[X:]" for each drive of the drive table.
bool ReadDriveList();
// Lets the user choose an entry of the list at the cursor (a plain edit when
// the list is empty); text is cut to 15.
void ChooseDirEntry(std::string& text);
// Frees the list, erasing its temporary file.
void FreeDirList();

// The path cut back, component by component, to an existing directory
// (with "\"); it stops at the root.
std::string ExistingDirOf(const std::string& path);
// A WordPerfect document: FFh "WPC" and byte 8 = 1.
bool IsWpFile(const std::string& name);

// The details of the entry under the cursor (name, size, date, time); the
// hook the list chooser runs on every pass.
void ShowDirEntryDetails();

// The file dialog: result is the chosen full name, empty when none.
void PickFile(std::string& result, const std::string& dir, const std::string& mask,
              const std::string& title, uint16_t flags);

}  // namespace fc

#pragma once
// Index, lookup and selection files: sorted keys with data references (card
// numbers) in a B-tree of order 5 (10 items a page, data references in inner
// pages too) stored in fixed-size records, read through a page cache that all
// open files share, with a multi-user protocol for files on a network drive.
// The operations take and give their key and reference through the globals
// below, as the card program's own code does.
//
// The routines are kept in storage/indexfile.cpp (files, header, refresh),
// storage/indextree.cpp (search, walk, insert, delete) and
// storage/indexbuild.cpp (with the in-memory image of a new file,
// storage/indeximage); they read pages through storage/idxcache.
#include <cstdint>
#include <string>

#include "support/files.h"

namespace fc {

constexpr int IdxMaxItems = 10;   // items a page
constexpr int IdxMinItems = 5;    // every page but the root holds at least this
constexpr int IdxMaxDepth = 10;   // tree height and search path length
constexpr int IdxMaxKeyLen = 30;
constexpr int IdxHeaderSize = 18;

// Unit errors, shown through ReportError and kept in IdxErrorCode.
constexpr int IdxErrKeyLength = 1002;
constexpr int IdxErrFormat = 1004;
constexpr int IdxErrMemory = 1005;

// Record 0 of the file (the rest of the record is zero).
struct IdxHeader {
  int32_t firstFree = -1;  // head of the free chain, -1 = none
  int32_t freeCount = 0;
  int32_t root = 0;        // 0 = empty tree
  uint16_t itemSize = 0;   // record size: 10 x key length + 95
  uint32_t counter = 0;    // 1000 x keys + header writes mod 1000, modulo 2^32
};

struct IdxPathStep {
  int32_t page = 0;
  int32_t index = 0;  // 0 = left of the first item
};

// An item in memory: the key is kept zero-filled beyond its length, so that a
// page packed to disk and read back is the same page.
struct IdxItem {
  int32_t ref = 0;
  int32_t child = 0;  // page of the keys above this item, 0 in leaves
  uint8_t len = 0;
  char key[IdxMaxKeyLen] = {};
};

// An open index file; owned by the caller. `id` ties it to its cached pages:
// a copy of the record shares them, a record of another file never does.
struct IdxFile {
  FileRecord file;
  IdxHeader header;          // copy of record 0
  int32_t recordCount = 0;   // records in the file
  bool readOnly = false;
  bool duplicates = false;
  uint8_t keyLength = 0;     // 1..30
  int32_t root = 0;          // current root
  int32_t depth = 0;         // steps of the search path in use
  IdxPathStep path[IdxMaxDepth + 1];  // 1-based
  IdxItem at;                // the entry the path stands on
  uint32_t id = 0;           // 0 = not open
  uint32_t refreshes = 0;    // refreshes that found the file changed
  bool unsynced = false;     // written since it was last committed to disk
  bool held = false;         // multi-user: the header lock held over several changes (IdxHold)
  IdxHeader heldHeader;      // the header and record count when the hold began
  int32_t heldRecords = 0;
};

// A page in memory; items are 1-based (items[0] is not used).
struct IdxPage {
  uint8_t count = 0;
  int32_t left = 0;
  IdxItem items[IdxMaxItems + 1];
};

using IdxKeyProc = void (*)();

// Unit state (reset by IdxResetState).
inline std::string IdxKey;
inline int32_t IdxDataRef = 0;
inline bool IdxOk = false;
inline bool IdxShared = false;
// Off while a file that no other program can know yet is created or opened
// (a list or build under a fresh temporary name): it gets no side file.
inline bool IdxSideFiles = true;
inline bool IdxUpperKeys = true;
inline bool IdxInclude = false;
inline bool IdxChangedByOther = false;
inline int IdxErrorCode = 0;  // last unit error (1002, 1004), 0 = none
void EmptyKeyProc();
inline IdxKeyProc IdxKeyProcedure = EmptyKeyProc;

// Record size of a file with this key length.
inline int IdxItemSize(int keyLength) { return 10 * keyLength + 95; }

void IdxUnitInit();
void IdxResetState();
void IdxSetKeyProc(IdxKeyProc proc);

bool IdxCreate(IdxFile& f, const std::string& name, int keyLength, bool duplicates);
bool IdxOpen(IdxFile& f, const std::string& name, int keyLength, bool duplicates);
bool IdxOpenReadOnly(IdxFile& f, const std::string& name, int keyLength, bool duplicates);
void IdxClose(IdxFile& f);
void IdxCommit(IdxFile& f);
// Key length from the header of an existing file; false when the file cannot
// be opened, keyLength 0 when its header cannot be read. Shows no errors.
bool IdxReadKeyLength(const std::string& name, int& keyLength);

void IdxFindKey(IdxFile& f);
void IdxSearchKey(IdxFile& f);
void IdxNextKey(IdxFile& f);
void IdxPrevKey(IdxFile& f);
void IdxClearKey(IdxFile& f);
void AddKey(IdxFile& f);
void DeleteKey(IdxFile& f);
void IdxRefresh(IdxFile& f, bool findAgain);
// Multi-user mode: holds the header lock, the lock of the whole file, over
// the searches and changes that follow, until IdxRelease (or the close): no
// other program changes the file meanwhile, so what is searched in the hold
// still holds when it is changed. Refreshes once the lock is taken. False
// (IdxOk false) when the lock was not obtained or the file could not be
// read. Outside multi-user mode it does nothing.
bool IdxHold(IdxFile& f);
// Writes the changes of the hold as one, all or nothing, and gives the lock
// back. False (IdxOk false) when they could not be written: then none of them
// is in the file, nor any more in what this program holds of it.
bool IdxRelease(IdxFile& f);
bool IdxBuild(IdxFile& f, const std::string& name, int keyLength, bool duplicates);
// IdxBuild of the file `name` whose progress line and abort question name
// `shown`: a build into a new file that is to take the place of `shown`.
bool IdxBuildAs(IdxFile& f, const std::string& name, const std::string& shown, int keyLength,
                bool duplicates);

// Key comparison of (a, ra) against (b, rb): -1, 0 or 1.
int IdxCompare(const char* a, int alen, int32_t ra, const char* b, int blen, int32_t rb,
               bool duplicates);

}  // namespace fc

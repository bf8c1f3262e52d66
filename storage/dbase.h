#pragma once
// dBASE III tables (.DBF) with their memo files: open, create, read, change
// and append cards, convert field bytes to and from display texts, and read
// and write the memos of a card's memo fields (the memo file itself is
// storage/dbt). The current card of every call is the index unit's
// IdxDataRef.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/dbfio.h"
#include "storage/dbt.h"
#include "support/files.h"

namespace fc {

constexpr int DbfMaxFields = 125;
constexpr int DbfHeaderRead = 4032;   // room for the header and 125 descriptors
constexpr int DbfMaxFieldText = 80;   // a wider C field shows its first 80 bytes

struct FieldDesc {
  std::string name;     // at most 10 characters, as stored
  char type = ' ';      // C, N, D, L, M; other letters stay as read
  uint16_t offset = 0;  // from the stored lengths
  uint8_t length = 0;   // capped at DbfMaxFieldText
  uint8_t decimals = 0;
  uint8_t width = 0;    // bytes on disk when more than length (a wider C field)
};

// The bytes a field takes in the record.
inline int FieldWidth(const FieldDesc& f) { return f.width > f.length ? f.width : f.length; }

struct DbfFile {
  FileRecord file;
  std::vector<FieldDesc> fields;  // entry 0 is the deletion flag
  uint8_t fieldCount = 0;
  uint16_t recordLength = 0;
  uint16_t headerLength = 0;
  int32_t cardCount = 0;
  int32_t bufferedCard = 0;       // -1 = none
  std::vector<uint8_t> buffer;    // one record
  std::unique_ptr<DbtFile> memo;
  bool memoOpen = false;
  bool memoFlag = false;          // bit 7 of header byte 0
  bool readWrite = false;
  bool sharedDrive = false;       // on a drive other programs may share
  int32_t heldFlag = 0;           // card whose flag byte DbfHoldFlag locked; 0 = none
  bool countHeld = false;         // DbfHoldCount holds the card count's lock
  // Cards read ahead for DbfReadAhead: aheadCards cards of aheadLength bytes
  // from card aheadFirst on; a negative count marks cards that could not be
  // read as a block and are read one by one.
  std::vector<uint8_t> ahead;
  int32_t aheadFirst = 0;
  int32_t aheadCards = 0;
  uint16_t aheadLength = 0;
};

// Unit switches.
inline bool DbfVerbose = true;
inline bool DbfDateConversion = true;

void DbfUnitInit();

// The multi-user protocol (the count lock of appends and repairs, the memo
// header lock, fresh counts for cards beyond the known ones) is on for a
// table on a drive that is not marked private, and everywhere in network
// mode.
bool DbfShared(const DbfFile& table);

bool DbfOpenMode(DbfFile& table, const std::string& name, bool readWrite);
bool DbfOpen(DbfFile& table, const std::string& name);
bool DbfOpenReadOnly(DbfFile& table, const std::string& name);
void DbfClose(DbfFile& table);
bool DbfCreate(DbfFile& table, const std::string& name);

int DbfFieldNo(const DbfFile& table, const std::string& name);
std::string DbfFieldName(const DbfFile& table, int n);
char DbfFieldType(const DbfFile& table, int n);

bool DbfReadRecord(DbfFile& table);
// DbfReadRecord for a reader that takes the cards front to back (an index
// build): they come from blocks of about 1 MiB, each read at once. A block
// that cannot be read is read card by card, with the usual reports. This
// program's own writes (DbfWriteRecord, DbfAppend) drop the block; another
// station's change of a card is seen as by a read a moment earlier.
bool DbfReadAhead(DbfFile& table);
void DbfDropAhead(DbfFile& table);
std::string DbfGetField(DbfFile& table, int n);
void DbfPutField(DbfFile& table, int n, const std::string& text);
bool DbfWriteRecord(DbfFile& table);
void DbfBlankRecord(DbfFile& table);
bool DbfAppend(DbfFile& table);
// Shared tables: holds the card count's lock over several appends, which
// then take it no more, until DbfReleaseCount; cardCount is read afresh.
// False when not obtained.
bool DbfHoldCount(DbfFile& table);
void DbfReleaseCount(DbfFile& table);

std::string DbfFieldToText(const uint8_t* record, char type, int offset, int length);
void DbfTextToField(const std::string& text, uint8_t* record, char type, int offset,
                    int length);

bool DbfWriteHeader(DbfFile& table, bool memoFlag);
bool DbfWriteFieldDesc(DbfFile& table, int n);
bool DbfWriteFieldDescs(DbfFile& table);
bool DbfWriteTerminator(DbfFile& table);

// The deletion flag of card IdxDataRef: the card is read afresh from the
// file under the lock of its first byte (shared tables), so that buffer[0]
// is the flag as another program may just have set it. The lock stays until
// DbfReleaseFlag; meanwhile the caller may change the buffered card, which
// DbfSetDeletionFlag then writes whole. False when the lock or read failed.
bool DbfHoldFlag(DbfFile& table);
void DbfReleaseFlag(DbfFile& table);
// Writes flag into card IdxDataRef when the file holds a blank there, under
// the card's lock (taken here unless the caller holds it): the flag byte,
// or with withRecord the whole buffered card, so that the fields and the
// flag go out in one write. A "*" or "+" there (another program removed or
// blocks the card) is refused with "Kaart is geblokkeerd.", the lock
// released first, the caller's too; any other flag is left alone. True when
// the flag was written.
bool DbfSetDeletionFlag(char flag, DbfFile& table, bool withRecord = false);
bool DbfMarkDeleted(DbfFile& table, bool withRecord = false);

// Shows DbfError number 1, 2 or 3 for the value (card or field number).
void DbfError(const DbfFile& table, int number, int32_t value);

// The memo file beside the table (the name with ".DBT"): opened, or created.
bool DbtOpen(DbfFile& table, const std::string& name, bool readWrite);
void DbtClose(DbfFile& table);
// Length of the memo of field n of the card IdxDataRef, 1Ah included; a
// maximum of 0 only measures it. The text is cut to maxSize, still ending
// with 1Ah.
int32_t DbtReadMemo(DbfFile& table, int n, int32_t maxSize, uint8_t* buffer);
// Appends the text up to its first 1Ah as a new memo and stores its first
// block in field n of the buffer; no 1Ah clears the field. False when the
// memo could not be written (reported): the field is left as it was.
bool DbtWriteMemo(DbfFile& table, int n, int32_t length, const uint8_t* buffer);

}  // namespace fc

#include "storage/restruct.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/console.h"
#include "storage/dbt.h"
#include "storage/index.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/lebytes.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int DescSize = 32;
constexpr int NameBytes = 11;  // name, NUL-padded, and the NUL of byte 10
constexpr int MaxNameLength = 10;

// ---- Field names ----

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The valid characters in the order names step through them.
const char NameOrder[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_";

// Raises the name by one as a number in NameOrder, from its last character;
// the first character stays a letter. False when it cannot be raised.
bool RaiseName(std::string& name) {
  for (int i = int(name.size()) - 1; i >= 0; --i) {
    const char* at = std::strchr(NameOrder, name[i]);
    char next = at && at[1] ? at[1] : '\0';
    if (i == 0 && (next < 'A' || next > 'Z')) return false;
    if (next) {
      name[i] = next;
      return true;
    }
    name[i] = NameOrder[0];  // carry into the character before
  }
  return false;
}

bool NameTaken(const DbfFile& t, const std::string& name) {
  for (int n = 1; n <= t.fieldCount; ++n)
    if (t.fields[n].name == name) return true;
  return false;
}

// The valid form of a name, not yet made unique.
std::string CleanFieldName(const DbfFile& t, const std::string& given) {
  std::string s = TrimRight(given);
  CutInPlace(s, MaxNameLength);
  UpperStr(s);
  std::string name;
  for (char c : s)
    if (IsNameChar(c)) name += c;
  if (name.empty()) name = "VELD_" + LongStr(t.fieldCount + 1);
  if (name[0] < 'A' || name[0] > 'Z') name = CutTo("A" + name, MaxNameLength);
  return name;
}

// Changes the name until no field has it; false when that did not work.
bool MakeUnique(const DbfFile& t, std::string& name) {
  for (int changes = 0; NameTaken(t, name); ++changes) {
    if (changes == DbfMaxNameChanges) return false;
    char last = name.back();
    if (name.size() < size_t(MaxNameLength) && (last == '9' || last == '_' ||
                                                 (last >= 'A' && last <= 'Z')))
      name += '2';
    else if (!RaiseName(name))
      return false;
  }
  return true;
}

void ShowNameFailure(const DbfFile& t, const std::string& given) {
  MessageWait("Geen unieke veldnaam te maken van " + CutTo(TrimRight(given), 30) + " in " +
              FileNameOf(t.file) + ".");
}

// ---- Writing the structure ----

bool WriteNameBytes(DbfFile& t, int n, const std::string& name) {
  uint8_t d[NameBytes] = {};
  std::memcpy(d, name.data(), std::min<size_t>(name.size(), MaxNameLength));
  return DbfWriteAt(t.file, int64_t(DescSize) * n, NameBytes, d);
}

// Header, descriptors and terminator of the empty table at its offsets; the
// file ends behind them.
bool WriteStructure(DbfFile& t) {
  bool memo = false;
  for (int n = 1; n <= t.fieldCount; ++n) memo = memo || t.fields[n].type == 'M';
  t.headerLength = static_cast<uint16_t>(DescSize * t.fieldCount + 33);
  t.buffer.assign(t.recordLength, ' ');
  t.bufferedCard = -1;
  if (!DbfWriteHeader(t, memo) || !DbfWriteFieldDescs(t) || !DbfWriteTerminator(t) ||
      !TruncateFile(t.file, t.headerLength + 1u))
    return false;
  // The first memo field needs its memo file now, not at the next open.
  if (memo && !t.memoOpen) DbtOpen(t, FileNameOf(t.file), true);
  return true;
}

// An empty table of t's fields written at name (t.file left closed).
bool EmptyTableAt(DbfFile& t, const std::string& name) {
  {
    SavedValue<bool> quiet(ShowErrors, false);
    if (FileExists(name) && !FileInUse(name)) EraseFile(name);
  }
  if (!CreateFile(t.file, name, 1)) return false;
  t.cardCount = 0;
  bool ok = WriteStructure(t);
  ok = CloseFile(t.file) && ok;
  if (!ok) {
    SavedValue<bool> quiet(ShowErrors, false);
    EraseFile(name);
  }
  return ok;
}

std::string BakNameOf(const DbfFile& t) { return ChangeExt(FileNameOf(t.file), ".BAK"); }

// Gives the backed-up table the new name of a field, so that the transfer
// still finds the field by name. The .BAK is read as a table read-only, like
// every transfer reads it; only the name bytes are written.
bool RenameInBak(const DbfFile& t, const std::string& oldName, const std::string& newName) {
  int s = 0;
  {
    SavedValue<bool> quiet(DbfVerbose, false);
    DbfFile bak;
    if (!DbfOpenReadOnly(bak, BakNameOf(t))) return false;
    s = DbfFieldNo(bak, oldName);
    DbfClose(bak);
  }
  if (s == 0) return true;
  DbfFile names;
  if (!OpenShared(names.file, BakNameOf(t), 1)) return false;
  bool ok = WriteNameBytes(names, s, newName);
  CloseFile(names.file);
  return ok;
}

// A field of the new name in the .BAK, other than the renamed one's (a field
// deleted since), would feed the renamed field in the transfer: the name is
// made unique among the .BAK's fields too. False when the .BAK cannot be
// read or no name is left (then the name comes back empty).
bool AvoidBakNamesake(const DbfFile& t, const std::string& oldName, std::string& name) {
  DbfFile bak;
  {
    SavedValue<bool> quiet(DbfVerbose, false);
    if (!DbfOpenReadOnly(bak, BakNameOf(t))) return false;
  }
  DbfFile taken;
  taken.fields = t.fields;
  int own = DbfFieldNo(bak, oldName);
  for (int s = 1; s <= bak.fieldCount; ++s)
    if (s != own) taken.fields.push_back(bak.fields[s]);
  DbfClose(bak);
  taken.fieldCount = static_cast<uint8_t>(taken.fields.size() - 1);  // at most 249
  if (MakeUnique(taken, name)) return true;
  name.clear();
  return false;
}

bool BackupIfCards(DbfFile& t, bool& backupMade) {
  return t.cardCount == 0 || DbfBackupToBak(t, backupMade);
}

// ---- Memo files of a transfer ----

// Gives the table the memo file opened (or created) by the routine.
template <typename Open>
bool GiveMemo(DbfFile& t, Open open) {
  auto m = std::make_unique<DbtFile>();
  if (!open(*m)) return false;
  t.memo = std::move(m);
  t.memoOpen = true;
  return true;
}

bool AttachMemo(DbfFile& t, const std::string& name, bool readWrite) {
  return GiveMemo(t, [&](DbtFile& m) { return DbtAttachFile(m, name, readWrite); });
}

bool CreateMemo(DbfFile& t, const std::string& name) {
  return GiveMemo(t, [&](DbtFile& m) { return DbtCreateFile(m, name); });
}

void ReopenMemos(DbfFile& table, DbfFile& bak, const std::string& dbt) {
  AttachMemo(table, dbt, true);
  AttachMemo(bak, dbt, false);
}

// What became of the memo file when a transfer tried to copy the memos.
enum class MemoMove { moved, stayed, stranded };

// Moves the shared memo file to .DBB for the old table and gives the new
// table a fresh one. When that fails both tables are on the old .DBT again
// (stayed); stranded when the memos could not be put back where the cards
// point, so that no card may be copied.
MemoMove BackupMemos(DbfFile& table, DbfFile& bak) {
  if (!table.memoOpen || !table.memo) return MemoMove::stayed;
  // The .DBB holds the only copy of the .BAK's memos: it is never replaced.
  if (DbfMemosInBackup) return MemoMove::stranded;
  std::string dbt = table.memo->file.name;
  std::string dbb = ChangeExt(dbt, ".DBB");
  if (FileExists(dbb) && !EraseFile(dbb)) return MemoMove::stayed;
  DbtClose(table);
  DbtClose(bak);
  if (!RenameFile(dbt, dbb)) {
    ReopenMemos(table, bak, dbt);
    return MemoMove::stayed;
  }
  if (CreateMemo(table, dbt)) {
    if (AttachMemo(bak, dbb, false)) return MemoMove::moved;
    DbtClose(table);
  }
  // Back to where it was, over whatever a failed create left under the name.
  if (!ReplaceFile(dbb, dbt)) {
    DbfMemosInBackup = true;
    return MemoMove::stranded;
  }
  ReopenMemos(table, bak, dbt);
  return MemoMove::stayed;
}

// ---- The backup's own cards ----

// Cards of a table file not marked deleted, read by their first byte in
// blocks; 0 for a file that is no table or has no more cards than `than`.
int32_t CountLiveCards(FileRecord& f, int32_t than) {
  uint8_t head[12] = {};
  if (ReadBlock(f, 0, sizeof head, head) != sizeof head) return 0;
  int32_t cards = GetLe32s(head + 4);
  uint32_t start = GetLe16(head + 8), length = GetLe16(head + 10);
  if (cards <= than || length == 0) return 0;
  uint32_t size = FileSizeOf(f);
  if (size <= start) return 0;
  cards = int32_t(std::min<uint32_t>(uint32_t(cards), (size - start) / length));
  uint32_t perBlock = std::max<uint32_t>(1, 32768 / length);
  std::vector<uint8_t> block(size_t(perBlock) * length);
  int32_t live = 0;
  for (int32_t i = 0; i < cards; i += int32_t(perBlock)) {
    uint32_t n = std::min<uint32_t>(perBlock, uint32_t(cards - i));
    uint32_t bytes = n * length;
    if (ReadBlock(f, int32_t(start + uint32_t(i) * length), uint16_t(bytes), block.data()) != bytes)
      return live;
    for (uint32_t k = 0; k < n; ++k) live += block[size_t(k) * length] != '*';
  }
  return live;
}

// ---- Card transfer ----

struct Transfer {
  DbfFile& table;
  DbfFile& bak;
  bool keepDeleted;
  bool copyMemos = false;
  bool same = false;
  std::vector<int> source;  // per field of the new table: its .BAK namesake
  uint8_t* buffer = nullptr;
  int32_t bufferSize = 0;
  std::vector<uint8_t> spare;  // for memos longer than the buffer
  int32_t appended = 0;
};

bool SameStructure(const DbfFile& a, const DbfFile& b) {
  if (a.fieldCount != b.fieldCount || a.recordLength != b.recordLength) return false;
  for (int n = 1; n <= a.fieldCount; ++n) {
    const FieldDesc &x = a.fields[n], &y = b.fields[n];
    if (x.name != y.name || x.type != y.type || x.offset != y.offset ||
        x.length != y.length || x.decimals != y.decimals)
      return false;
  }
  return true;
}

// A memo field and a field of another type never feed each other: memo
// block numbers are not text, and text is not block numbers.
void MapFields(Transfer& x) {
  x.source.assign(x.table.fieldCount + 1, 0);
  for (int n = 1; n <= x.table.fieldCount; ++n) {
    int s = DbfFieldNo(x.bak, x.table.fields[n].name);
    if (s > 0 && (x.table.fields[n].type == 'M') == (x.bak.fields[s].type == 'M'))
      x.source[n] = s;
  }
}

// fromDecimals: those of the number's old field, -1 when that was no N field.
std::string FormatNumber(const std::string& text, int length, int decimals, int fromDecimals) {
  // An overflow mark stays one: it stands for a number nobody knows.
  if (text.find_first_not_of("* ") == std::string::npos) return std::string(length, '*');
  // With the decimals unchanged the digits stay as written: a double holds
  // no more than 15 of them, and wide fields hold more.
  std::string digits = Trim(text);
  if (fromDecimals == decimals && int(digits.size()) <= length)
    return std::string(length - digits.size(), ' ') + digits;
  double v = StrToRealDef(text, 0);
  if (v == 0) v = 0;  // no "-0"
  char out[400];
  int n = std::snprintf(out, sizeof out, "%*.*f", length, decimals, v);
  if (n < 0 || n > length) {
    ++DbfTransferOverflows;
    return std::string(length, '*');
  }
  return out;
}

bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Copies the memo of the .BAK's field s, however long, as a new memo of
// field n. False when the text could not be written.
bool CopyMemo(Transfer& x, int n, int s) {
  if (x.bak.memo) x.bak.memo->cachedBlock = 0;
  // A read that failed gives a short memo or none: it must not be taken for
  // the text. The reads tell their own failure.
  IOFailed = false;
  uint8_t* buf = x.buffer;
  int32_t len = DbtReadMemo(x.bak, s, x.bufferSize, buf);
  if (len >= x.bufferSize && !IOFailed) {  // may have been cut: take it whole
    int32_t whole = DbtReadMemo(x.bak, s, 0, nullptr);
    x.spare.resize(size_t(whole) + 1);
    buf = x.spare.data();
    x.bak.memo->cachedBlock = 0;
    if (!IOFailed) len = DbtReadMemo(x.bak, s, whole + 1, buf);
  }
  if (IOFailed) return false;
  if (len <= 0 || DbtTextIsEmpty(buf, len)) return true;
  // A memo that runs to the end of the file without 1Ah is kept too; both
  // buffers have room for one more byte behind the text.
  if (DbtTextEnd(buf, len) == 0) buf[len++] = DbtEndOfText;
  return DbtWriteMemo(x.table, n, len, buf);
}

bool CopyFields(Transfer& x) {
  x.table.buffer[0] = x.bak.buffer[0];
  for (int n = 1; n <= x.table.fieldCount; ++n) {
    int s = x.source[n];
    if (s == 0) continue;
    const FieldDesc& f = x.table.fields[n];
    if (f.type == 'M' && x.copyMemos) {
      if (!IsBlank(DbfGetField(x.bak, s)) && !CopyMemo(x, n, s)) return false;
    } else if (f.type == 'N') {
      std::string text = DbfGetField(x.bak, s);
      int from = x.bak.fields[s].type == 'N' ? x.bak.fields[s].decimals : -1;
      if (!IsBlank(text)) DbfPutField(x.table, n, FormatNumber(text, f.length, f.decimals, from));
    } else if (f.type == 'C' && x.bak.fields[s].type == 'C' &&
               FieldWidth(f) == FieldWidth(x.bak.fields[s])) {
      // Bytes as they are: a field wider than 80 shows only 80 as text.
      const uint8_t* from = x.bak.buffer.data() + x.bak.fields[s].offset;
      std::copy(from, from + FieldWidth(f), x.table.buffer.begin() + f.offset);
    } else {
      DbfPutField(x.table, n, DbfGetField(x.bak, s));
    }
  }
  return true;
}

std::string ProgressText(const Transfer& x, const std::string& bakName) {
  return "Overhalen kaarten van " + bakName + (x.same && !x.copyMemos ? "(S)" : "") + ": ";
}

struct CounterAt {
  int x = 0, y = 0;
};

CounterAt ShowTransferProgress(const Transfer& x, const std::string& bakName) {
  ShowProgress(ProgressText(x, bakName), 10);
  return CounterAt{WhereX(), WhereY()};
}

// One card of the .BAK; false when the transfer must stop.
bool TransferCard(Transfer& x, int32_t i) {
  DbfBlankRecord(x.table);
  IdxDataRef = i;
  x.table.bufferedCard = i;
  if (!DbfReadRecord(x.bak)) return false;
  if (x.bak.buffer[0] == '*' && !x.keepDeleted) return true;
  if (x.same && !x.copyMemos) {
    std::memcpy(x.table.buffer.data(), x.bak.buffer.data(), x.table.recordLength);
  } else if (!CopyFields(x)) {
    return false;
  }
  if (!DbfAppend(x.table)) return false;
  ++x.appended;
  return true;
}

// Runs the card loop; true when every card was taken.
bool TransferLoop(Transfer& x, const std::string& bakName) {
  CounterAt at = ShowTransferProgress(x, bakName);
  for (int32_t i = 1; i <= x.bak.cardCount; ++i) {
    if (!TransferCard(x, i)) return false;
    if (UserBreak()) {
      if (AskYesNo("Weet u zeker dat u het overhalen van kaarten wilt afbreken")) return false;
      at = ShowTransferProgress(x, bakName);
    }
    GotoXY(at.x, at.y);
    ConWrite(LongStr(x.appended));
  }
  return true;
}

// A transfer that did not complete leaves nothing half done: the table is
// empty again and the memo file moved to .DBB has its name back. The .BAK
// was only read, so the table can be tried again or put back from it.
void UndoTransfer(Transfer& x, bool memosMoved) {
  x.table.cardCount = 0;
  bool emptied = WriteStructure(x.table);
  if (!memosMoved || !x.table.memo) return;
  // Cards that stayed point into the new memo file: it must stay theirs.
  if (!emptied) {
    DbfMemosInBackup = true;
    return;
  }
  std::string dbt = x.table.memo->file.name;
  DbtClose(x.table);
  DbtClose(x.bak);
  if (ReplaceFile(ChangeExt(dbt, ".DBB"), dbt))
    AttachMemo(x.table, dbt, true);
  else
    DbfMemosInBackup = true;
}

void ReportTransferEnd(const Transfer& x, const std::string& bakName, bool complete) {
  if (!complete && x.bak.cardCount > 0) {
    std::string where = bakName;
    if (DbfMemosInBackup) where += " en " + ChangeExt(bakName, ".DBB");
    MessageWait("Overhalen niet geheel gelukt. De volledige gegevens staan nog in " + where +
                ".");
  }
  if (DbfTransferOverflows > 0)
    MessageWait(LongStr(DbfTransferOverflows) +
                " getallen pasten niet in hun nieuwe veld en zijn als ***** opgeslagen;" +
                " de oude waarden staan nog in " + bakName + ".");
}

}  // namespace

void RestructReset() {
  DbfTransferOverflows = 0;
  DbfMemosInBackup = false;
}

int32_t DbfBakMissingCards(const DbfFile& t) {
  std::string name = BakNameOf(t);
  if (!FileExists(name)) return 0;
  SavedValue<bool> shown(ShowErrors, false);
  FileRecord f;
  if (!OpenReadOnly(f, name, 1)) return 0;
  int32_t live = CountLiveCards(f, t.cardCount);
  CloseFile(f);
  return std::max<int32_t>(0, live - std::max<int32_t>(t.cardCount, 0));
}

bool DbfKeepsBak(const DbfFile& t) {
  int32_t missing = DbfBakMissingCards(t);
  if (missing == 0) return false;
  MessageWait(BakNameOf(t) + " bevat " + LongStr(missing) + " kaarten die niet in " +
              FileNameOf(t.file) + " staan en blijft bewaard.");
  return true;
}

bool DbfDropBak(const DbfFile& t, bool ask) {
  if (DbfKeepsBak(t)) return false;
  std::string bak = BakNameOf(t);
  if (FileExists(bak) && ((ask && !AskReplace(bak)) || !EraseFile(bak))) return false;
  // The memos of that backup; one another station holds stays, harmlessly:
  // a compression then leaves the memos shared.
  std::string dbb = ChangeExt(bak, ".DBB");
  if (FileExists(dbb) && !FileInUse(dbb)) {
    SavedValue<bool> shown(ShowErrors, false);
    EraseFile(dbb);
  }
  return true;
}

bool DbfMakeFieldName(const DbfFile& t, std::string& name) {
  std::string given = CutTo(TrimRight(name), MaxNameLength);
  std::string made = CleanFieldName(t, name);
  if (!MakeUnique(t, made)) {
    name.clear();
    return false;
  }
  name = made;
  return name == given;
}

bool DbfNormalizeFieldDesc(FieldDesc& d) {
  FieldDesc was = d;
  d.type = UpCase(d.type);
  if (std::strchr("CDLMN", d.type) == nullptr || d.type == '\0') d.type = 'C';
  switch (d.type) {
    case 'C':
      d.length = std::clamp<uint8_t>(d.length, 1, DbfMaxFieldText);
      if (d.decimals > 1) d.decimals = 0;
      break;
    case 'D': d.length = 8; d.decimals = 0; break;
    case 'L': d.length = 1; d.decimals = 0; break;
    case 'M': d.length = 10; d.decimals = 0; break;
    default:  // N
      d.length = std::clamp<uint8_t>(d.length, 1, 14);
      if (d.length < 3) d.decimals = 0;
      else if (d.decimals + 2 > d.length) d.decimals = d.length - 2;
  }
  return d.type == was.type && d.length == was.length && d.decimals == was.decimals;
}

bool DbfRewriteStructure(DbfFile& t) {
  // Rewriting the header of a table with cards would cut them off.
  if (t.cardCount != 0 || t.file.mode != fmInOut) return false;
  uint16_t offset = 1;
  for (int n = 1; n <= t.fieldCount; ++n) {
    t.fields[n].offset = offset;
    offset = static_cast<uint16_t>(offset + FieldWidth(t.fields[n]));
  }
  t.recordLength = offset;
  return WriteStructure(t);
}

bool DbfBackupToBak(DbfFile& t, bool& backupMade) {
  std::string name = FileNameOf(t.file);
  std::string bak = BakNameOf(t);
  if (!DbfDropBak(t, true)) return false;
  std::string fresh = ChangeExt(name, ".$BF");
  uint16_t header = t.headerLength;
  int32_t cards = t.cardCount;
  CloseFile(t.file);
  // The empty table is whole under a fresh name before it takes the
  // table's; the old table gets its .BAK name first as a second name. At
  // every moment the name holds all cards or the empty table.
  bool made = EmptyTableAt(t, fresh);
  // Another station's handle would keep the second name from going again.
  bool linked = made && !FileInUse(name) && LinkFile(name, bak);
  if (!linked || !ReplaceFile(fresh, name)) {
    SavedValue<bool> quiet(ShowErrors, false);
    if (linked) EraseFile(bak);
    if (FileExists(fresh)) EraseFile(fresh);
    if (made) MessageWait(name + " beveiligd of in gebruik.");
    t.headerLength = header;
    t.cardCount = cards;
    OpenShared(t.file, name, 1);
    t.bufferedCard = -1;
    return false;
  }
  backupMade = true;
  t.cardCount = 0;
  t.bufferedCard = -1;
  return OpenShared(t.file, name, 1);
}

bool DbfInsertField(DbfFile& t, int position, FieldDesc& d, bool& backupMade) {
  if (t.fieldCount >= DbfMaxFields) {
    DbfError(t, 2, DbfMaxFields + 1);
    return false;
  }
  std::string given = d.name;
  if (!DbfMakeFieldName(t, d.name) && d.name.empty()) {
    ShowNameFailure(t, given);
    return false;
  }
  if (!BackupIfCards(t, backupMade)) return false;
  DbfNormalizeFieldDesc(d);
  d.width = 0;
  t.buffer.clear();
  if (position <= 0 || position > t.fieldCount) position = t.fieldCount + 1;
  t.fields.insert(t.fields.begin() + position, d);
  t.fieldCount = static_cast<uint8_t>(t.fieldCount + 1);
  return DbfRewriteStructure(t);
}

bool DbfChangeField(DbfFile& t, int n, FieldDesc& d, bool& backupMade) {
  if (n < 1 || n > t.fieldCount) {
    DbfError(t, 2, n);
    return false;
  }
  FieldDesc old = t.fields[n];
  if (d.name != old.name) {
    std::string given = d.name;
    // Its own name in another spelling is no clash.
    if (CleanFieldName(t, given) == old.name) {
      d.name = old.name;
    } else if (!DbfMakeFieldName(t, d.name) && d.name.empty()) {
      ShowNameFailure(t, given);
      return false;
    }
    if (backupMade && d.name != old.name && !AvoidBakNamesake(t, old.name, d.name)) {
      if (d.name.empty()) ShowNameFailure(t, given);
      return false;
    }
  }
  DbfNormalizeFieldDesc(d);
  // Against the entry's length: a C field stored wider than 80 shows as 80,
  // and its descriptor rewritten in place keeps the stored width.
  bool sameSize = d.length == old.length && d.decimals == old.decimals;
  // Text and memo block numbers are not each other's bytes: such a change
  // goes through the transfer, which leaves the field blank.
  bool memoChange = (d.type == 'M') != (old.type == 'M');
  if (d.name != old.name) {
    if (!WriteNameBytes(t, n, d.name)) return false;
    t.fields[n].name = d.name;
    if (backupMade && !RenameInBak(t, old.name, d.name)) return false;
  }
  d.offset = old.offset;
  // A text field stored wider than 80 keeps its width while it stays a text
  // field of the length it shows.
  d.width = d.type == 'C' && old.type == 'C' && d.length == old.length ? old.width : 0;
  if (sameSize && !memoChange) {
    t.fields[n] = d;
    return DbfWriteFieldDesc(t, n);
  }
  // The backup comes first, so that a failed one leaves the table's
  // structure in memory as it is on disk.
  if (!BackupIfCards(t, backupMade)) return false;
  t.fields[n] = d;
  t.buffer.clear();
  return DbfRewriteStructure(t);
}

bool DbfDeleteField(DbfFile& t, int n, bool& backupMade, bool makeBackup) {
  if (n < 1 || n > t.fieldCount) {
    DbfError(t, 2, n);
    return false;
  }
  // Cards still in the table would be cut off by the rewrite: they always go
  // to the backup first. Once the backup is made the table is empty, and a
  // second one would only offer to replace the .BAK, cards and all.
  bool backup = (makeBackup && !backupMade) || t.cardCount > 0;
  if (backup && !DbfBackupToBak(t, backupMade)) return false;
  t.buffer.clear();
  t.fields.erase(t.fields.begin() + n);
  t.fieldCount = static_cast<uint8_t>(t.fieldCount - 1);
  return DbfRewriteStructure(t);
}

bool DbfPrepareRestructure(DbfFile& t, bool& backupMade) {
  if (t.cardCount == 0) return true;
  if (!DbfBackupToBak(t, backupMade)) return false;
  // The layout as it was, offsets included: a text field stored wider than
  // 80 keeps its width, as no field changes.
  return WriteStructure(t);
}

bool DbfTransferCards(DbfFile& table, const std::string& bakName, bool keepDeleted,
                      uint8_t* buffer, int32_t bufferSize) {
  DbfTransferOverflows = 0;
  SavedValue<bool> quiet(DbfVerbose, false);
  SavedValue<bool> dates(DbfDateConversion, false);  // dates travel as YYYYMMDD
  DbfFile bak;
  // The backup is only read: whatever happens, it keeps every card.
  if (!DbfOpenReadOnly(bak, bakName)) return false;
  Transfer x{table, bak, keepDeleted, false, false, {}, buffer, bufferSize, {}, 0};
  MemoMove memos = !keepDeleted && buffer && bufferSize > 0 ? BackupMemos(table, bak)
                                                             : MemoMove::stayed;
  x.copyMemos = memos != MemoMove::stayed;
  x.same = SameStructure(table, bak);
  MapFields(x);
  bool complete = false;
  if (memos != MemoMove::stranded) {
    // One commit of the new memo file at the end instead of one per memo; the
    // originals stay in the .DBB until then and after.
    SavedValue<bool> commit(DbtCommitMemos, false);
    complete = TransferLoop(x, bakName);
  }
  if (x.copyMemos && table.memo && !FlushFile(table.memo->file)) complete = false;
  if (!complete) UndoTransfer(x, memos == MemoMove::moved);
  CloseMessage();
  ReportTransferEnd(x, bakName, complete);
  DbfClose(bak);
  return complete;
}

}  // namespace fc

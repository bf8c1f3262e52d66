#include "vault/compress.h"

#include <algorithm>
#include <vector>

#include "definition/config.h"
#include "definition/indexdefs.h"
#include "platform/clock.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/idxjournal.h"
#include "storage/index.h"
#include "storage/restruct.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/lebytes.h"
#include "support/saved.h"

namespace fc {

namespace {

constexpr uint32_t CompressChunk = 60000;  // bytes read at once, whole cards

void EraseIfThere(const std::string& name) {
  if (!name.empty() && FileExists(name)) EraseFile(name);
}

// An index file and its side file: a change the side file still holds
// belongs to the file erased, never to the one built in its place.
void EraseIndex(const std::string& name) {
  if (name.empty()) return;
  EraseIfThere(name);
  SavedValue<bool> quiet(ShowErrors, false);
  if (!FileInUse(IdxSideName(name))) EraseIfThere(IdxSideName(name));
}

// The header as it stands, with the count of the cards kept and today's date.
void StampHeader(std::vector<uint8_t>& header, int32_t kept) {
  DosDate d = GetDate();
  header[1] = uint8_t(d.year - 1900);
  header[2] = uint8_t(d.month);
  header[3] = uint8_t(d.day);
  PutLe32(&header[4], uint32_t(kept));
}

// Copies the header and every card not flagged "*" of the open source into
// the created destination, then the end mark; committed. shape: the table's
// header length, record length and card count.
bool WriteKeptCards(FileRecord& from, FileRecord& to, const DbfFile& shape) {
  uint32_t headerLength = shape.headerLength, recordLength = shape.recordLength;
  std::vector<uint8_t> header(headerLength);
  if (ReadBlock(from, 0, uint16_t(headerLength), header.data()) != headerLength) return false;
  uint32_t perChunk = std::max<uint32_t>(1, CompressChunk / recordLength);
  std::vector<uint8_t> in(perChunk * recordLength), out;
  out.reserve(in.size());
  int32_t kept = 0;
  uint32_t written = headerLength;
  for (int32_t card = 0; card < shape.cardCount;) {
    uint32_t n = std::min<uint32_t>(perChunk, uint32_t(shape.cardCount - card));
    auto bytes = uint16_t(n * recordLength);
    if (ReadBlock(from, int32_t(headerLength + uint32_t(card) * recordLength), bytes, in.data()) !=
        bytes)
      return false;
    out.clear();
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* r = &in[i * recordLength];
      if (r[0] == '*') continue;
      out.insert(out.end(), r, r + recordLength);
      ++kept;
    }
    if (!out.empty() &&
        WriteBlock(to, int32_t(written), uint16_t(out.size()), out.data()) != out.size())
      return false;
    written += uint32_t(out.size());
    card += int32_t(n);
  }
  uint8_t end = 0x1A;
  StampHeader(header, kept);
  return WriteBlock(to, int32_t(written), 1, &end) == 1 &&
         WriteBlock(to, 0, uint16_t(headerLength), header.data()) == headerLength &&
         FlushFile(to);
}

// The compressed table under the fresh name, whole and on disk; a part of
// it is erased again.
bool WriteCompressed(const std::string& name, const std::string& fresh, const DbfFile& shape) {
  FileRecord from, to;
  EraseIfThere(fresh);
  if (!OpenReadOnly(from, name, 1)) return false;
  bool ok = CreateFileAsk(to, fresh, 1) && WriteKeptCards(from, to, shape);
  ok = CloseFile(to) && ok;
  CloseFile(from);
  if (!ok) {
    SavedValue<bool> quiet(ShowErrors, false);
    SavedValue<bool> failed(IOFailed);
    EraseIfThere(fresh);
  }
  return ok;
}

// The key length of index n's file, as the file is opened with.
int IndexKeyLength(const IndexDef& d) {
  DbfFile* t = d.formula ? CardFileTableOf(FormulaFile) : &MainDbf;
  if (!t || d.fieldNo == 0 || d.fieldNo > t->fieldCount) return 0;
  const FieldDesc& f = t->fields[d.fieldNo];
  return f.type == 'M' ? IdxMaxKeyLen : std::min<int>(f.length, IdxMaxKeyLen);
}

bool RebuildIndex(int n) {
  const IndexDef& d = IndexDefs[size_t(n)];
  std::string name = IndexFileName(n);
  int keyLength = IndexKeyLength(d);
  if (name.empty() || keyLength == 0) return true;
  std::string fresh = ChangeExt(name, ".$IX");
  EraseIndex(fresh);
  SetKeySource(&MainDbf, d.fieldNo, d.formula ? FormulaFile : 0, &MainListLayout);
  IdxFile f;
  if (!IdxBuildAs(f, fresh, name, keyLength, true)) return false;
  IdxCommit(f);
  IdxClose(f);
  bool ok = IdxOk && ReplaceFile(fresh, name);
  EraseIndex(fresh);  // its side file, and the file itself when it stayed
  return ok;
}

}  // namespace

std::string VaultFileInUse(const std::string& table) {
  std::vector<std::string> names = {table, ChangeExt(table, ".DBT")};
  for (int n = 1; n <= IndexCount; ++n) names.push_back(IndexFileName(n));
  for (const std::string& name : names)
    if (!name.empty() && FileExists(name) && FileInUse(name)) return name;
  return "";
}

bool VaultRebuildIndexes() {
  SavedValue<int> active(ActiveIndex);
  SavedValue<std::string> key(IdxKey);
  SavedValue<int32_t> card(IdxDataRef);
  bool ok = true;
  for (int n = 1; n <= IndexCount; ++n) {
    ActiveIndex = n;
    ok = RebuildIndex(n) && ok;
  }
  return ok;
}

bool VaultCompressMain(DbfFile& table) {
  std::string name = FileNameOf(table.file);
  std::string fresh = ChangeExt(name, ".$DB"), backup = ChangeExt(name, ".BAK");
  std::vector<std::string> indexes;  // named after the open table
  for (int n = 1; n <= IndexCount; ++n) indexes.push_back(IndexFileName(n));
  DbfFile shape;
  shape.headerLength = table.headerLength;
  shape.recordLength = table.recordLength;
  shape.cardCount = table.cardCount;
  // A .BAK holding cards the table lacks is the only copy of them: it stays.
  bool keepBackup = DbfKeepsBak(table);
  DbfClose(table);
  bool replaced = !keepBackup && WriteCompressed(name, fresh, shape);
  if (replaced) {
    // The old table keeps its cards under .BAK until the new one is in place.
    EraseIfThere(backup);
    replaced = LinkFile(name, backup);
    for (size_t n = 0; replaced && n < indexes.size(); ++n) EraseIndex(indexes[n]);
    replaced = replaced && ReplaceFile(fresh, name);
    if (!replaced) {
      SavedValue<bool> quiet(ShowErrors, false);
      EraseIfThere(fresh);
    }
  }
  if (!DbfOpen(table, name)) return false;
  VaultRebuildIndexes();
  return replaced;
}

}  // namespace fc

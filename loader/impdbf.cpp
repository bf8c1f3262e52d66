#include "loader/impdbf.h"

#include <algorithm>
#include <cstring>

#include "loader/impsource.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "support/files.h"
#include "support/messages.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t DbaseIII = 0x03, DbaseIIIMemo = 0x83;

// dBASE IV and FoxPro tables keep other memo formats: refused by their
// version byte before the table is read. An empty file is left to the
// table unit.
bool VersionAccepted(const std::string& name) {
  FileRecord f;
  if (!OpenReadOnly(f, name, 1)) return false;
  uint8_t version = 0;
  uint16_t got = FileSizeOf(f) > 0 ? ReadBlock(f, 0, 1, &version) : 0;
  CloseFile(f);
  if (got == 0 || version == DbaseIII || version == DbaseIIIMemo) return true;
  MessageWait(name + " is geen dBASE III-bestand (versie " + HexByte(version) + "h).");
  return false;
}

std::string MemoField(DbfFile& t, int n) {
  if (ImpTextBuffer.size() < ImpTextSize) ImpAllocTextBuffer();
  if (t.memo) t.memo->cachedBlock = 0;  // the buffer may hold another text by now
  auto* buffer = reinterpret_cast<uint8_t*>(ImpTextBuffer.data());
  int32_t length = DbtReadMemo(t, n, ImpTextSize, buffer);
  const void* mark = length > 0 ? std::memchr(buffer, DbtEndOfText, size_t(length)) : nullptr;
  int32_t text = mark ? int32_t(static_cast<const uint8_t*>(mark) - buffer) : length;
  ImpTextLength = static_cast<uint16_t>(text < 0 ? 0 : text > ImpTextMax ? ImpTextMax : text);
  ImpTextCut = length >= ImpTextSize && DbtReadMemo(t, n, 0, nullptr) > ImpTextSize;
  size_t shown = std::min<size_t>(ImpTextLength, FieldTextMax);
  return ImpPrintableText(std::string(ImpTextBuffer.data(), shown), FieldTextMax);
}

}  // namespace

bool ImpOpenDbfTable() {
  std::string name = ChangeExt(ImportFileName, ".DBF");
  if (!VersionAccepted(name) || !DbfOpenReadOnly(ImpSourceTable, name)) return false;
  ImportSource.fieldCount = ImpSourceTable.fieldCount;
  // a count the table unit could not correct (negative) gives no record
  ImpRecordCount = std::max<int32_t>(ImpSourceTable.cardCount, 0);
  return true;
}

bool ImpOpenDbf() {
  ImpClearSource();
  return ImpOpenDbfTable();
}

std::string ImpDbfField(int32_t card, int n) {
  DbfFile& t = ImpSourceTable;
  ImpClearText();
  if (n < 0 || n > t.fieldCount || card < 1 || card > t.cardCount) return {};
  IdxDataRef = card;
  if (DbfFieldType(t, n) == 'M') return MemoField(t, n);
  std::string value = DbfGetField(t, n);
  ImpSetText(value.data(), value.size(), false);
  return value;
}

}  // namespace fc

#include "vault/copy.h"

#include <vector>

#include "definition/config.h"
#include "platform/console.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/dbt.h"
#include "storage/index.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"
#include "vault/progress.h"
#include "vault/slots.h"
#include "vault/state.h"

namespace fc {

namespace {

VaultProgress ShowCopyProgress(const DbfFile& main, int keyLength) {
  return VaultShowProgress("Kopi\x89ren kaarten van " + FileNameOf(main.file) + " (F1=Afbreken) : ",
                           keyLength);
}

bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Main table field of the same name for each archive field, 0 for none.
std::vector<int> MapByName(const DbfFile& main, const DbfFile& archive) {
  std::vector<int> map(size_t(archive.fieldCount) + 1, 0);
  for (int i = 1; i <= archive.fieldCount; ++i)
    map[size_t(i)] = DbfFieldNo(main, archive.fields[size_t(i)].name);
  return map;
}

// The memo of the main card's field j, however long, as a new memo of the
// archive card's field i. False when it could not be written.
bool CopyMemo(DbfFile& main, int j, int32_t card, DbfFile& archive, int i) {
  SavedValue<int32_t> current(IdxDataRef, card);
  if (main.memo) main.memo->cachedBlock = 0;
  int32_t whole = DbtReadMemo(main, j, 0, nullptr);
  if (whole <= 0) return true;
  std::vector<uint8_t> text(size_t(whole) + 1);
  int32_t length = DbtReadMemo(main, j, whole + 1, text.data());
  if (length <= 0 || DbtTextIsEmpty(text.data(), length)) return true;
  // A memo that runs to the end of its file without 1Ah is kept too.
  if (DbtTextEnd(text.data(), length) == 0) text[size_t(length++)] = DbtEndOfText;
  IdxDataRef = current.old();
  return DbtWriteMemo(archive, i, length, text.data());
}

// The archive record (card IdxDataRef of the archive) from the main card.
bool FillRecord(DbfFile& main, int32_t card, DbfFile& archive, const std::vector<int>& map) {
  if (main.buffer[0] == '*') archive.buffer[0] = '*';  // arrives as a removed card
  for (int i = 1; i <= archive.fieldCount; ++i) {
    int j = map[size_t(i)];
    if (j == 0) continue;
    const FieldDesc& f = archive.fields[size_t(i)];
    std::string value;
    {
      SavedValue<int32_t> current(IdxDataRef, card);
      value = DbfGetField(main, j);
    }
    if (f.type == 'M' && !IsBlank(value)) {
      if (!CopyMemo(main, j, card, archive, i)) return false;
      continue;
    }
    if (f.type == 'N' && !IsBlank(value)) ReformatNumberText(value, f.length, f.decimals);
    DbfPutField(archive, i, value);
  }
  return true;
}

void AddSlotKey(IdxFile& slot) { AddKey(slot); }

enum class CopyResult { Copied, Missing, WriteFailed };

CopyResult CopyCard(DbfFile& main, int32_t card, const std::vector<int>& map) {
  DbfFile& archive = MainDbf;
  IdxDataRef = card;
  if (card <= 0 || !DbfReadRecord(main)) return CopyResult::Missing;
  IdxDataRef = archive.cardCount + 1;
  DbfBlankRecord(archive);
  archive.bufferedCard = IdxDataRef;
  if (!FillRecord(main, card, archive, map) || !DbfAppend(archive))
    return CopyResult::WriteFailed;
  ResetLinkedRecords();
  VaultForEachKey(AddSlotKey);
  if (size_t(card) < Vault.inArchive.size()) Vault.inArchive[size_t(card)] = true;
  return CopyResult::Copied;
}

}  // namespace

int32_t VaultCopyCards(DbfFile& main, IdxFile& selection) {
  ScrollRows(4, ScreenRows, 0);
  IdxFile walk = selection;
  IdxClearKey(walk);
  IdxNextKey(walk);
  int keyLength = walk.keyLength;
  VaultProgress at = ShowCopyProgress(main, keyLength);
  int32_t countdown = Vault.counts.selected + 1;
  int32_t copied = 0;
  std::vector<int> map = MapByName(main, MainDbf);
  Vault.inArchive.assign(size_t(std::max(main.cardCount, 0)) + 1, false);
  // One commit of the memo file at the end instead of one per memo.
  SavedValue<bool> bulk(DbtCommitMemos, false);
  while (IdxOk) {
    VaultShowEntry(at, countdown--);
    std::string key = IdxKey;
    int32_t card = IdxDataRef;
    CopyResult r = CopyCard(main, card, map);
    bool stop = r == CopyResult::WriteFailed, asked = stop;
    if (r == CopyResult::Copied) ++copied;
    if (r == CopyResult::Missing) {
      ++Vault.counts.missingAtCopy;
      asked = IsAbortKey();  // the key that closed the message
      at = ShowCopyProgress(main, keyLength);
    }
    if (stop) {
      ++countdown;  // this entry was not copied either
      break;
    }
    IdxKey = key;
    IdxDataRef = card;
    IdxNextKey(walk);
    if (IdxOk && (asked || UserBreak())) {
      if (AskYesNo("Weet u zeker dat u het kopi\x89ren van kaarten wilt afbreken")) break;
      at = ShowCopyProgress(main, keyLength);
    }
  }
  CloseMessage();
  Vault.counts.notCopiedByBreak = countdown - 1;
  return copied;
}

}  // namespace fc

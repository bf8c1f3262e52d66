#include "loader/imprun.h"

#include "definition/codeletters.h"
#include "definition/config.h"
#include "definition/indexdefs.h"
#include "loader/carddefaults.h"
#include "loader/cardfill.h"
#include "loader/cardvalues.h"
#include "loader/fieldmap.h"
#include "loader/imphold.h"
#include "loader/impdispatch.h"
#include "loader/importvalue.h"
#include "loader/settings.h"
#include "loader/state.h"
#include "platform/console.h"
#include "storage/cardfiles.h"
#include "storage/dbfio.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/menus.h"
#include "support/saved.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

struct RunState {
  bool automatic = false;
  int keyField = 1;
  bool addOnly = false;
  std::string key;
  bool existing = false, deleted = false;
  uint8_t action = ActionAdd;
  int menuItem = 1;  // 0: the proposed action's item
  int statusX = 1, statusY = 1;
  bool statusWindow = false;
};
RunState R;

int KeyImportField() {
  if (ActiveIndex < 1 || ActiveIndex > IndexCount) return 1;
  const IndexDef& d = IndexDefs[size_t(ActiveIndex)];
  if (d.formula || d.fieldNo < 1 || d.fieldNo > ImpMaxFields || FieldMap[d.fieldNo] == 0) return 1;
  return FieldMap[d.fieldNo] & 0xFF;
}

// The record's key in the form the active index's field stores it.
std::string RecordKey(const std::string& value) {
  if (ActiveIndex < 1 || ActiveIndex > IndexCount) return "";
  const IndexDef& d = IndexDefs[size_t(ActiveIndex)];
  std::string v = value;
  int length = 0;
  if (!d.formula && d.fieldNo >= 1 && d.fieldNo <= MainDbf.fieldCount) {
    const FieldDesc& f = MainDbf.fields[d.fieldNo];
    bool bad = false;
    length = FieldWidth(f);
    v = ImpStoredValue(value, f.type, length, f.decimals, bad);
  }
  std::string key = TrimRight(length ? CutTo(v, size_t(length)) : v);
  return UpperStr(key);
}

bool FindExisting() {
  if (R.addOnly) return false;
  if (R.automatic && NewCardAction == ActionAdd && ExistingCardAction == ActionAdd) return false;
  IdxFile* f = ImpIndexFile(ActiveIndex);
  if (!f) return false;
  std::string wanted = TrimRight(CutTo(R.key, IdxMaxKeyLen));
  IdxKey = wanted;
  IdxSearchKey(*f);
  return IdxOk && TrimRight(IdxKey) == wanted;
}

// The one-byte lock on a card that the archiver also takes.
int32_t CardLockPos(int32_t card) {
  return int32_t(MainDbf.headerLength) + (card - 1) * int32_t(MainDbf.recordLength);
}

bool ImpAddCard() {
  IdxDataRef = ImpLastAppended;
  DbfBlankRecord(MainDbf);
  // The buffer stands for the card being built, whatever card is current.
  MainDbf.bufferedCard = IdxDataRef;
  ApplyFieldDefaults(MainCardLayout);
  IdxDataRef = ImpLastAppended;
  MainDbf.bufferedCard = IdxDataRef;
  bool ok = ImpPutMappedFields() && DbfAppend(MainDbf);
  if (!ok) {
    MainDbf.bufferedCard = -1;
    return false;
  }
  ok = ImpAddCardKeys();
  ImpNextRecord();
  ++ImpAdded;
  return ok;
}

bool ImpSkipCard() {
  ImpNextRecord();
  ++ImpSkipped;
  return true;
}

enum class Replaced { Failed, Done, Blocked, Moved };

// The card read afresh still carries the record's key in the active index:
// the search may have raced another program's change of the index.
bool StillTheCard(int32_t card) {
  IdxDataRef = card;
  ImpCardKey(ActiveIndex);
  IdxDataRef = card;
  return IdxInclude && TrimRight(CutTo(IdxKey, IdxMaxKeyLen)) == TrimRight(CutTo(R.key, IdxMaxKeyLen));
}

Replaced ReplaceLocked(int32_t card, bool rehold) {
  MainDbf.bufferedCard = -1;  // read afresh: another program may have changed it
  IdxDataRef = card;
  if (!DbfReadRecord(MainDbf)) return Replaced::Failed;
  if (!StillTheCard(card)) return Replaced::Moved;
  if (MainDbf.buffer[0] == '+') {
    MessageWait("Kaart is geblokkeerd.");
    return Replaced::Blocked;
  }
  ImpKeepOldKeys();
  for (int i = 1; i <= MainCardLayout.count; ++i) {
    if (MainCardLayout.fields[size_t(i - 1)].defaultMoment != MomentCreatedOrChanged) continue;
    IdxDataRef = card;
    CardFieldStore(MainCardLayout, i, CardFieldDefault(MainCardLayout, i, false));
  }
  IdxDataRef = card;
  MainDbf.bufferedCard = card;
  if (!ImpFillMappedFields()) return Replaced::Failed;
  // The keys move in the hold again, the card's lock still taken.
  if (rehold && !ImpHoldLocks()) return Replaced::Failed;
  IdxDataRef = card;
  return ImpUpdateCardKeys() ? Replaced::Done : Replaced::Failed;
}

// Lets the hold go; cards it added whose keys could not be written are
// withdrawn from the totals.
void LetGo() { ImpAdded -= ImpReleaseLocks(); }

// One search and replace under the card's lock. The hold is let go while the
// card's lock is taken: the archiver takes a card's lock before an index's,
// so a card's lock is never waited for with the index locks held.
Replaced ReplaceOnce(IdxFile& f) {
  IdxKey = TrimRight(CutTo(R.key, IdxMaxKeyLen));
  IdxSearchKey(f);
  if (!IdxOk || TrimRight(IdxKey) != TrimRight(CutTo(R.key, IdxMaxKeyLen))) return Replaced::Moved;
  int32_t card = IdxDataRef;
  bool rehold = ImpHolding();
  LetGo();
  if (!DbfLock(MainDbf.file, CardLockPos(card), 1)) return Replaced::Failed;
  Replaced r = ReplaceLocked(card, rehold);
  DbfUnlock(MainDbf.file, CardLockPos(card), 1);
  if (rehold && r == Replaced::Moved && !ImpHoldLocks()) r = Replaced::Failed;
  IdxDataRef = card;
  return r;
}

bool ImpReplaceCard() {
  IdxFile* f = ImpIndexFile(ActiveIndex);
  if (!f) return false;
  Replaced r = Replaced::Moved;
  for (int tries = 0; tries < 3 && r == Replaced::Moved; ++tries) r = ReplaceOnce(*f);
  // No card carries the key after all: the record is a new one.
  if (r == Replaced::Moved) {
    MainDbf.bufferedCard = -1;
    if (NewCardAction == ActionAdd) return ImpAddCard();
    return ImpSkipCard();
  }
  ImpNextRecord();
  if (r == Replaced::Done) ++ImpReplaced;
  else ++ImpSkipped;  // a blocked card is skipped, as the archiver leaves it
  return r != Replaced::Failed;
}

// A failed action ends a batch run at once; interactively it goes on.
bool DoAction(uint8_t action) {
  bool ok = action == ActionAdd ? ImpAddCard()
            : action == ActionReplace ? ImpReplaceCard() : ImpSkipCard();
  if (!ok) ImpWriteFailed = true;
  return ok || !ImpBatch;
}

int32_t Done() { return ImpAdded + ImpReplaced + ImpSkipped; }

void ShowStatus() {
  std::string line = std::string(ActionNames[R.action]) + ": " + Pad(R.key.substr(0, 24), 24);
  std::string count = LongStr(Done());
  if (count.size() < 5) count.insert(0, 5 - count.size(), ' ');
  WriteAt(line + count, R.statusX, R.statusY);
  if (ConsoleToStdout && !R.statusWindow && Done() % ImpStatusEvery == 0 && Done() > 0)
    ConWriteLn(line + count);
}

void PrepareRecord() {
  // An automatic run shows no menu: its items are set when it is asked.
  if (!R.automatic)
    MenuSetItems("Automatisch  Toevoegen  Vervangen  Overslaan  Instellingen  Struktuur  Einde");
  R.addOnly = ImpAddOnly();
  MenuSet off;
  if (R.addOnly) {
    NewCardAction = ExistingCardAction = ActionAdd;
    off.set(3);
  }
  std::string value = ImpGetField(1, R.keyField, false);
  R.deleted = (ImportMode == imDbf || ImportMode == imSelection) &&
              Trim(ImpGetField(1, 0, false)) == "*";
  R.key = RecordKey(value);
  R.existing = FindExisting();
  R.action = R.existing ? ExistingCardAction : NewCardAction;
  if (!R.existing) off.set(3);
  if (R.deleted && ImpSkipDeleted) R.action = ActionSkip;
  if (off.any() && !R.automatic) MenuDisableItems(off);
}

void StartAutomatic() {
  R.automatic = true;
  ShowProgress("", 40);
  R.statusX = WhereX() + Console.winX1;
  R.statusY = WhereY() + Console.winY1;
  R.statusWindow = true;
}

// One record interactively; false ends the run (the user went back).
bool AskRecord(bool& back) {
  ImpOpenPreviewWindow();
  ImpShowPreview(!R.existing, R.deleted);
  HideCursor();
  // After a choice the menu offers each record's proposed action.
  int choice = R.menuItem == 0 ? R.action + 2 : R.menuItem;
  MenuBar(choice);
  if (choice < 0) {
    R.menuItem = 7;
    return true;
  }
  R.menuItem = 0;
  switch (choice) {
    case 1: StartAutomatic(); return true;
    case 2: return DoAction(ActionAdd);
    case 3: return DoAction(ActionReplace);
    case 4: return DoAction(ActionSkip);
    case 5: ImpSettingsMenu(); return true;
    case 6: ImpEditFieldMap(); return true;
    case 7:
      if (AskYesNo("Wilt u terug naar het hoofdmenu")) back = true;
      return true;
  }
  return true;
}

void ShowTotals() {
  if (R.statusWindow) CloseMessage();
  R.statusWindow = false;
  if (ImpAdded == 0 && ImpReplaced == 0 && !ImpBatch) return;
  FrameBox(3, 3, 50, 9);
  const char* labels[3] = {"Totaal aantal toegevoegde kaarten : ",
                           "Totaal aantal vervangen kaarten   : ",
                           "Totaal aantal overgeslagen kaarten: "};
  int32_t counts[3] = {ImpAdded, ImpReplaced, ImpSkipped};
  for (int i = 0; i < 3; ++i) {
    ColorStandard();
    WriteAt(labels[i], 5, 4 + i);
    ColorHighlight();
    WriteAt(LongStr(counts[i]), 5 + 36, 4 + i);
    if (ConsoleToStdout) ConWriteLn(labels[i] + LongStr(counts[i]));
  }
  ColorStandard();
  if (ImpBadDates > 0) {
    std::string bad = "Geen geldige datum (leeg opgeslagen): " + LongStr(ImpBadDates);
    WriteAt(bad, 5, 7);
    if (ConsoleToStdout) ConWriteLn(bad);
  }
  if (ImpBatch) return;
  WriteAt("Druk op een toets.", 5, 8);
  GetKey();
}

// The active index's file under the sharing setting now in force.
bool ReopenActiveIndex() {
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  return OpenActiveIndex(false);
}

bool StartRun(bool automatic) {
  R = RunState{};
  R.automatic = automatic;
  if (automatic) {
    ColorStandard();
    ClrScr();
    ImpOpenPreviewWindow();
    HLine(1, 2, 80);
    return true;
  }
  for (;;) {
    if (!ImpEditFieldMap()) return false;
    if (ImpSettingsMenu()) return true;
  }
}

// The loop over the records; true at the source's end or "Einde" and "Ja".
bool RecordLoop() {
  for (;;) {
    if (!R.automatic) {
      LetGo();  // never held while a key is awaited
    } else if (!ImpHoldLocks()) {
      ImpWriteFailed = true;
      return false;
    }
    PrepareRecord();
    bool back = false;
    if (R.automatic) {
      ShowStatus();
      if (!DoAction(R.action)) return false;
      ImpAdded -= ImpHeldRecordDone();
    } else if (!AskRecord(back)) {
      return false;
    }
    if (back) return true;
    if (R.automatic && UserBreak()) {
      LetGo();
      R.automatic = false;
      if (R.statusWindow) CloseMessage();
      R.statusWindow = false;
      R.menuItem = 7;
    }
    if (ImpAtEnd()) {
      ImpRunComplete = !ImpWriteFailed;
      return true;
    }
  }
}

}  // namespace

void ImpResetRun() {
  ImpResetHold();
  ImpBatch = false;
  ImpSkipDeleted = false;
  ImpRunComplete = false;
  ImpAdded = ImpReplaced = ImpSkipped = 0;
}

bool ImpRun(bool automatic) {
  ImpRunComplete = false;
  ImpAdded = ImpReplaced = ImpSkipped = 0;
  ImpResetCardFill();
  if (!StartRun(automatic)) return false;
  ImpDropOtherIndexFiles();
  R.keyField = KeyImportField();
  ImpFirstRecord();
  if (ImpAtEnd()) {
    MessageWait("Er zijn geen gegevens in het importbestand.");
    ImpRunComplete = true;  // nothing to import is no failure
    return false;
  }
  bool result = false;
  {
    // Each index change goes to its file whole at once, also on a private
    // drive: a killed run then lacks at most the keys of the card in flight.
    SavedValue<bool> writeThrough(IdxShared, true);
    // Cards without the keys of an index that did not open would be lost to it.
    if (ReopenActiveIndex() && ImpOpenIndexSlots()) result = RecordLoop();
    else ImpWriteFailed = true;
    LetGo();
    if (ImpWriteFailed) ImpRunComplete = false;  // the last keys did not go through
    ImpCloseIndexSlots();
  }
  ReopenActiveIndex();
  ShowTotals();
  return result;
}

void ImpDropOtherIndexFiles() {
  if (!DropOtherIndexes) return;
  for (int i = 1; i <= IndexCount; ++i) {
    if (i == ActiveIndex) continue;
    std::string name = IndexFileName(i);
    if (name.empty() || !FileExists(name)) continue;
    EraseFile(name);
    if (FileExists(name))
      MessageWait("Het indexbestand " + name + " kon niet verwijderd worden, " +
                  "mogelijk omdat een ander gebruiker (op een netwerk) bezig " +
                  "is. U dient dit bestand op een later tijdstip handmatig te " + "verwijderen!");
  }
}

void ImpOpenPreviewWindow() {
  const CardLayout& L = MainCardLayout;
  ColorStandard();
  int width = L.right - L.left + 1;
  int rows = std::min<int>(L.lineCount, L.bottom - L.top + 1);
  int row = L.top;
  for (int r = 0; r < rows && width > 0; ++r, ++row) {
    std::string text;
    for (int c = 0; c < 80; ++c) {
      size_t at = (size_t(r) * size_t(width) + size_t(c)) * 2;
      text += c < width && at < L.image.size() ? char(L.image[at]) : ' ';
    }
    WriteAt(text, 1, row);
  }
  for (int y = row; y <= ScreenRows; ++y) WriteAt(std::string(80, ' '), 1, y);
  if (row <= ScreenRows && L.top > 0) HLine(1, row, 80);
}

void ImpShowPreview(bool newCard, bool deleted) {
  CardLayout& L = MainCardLayout;
  ColorHighlight();
  int32_t card = IdxDataRef;
  for (int i = 1; i <= L.count; ++i) {
    const CardField& f = L.fields[size_t(i - 1)];
    if (f.row < 1 || f.row > ScreenRows) continue;
    std::string text;
    bool mapped = f.link == 0 && f.fieldNo >= 1 && f.fieldNo <= ImpMaxFields && FieldMap[f.fieldNo] != 0;
    if (mapped) {
      text = FieldMap[f.fieldNo] < 0 ? "" : ImpGetField(1, FieldMap[f.fieldNo] & 0xFF, false);
    } else if (f.link == FormulaFile || f.defaultMoment == MomentCreatedOrChanged ||
               (newCard && (f.defaultMoment == MomentCreated || f.defaultMoment == MomentAutomatic))) {
      ResetFormulaResults();
      IdxDataRef = card;
      CardFieldStore(L, i, CardFieldDefault(L, i, newCard));
      text = CardFieldText(L, i, true);
    } else {
      continue;
    }
    IdxDataRef = card;
    WriteAt(Pad(ImpPrintableText(text, f.screenLength), f.screenLength), f.column, f.row);
  }
  IdxDataRef = card;
  int below = std::min<int>(L.lineCount, L.bottom - L.top + 1) + L.top;
  if (deleted && below <= ScreenRows) WriteAt("Verwijderd", 35, below);
  ColorStandard();
}

}  // namespace fc

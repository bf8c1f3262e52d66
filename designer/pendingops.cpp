/*
 * Keeps the layouts in step with changes to the card and the table, and asks leave before the
 * structure is changed. The new lengths are read from MainDbf and carried into the list, clipboard
 * and printer layouts. Consent is kept in StructureChangeAgreed, which the main menu clears at its
 * start, so once given it lasts for that configuration.
 */
#include "designer/pendingops.h"

#include <algorithm>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "designer/state.h"
#include "support/files.h"
#include "support/messages.h"
#include "support/strings.h"

namespace fc {

// The arguments are link then field, the reverse of the order CardLayoutFindField takes.
int CardFieldIndexOf(const CardLayout& layout, int link, int field) {
  return CardLayoutFindField(layout, field, link);
}

std::string CardFieldName(int n) {
  if (n < 1 || n > MainCardLayout.count) return "";
  const CardField& f = MainCardLayout.fields[size_t(n - 1)];
  // Field NAAM of link 2 becomes "2:NAAM" and six blanks; a field of the main table has no prefix.
  std::string prefix = f.link == 0 ? "" : f.link == FormulaFile ? "@:" : IntStr(f.link) + ":";
  std::string name = LinkFieldDesc(MainCardLayout.links, f.link, f.fieldNo).name;
  return CutTo(prefix + Pad(name, 10), 15);
}

void MoveCardEntry(CardLayout& layout, int from, int to) {
  if (from < 1 || to < 1 || from > layout.count || to > layout.count || from == to) return;
  // Edit numbers belong to the place, not the field: with A, B, C numbered 1, 2, 3, moving 1 to 3
  // gives B, C, A, still numbered 1, 2, 3.
  std::vector<uint8_t> editNos;
  for (int i = 0; i < layout.count; ++i) editNos.push_back(layout.fields[size_t(i)].editNo);
  auto first = layout.fields.begin();
  if (from < to)
    std::rotate(first + (from - 1), first + from, first + to);
  else
    std::rotate(first + (to - 1), first + (from - 1), first + from);
  for (int i = 0; i < layout.count; ++i) layout.fields[size_t(i)].editNo = editNos[size_t(i)];
}

void SyncPrintLayoutLengths(PrintLayout& layout) {
  for (int i = 0; i < layout.count; ++i) {
    PrintField& f = layout.fields[size_t(i)];
    // Linked fields, entries without a field and numbers beyond the table have no length in
    // MainDbf.
    if (f.link != 0 || f.fieldNo == 0 || f.fieldNo > MainDbf.fieldCount) continue;
    uint8_t length = MainDbf.fields[f.fieldNo].length;
    // Must precede the update of dbfLength: a print length equal to the old table length follows
    // the new one, so 20 and 20 become 30 and 30, while a chosen 12 is not widened.
    if (f.printLength == f.dbfLength) f.printLength = length;
    f.dbfLength = length;
    LegalPrintField(f);
  }
}

void SyncLayoutLengths() {
  for (int i = 0; i < MainListLayout.count; ++i) {
    ListField& f = MainListLayout.fields[size_t(i)];
    if (f.link != 0 || f.fieldNo == 0 || f.fieldNo > MainDbf.fieldCount) continue;
    // Unlike a print length, the column's width is not set to the new length; only LegalListField
    // may adjust it.
    f.dbfLength = MainDbf.fields[f.fieldNo].length;
    LegalListField(f);
  }
  SyncPrintLayoutLengths(ClipRecordLayout);
  SyncPrintLayoutLengths(ClipListLayout);
  for (PrinterDef& p : Printers)
    for (PrintLayout& l : p.layouts) SyncPrintLayoutLengths(l);
}

bool ConfirmStructureChange() {
  if (NewDatabaseCreated || StructureChangeAgreed) return StructureChangeAgreed = true;
  if (!AskYesNo("Wilt u inderdaad veranderingen aanbrengen in de struktuur van het dBASE bestand"))
    return false;
  std::string bak = ChangeExt(MainDbf.file.name, ".BAK");
  // A table with cards and an existing .BAK needs that file erased first. A Nee or a failed erase
  // leaves consent false, so the next attempt asks again.
  if (MainDbf.cardCount == 0 || !FileExists(bak))
    StructureChangeAgreed = true;
  else
    StructureChangeAgreed = AskReplace(bak) && EraseFile(bak);
  return StructureChangeAgreed;
}

}  // namespace fc

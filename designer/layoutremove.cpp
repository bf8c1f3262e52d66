#include "designer/layoutremove.h"

#include <string>
#include <vector>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "definition/indexdefs.h"
#include "definition/layouts.h"
#include "designer/indexes.h"
#include "designer/layoutops.h"
#include "storage/index.h"
#include "support/files.h"

namespace fc {

namespace {

constexpr uint8_t Always = 255;
constexpr uint8_t Never = 0;

// A number after number `removed` went: the same, one lower when above it,
// 0 when it was the removed one.
uint8_t AfterRemoval(uint8_t v, int removed) {
  if (v == removed) return 0;
  return v > removed ? uint8_t(v - 1) : v;
}

// A condition byte: 0 and 255 are no formula.
uint8_t ConditionAfterRemoval(uint8_t b, int removed, uint8_t whenRemoved) {
  if (b == Never || b == Always) return b;
  return b == removed ? whenRemoved : AfterRemoval(b, removed);
}

// Deletes the entries of the field, from the last one down, and renumbers
// the later fields of the same link.
template <typename Layout, typename Delete>
void RemoveEntries(Layout& L, int field, int link, Delete del) {
  for (int n = L.count; n >= 1; --n) {
    auto& f = L.fields[size_t(n - 1)];
    if (f.link != link) continue;
    if (f.fieldNo == field)
      del(L, n);
    else if (f.fieldNo > field)
      --f.fieldNo;
  }
}

// A link after linked table `removed` went; the formulas stay 17.
void LowerLink(LinkNumber& link, int removed) {
  if (link > removed && link != FormulaFile) --link;
}

template <typename Layout>
void LowerLinks(Layout& L, int removed) {
  for (int n = 0; n < L.count; ++n) LowerLink(L.fields[size_t(n)].link, removed);
}

template <typename Proc>
void ForEachPrinterLayout(Proc proc) {
  for (int p = 1; p <= PrinterCount; ++p)
    for (PrintLayout& L : Printers[size_t(p)].layouts) proc(L);
}

template <typename Proc>
void ForEachDetailList(Proc proc) {
  for (int k = 1; k <= LinkCount && k <= LastLinkedFile; ++k)
    if (ListLayout* L = CardFiles[size_t(k)].detailList) proc(*L);
}

// The phone field names a card field; it is kept on the same table field
// and link across the removal.
struct PhoneFieldRef {
  int field = 0, link = 0;
  bool set = false;
};

PhoneFieldRef PhoneFieldBefore() {
  PhoneFieldRef r;
  int n = ModemSettings.phoneField;
  if (n < 1 || n > MainCardLayout.count) return r;
  const CardField& f = MainCardLayout.fields[size_t(n - 1)];
  return {f.fieldNo, f.link, true};
}

void PhoneFieldAfter(const PhoneFieldRef& r, int field, int link) {
  if (!r.set) return;
  if (r.link == link && r.field == field) {
    ModemSettings.phoneField = 0;
    return;
  }
  int now = r.link == link && r.field > field ? r.field - 1 : r.field;
  ModemSettings.phoneField = uint8_t(CardFieldIndexOf(MainCardLayout, r.link, now));
}

// The settings that name a main-table field or a formula by number.
void RemoveFromSettings(int field, int link) {
  if (link == 0) {
    ClipFileField = AfterRemoval(ClipFileField, field);
    FileManagement.field = AfterRemoval(FileManagement.field, field);
  } else if (link == FormulaFile) {
    FileManagement.formula1 = AfterRemoval(FileManagement.formula1, field);
    FileManagement.formula2 = AfterRemoval(FileManagement.formula2, field);
  }
}

void RemoveIndexDef(int i) {
  for (int k = i; k < IndexCount; ++k) IndexDefs[size_t(k)] = IndexDefs[size_t(k + 1)];
  IndexDefs[size_t(IndexCount)] = IndexDef{};
  --IndexCount;
  if (ActiveIndex == i)
    ActiveIndex = 1;
  else if (ActiveIndex > i)
    --ActiveIndex;
}

// Erases the files; the active index's file is closed for it and opened
// (built) again afterwards.
void EraseIndexFiles(const std::vector<std::string>& names) {
  if (names.empty()) return;
  bool wasOpen = ActiveIdxFile.id != 0;
  if (wasOpen) IdxClose(ActiveIdxFile);
  for (const std::string& name : names) EraseIndexFile(name);
  if (wasOpen && IndexCount > 0) OpenActiveIndex(true);
}

// The link a control field's lookup text ("n,1", the link's index as the
// lookup list) names; 0 when it names none.
int LookupLink(const CardField& f) {
  char letter = UpCase(f.inputLetter);
  if (letter != 'V' && letter != 'S') return 0;
  const std::string& text = HeapText(f.minText);
  size_t comma = text.find(',');
  if (comma == 0 || comma == std::string::npos || text.substr(comma) != ",1") return 0;
  int link = 0;
  for (size_t i = 0; i < comma; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    link = link * 10 + (text[i] - '0');
  }
  return link <= LastLinkedFile ? link : 0;
}

// Lookup texts follow their link; one naming the removed link goes, and its
// field takes its table field's own input again.
void LowerLookupLinks(CardLayout& L, int removed) {
  for (int n = 0; n < L.count; ++n) {
    CardField& f = L.fields[size_t(n)];
    int link = LookupLink(f);
    if (link < removed) continue;
    if (link == removed) {
      f.inputLetter = f.link == 0 ? DbfFieldType(MainDbf, f.fieldNo) : 0;
      DisposeStr(f.minText);
    } else {
      NewStr(f.minText, std::to_string(link - 1) + ",1");
    }
  }
}

}  // namespace

void RemoveFieldFromCard(CardLayout& L, int field, int link) {
  RemoveEntries(L, field, link, CardLayoutDeleteField);
  if (link != FormulaFile) return;
  for (int n = 0; n < L.count; ++n) {
    CardField& f = L.fields[size_t(n)];
    f.readOnly = ConditionAfterRemoval(f.readOnly, field, Always);
    f.invisible = ConditionAfterRemoval(f.invisible, field, Never);
    f.mandatory = ConditionAfterRemoval(f.mandatory, field, Never);
  }
}

void RemoveFieldFromPrintLayout(PrintLayout& L, int field, int link) {
  RemoveEntries(L, field, link, PrintLayoutDeleteField);
  if (link != FormulaFile) return;
  for (int n = 0; n < L.count; ++n) {
    PrintField& f = L.fields[size_t(n)];
    f.printFormula = AfterRemoval(f.printFormula, field);
  }
}

void RemoveFieldFromListLayout(ListLayout& L, int field, int link) {
  RemoveEntries(L, field, link, ListLayoutDeleteField);
}

void RemoveFieldEverywhere(int field, int link) {
  PhoneFieldRef phone = PhoneFieldBefore();
  RemoveFieldFromCard(MainCardLayout, field, link);
  RemoveFieldFromListLayout(MainListLayout, field, link);
  RemoveFieldFromPrintLayout(ClipRecordLayout, field, link);
  RemoveFieldFromPrintLayout(ClipListLayout, field, link);
  ForEachDetailList([&](ListLayout& L) { RemoveFieldFromListLayout(L, field, link); });
  ForEachPrinterLayout([&](PrintLayout& L) { RemoveFieldFromPrintLayout(L, field, link); });
  PhoneFieldAfter(phone, field, link);
  RemoveFromSettings(field, link);
}

void RemoveFieldFromIndexes(int number, bool isFormula) {
  std::vector<std::string> stale;
  for (int i = 1; i <= IndexCount;) {
    IndexDef& d = IndexDefs[size_t(i)];
    if (d.formula != isFormula || d.fieldNo < number) {
      ++i;
      continue;
    }
    stale.push_back(IndexFileName(i));
    if (d.fieldNo == number) {
      RemoveIndexDef(i);
    } else {
      --d.fieldNo;
      ++i;
    }
  }
  EraseIndexFiles(stale);
}

void RemoveFileEverywhere(int link) {
  if (link < 1 || link > LastLinkedFile) return;
  const DbfFile* t = CardFileTableOf(link);
  for (int k = t ? t->fieldCount : 0; k > 0; --k) RemoveFieldEverywhere(1, link);
  LowerLinks(MainCardLayout, link);
  LowerLookupLinks(MainCardLayout, link);
  LowerLinks(MainListLayout, link);
  LowerLinks(ClipRecordLayout, link);
  LowerLinks(ClipListLayout, link);
  ForEachDetailList([&](ListLayout& L) { LowerLinks(L, link); });
  ForEachPrinterLayout([&](PrintLayout& L) { LowerLinks(L, link); });
  for (int p = 1; p <= PrinterCount; ++p) {
    PrinterDef& d = Printers[size_t(p)];
    if (d.printKind != 2 || d.printKindParam < link) continue;
    if (d.printKindParam == link) d.printKind = 0;
    d.printKindParam = AfterRemoval(d.printKindParam, link);
  }
  for (int e = 1; e <= ExitMenuCount && e <= MaxExitMenus; ++e)
    LowerLink(ExitMenus[size_t(e)].link, link);
  for (int k = 1; k <= LinkCount && k <= LastLinkedFile; ++k)
    LowerLink(CardFiles[size_t(k)].parent, link);
}

}  // namespace fc

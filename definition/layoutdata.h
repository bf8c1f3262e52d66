#pragma once
// The records of the three layouts over the fields of an application's
// tables: the card (the input form with its fixed text), the list view and
// the print and clipboard layouts; and what their routines share: the field
// arrays' growth and limits, and the descriptor a new field copies.
//
// Every layout starts with the same four fields: the card-file table its
// fields' links select from, the capacity and count of its field array, and
// the array (capacity records, zero-filled when made; records past the
// count stay zero). Numbers, positions and counts are 1-based: field n is
// fields[n - 1]. Heap texts are PString: nil reads as empty.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "support/strings.h"

namespace fc {

constexpr int MaxLayoutFields = 125;

struct CardField {
  uint8_t fieldNo = 0;  // table field; 0: none, the field is read-only
  uint16_t offset = 0;  // in the table's record buffer
  uint8_t dbfLength = 0;
  uint8_t column = 0, row = 0;  // the input area
  uint8_t screenLength = 0;
  uint8_t decimals = 0;  // number decimals, DateDisplayForm, or visible memo lines
  uint8_t labelColumn = 0, labelRow = 0, labelLength = 0;
  char hotkey = 0;  // "!".."Z" chosen, a lower-case letter from the label, or 1 (none)
  char inputLetter = 0;  // InputFunction
  char defaultMoment = 0;
  char defaultKind = 0;
  PString defaultText;
  PString minText;  // minimum, lookup file, option text or directory mask
  PString maxText;
  // 0 off, 255 always, 1..254 the yes/no formula that decides.
  uint8_t readOnly = 0;
  uint8_t invisible = 0;
  uint8_t mandatory = 0;
  uint8_t editNo = 0;  // place in the input order
  LinkNumber link = 0;
  PString helpText;
  uint8_t flags = 0;  // CardField... bits below
};
constexpr uint8_t CardFieldChangedBit = 1;    // while a card is edited; never stored
constexpr uint8_t CardFieldHideLabel = 2;     // the label goes while the field is invisible
constexpr uint8_t CardFieldLookupAtAlt = 4;   // the lookup list opens at the other place
constexpr uint8_t CardFieldMemoCheckMark = 8; // a 1-wide memo field shows a check mark

// The card-file entry of a card layout made without a card-file table: the
// layout owns it (all 18 entries, so that any link selects an empty one)
// and the record buffer its fields address.
struct PrivateCardFile {
  CardFileArray entries;
  std::vector<uint8_t> record;
};

struct CardLayout {
  CardFileArray* links = nullptr;
  uint8_t capacity = 0;
  uint8_t count = 0;
  std::vector<CardField> fields;
  uint8_t left = 0, top = 0, right = 0, bottom = 0;  // the card's window
  // (bottom - top + 1) rows of (right - left + 1) cells, character and
  // attribute: the card's fixed text. Empty: none.
  std::vector<uint8_t> image;
  uint8_t lineCount = 0;       // image rows filled
  uint8_t firstShownLine = 0;  // image rows scrolled off above the window
  bool arrowSwitch = false;
  uint8_t detailBottom = 0;  // last card row while a detail list is shown
  uint32_t imageSize = 0;    // bytes of the image
  std::unique_ptr<PrivateCardFile> own;  // set: links points into it
};

struct ListField {
  uint8_t fieldNo = 0;
  uint16_t offset = 0;
  uint8_t dbfLength = 0;
  char type = 0;  // C, D, L, M or N
  uint8_t blanksBefore = 0;
  uint8_t width = 0;  // 1..78
  uint8_t decimals = 0;  // or the date form
  bool fillOut = false;  // starts where the previous columns end at full width
  LinkNumber link = 0;
};

struct ListLayout {
  CardFileArray* links = nullptr;
  uint8_t capacity = 0;
  uint8_t count = 0;
  std::vector<ListField> fields;
  bool selectionColumn = false;  // the "*" column of the cards in the selection
};

struct PrintField {
  uint8_t fieldNo = 0;
  uint16_t offset = 0;
  uint8_t dbfLength = 0;
  char type = 0;  // A (a number printed as a running total), C, D, L, M or N
  PString textBefore;  // may hold line ends and print codes
  uint8_t printLength = 0;  // at most 80 except for memo fields
  uint8_t decimals = 0;
  bool fillOut = false;
  bool skipWhenEmpty = false;
  PString textAfter;
  LinkNumber link = 0;
  char thousandsSeparator = 0;  // 0 = none
  char decimalSeparator = 0;    // 0 = default
  uint8_t printFormula = 0;     // yes/no formula deciding whether it prints; 0 = none
  uint8_t optionalFlags = 0;    // kept as read
};

struct PrintLayout {
  CardFileArray* links = nullptr;
  uint8_t capacity = 0;
  uint8_t count = 0;
  std::vector<PrintField> fields;
};

// Every field of a record but its heap texts, as references: assigning one
// tie to another copies them, comparing two compares them.
template <typename F>
auto CardFieldScalars(F& f) {
  return std::tie(f.fieldNo, f.offset, f.dbfLength, f.column, f.row, f.screenLength, f.decimals,
                  f.labelColumn, f.labelRow, f.labelLength, f.hotkey, f.inputLetter,
                  f.defaultMoment, f.defaultKind, f.readOnly, f.invisible, f.mandatory, f.editNo,
                  f.link, f.flags);
}
template <typename F>
auto ListFieldScalars(F& f) {
  return std::tie(f.fieldNo, f.offset, f.dbfLength, f.type, f.blanksBefore, f.width, f.decimals,
                  f.fillOut, f.link);
}
template <typename F>
auto PrintFieldScalars(F& f) {
  return std::tie(f.fieldNo, f.offset, f.dbfLength, f.type, f.printLength, f.decimals, f.fillOut,
                  f.skipWhenEmpty, f.link, f.thousandsSeparator, f.decimalSeparator,
                  f.printFormula, f.optionalFlags);
}

// ---- Shared by the layout routines ----

// The records keep bytes: a value past them is held at their ends.
inline uint8_t ClampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// The descriptor of a field of the table that link selects; an empty one
// when there is no such table or field.
inline FieldDesc LinkFieldDesc(const CardFileArray* links, int link, int fieldNo) {
  if (!links || link < 0 || link >= CardFileCount) return {};
  const DbfFile* t = (*links)[size_t(link)].table;
  if (!t || fieldNo < 0 || fieldNo > t->fieldCount || size_t(fieldNo) >= t->fields.size()) return {};
  return t->fields[size_t(fieldNo)];
}

// A new layout's header: capacity zero records over links. A capacity above
// 125 is refused (FieldNumberError) and L stays as it was.
template <typename Layout>
bool InitFields(Layout& L, int capacity, CardFileArray* links) {
  if (capacity > MaxLayoutFields) {
    FieldNumberError(capacity);
    return false;
  }
  L = Layout{};
  L.links = links;
  L.capacity = static_cast<uint8_t>(std::max(capacity, 0));
  L.fields.resize(L.capacity);
  return true;
}

// Appends a zero record for the field of the link's table and fills what
// every layout takes from the descriptor d. The array grows to the new
// count when that exceeds the capacity, which follows. A full layout
// refuses the field as number 126: nullptr.
template <typename Layout>
auto* AppendField(Layout& L, int fieldNo, LinkNumber link, FieldDesc& d) {
  decltype(&L.fields[0]) f = nullptr;
  if (L.count >= MaxLayoutFields) {
    FieldNumberError(MaxLayoutFields + 1);
    return f;
  }
  d = LinkFieldDesc(L.links, link, fieldNo);
  int n = L.count + 1;
  if (n > L.capacity) {
    L.fields.resize(size_t(n));
    L.capacity = static_cast<uint8_t>(n);
  }
  L.count = static_cast<uint8_t>(n);
  f = &L.fields[size_t(n - 1)];
  *f = {};
  f->fieldNo = ClampByte(fieldNo);
  f->offset = d.offset;
  f->dbfLength = d.length;
  f->link = link;
  return f;
}

// Field n goes; the following ones move down and the record that falls free
// is cleared. n outside 1..count is refused (FieldNumberError): false.
template <typename Layout>
bool RemoveField(Layout& L, int n) {
  if (n < 1 || n > L.count) {
    FieldNumberError(n);
    return false;
  }
  std::move(L.fields.begin() + n, L.fields.begin() + L.count, L.fields.begin() + (n - 1));
  L.fields[size_t(L.count - 1)] = {};
  --L.count;
  return true;
}

}  // namespace fc

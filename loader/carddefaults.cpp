/*
 * Works out what a card field holds by default and fills a new card with such values.
 * CardFieldDefault gathers the field, its table, the card number and the default text in a
 * DefaultContext, ByKind hands that to the function for the field's kind, and the result is cut to
 * FieldTextMax. The lookups work through the globals IdxKey, IdxDataRef and IdxOk, so
 * CardFieldDefault saves these first and they return to their old values afterwards.
 * ApplyFieldDefaults goes through the fields in layout order, so a default that refers to an
 * earlier field finds that field already filled.
 */
#include "loader/carddefaults.h"

#include "definition/cardlayout.h"
#include "definition/codeletters.h"
#include "loader/cardvalues.h"
#include "platform/process.h"
#include "storage/cardfiles.h"
#include "storage/index.h"
#include "storage/real6.h"
#include "support/datetext.h"
#include "support/daynum.h"
#include "support/ioerrors.h"
#include "support/netware.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int PostcodeNameLength = 10;  // default text: field name, then the lookup file
// Used when the lookup file's own key length can't be read or lies outside 1 to IdxMaxKeyLen.
constexpr int DefaultKeyLength = 20;

// What every kind works from.
struct DefaultContext {
  // L and f are references, so a context is valid only while the layout and its field list stay in
  // place.
  CardLayout& L;
  int n;
  const CardField& f;
  DbfFile* table;  // of the field's link; nullptr: not open
  int32_t card;    // m
  std::string text;
};

DbfFile* LinkTable(int link) {
  return link >= 0 && link < CardFileCount ? CardFileTableOf(link) : nullptr;
}

bool UpperCaseLetter(char c) {
  c = UpCase(c);
  return c == 'F' || c == 'I' || c == 'R' || c == 'U' || c == 'X';
}

// Adds a step to the field's value on the card before this one: with 41 there and the text "5" the
// result is 46. An empty, unreadable or zero step counts as 1.
std::string SequenceNumber(const DefaultContext& c) {
  if (!c.table) return "";
  std::string raw = LinkedFieldRaw(c.L, c.card - 1, c.f.inputLetter, c.f.offset, c.f.dbfLength,
                                   c.f.link);
  int32_t step = StrToLongDef(Trim(c.text), 0);
  if (step == 0) step = 1;
  bool overflow = false;
  Real6 last = Real6FromDouble(StrToRealDef(raw, 0), overflow);
  Real6 next = Real6Add(last, Real6FromLong(step), overflow);
  return Real6Fixed(next, c.f.screenLength, c.f.decimals);
}

// A field reference in an open table: that field of the card that belongs
// to the current card.
std::string ReferencedField(const DefaultContext& c) {
  int link = 0;
  std::string name;
  SplitFieldRef(c.text, link, name);
  // A formula that names no link is looked up in the formula file instead of the main table.
  if (c.f.defaultKind == KindFormula && link == 0) link = FormulaFile;
  DbfFile* t = LinkTable(link);
  int k = t ? DbfFieldNo(*t, name) : 0;
  if (k == 0) return "";
  // The linked record must be loaded before FieldText takes the field from it.
  LoadLinkedRecord(link);
  const FieldDesc d = t->fields[size_t(k)];
  // A formula result meant for a date field is read as a date, whatever type the formula file
  // gives it.
  char type = link == FormulaFile && UpCase(c.f.inputLetter) == 'D' ? 'D' : d.type;
  int width = type == 'M' || type == 'C' ? int(FieldTextMax) : c.f.screenLength;
  return FieldText(link, k, type, d.offset, d.length, width, c.f.decimals, false);
}

std::string OtherField(const DefaultContext& c) {
  if (c.text.empty()) return "";
  std::string result;
  if (c.table) {
    result = ReferencedField(c);
  } else {
    // Without an open table the text is a field number in this layout, counted from 1; a number
    // out of range gives an empty result.
    int k = StrToLongDef(Trim(c.text), 0);
    if (k >= 1 && k <= c.L.count) result = TrimRight(CardFieldText(c.L, k, false));
  }
  if (UpperCaseLetter(c.f.inputLetter)) UpperStr(result);
  return result;
}

std::string SystemDate(const CardField& f) {
  DayNo today = TodayDayNo();
  return UpCase(f.inputLetter) == 'D' ? DayNoToDbfDate(today) : FormatDate(today, "%2d-%2m-%4y");
}

// The first key of the lookup file not below the postcode; false when the
// postcode starts with no digit 1 to 9 or the file does not open.
bool LookupPostcode(const std::string& file, const std::string& postcode, std::string& found) {
  if (postcode.empty() || postcode[0] < '1' || postcode[0] > '9') return false;
  int keyLength = 0;
  if (!IdxReadKeyLength(file, keyLength) || keyLength < 1 || keyLength > IdxMaxKeyLen)
    keyLength = DefaultKeyLength;
  IdxFile lookup;
  {
    // A lookup file that does not open raises no message; the caller then falls back on the
    // field's present content.
    SavedValue<bool> quiet(ShowErrors, false);
    if (!IdxOpenReadOnly(lookup, file, keyLength, true)) return false;
  }
  // The search takes its key from IdxKey and leaves the key it found there, so both IdxOk and
  // IdxKey are copied before the file is closed.
  IdxKey = postcode;
  IdxSearchKey(lookup);
  bool ok = IdxOk;
  found = IdxKey;
  IdxClose(lookup);
  return ok;
}

// Area code (key characters 5 to 9, with a "-") or place (10 to 27).
std::string FromPostcodeKey(const std::string& key, char kind) {
  // Padding keeps substr within the string for short keys. The key "1011020  Amsterdam" gives the
  // area "020-", or the place "Amsterdam" with its trailing blanks.
  std::string padded = Pad(key, IdxMaxKeyLen);
  if (kind == KindPlaceByPostcode) return padded.substr(9, 18);
  std::string area = Trim(padded.substr(4, 5));
  return area.empty() ? "" : area + "-";
}

// Gives the postcode field's number in the layout, or 0: by main table field name when the table
// is open, else by a number in the text.
int PostcodeField(const DefaultContext& c) {
  std::string name = Trim(CutTo(c.text, PostcodeNameLength));
  if (!c.table) return StrToLongDef(name, 0);
  DbfFile* main = LinkTable(0);
  int fieldNo = main ? DbfFieldNo(*main, name) : 0;
  return fieldNo ? CardLayoutFindField(c.L, fieldNo, 0) : 0;
}

std::string ByPostcode(const DefaultContext& c) {
  if (c.text.empty()) return "";
  int field = PostcodeField(c);
  if (field < 1 || field > c.L.count) return "";
  std::string postcode = CutTo(CardFieldText(c.L, field, false), 4);
  std::string file = c.text.size() > PostcodeNameLength ? Trim(c.text.substr(PostcodeNameLength)) : "";
  std::string found;
  if (LookupPostcode(file, postcode, found)) return FromPostcodeKey(found, c.f.defaultKind);
  return CardFieldText(c.L, c.n, false);
}

std::string CardNumber(const DefaultContext& c) {
  std::string number = LongStr(c.table ? c.card : IdxDataRef);
  // Right-aligns the number: card 42 in a field of 5 becomes "   42". A longer number is not cut
  // here.
  if (number.size() < c.f.dbfLength) number.insert(0, c.f.dbfLength - number.size(), ' ');
  return number;
}

std::string UserName(const std::string& text) {
  uint8_t connection = NetConnectionNumber();
  return connection != 0 ? NetUserName(connection) : text;
}

std::string LastCard(const DefaultContext& c) {
  if (!c.table) return "";
  // Reads card IdxDataRef, not c.card, which for a new card is one past the table's last.
  return LinkedFieldRaw(c.L, IdxDataRef, c.f.inputLetter, c.f.offset, c.f.dbfLength, c.f.link);
}

std::string ByKind(const DefaultContext& c) {
  switch (c.f.defaultKind) {
    case KindSequenceNumber: return SequenceNumber(c);
    case KindFormula:
    case KindOtherField: return OtherField(c);
    case KindSystemDate: return SystemDate(c.f);
    case KindEnvironment: {
      // A copy, because UpperStr changes its argument and the context is const.
      std::string name = c.text;
      return name.empty() ? "" : GetEnv(UpperStr(name).c_str());
    }
    case KindAreaByPostcode:
    case KindPlaceByPostcode: return ByPostcode(c);
    case KindCardNumber: return CardNumber(c);
    case KindSystemTime: return TimeNowText();
    case KindUserName: return UserName(c.text);
    case KindFixedValue: return c.text;
    case KindLastCard: return LastCard(c);
    default: return "";
  }
}

}  // namespace

std::string CardFieldDefault(CardLayout& L, int n, bool newCard) {
  if (n < 1 || n > L.count || size_t(n) > L.fields.size()) return "";
  SavedValue<CardFileArray*> links(CardFileTable, L.links ? L.links : CardFileTable);
  SavedValue<std::string> key(IdxKey);
  SavedValue<int32_t> ref(IdxDataRef);
  SavedValue<bool> ok(IdxOk);
  const CardField& f = L.fields[size_t(n - 1)];
  DbfFile* table = LinkTable(f.link);
  // With 40 cards in the table a new card is number 41, so a sequence number continues from card
  // 40.
  int32_t card = newCard ? (table ? FreshCardCount(*table) : 0) + 1 : IdxDataRef;
  DefaultContext c{L, n, f, table, card, HeapText(f.defaultText)};
  return CutTo(ByKind(c), FieldTextMax);
}

void ApplyFieldDefaults(CardLayout& L) {
  for (int i = 1; i <= L.count; ++i) {
    const CardField& f = L.fields[size_t(i - 1)];
    if (f.defaultMoment != MomentCreated && f.defaultMoment != MomentAutomatic) continue;
    CardFieldSet(L, i, CardFieldDefault(L, i, true));
    // Only a main table field that leads to a linked file has dependent fields to compute again.
    if (f.link != 0 || LinkedFileOfField(0, f.fieldNo) == 0) continue;
    bool reset = false;
    for (int j = 1; j <= L.count; ++j) {
      if (!CardFieldDependsOnKey(L, j, i)) continue;
      // Linked records loaded for the old key are dropped once, before the first dependent field
      // is computed from them.
      if (!reset) ResetLinkedRecords();
      reset = true;
      CardFieldSet(L, j, CardFieldDefault(L, j, true));
    }
  }
}

}  // namespace fc

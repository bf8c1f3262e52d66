/*
 * Keeps an input form as a list of fields plus a character image of its fixed text, two bytes per
 * cell: the character, then its colour. The window is set first, then the image rows are added,
 * then the fields, because adding a field searches the image at once for the text that labels it.
 * Each added field then goes through the legality check, which falls back on the field's own
 * position when no label was found. Scrolling changes firstShownLine and bottom, and drawing reads
 * both.
 */
#include "definition/cardlayout.h"

#include <algorithm>
#include <cstring>

#include "definition/codeletters.h"
#include "storage/formula.h"
#include "support/screen.h"

namespace fc {

namespace {

constexpr uint8_t Blank = 0x20;

// strchr also matches the terminating zero of InputLetters, so a zero letter has to be ruled out
// first.
bool IsInputLetter(char c) { return c != '\0' && std::strchr(InputLetters, c) != nullptr; }

bool IsBoxDrawing(uint8_t c) { return c >= 179 && c <= 218; }

// Corners clamped to the screen (right and bottom not above 255, the
// record's byte), a new blank image, nothing scrolled.
void SetWindow(CardLayout& L, int left, int top, int right, int bottom) {
  // Must come first: right and bottom are clamped against the corrected left and top, so the
  // window is at least one cell wide and high.
  ClampPos(left, top);
  right = std::clamp(right, left, 255);
  bottom = std::clamp(bottom, top, 255);
  L.left = ClampByte(left);
  L.top = ClampByte(top);
  L.right = ClampByte(right);
  L.bottom = ClampByte(bottom);
  // A window from 1,1 to 80,25 takes 25 * 80 * 2 = 4000 bytes.
  L.imageSize = uint32_t(bottom - top + 1) * uint32_t(right - left + 1) * 2;
  L.image.assign(L.imageSize, Blank);
  L.lineCount = 0;
  L.firstShownLine = 0;
  L.detailBottom = L.bottom;
}

int ImageWidth(const CardLayout& L) { return L.right - L.left + 1; }

// Screen column c as a position in an image row text, and back.
int ImagePos(const CardLayout& L, int c) { return c - L.left + 1; }
int ScreenColumn(const CardLayout& L, int p) { return p + L.left - 1; }

// Automatic placement: one column of fields down the card from column 14,
// continued in a second column half-way across once the first is full.
void PlaceAutomatically(const CardLayout& L, CardField& f, int n) {
  // In a window from 1,1 to 80,25 field 1 gets column 14, row 1 and field 24 gets row 24. Field 25
  // would reach the bottom row, so it goes to row 25 - 24 = 1 and column 14 + 39 = 53.
  int column = L.left + 13;
  int row = L.top + n - 1;
  if (row >= L.bottom) {
    row -= L.bottom - L.top;
    column += (L.right - L.left) / 2;
  }
  f.column = ClampByte(column);
  f.row = ClampByte(row);
}

// Where a label search for field n starts: right after the previous field
// when that one lies on `row`, else at the row's first position.
int SearchStart(const CardLayout& L, int n, int row) {
  if (n < 2) return 1;
  // n counts from 1, so the field before it has index n - 2.
  const CardField& prev = L.fields[size_t(n - 2)];
  return prev.row == row ? ImagePos(L, prev.column + prev.screenLength) : 1;
}

// Searches image row `row` from start to end; a found label's position
// goes into f.
bool LabelOnRow(const CardLayout& L, CardField& f, int row, int start, int end) {
  int length = end - start + 1;
  // Nothing is left to search when the field stands right at the start position.
  if (length <= 0) return false;
  std::string text = CardScreenGetRow(L.image, row - L.top + 1, ImageWidth(L));
  // Narrows start and length to the label. Length 0 means none, and f then keeps its old label
  // values.
  char hotkey = FindLabelLeftOf(text, start, length);
  if (length == 0) return false;
  f.labelColumn = ClampByte(ScreenColumn(L, start));
  f.labelRow = ClampByte(row);
  f.labelLength = ClampByte(length);
  f.hotkey = hotkey;
  return true;
}

}  // namespace

// ---- Construction ----

void CardLayoutInit(CardLayout& L, int left, int top, int right, int bottom, int capacity,
                    CardFileArray* links) {
  // Held locally until InitFields has accepted the capacity, so a refusal frees it again and
  // leaves L alone. Handing over the pointer does not move the object, so links stays valid.
  std::unique_ptr<PrivateCardFile> own;
  if (!links) {
    own = std::make_unique<PrivateCardFile>();
    links = &own->entries;
  }
  if (!InitFields(L, capacity, links)) return;
  L.own = std::move(own);
  SetWindow(L, left, top, right, bottom);
}

void CardLayoutResize(CardLayout& L, int left, int top, int right, int bottom) {
  SetWindow(L, left, top, right, bottom);
}

void CardScreenPutRow(const std::string& text, std::vector<uint8_t>& image, int row, int width) {
  if (row < 1 || width < 1) return;
  // Row 2 of an image 80 wide starts at byte 160. A row that does not fit wholly inside the image
  // is ignored.
  size_t at = size_t(row - 1) * size_t(width) * 2;
  if (at + size_t(width) * 2 > image.size()) return;
  for (size_t i = 0; i < size_t(width); ++i)
    image[at + 2 * i] = i < text.size() ? uint8_t(text[i]) : Blank;
}

std::string CardScreenGetRow(const std::vector<uint8_t>& image, int row, int width) {
  if (row < 1 || width < 1) return "";
  size_t at = size_t(row - 1) * size_t(width) * 2;
  if (at + size_t(width) * 2 > image.size()) return "";
  std::string text(size_t(width), ' ');
  for (size_t i = 0; i < size_t(width); ++i) text[i] = char(image[at + 2 * i]);
  return text;
}

void CardLayoutAddScreenLine(CardLayout& L, const std::string& text) {
  int width = ImageWidth(L);
  // Room is measured up to bottom, which CardLayoutScrollTo pulls up to the last image line. Lines
  // therefore have to be added before the first scroll.
  if (L.lineCount >= L.bottom - L.top + 1 || L.image.size() < size_t(L.lineCount + 1) * width * 2)
    return;
  ++L.lineCount;
  CardScreenPutRow(CutTo(text, 80), L.image, L.lineCount, width);
  // Colours are chosen from the stored row, not from text, so the blank padding gets its colour
  // too.
  size_t at = size_t(L.lineCount - 1) * size_t(width) * 2;
  for (size_t i = 0; i < size_t(width); ++i) {
    uint8_t c = L.image[at + 2 * i];
    L.image[at + 2 * i + 1] = ColorRoles[IsBoxDrawing(c) ? RoleFrames : RoleDefault];
  }
}

// The order matters: the position must be final before the label search, and the search must be
// done before LegalCardField, which gives a field without a label its own position as label.
void CardLayoutAddField(CardLayout& L, int fieldNo, int column, int row, LinkNumber link) {
  FieldDesc d;
  CardField* added = AppendField(L, fieldNo, link, d);
  if (!added) return;
  CardField& f = *added;
  int n = L.count;
  f.editNo = ClampByte(n);
  f.column = ClampByte(column);
  f.row = ClampByte(row);
  f.decimals = d.decimals;
  f.inputLetter = d.type;
  if (d.type == 'M') {
    f.screenLength = 50;
    f.decimals = 2;  // visible memo lines
  } else {
    f.screenLength = f.dbfLength;
    // Fields of linked tables and formulas are read-only until changed.
    f.readOnly = link != 0 ? 255 : 0;
  }
  // Character type with one decimal is the table's mark for a time; the mark is cleared because
  // decimals has no such meaning in the card field.
  if (d.type == 'C' && d.decimals == 1) {  // a time field
    f.inputLetter = LetterTime;
    f.decimals = 0;
  }
  if (column > 80) PlaceAutomatically(L, f, n);
  CardFieldFindLabel(L, n);
  LegalCardField(f, false);
  if (d.type == 'M') EnsureMemoBuffer();
}

void CardLayoutDeleteField(CardLayout& L, int n) {
  // Read before the field is gone. Later edit numbers then move down by one: removing 2 from 1, 2,
  // 3, 4 leaves 1, 2, 3.
  uint8_t removed = n >= 1 && n <= L.count ? L.fields[size_t(n - 1)].editNo : 0;
  if (!RemoveField(L, n)) return;
  for (int i = 0; i < L.count; ++i)
    if (L.fields[size_t(i)].editNo > removed) --L.fields[size_t(i)].editNo;
  // A private record holds every remaining field: they need not stand in
  // the order of their offsets.
  if (L.own && !L.own->entries[0].table) {
    size_t end = 0;
    for (int i = 0; i < L.count; ++i)
      end = std::max(end, size_t(L.fields[size_t(i)].offset) + L.fields[size_t(i)].dbfLength);
    // Cuts the record after the furthest byte a field uses: offsets 0 and 20 with lengths 10 and 5
    // keep 25 bytes. Gaps between fields stay.
    L.own->record.resize(end);
    if (end == 0) L.own->record.shrink_to_fit();
  }
}

int CardLayoutFindField(const CardLayout& L, int fieldNo, int link) {
  // Runs backwards so that the last of several fields showing the same table field wins.
  for (int n = L.count; n >= 1; --n) {
    const CardField& f = L.fields[size_t(n - 1)];
    if (f.fieldNo == fieldNo && f.link == link) return n;
  }
  return 0;
}

void CardLayoutFree(CardLayout& L) { L = CardLayout{}; }

// ---- The check ----

void LegalNumberDecimals(uint8_t length, uint8_t& decimals) {
  int d = decimals;
  // Leaves room for the point and one digit before it: length 8 with 7 decimals becomes 6. Lengths
  // 1 and 2 get none, which also catches the negative result for length 1.
  if (length < d + 2) d = length - 2;
  if (length < 3) d = 0;
  decimals = ClampByte(d);
}

void LegalDateField(uint8_t& length, uint8_t& dbfLength, uint8_t& decimals) {
  // Read before decimals is rewritten, because that byte holds both the weekday length and the
  // year-first mark.
  bool yearFirst = DateIsYearFirst(decimals);
  int form = std::min(DateWeekdayLength(decimals), 10);
  if (form == 1 || form == 2) form = 3;
  // Room for ten beside the weekday part means a four-digit year.
  length = ClampByte(length - form >= 10 ? form + 10 : form + 8);
  dbfLength = 8;
  decimals = ClampByte(form + (yearFirst ? DateYearFirst : 0));
}

// Works on the scalars in place and compares them with a copy at the end. The type rules come
// before the screen edge, and the label rules last, since they copy the final screen length.
bool LegalCardField(CardField& f, bool growTable) {
  CardField before;
  CardFieldScalars(before) = CardFieldScalars(f);
  f.dbfLength = ClampByte(std::clamp<int>(f.dbfLength, 1, 80));
  f.screenLength = ClampByte(std::clamp<int>(f.screenLength, 1, 80));
  char letter = UpCase(f.inputLetter);
  if (!IsInputLetter(letter)) f.inputLetter = letter = RestrictNone;
  // Screen length 20 on a table length of 10 becomes 10, or widens the table to 20 with growTable.
  // Dates are left to LegalDateField, and a memo's screen width does not depend on its table
  // length.
  if (f.inputLetter != LetterDate && f.screenLength > f.dbfLength) {
    if (growTable)
      f.dbfLength = f.screenLength;  // the table field will be widened
    else if (letter != LetterMemo)
      f.screenLength = f.dbfLength;
  }
  uint8_t& screen = f.screenLength;
  uint8_t& dbf = f.dbfLength;
  switch (letter) {
    case LetterTotal:
    case LetterNumber:
      screen = std::min<uint8_t>(screen, 14);
      dbf = std::min<uint8_t>(dbf, 14);
      LegalNumberDecimals(screen, f.decimals);
      break;
    case LetterDate: LegalDateField(screen, dbf, f.decimals); break;
    case RestrictDosName:
      screen = std::max<uint8_t>(screen, 12);
      dbf = std::max(dbf, screen);
      break;
    case RestrictLookupI:
    case RestrictLookupR:
    case RestrictLookupX: screen = std::min<uint8_t>(screen, 30); break;
    case LetterLongText:
      screen = std::max<uint8_t>(screen, 40);
      dbf = std::max(dbf, screen);
      break;
    case LetterYesNo:
      screen = 3;
      dbf = 1;
      break;
    case LetterMemo:
      dbf = 10;
      f.decimals = ClampByte(std::clamp<int>(f.decimals, 1, 50));  // visible lines
      break;
    case LetterTime:
      // Widths 1 to 4 become 2, 5 to 7 become 5, and anything longer becomes 8.
      screen = screen <= 4 ? 2 : screen <= 7 ? 5 : 8;
      dbf = std::max(dbf, screen);
      break;
    default: break;
  }
  if (f.fieldNo == 0) f.readOnly = 255;
  if (f.editNo == 0) f.editNo = f.fieldNo;
  // The last cell may be column 80: column 75 with length 10 is cut to 6. screen refers to
  // f.screenLength, so the field itself changes.
  if (f.column + screen > 81) screen = ClampByte(81 - f.column);
  // A missing or misplaced label is replaced by the field's own area, so labelRow is usable for
  // scrolling. A label already at the field's position only follows its length.
  if (f.labelLength == 0 || f.labelColumn < 1 || f.labelColumn > 80 || f.labelRow == 0) {
    f.labelColumn = f.column;
    f.labelRow = f.row;
    f.labelLength = screen;
  } else if (f.labelColumn == f.column && f.labelRow == f.row) {
    f.labelLength = screen;
  }
  return CardFieldScalars(f) == CardFieldScalars(before);
}

// ---- Label finder ----

bool CardLabelCharAt(const std::string& row, int p, int start) {
  if (p < start || p < 1 || p > int(row.size())) return false;
  // The cast keeps codes above 127 from turning negative where char is signed.
  uint8_t c = uint8_t(row[size_t(p - 1)]);
  return c > 32 && c < 176;
}

// For " Name : " with start 1 and length 8, end moves to the colon at 7, begin jumps to the e at 5
// and then walks back to 2. The result is start 2, length 6 and hotkey n.
char FindLabelLeftOf(const std::string& row, int& start, int& length) {
  auto label = [&](int p) { return CardLabelCharAt(row, p, start); };
  int end = start + length - 1;
  while (end >= start && !label(end)) --end;
  if (end < start) {
    length = 0;
    return 1;
  }
  int begin = end;
  if (row[size_t(end - 1)] == ':') {  // the colon may stand apart from its word
    int p = end - 1;
    while (p >= start && !label(p)) --p;
    if (p >= start) begin = p;
  }
  while (label(begin - 1) || label(begin - 2)) begin -= label(begin - 1) ? 1 : 2;
  // By now begin has stepped back over letters and single gaps. Two blanks in a row end the label,
  // so in "Old  First name" it is "First name".
  length = end - begin + 1;
  start = begin;
  char hotkey = row[size_t(begin - 1)];
  // A label that opens with a small letter takes its first later capital or digit: "first Name"
  // gives n. Without one the first character stays.
  if (uint8_t(hotkey) > 'Z') {
    for (int p = begin + 1; p <= end; ++p) {
      char c = row[size_t(p - 1)];
      if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        hotkey = c;
        break;
      }
    }
  }
  return LoCase(hotkey);
}

void CardFieldFindLabel(CardLayout& L, int n) {
  if (n < 1 || n > L.count) return;
  CardField& f = L.fields[size_t(n - 1)];
  int start = SearchStart(L, n, f.row);
  bool found = LabelOnRow(L, f, f.row, start, ImagePos(L, f.column) - 1);
  // start is 1 when no field precedes this one on its row; otherwise the row above would belong to
  // the earlier field as well.
  if (!found && f.row > L.top && start == 1) {
    int above = f.row - 1;
    found = LabelOnRow(L, f, above, SearchStart(L, n, above), ImageWidth(L));
  }
  // LabelOnRow writes nothing on failure, so an earlier label has to be cleared here.
  if (!found) f.labelLength = 0;
  if (f.hotkey == 0) f.hotkey = 1;
}

// ---- On the screen ----

int ShowCardImage(const CardLayout& L) {
  int width = ImageWidth(L);
  // Cuts the row at screen column 80: left 61 and width 30 show 20 cells. The source still
  // advances by the full width.
  int cells = std::min(width, 81 - L.left);
  int last = L.top - 1;
  int line = L.firstShownLine + 1;
  for (int row = L.top; row >= 1 && row <= ScreenRows && line <= L.lineCount; ++row, ++line) {
    size_t at = size_t(line - 1) * size_t(width) * 2;
    if (cells < 1 || at + size_t(width) * 2 > L.image.size()) break;
    MemToScreen(&L.image[at], VideoOffset(row, L.left), cells);
    last = row;
  }
  return last;
}

void DrawCard(const CardLayout& L, int flags) {
  int last = ShowCardImage(L);
  ColorStandard();
  // Handles the rows below the last image row, and is skipped when the image reached the end of
  // the screen.
  if (last < ScreenRows) ScrollUp(1, std::max(last + 1, 1), 80, ScreenRows, 0);
  if (L.bottom >= ScreenRows) return;
  int row = L.bottom + 1;
  ColorFrame();
  HLine(1, row, 80);
  if (flags & DrawCardNoText) return;
  // Both words end in column 78.
  if (flags & DrawCardDeleted)
    WriteAt("Afgevoerd", 70, row);
  else
    WriteAt("Einde", 74, row);
}

bool CardLayoutScrollTo(CardLayout& L, int n) {
  int visible = std::min<int>(L.bottom, ScreenRows);
  int first = L.firstShownLine;
  if (n > L.count) {
    first = L.top + L.lineCount - visible - 1 + (L.bottom >= ScreenRows ? 1 : 0);
  } else if (n >= 1) {
    // labelRow counts as if nothing were scrolled. A label above the view goes to the top row; one
    // below it goes to the row before the last visible one: row 30 with 25 visible gives first 6
    // and screen row 24.
    int r = L.fields[size_t(n - 1)].labelRow;
    if (r < L.top + first) first = r - L.top;
    if (r > visible + first) first = r - visible + 1;
  }
  // A window taller than the image shows it from its first line.
  first = std::clamp(first, 0, 255);
  int bottom = L.top + L.lineCount - first - 1;
  L.bottom = ClampByte(std::max(bottom, int(L.top)));
  bool changed = first != L.firstShownLine;
  L.firstShownLine = ClampByte(first);
  return changed;
}

// ---- Flags ----

bool FormulaFlagSet(uint8_t b) {
  if (b == 0) return false;
  if (b == 255) return true;
  Real6 number;
  bool error = false;
  EvalFormulaNo(b, FormulaKind::YesNo, number, error, true);
  // Any result other than zero counts as yes.
  return number.value != 0;
}

bool CardFieldFlag(const CardLayout& L, int n) {
  return n >= 1 && n <= L.count && (L.fields[size_t(n - 1)].flags & CardFieldChangedBit) != 0;
}

bool CardFieldChanged(CardLayout* L, const std::string& reference) {
  if (!L) return false;
  int cardFile = 0, fieldNo = 0;
  ResolveFieldRef(reference, cardFile, fieldNo);
  if (fieldNo == 0) return false;
  // A field that is not on the card gives number 0, which CardFieldFlag answers with false.
  return CardFieldFlag(*L, CardLayoutFindField(*L, fieldNo, cardFile));
}

}  // namespace fc

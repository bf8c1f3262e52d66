/*
 * Builds the documentation report and puts it on disk. CreateDocumentationFile picks the name and
 * asks about an existing file, WriteReportFile opens a temporary file and makes it the output of
 * the shared Doc state, and WriteConfigDocumentation then runs the sections in report order. The
 * sections read the loaded configuration from global state and return no errors: a failed write
 * sets Doc.failed, which is looked at once, after the last section. One numbered copy of the card
 * image serves both the screen and the report.
 */
#include "designer/docreport.h"

#include <algorithm>

#include "definition/config.h"
#include "definition/indexdefs.h"
#include "designer/docfields.h"
#include "designer/docprinters.h"
#include "designer/docwrap.h"
#include "designer/state.h"
#include "platform/console.h"
#include "support/datetext.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

std::string Blanks(int n) { return std::string(size_t(n), ' '); }

// ---- The card with its order numbers ----

int ImageWidth() { return MainCardLayout.right - MainCardLayout.left + 1; }
int ImageRows() { return MainCardLayout.bottom - MainCardLayout.top + 1; }

void DrawOrderNumber(std::vector<uint8_t>& image, const CardField& f) {
  const CardLayout& L = MainCardLayout;
  // Row and position are counted from 1 within the image, while the field holds screen
  // coordinates. On a card that starts in column 3, a field in column 7 has position 5.
  int width = ImageWidth(), row = f.row - L.top + 1, pos = f.column - L.left + 1;
  if (row < 1 || row > ImageRows() || pos < 1 || pos > width) return;
  std::string mark = LongStr(f.editNo);
  // The "=" signs show the field's length: edit number 7 on a field of 4 becomes "7===". A number
  // longer than its field is not shortened to it and covers the cells behind.
  if (int(mark.size()) < f.screenLength) mark += std::string(f.screenLength - mark.size(), '=');
  // Only as far as the row goes: a number at the right edge is cut.
  mark = CutTo(mark, size_t(width - pos + 1));
  // A cell takes two bytes. In an image 80 wide, row 2 and position 5 give (80 + 4) * 2 = 168.
  size_t at = (size_t(row - 1) * size_t(width) + size_t(pos - 1)) * 2;
  for (char c : mark) {
    if (at >= image.size()) return;
    image[at] = uint8_t(c);
    // Stepping by two leaves the attribute bytes alone, so the field keeps its colours.
    at += 2;
  }
}

std::string ImageRowText(const std::vector<uint8_t>& image, int row) {
  std::string text;
  // Takes the character byte of each cell in the row and skips its attribute; a row that runs past
  // the image's end comes out shorter.
  size_t at = size_t(row - 1) * size_t(ImageWidth()) * 2;
  for (int i = 0; i < ImageWidth() && at + 1 < image.size(); ++i, at += 2)
    text += char(image[at]);
  return text;
}

// The image rows the card fills.
int CardLines() { return std::min<int>(MainCardLayout.lineCount, ImageRows()); }

void ShowCard(const std::vector<uint8_t>& image) {
  const CardLayout& L = MainCardLayout;
  ColorStandard();
  ClrScr();
  // Cells that still fit up to column 80: a card starting in column 3 shows at most 78.
  int cells = std::min(ImageWidth(), 81 - int(L.left));
  for (int line = 1; line <= CardLines(); ++line) {
    int row = L.top + line - 1;
    size_t at = size_t(line - 1) * size_t(ImageWidth()) * 2;
    // Stops before a row below the screen or one the image does not hold completely, as the copy
    // reads a whole run of cells from it.
    if (row > ScreenRows || cells < 1 || at + size_t(cells) * 2 > image.size()) break;
    MemToScreen(&image[at], VideoOffset(row, L.left), cells);
  }
  ColorFrame();
  HLine(1, 2, 80);
  if (L.bottom < ScreenRows) HLine(1, L.bottom + 1, 80);
  ColorStandard();
}

// ---- The sections ----

void WriteTitle() {
  DocLine("DOCUMENTATIE BIJ FICHORA CONFIGURATIE " + ShortPath(EditedConfigName, 38));
  DocEmptyLine();
  if (!ApplicationName.empty()) DocLine("Naam applicatie : " + ApplicationName);
  DocLine("Datum           : " + LongDateText(DateNowText()));
  DocLine("dBASE bestand   : " + FileNameOf(MainDbf.file));
  DocLine("Bestandsgrootte : " + LongStr(FileSizeOf(MainDbf.file)) + " bytes");
  DocLine("Aantal records  : " + LongStr(MainDbf.cardCount));
  DocLine("Record lengte   : " + LongStr(MainDbf.recordLength));
  DocLine("Aantal velden   : " + LongStr(MainDbf.fieldCount));
  DocEmptyLine();
  DocEmptyLine();
}

// Looks at the main table's own fields (link 0): a field of a linked table can have the same
// number and must not count.
bool OnCard(int fieldNo) {
  for (int i = 0; i < MainCardLayout.count; ++i) {
    const CardField& f = MainCardLayout.fields[size_t(i)];
    if (f.link == 0 && f.fieldNo == fieldNo) return true;
  }
  return false;
}

void WriteTableFields() {
  DocLine("GEDEFINIEERDE VELDEN IN DBF BESTAND:");
  DocEmptyLine();
  DocLine("NR" + Blanks(2) + "NAAM" + Blanks(8) + "TYPE" + Blanks(2) + "LENGTE");
  DocSeparator();
  // Fields are numbered from 1, so entry 0 is passed over; the size test keeps a field count
  // larger than the list from reading past it.
  for (int n = 1; n <= MainDbf.fieldCount && size_t(n) < MainDbf.fields.size(); ++n) {
    const FieldDesc& d = MainDbf.fields[size_t(n)];
    DocStartLine();
    DocAdd(DocNumber(n, 2) + "  ");
    // DocPadded fills with characters that are no break points, so wrapping cannot split a line in
    // its column gaps.
    DocPadded(Trim(d.name), 12);
    DocAdd(DocTypeWord(d, false) + " " + DocNumber(d.length, 2) + "." + LongStr(d.decimals));
    if (!OnCard(n)) DocAdd("  Veld niet opgenomen in kaartopmaak");
    DocWriteWrapped(true);
  }
  DocEmptyLine();
  DocEmptyLine();
}

void WriteCardImage(const std::vector<uint8_t>& image) {
  DocLine("KAARTOPMAAK OP SCHERM MET NUMMERS WIJZIG-VOLGORDE:");
  DocEmptyLine();
  DocSeparator();
  for (int line = 1; line <= CardLines(); ++line) DocWriteLine(ImageRowText(image, line) + " ");
  DocSeparator();
  DocEmptyLine();
  DocEmptyLine();
}

void WriteLinks() {
  if (LinkCount == 0) return;
  DocProgress();
  WriteAt("Koppelingen met andere configuraties: ", 1, 1);
  DocLine("KOPPELINGEN MET ANDERE CONFIGURATIES:");
  DocEmptyLine();
  DocLine("NR NAAM" + Blanks(7) + "KOPPELVELD" + Blanks(3) + "GEKOPPELDE CONFIGURATIE" + Blanks(9) +
          "INDEX" + Blanks(3) + "LENGTE EXACT");
  DocSeparator();
  for (int n = 1; n <= LinkCount && n <= LastLinkedFile; ++n) {
    const CardFileEntry& e = CardFiles[size_t(n)];
    WriteAt(Pad(e.name, 15), 39, 1);
    DocStartLine();
    DocAdd(DocNumber(n, 2) + " ");
    DocPadded(CutTo(e.name, 10), 11);
    DocAdd(LongStr(e.parent) + ":");
    DocPadded(Trim(e.sourceField), 11);
    // A link without an opened table gets an empty file column, which keeps the columns behind it
    // in place.
    DocPadded(ShortPath(e.table ? FileNameOf(e.table->file) : "", 31), 32);
    DocPadded(Trim(e.keyField), 11);
    DocAdd(DocNumber(e.keyLength, 2) + "   " + JaNee(e.exact));
    DocWriteWrapped(true);
  }
  DocSeparator();
  DocEmptyLine();
  DocEmptyLine();
}

void WriteIndexes() {
  DocProgress();
  WriteAt("Gedefinieerde index(en): ", 1, 1);
  DocLine("GEDEFINIEERDE INDEXEN:");
  DocEmptyLine();
  DocLine("NR VELDNAAM" + Blanks(5) + "SOORT" + Blanks(4) + "UNIEK SORTERING" + Blanks(4) + "BESTAND");
  DocSeparator();
  for (int n = 1; n <= IndexCount && n <= MaxIndexDefs; ++n) {
    const IndexDef& x = IndexDefs[size_t(n)];
    DocStartLine();
    DocAdd(DocNumber(n, 2) + " ");
    DocPadded(IndexFieldName(n), 13);
    DocAdd(std::string(x.formula ? "Formule" : "Veld   ") + "  ");
    DocPadded(JaNee(x.unique), 3);
    DocAdd(std::string("   ") + (x.reverse ? "Omgekeerd  " : "Alfabetisch") + "  ");
    DocAdd(ShortPath(IndexFileName(n), 35));
    DocWriteWrapped(true);
  }
  DocSeparator();
  DocEmptyLine();
  DocEmptyLine();
}

void WriteFormulas() {
  if (FormulaCount() == 0 || !FormulaTable) return;
  DocProgress();
  WriteAt("Gebruikte formules: ", 1, 1);
  // Lets long formulas wrap behind quotes and ")" as well. It is set before the first formula line
  // is built and goes back to false in DocBegin.
  Doc.formulaBreaks = true;
  DocLine("GEBRUIKTE FORMULES:");
  DocEmptyLine();
  DocLine("NR NAAM" + Blanks(7) + "TYPE" + Blanks(2) + "LENGTE FORMULE");
  DocSeparator();
  const DbfFile& t = FormulaTable->table;
  for (int n = 1; n <= FormulaCount() && size_t(n) < t.fields.size(); ++n) {
    const FieldDesc& d = t.fields[size_t(n)];
    DocStartLine();
    DocAdd(DocNumber(n, 2) + " ");
    DocPadded(Trim(d.name), 11);
    DocAdd(DocTypeWord(d, true) + " " + DocNumber(d.length, 2) + ".");
    DocPadded(LongStr(d.decimals), 2);
    // The formula comes last because its length is open: what passes column 80 continues under the
    // indent.
    DocAdd(" " + FormulaSource(n));
    DocWriteWrapped(true);
  }
  DocSeparator();
  DocEmptyLine();
  DocEmptyLine();
}

void WriteClipboardLayouts() {
  DocProgress();
  WriteAt("Printer layouts: ", 1, 1);
  DocLine("PRIKBORD OPMAAK:");
  DocWriteLayout("Kaartopmaak prikbord", ClipRecordLayout);
  DocWriteLayout("Lijstopmaak prikbord", ClipListLayout);
  DocSeparator();
  DocEmptyLine();
  DocEmptyLine();
}

void WritePrinters() {
  DocLine("PRINTER OPMAKEN:");
  DocSeparator();
  for (int n = 1; n <= PrinterCount; ++n) DocWritePrinter(n);
}

// The name the report is written under until it is complete: the
// extension's last two letters after a "$" (KLANTEN.$OC).
std::string NewReportName(const std::string& name) {
  // The path is taken off first, so that a dot in a directory name is not seen as the start of the
  // extension.
  std::string ext = NamePart(name);
  size_t dot = ext.rfind('.');
  ext = dot == std::string::npos ? "" : ext.substr(dot + 1);
  // Keeps the last two characters of the extension: ".CFD" becomes ".$FD". One of two characters
  // or fewer is kept whole, as substr then starts at 0.
  return ChangeExt(name, ".$" + ext.substr(ext.size() > 2 ? ext.size() - 2 : 0));
}

void EraseQuietly(const std::string& name) {
  // Messages are off for this function alone; SavedValue puts the old setting back on return.
  SavedValue<bool> quiet(ShowErrors, false);
  if (FileExists(name)) EraseFile(name);
}

// The new report, complete and on disk, in the old one's place.
bool WriteReportFile(const std::string& name) {
  std::string temp = NewReportName(name);
  // Clears away what an earlier attempt left behind, unless the file is in use.
  if (FileExists(temp) && !FileInUse(temp)) EraseQuietly(temp);
  TextFile out;
  // Returns before the clean-up below, so a temporary file that could not be created here is not
  // erased either.
  if (!CreateTextNew(out, temp)) return false;
  out.name = name;  // messages name the report the user asked for
  DocBegin(out);
  WriteConfigDocumentation();
  // After a failed write the commit is skipped. The && order matters here, and also in the next
  // line, where CloseText stands first so that the file is closed whatever happened.
  bool ok = !Doc.failed && CommitText(out);
  ok = CloseText(out) && ok;
  // Doc points at the local file variable; the pointer has to go before that variable does. With
  // no output set, DocWriteLine does nothing.
  Doc.out = nullptr;
  // The old report is touched at this point for the first time, after the new one has been
  // written, committed and closed without failure.
  if (ok && ReplaceFile(temp, name)) return true;
  EraseQuietly(temp);
  return false;
}

void ShowWritten(const std::string& name) {
  ColorStandard();
  ClrScr();
  ConWriteLn();
  ConWriteLn(name + " is weggeschreven.");
  ConWriteLn();
  GetKey();
}

}  // namespace

std::vector<uint8_t> DocShowOrderNumbers() {
  // Drawing happens in a copy, so the layout's own image stays free of numbers. Where fields
  // overlap, the later one's mark covers the earlier one's.
  std::vector<uint8_t> image = MainCardLayout.image;
  for (int i = 0; i < MainCardLayout.count; ++i)
    DrawOrderNumber(image, MainCardLayout.fields[size_t(i)]);
  return image;
}

void WriteConfigDocumentation() {
  std::vector<uint8_t> image = DocShowOrderNumbers();
  // Comes before the sections because it clears the screen, and with it the progress texts they
  // put on row 1.
  ShowCard(image);
  WriteTitle();
  // A user configuration leaves out the table fields, and further down the links, indexes and
  // formulas.
  if (!UserConfigMode) WriteTableFields();
  WriteCardImage(image);
  DocWriteFieldSpecs();
  if (!UserConfigMode) {
    WriteLinks();
    WriteIndexes();
    WriteFormulas();
  }
  WriteClipboardLayouts();
  WritePrinters();
  DocEmptyLine();
  ColorStandard();
}

void CreateDocumentationFile() {
  // KLANTEN.CFG gives KLANTEN.DOC, or KLANTEN.CFD in user mode, so the two reports can stand side
  // by side.
  std::string name = ChangeExt(EditedConfigName, UserConfigMode ? ".CFD" : ".DOC");
  if (FileExists(name) && !AskReplace(name)) return;
  if (WriteReportFile(name)) ShowWritten(name);
}

}  // namespace fc

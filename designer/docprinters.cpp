/*
 * Turns print layouts and printer definitions into report lines. DocWritePrinter writes a
 * printer's heading, escape codes and flags and then hands its layouts to DocWriteLayout, which
 * also serves layouts that belong to no printer. There the items are joined into one stream, and
 * WriteStreamLines takes finished lines off its front. The lines go out through the shared report
 * state, so DocBegin must have set an output first.
 */
#include "designer/docprinters.h"

#include <string>

#include "definition/config.h"
#include "designer/docwrap.h"
#include "storage/cardfiles.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t PrinterFlagHeaderOnFirst = 0x01;
constexpr uint8_t PrinterFlagFooterOnLast = 0x02;
constexpr uint8_t PrinterFlagFooterAtBottom = 0x04;
constexpr uint8_t PrinterFlagNotInMenus = 0x08;
constexpr uint8_t PrinterFlagCardPerPage = 0x10;

const std::string Margin(9, ' ');

// Writes the stream's complete lines; the last, open one stays in it.
void WriteStreamLines(std::string& stream) {
  // start is where the current line begins. CR, LF and the pair CR LF each end one line, so
  // "A\r\nB" writes "A" and leaves "B" for the next item to continue.
  size_t start = 0;
  for (size_t i = 0; i < stream.size(); ++i) {
    if (stream[i] != '\r' && stream[i] != '\n') continue;
    DocWriteLine(stream.substr(start, i - start));
    if (stream[i] == '\r' && i + 1 < stream.size() && stream[i + 1] == '\n') ++i;
    start = i + 1;
  }
  stream.erase(0, start);
}

std::string ItemField(const PrintField& item) {
  if (item.fieldNo == 0) return "";
  std::string run = QualifiedFieldName(item.link, item.fieldNo);
  // The run shows the printed width: a name of 5 characters with a print length of 8 gets three
  // "=", a longer name is cut to 8.
  if (run.size() < item.printLength) run += std::string(item.printLength - run.size(), '=');
  return CutTo(run, item.printLength);
}

void WriteEscape(const std::string& label, const std::string& codes) {
  if (!codes.empty()) DocLine(Margin + label + EncodeCodes(codes));
}

void WritePrinterFlags(const PrinterDef& p) {
  // The first two flags are reported when they are off, the last two when they are on.
  if (!(p.flags & PrinterFlagHeaderOnFirst))
    DocLine(Margin + "Koptekst niet afgedrukt op eerste pagina");
  if (!(p.flags & PrinterFlagFooterOnLast))
    DocLine(Margin + "Voettekst niet afgedrukt op laatste pagina");
  if (p.flags & PrinterFlagFooterAtBottom) DocLine(Margin + "Voettekst altijd onderaan de pagina");
  if (p.flags & PrinterFlagNotInMenus) DocLine(Margin + "Printernaam verschijnt niet in menu's");
}

void WritePrinterLayouts(const PrinterDef& p) {
  // Kinds 1 (subgroups) and 2 (child cards) have group texts; for other kinds those two layouts
  // are left out even if they hold items.
  bool groups = p.printKind == 1 || p.printKind == 2;
  DocWriteLayout("Begintekst eerste pagina", p.layouts[PrintFirstHeader]);
  DocWriteLayout("Koptekst per pagina", p.layouts[PrintHeader]);
  if (groups) DocWriteLayout("Begintekst per groep", p.layouts[PrintGroupHeader]);
  DocWriteLayout("Afdruk per kaart", p.layouts[PrintBody]);
  if (groups) DocWriteLayout("Eindtekst per groep", p.layouts[PrintGroupFooter]);
  DocWriteLayout("Voettekst per pagina", p.layouts[PrintFooter]);
  DocWriteLayout("Eindtekst laatste pagina", p.layouts[PrintFinalFooter]);
}

}  // namespace

std::string DocWriteCodes(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\x04': out += 'x'; break;
      case '\x0F': out += '*'; break;
      case '\x12': out += "^R"; break;
      case '\x05': out += "^E"; break;
      default: out += c;
    }
  }
  return out;
}

void DocWriteLayout(const std::string& title, const PrintLayout& layout) {
  if (layout.count == 0) return;
  std::string head = Margin + std::string(20, '\xC4') + title;
  // The rule is filled up to 70 characters: "Koptekst per pagina" has 19, which with margin and
  // lead makes 48, so 22 follow.
  if (head.size() < 70) head += std::string(70 - head.size(), '\xC4');
  DocWriteLine(head);
  std::string stream;
  for (int i = 0; i < layout.count && size_t(i) < layout.fields.size(); ++i) {
    const PrintField& item = layout.fields[size_t(i)];
    stream += DocWriteCodes(HeapText(item.textBefore)) + ItemField(item) +
              DocWriteCodes(HeapText(item.textAfter));
    WriteStreamLines(stream);
  }
  // The text behind the last line end has no end of its own and is written here; it is an empty
  // line when the last item closed its line.
  DocWriteLine(stream);
}

void DocWritePrinter(int n) {
  if (n < 1 || n > PrinterCount) return;
  const PrinterDef& p = Printers[size_t(n)];
  if (p.name.size() <= 2) return;
  std::string kind = p.printKind == 1   ? " (met subgroepen)"
                     : p.printKind == 2 ? " (met dochterkaarten)"
                                        : "";
  DocLine("Afdruk " + LongStr(n) + ": " + p.name + ". Uitgang: " + p.device + kind);
  WriteEscape("Escape code begin afdruk: ", p.beginJob);
  WriteEscape("Escape code begin pagina: ", p.newPage);
  WriteEscape("Escape code einde afdruk: ", p.endJob);
  DocLine(Margin + "Pagina lengte: " + LongStr(p.linesPerPage) +
          (p.flags & PrinterFlagCardPerPage ? " (1 kaart per pagina)" : ""));
  WritePrinterFlags(p);
  WritePrinterLayouts(p);
  DocSeparator();
  DocEmptyLine();
}

}  // namespace fc

/*
 * Writes the part of the documentation that describes the card fields, one entry per field in edit
 * order. DocWriteFieldSpecs looks up each edit number and WriteField runs the Write functions in a
 * fixed order: start, access, input limits, default, end. They share the pending line of docwrap:
 * Phrase adds text and lets full lines go out, and WriteEnd flushes the rest, so an entry is
 * complete only after that last call. The card field supplies the screen properties, the FieldDesc
 * the name, type and stored length.
 */
#include "designer/docfields.h"

#include <string>

#include "definition/codeletters.h"
#include "definition/config.h"
#include "designer/docwrap.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

// The link and field number together select the description, so a linked or formula field is
// described by its own source and not by the main table.
FieldDesc TableField(const CardField& f) {
  return LinkFieldDesc(MainCardLayout.links, f.link, f.fieldNo);
}

bool IsTimeField(const FieldDesc& d) { return d.type == 'C' && d.decimals == 1; }
bool IsFormula(const CardField& f) { return f.link == FormulaFile; }
bool IsLinked(const CardField& f) { return f.link >= 1 && f.link <= LastLinkedFile; }

// The range test protects the index into CardFiles; a number outside 1..LastLinkedFile is printed
// as "?".
std::string LinkName(int link) {
  if (link < 1 || link > LastLinkedFile) return "?";
  return CardFiles[size_t(link)].name;
}

// One property: its text, then the line written once it is long enough.
void Phrase(const std::string& text) {
  DocAdd(text);
  DocWriteWrapped(false);
}

// The last card field with edit number n; nullptr when none has it.
const CardField* FieldWithEditNo(int n) {
  // The scan does not stop at the first match, so with a duplicate number the later field is
  // documented. A number nobody has gives nullptr and DocWriteFieldSpecs skips it.
  const CardField* found = nullptr;
  for (int i = 0; i < MainCardLayout.count; ++i)
    if (MainCardLayout.fields[size_t(i)].editNo == n) found = &MainCardLayout.fields[size_t(i)];
  return found;
}

void WriteStart(const CardField& f, const FieldDesc& d) {
  std::string type = DocTypeWord(d, true);
  // Overrules the word from DocTypeWord, which sees only the description and cannot tell a formula
  // from a stored memo. Both words keep the width of six.
  if (d.type == 'M') type = IsFormula(f) ? "File  " : "Memo  ";
  // For a date only the low five bits are printed as decimals, so 34 would show as 2. WriteEnd
  // passes the unmasked value to DateIsYearFirst.
  int decimals = d.type == 'D' ? f.decimals & 31 : f.decimals;
  DocStartLine();
  DocAdd(DocNumber(f.editNo, 2) + " ");
  DocPadded(Trim(d.name), 11);
  DocAdd(type + " " + DocNumber(f.screenLength, 2) + ".");
  DocPadded(LongStr(decimals), 2);
  DocAdd(" ");
  const std::string& help = HeapText(f.helpText);
  // A help text is flushed at once, so the phrases that follow do not join its line. Without one
  // they continue behind the length.
  if (!help.empty()) {
    DocAdd("\"" + help + "\"");
    DocWriteWrapped(true);
  }
}

void WriteAccess(const CardField& f) {
  if (IsFormula(f)) Phrase("Formuleveld. ");
  if (IsLinked(f)) Phrase("Gekoppeld veld uit '" + LinkName(f.link) + "'. ");
  if (f.readOnly != 0) Phrase("Niet te wijzigen. ");
  if (f.mandatory != 0) Phrase("Verplicht invullen. ");
  if (f.invisible != 0) Phrase("Onzichtbaar. ");
}

// minText holds two parts here, the link number and the index name. An empty part shows as "?",
// and so does a link that is no number, because it becomes 0 and LinkName rejects that.
void WriteLookupLink(const CardField& f, bool otherValues) {
  const std::string& lookup = HeapText(f.minText);
  std::string link = Trim(NthField(lookup, 1)), index = Trim(NthField(lookup, 2));
  std::string name = link.empty() ? "?" : LinkName(StrToLongDef(link, 0));
  Phrase("Index " + (index.empty() ? std::string("?") : index) + " t.b.v. koppeling '" + name +
         (otherValues ? "', andere waarde mag. " : "'. "));
}

void WriteInput(const CardField& f) {
  // Limits on input say nothing about a field that cannot be edited, so none are listed.
  if (f.readOnly != 0) return;
  // The input letter decides what minText means: a lower limit for D, N and T, but file names, a
  // lookup list, a set of choices or a link for other letters. maxText is used for D, N and T
  // only.
  const std::string& low = HeapText(f.minText);
  const std::string& high = HeapText(f.maxText);
  switch (UpCase(f.inputLetter)) {
    case 'D': case 'N': case 'T':
      if (!low.empty()) Phrase("Minimum waarde: " + low + ". ");
      if (!high.empty()) Phrase("Maximum waarde: " + high + ". ");
      break;
    case 'F': Phrase("DOS-Bestandsnamen " + low + ". "); break;
    case 'H': Phrase("Eerste een hoofdletter. "); break;
    case 'I': Phrase("Opzoeklijst " + low + " met wijzigrechten. "); break;
    case 'O': Phrase("Beperkt aantal keuzes '" + low + "' andere tekst mag. "); break;
    case 'P': Phrase("Beperkt aantal keuzes '" + low + "'. "); break;
    case 'R': Phrase("Opzoeklijst " + low + " zonder wijzigrechten, andere tekst mag. "); break;
    case 'X': Phrase("Opzoeklijst " + low + " zonder wijzigrechten, alleen uit lijst. "); break;
    case 'U': Phrase("Alleen hoofdletters. "); break;
    case 'S': WriteLookupLink(f, false); break;
    case 'V': WriteLookupLink(f, true); break;
    default: break;
  }
}

void WriteOtherField(const std::string& ref) {
  int cardFile = 0;
  std::string name;
  SplitFieldRef(ref, cardFile, name);
  // Formula references return early because the wording differs. A card file number outside the
  // linked range, such as 0, gets the field name without a source.
  if (cardFile == FormulaFile) {
    Phrase("Inhoud formule " + name + " ");
    return;
  }
  Phrase("Inhoud veld " + name + " ");
  if (cardFile >= 1 && cardFile <= LastLinkedFile) Phrase("uit '" + LinkName(cardFile) + "' ");
}

// Several texts end in a blank instead of a full stop because WriteDefaultMoment finishes the
// sentence: "Systeemdatum " and "bij aanmaak kaart. " form one. Keep the two calls adjacent.
void WriteDefaultKind(const CardField& f, const FieldDesc& d) {
  const std::string& text = HeapText(f.defaultText);
  switch (f.defaultKind) {
    case KindSequenceNumber: Phrase("Oplopend volgnummer. "); break;
    case KindFormula: Phrase("Formule " + text + " "); break;
    case KindSystemDate: Phrase("Systeemdatum "); break;
    case KindEnvironment: Phrase("DOS omgevings variabele '" + text + "' "); break;
    case KindOtherField: WriteOtherField(text); break;
    case KindAreaByPostcode: Phrase("Netnummer bij postcodeveld " + CutTo(text, 10) + " "); break;
    case KindCardNumber: Phrase("Kaartnummer. "); break;
    case KindSystemTime: Phrase("Systeemtijd "); break;
    case KindUserName: Phrase("Gebruikersnaam "); break;
    case KindFixedValue:
      // Dates, numbers and times are printed bare and trimmed on both sides. Other text is quoted
      // and loses only its trailing blanks, so leading blanks that belong to the value stay
      // visible.
      if (d.type == 'D' || d.type == 'N' || IsTimeField(d))
        Phrase("Vaste standaardinhoud: " + Trim(text) + " ");
      else
        Phrase("Vaste standaardinhoud '" + TrimRightBlanks(text) + "' ");
      break;
    case KindLastCard: Phrase("Inhoud laatste kaart "); break;
    case KindPlaceByPostcode: Phrase("Plaatsnaam bij postcodeveld " + CutTo(text, 10) + " "); break;
    default: break;
  }
}

void WriteDefaultMoment(const CardField& f) {
  switch (f.defaultMoment) {
    case MomentCreated: Phrase("bij aanmaak kaart. "); break;
    case MomentCreatedOrChanged: Phrase("bij wijzigen kaart. "); break;
    case MomentEveryChange: Phrase("bij elke wijziging veld. "); break;
    case MomentWhenEmpty: Phrase("bij invoer als veld leeg is. "); break;
    case MomentOnF5: Phrase("uitsluitend bij indrukken F5. "); break;
    case MomentLinkChanged:
      if (f.link == 0) Phrase("bij wijzigen van het koppelveld. ");
      break;
    default: break;
  }
}

void WriteEnd(const CardField& f, const FieldDesc& d) {
  // The range leaves out blanks, control characters and lower-case letters, so an unset hotkey of
  // 0 prints nothing.
  if (f.hotkey >= '!' && f.hotkey < 'a' && f.readOnly == 0)
    Phrase(std::string("Hotkey=") + f.hotkey + ". ");
  // Given only when the stored length differs from the length WriteStart printed: 40 stored and 25
  // on screen adds "Lengte in bestand 40.0. ". For a time field the 1 in decimals is a marker, so
  // 0 is printed.
  if ((d.type == 'C' || d.type == 'N') && d.length != f.screenLength)
    Phrase("Lengte " + std::string(IsFormula(f) ? "formule" : "in bestand") + " " +
           LongStr(d.length) + "." + LongStr(IsTimeField(d) ? 0 : d.decimals) + ". ");
  if (d.type == 'D' && DateIsYearFirst(f.decimals)) Phrase("Opmaak JJJJ-MM-DD. ");
  DocWriteWrapped(true);
}

void WriteField(const CardField& f) {
  FieldDesc d = TableField(f);
  ColorHighlight();
  // Column 23 follows the 22 characters of the label that DocWriteFieldSpecs puts on row 1. The
  // padding wipes the rest of a longer previous name.
  WriteAt(Pad(Trim(d.name), 11), 23, 1);
  WriteStart(f, d);
  WriteAccess(f);
  WriteInput(f);
  WriteDefaultKind(f, d);
  WriteDefaultMoment(f);
  WriteEnd(f, d);
}

}  // namespace

// The words are all six characters wide, which keeps the columns after them aligned. With timeWord
// false a time field is reported as plain text.
std::string DocTypeWord(const FieldDesc& d, bool timeWord) {
  switch (d.type) {
    case 'C':
      if (timeWord && d.decimals == 1 && (d.length == 2 || d.length == 5 || d.length == 8))
        return "Tijd  ";
      return "Tekst ";
    case 'N': return "Getal ";
    case 'D': return "Datum ";
    case 'L': return "Ja/Nee";
    case 'M': return "Memo  ";
    default: return "?     ";
  }
}

void DocWriteFieldSpecs() {
  DocProgress();
  WriteAt("Velden op het scherm: ", 1, 1);
  DocLine("SPECIFICATIES VAN VELDEN IN WIJZIG-VOLGORDE:");
  DocEmptyLine();
  // The seven blanks line TYPE up with the entries: number 2, blank 1 and name 11 make 14 columns,
  // as do "NR NAAM" and the blanks.
  DocLine("NR NAAM" + std::string(7, ' ') + "TYPE  LENGTE \"HELPTEKST\" INVOERBEPERKINGEN "
          "STANDAARDINHOUD BIJZ...");
  DocSeparator();
  for (int n = 1; n <= MainCardLayout.count; ++n)
    if (const CardField* f = FieldWithEditNo(n)) WriteField(*f);
  DocSeparator();
  DocEmptyLine();
  DocEmptyLine();
}

}  // namespace fc

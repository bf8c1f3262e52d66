#pragma once
// The default content of a card field (what the card program puts in it by
// itself, and at which moment) and the vocabulary of the field dialogs: the
// kinds of default, their moments, the restrictions of a text field and
// the access modes, each entry a menu text (its two trailing blanks end the
// item) and the code letter stored. Nothing is written to disk here: the
// save finds the changed card field.
//
// The helpers at the end are shared with designer/fieldrestrictions and
// designer/fieldaspects, the other dialogs on one card field.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "definition/layoutdata.h"

namespace fc {

struct CodeEntry {
  const char* text;
  char code;
};

inline constexpr CodeEntry DefaultKindTable[13] = {
    {"G\x82\x82n standaardinhoud  ", 0}, {"Vaste standaardinhoud  ", 'V'},
    {"Inhoud ~laatste kaart  ", 'Y'},    {"Inhoud ~ander veld  ", 'F'},
    {"Plaatsnaam bij postcode  ", 'Z'},  {"Netnummer bij postcode  ", 'N'},
    {"Oplopend volgnummer  ", 'A'},      {"Kaartnummer  ", 'R'},
    {"Systeemdatum  ", 'D'},             {"Systeem~tijd  ", 'T'},
    {"Ge~bruikersnaam  ", 'U'},          {"DOS omgevings variabele  ", 'E'},
    {"Formule  ", 'C'}};

inline constexpr CodeEntry DefaultMomentTable[6] = {
    {"Bij ~aanmaak van een nieuwe kaart  ", 'C'}, {"Bij aanmaak en ~wijzigen kaart  ", 'R'},
    {"Bij elke wijziging van het ~veld  ", 'M'},  {"Bij ~invoer als het veld leeg is  ", 'E'},
    {"Uitsluitend bij indrukken van F5  ", 'H'},  {"Bij wijziging van het ~koppelveld  ", 'K'}};

// 1..6 the restrictions of a text field; 7..9 the access modes, whose
// letters are never stored (the readonly and mandatory bytes hold them).
inline constexpr CodeEntry InputRestrictionTable[9] = {
    {"G\x82\x82n beperkingen  ", 'C'}, {"Eerste een hoofdletter  ", 'H'},
    {"Alleen hoofdletters  ", 'U'},    {"Beperkt aantal keuzes  ", 'O'},
    {"Bestand met ~opzoeklijst  ", 'I'}, {"DOS-Bestandsnamen  ", 'F'},
    {"Vrij te ~wijzigen  ", 'W'},      {"Verplicht invullen  ", 'V'},
    {"Niet te wijzigen  ", 'N'}};

// The postcode file the last Z or N default named; the next one starts
// from it. Kept for the whole run.
inline std::string LastPostcodeFile;

// Start-up: no postcode file named yet.
void FieldDefaultsUnitInit();

// Table entries (1-based) of a stored letter; 1 when none matches.
int DefaultKindIndex(char kind);
int DefaultMomentIndex(char moment);
// Upper-cased; R and X count as I, P as O.
int InputRestrictionIndex(char letter);
// 3 readonly, else 2 mandatory, else 1.
int AccessModeIndex(const CardField& f);

// The "Huidige instelling:" block of the dialog below, for card field n.
void ShowDefaultContent(int n);

// Kind, value and moment of card field n's default content.
void EditDefaultContent(int n);

// ---- Shared by the field dialogs ----

// Menus leave their image on the screen while a dialog runs.
struct MenuImagesKept {
  MenuImagesKept();
  ~MenuImagesKept();  // restoring again
};
CardField& DialogField(int n);  // card field n of the main card
// Its name as the titles show it: prefix and table field name, trimmed.
std::string DialogFieldName(int n);
// A menu text without its "~" (and, when asked, without trailing blanks).
std::string EntryText(const CodeEntry& e, bool trimmed = false);
// The items first..last of a table as one menu text.
std::string TableItems(const CodeEntry* table, int first, int last);
// Lines from column 1 of row on, the cursor left on the last; the row
// after it.
int WriteLines(int row, std::initializer_list<const char*> lines);
void WriteHighlight(const std::string& text, int column, int row);
// "Huidige instelling:" at column 1 of row, the text in highlight below it.
void ShowCurrentSetting(int row, const std::string& text);
// The question at (column, row) and "Ja  Nee" behind it; an abort keeps the
// preselected answer (the caller tests IsAbortKey). The cursor ends at the
// start of the row, so that a dialog can write on below it.
bool AskAt(const std::string& question, int column, int row, bool yes);
// A heap text set from s; none when s is empty.
void SetText(PString& p, const std::string& s);
// The text without its leading blanks.
std::string WithoutLeading(const std::string& s);

}  // namespace fc

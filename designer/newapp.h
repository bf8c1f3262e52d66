#pragma once
// The three ways to a new application ("Nieuwe configuratie"): an empty
// table and definition, a new empty table with the structure and
// configuration of an example, or a definition for a table that exists,
// with a card generated from its fields. Each ends in the main menu with
// the new configuration loaded; its definition is first written by the
// save, which keeps an old file of that name as .DEB. A name is checked
// as designer/welcome checks that of a new user configuration.
#include <string>

#include "definition/layoutdata.h"

namespace fc {

// "Naam database (geen extensie): " at the cursor: a DOS base name (asked
// again after "Ongeldige naam: "), then NewDbfName and EditedConfigName in
// WorkDir. An existing .DBF and .DEF are each asked about before anything
// goes; after Ja to both the old .DBF goes with its .DBT, the .DEF stays for
// the save. False after an empty answer, an abort or a Nee. A name of
// `refused` (the example's table or definition) is no new name.
bool AskDatabaseName(const std::string& refusedDbf = "", const std::string& refusedDef = "");
void NewDatabase();          // "Nieuwe database"
void NewFromExample();       // "Gebruik voorbeeld"
void NewFromExistingDbf();   // "Bestaand dBASE bestand"
// An empty card over the screen below the title, on the card-file table
// whose main entry is MainDbf; no linked tables.
void NewCardLayout(CardLayout& layout);
// MainCardLayout with one labelled field per table field, in table order
// from row 3, while rows are left above the last.
void CreateDefaultCardLayout();

}  // namespace fc

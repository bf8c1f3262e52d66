// Writes the example application KLANTEN into a host directory: the table
// with its memos (twenty cards, one of them deleted), the definition with a
// card, a list and a clipboard layout and two index definitions, and their
// index files. Everything goes through the suite's own units on a fixed
// clock, so that a second run gives the same bytes; the definition is read
// back by the reader and must come out as it was built.
//   mkklanten <host directory>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "definition/cfgreader.h"
#include "definition/cfgwriter.h"
#include "definition/cardlayout.h"
#include "definition/config.h"
#include "definition/indexdefs.h"
#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "definition/startup.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/process.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "storage/restruct.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/strings.h"

namespace {

using namespace fc;

// Field numbers count from 1 and follow the order of Fields, which the table calls and the layouts
// below rely on. A field added in the middle shifts the later numbers and also touches the eight
// values of Card and the bounds of the loop that stores them.
enum Field { fNaam = 1, fAdres, fPostcode, fPlaats, fTelefoon, fSinds, fOmzet, fActief, fNotitie };

// Name, type letter, then length and decimals in the last two places. OMZET, for instance, is ten
// wide with two decimals, which is why its values below look like "  12450.00".
const std::vector<FieldDesc> Fields = {
    {"NAAM", 'C', 0, 30, 0},    {"ADRES", 'C', 0, 30, 0}, {"POSTCODE", 'C', 0, 7, 0},
    {"PLAATS", 'C', 0, 20, 0},  {"TELEFOON", 'C', 0, 15, 0}, {"SINDS", 'D', 0, 8, 0},
    {"OMZET", 'N', 0, 10, 2},   {"ACTIEF", 'L', 0, 1, 0}, {"NOTITIE", 'M', 0, 10, 0},
};

// The values go into the record as they stand, so they are already in stored form: dates as
// YYYYMMDD, amounts filled with spaces on the left to ten characters, logicals as T or F.
struct Card {
  const char* values[8];  // fields 1 to 8 as stored
  const char* memo;       // "" for none; lines end with CR LF
};

// Code page 437: "\x82" is é, "\x89" ë.
const Card Cards[] = {
    {{"Jansen Installatietechniek", "Dorpsstraat 12", "3511 AB", "Utrecht", "030-2314455",
      "19870312", "  12450.00", "T"},
     "Vaste klant sinds de verbouwing van 1987.\r\nOnderhoudscontract elk voorjaar."},
    {{"De Vries & Zonen", "Kerkplein 3", "1012 JS", "Amsterdam", "020-6221100", "19900601",
      "   3870.50", "T"},
     "Bellen na 14.00 uur."},
    {{"Bakkerij Het Korenaar", "Molenweg 44", "6811 KL", "Arnhem", "026-4457821", "19911015",
      "    845.25", "T"},
     ""},
    {{"Caf\x82 De Zwaan", "Markt 1", "5211 HX", "'s-Hertogenbosch", "073-6123344", "19880204",
      "   2210.00", "T"},
     "Terras in de zomer; leveren via de achterdeur."},
    {{"Hoveniersbedrijf Groen", "Tuinlaan 7", "2511 CV", "Den Haag", "070-3456789", "19920320",
      "   5120.75", "T"},
     "Offerte voor de nieuwe vestiging volgt."},
    {{"Drukkerij Letterzetter", "Industrieweg 88", "9723 TE", "Groningen", "050-5267788",
      "19860917", "  18300.00", "T"},
     "Grote orders in december.\r\nFacturen per kwartaal."},
    {{"Fietsenmaker Spaak", "Stationsstraat 19", "7511 JD", "Enschede", "053-4312211",
      "19930111", "    312.40", "T"},
     ""},
    {{"Garage Van Dijk", "Rijksweg 150", "5611 AA", "Eindhoven", "040-2445566", "19890728",
      "   7654.30", "F"},
     "Contactpersoon: mevrouw Van Dijk."},
    {{"Kapsalon Knip", "Beukenlaan 5", "8011 BC", "Zwolle", "038-4219900", "19940105",
      "    198.00", "T"},
     ""},
    {{"Aannemer Steen", "Havenkade 22", "3011 AD", "Rotterdam", "010-4112233", "19850430",
      "  25400.00", "T"},
     "Kredietlimiet verhoogd in 1993."},
    {{"Boekhandel De Pagina", "Oude Gracht 61", "2311 EG", "Leiden", "071-5123456", "19900822",
      "   1340.60", "T"},
     "Wil de catalogus per post ontvangen."},
    {{"Slagerij Vleesch", "Hoofdstraat 9", "4811 HS", "Breda", "076-5214411", "19870619",
      "    967.10", "F"},
     ""},
    {{"Bloemisterij Roos", "Pleinweg 14", "6211 GR", "Maastricht", "043-3256677", "19911202",
      "   2045.00", "T"},
     "Elke maandag bloemen voor de receptie."},
    {{"Reisbureau Verre Oord", "Vismarkt 2", "9711 KT", "Groningen", "050-3124567", "19920414",
      "   4433.90", "T"},
     ""},
    {{"Schildersbedrijf Kwast", "Ambachtsweg 31", "3821 BP", "Amersfoort", "033-4567123",
      "19880909", "   6010.00", "T"},
     "Werkt niet in juli."},
    {{"Apotheek De Mortier", "Lange Nieuwstraat 40", "3512 PH", "Utrecht", "030-2316677",
      "19860303", "   3299.99", "T"},
     "Leveringen alleen 's ochtends."},
    {{"Vishandel Haring", "Boulevard 77", "2586 AB", "Den Haag", "070-3551122", "19930630",
      "    550.00", "F"},
     ""},
    {{"Timmerfabriek Eik", "Zaagmolenweg 3", "7411 TV", "Deventer", "0570-612345", "19850115",
      "  14500.00", "T"},
     "Levert ook aan de overheid.\r\nBestelbon verplicht."},
    {{"Computerwinkel Bit", "Winkelcentrum 8", "1315 HA", "Almere", "036-5345678", "19940801",
      "   9870.00", "T"},
     "Nieuwe klant; eerst vooruitbetaling."},
    {{"Melkveebedrijf Koe", "Polderweg 1", "8251 PA", "Dronten", "0321-312233", "19891111",
      "    777.77", "T"},
     ""},
};
// A record number, counted from 1, so it means Cards[11]. Putting a card in before it makes this
// number point to another customer.
constexpr int DeletedCard = 12;  // Slagerij Vleesch stopped

// Halt does not come back, so callers need no error path of their own; whatever follows a Fail may
// count on the step before it having worked.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "mkklanten: %s\n", what.c_str());
  Halt(1);
}

void MakeTable(const std::string& dbf) {
  DbfFile t;
  bool backup = false;
  if (!DbfCreate(t, dbf)) Fail("cannot create " + dbf);
  // The memo file made before the memo field, which would make it with a
  // message that waits for a key.
  DbtFile memo;
  if (!DbtCreateFile(memo, ChangeExt(dbf, ".DBT"))) Fail("cannot create the memo file");
  DbtCloseFile(memo);
  // The fields go in one by one in the order of Fields, since the enum uses that place as the
  // field number.
  for (FieldDesc f : Fields)
    if (!DbfInsertField(t, 0, f, backup)) Fail("cannot add field " + f.name);
  DbfClose(t);
  if (!DbfOpen(t, dbf)) Fail("cannot open " + dbf);
  for (const Card& c : Cards) {
    // DbfReadRecord takes the record from the global IdxDataRef. Reference 0 asks for a new
    // record, so no values of the previous card stay behind in one that has no memo.
    IdxDataRef = 0;
    if (!DbfReadRecord(t)) Fail("cannot read a new record");
    for (int n = 1; n <= 8; ++n) DbfPutField(t, n, c.values[n - 1]);
    std::string memo = c.memo;
    // An empty memo writes nothing to the memo file. Otherwise the end mark is part of the text
    // and of its length: "Bellen na 14.00 uur." has 20 characters and is written as 21 bytes.
    if (!memo.empty()) {
      memo += char(DbtEndOfText);
      if (!DbtWriteMemo(t, fNotitie, int32_t(memo.size()), reinterpret_cast<const uint8_t*>(memo.data())))
        Fail("cannot write a memo");
    }
    if (!DbfAppend(t)) Fail("cannot append a card");
  }
  IdxDataRef = DeletedCard;
  if (!DbfReadRecord(t)) Fail("cannot read the card to delete");
  // The first byte of a dBASE record is its deletion mark. The card is only marked and stays in
  // the file, so the table still counts twenty records, as CheckReadBack expects.
  t.buffer[0] = '*';
  if (!DbfWriteRecord(t)) Fail("cannot delete a card");
  DbfClose(t);
}

// Label at column 3, the field at column 16; a second pair from column 40.
std::string Label(const std::string& text) { return Pad("  " + text, 13) + ": "; }

// Text and fields are placed separately and must agree. The first line is row 3, so Notitie, the
// eighth, is row 10. Label gives 13 + 2 characters, which puts the field at column 16; a second
// label starts after 25 characters and its field follows at 25 + 10 + 2 + 1 = 38.
void MakeCard() {
  const std::vector<std::string> lines = {
      Label("Naam"),
      Label("Adres"),
      Pad(Label("Postcode"), 25) + Pad("Plaats", 10) + ": ",
      Label("Telefoon"),
      Pad(Label("Klant sinds"), 25) + Pad("Omzet", 10) + ": ",
      Label("Actief"),
      "",
      Label("Notitie"),
      "",
  };
  CardLayoutInit(MainCardLayout, 1, 3, 80, int(lines.size()) + 2, 10, &CardFiles);
  for (const std::string& line : lines) CardLayoutAddScreenLine(MainCardLayout, line);
  struct Place {
    int field, column, row;
  } places[] = {{fNaam, 16, 3},     {fAdres, 16, 4},    {fPostcode, 16, 5}, {fPlaats, 38, 5},
                {fTelefoon, 16, 6}, {fSinds, 16, 7},    {fOmzet, 38, 7},    {fActief, 16, 8},
                {fNotitie, 16, 10}};
  for (const Place& p : places) CardLayoutAddField(MainCardLayout, p.field, p.column, p.row, 0);
}

void MakeLayouts() {
  MakeCard();
  ListLayoutInit(MainListLayout, 3, &CardFiles);
  for (int f : {fNaam, fPlaats, fTelefoon}) ListLayoutAddField(MainListLayout, f, 0);
  PrintLayoutInit(ClipRecordLayout, 4, &CardFiles);
  for (int f : {fNaam, fAdres, fPostcode, fPlaats}) PrintLayoutAddField(ClipRecordLayout, f, 0);
  // The indexes count from 0 in the order the fields were added: name, address and place are
  // followed by a line end, the postcode is not. With the space before the place, the last line
  // reads like "3511 AB Utrecht".
  for (int i : {0, 1, 3}) NewStr(ClipRecordLayout.fields[size_t(i)].textAfter, "\r\n");
  NewStr(ClipRecordLayout.fields[3].textBefore, " ");
}

void MakeIndexDefs() {
  IndexCount = 2;
  IndexDefs[1] = IndexDef{fNaam, false, false, false, "Naam", true};
  IndexDefs[2] = IndexDef{fPlaats, false, false, false, "~Plaats", true};
  DefaultIndex = 1;
}

// OpenActiveIndex works on the globals ActiveIndex and ActiveIdxFile, so each index is closed
// before the next is opened. The table and the index definitions must be in place already.
void BuildIndexFiles() {
  for (int n = 1; n <= IndexCount; ++n) {
    ActiveIndex = n;
    if (!OpenActiveIndex(true)) Fail("cannot build " + IndexFileName(n));
    IdxClose(ActiveIdxFile);
  }
  ActiveIndex = 1;
}

// Also resets the settings in memory, so that a following ReadConfiguration cannot lean on what
// was built before.
void CloseAll() {
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  DbfClose(MainDbf);
  FreeConfigData();
  SetConfigDefaults();
}

// Gives an empty string when the file cannot be opened or fewer bytes arrive than its size. The
// read count is 16 bits, so it serves files up to 65535 bytes.
std::string FileBytes(const std::string& dosName) {
  FileRecord f;
  std::string bytes;
  if (!OpenReadOnly(f, dosName, 1)) return bytes;
  bytes.resize(FileSizeOf(f));
  if (!bytes.empty() && ReadBlock(f, 0, uint16_t(bytes.size()), bytes.data()) != bytes.size())
    bytes.clear();
  CloseFile(f);
  return bytes;
}

// Read back, the definition must give the same file again.
void CheckReadBack(const std::string& def, const std::string& dbf) {
  std::string name = def;
  if (!ReadConfiguration(name, true, false)) Fail("the reader refuses " + def);
  // These counts repeat what MakeLayouts and MakeIndexDefs build; a field or index added there has
  // to be counted here too.
  if (MainCardLayout.count != 9 || MainListLayout.count != 3 || IndexCount != 2 ||
      ClipRecordLayout.count != 4 || MainDbf.cardCount != int32_t(std::size(Cards)))
    Fail("the definition read back differs from the one written");
  // The second copy stands beside the first and is erased after a match. On a difference Fail
  // halts first, so both files remain to be compared.
  std::string again = DirPart(def) + "KLANTRT.DEF";
  if (!WriteConfiguration(again, dbf, true) || FileBytes(again) != FileBytes(def))
    Fail("the definition read back is written otherwise");
  EraseFile(again);
  CloseAll();
}

void MakeExample(const std::string& hostDir) {
  UseLineScreen();
  DefinitionStartup();
  // The clock is fixed before the first file is made, because a dBASE header holds the date of its
  // last change.
  UseVirtualClock({1994, 9, 22, 4}, {12, 0, 0, 0});
  DbfVerbose = false;
  std::string dir;
  if (!HostToDos(hostDir, dir)) Fail("no DOS name for " + hostDir);
  dir = SetBackslash(dir, true);
  std::string dbf = dir + "KLANTEN.DBF", def = dir + "KLANTEN.DEF";
  MakeTable(dbf);
  if (!DbfOpen(MainDbf, dbf)) Fail("cannot open " + dbf);
  // The layouts are set up on CardFiles, so its first entry gets the open table before MakeLayouts
  // runs.
  CardFiles[0].table = &MainDbf;
  ConfigDir = dir;
  ApplicationName = "Klanten";
  MakeLayouts();
  MakeIndexDefs();
  BuildIndexFiles();
  std::string written = def;
  if (!WriteConfiguration(written, dbf, true)) Fail("cannot write " + def);
  // The built definition is dropped before the reading back; otherwise the check could find its
  // own leftovers in memory.
  CloseAll();
  CheckReadBack(def, dbf);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkklanten <host directory>\n");
    return 2;
  }
  std::string dir = std::filesystem::absolute(argv[1]).lexically_normal().string();
  // A normalized path keeps a closing slash, so "/tmp/out/" becomes "/tmp/out"; the root "/" is
  // left alone. MakeExample adds the DOS separator itself.
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return fc::RunProgram(argc, argv, [&] { MakeExample(dir); });
}

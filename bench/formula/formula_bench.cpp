// Generates a main table of N cards (name, place, amount, province code,
// date of birth) and a linked table of provinces with its index, then
// evaluates each formula once per card, after reading the card and resetting
// the formula results as a host does when it steps to a card; prints
// evaluations a second, for plain and for function-heavy formulas. Then
// field reads by reference (resolve, then the field text), and sequence
// numbers drawn a second (each draw opens the .FCN, locks its counter, reads,
// writes and closes it).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/drives.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/formula.h"
#include "storage/functions.h"
#include "storage/index.h"
#include "support/messages.h"
#include "tests/common/tables.h"

namespace {

const char* kProvinces[][2] = {
    {"DR", "Drenthe"},    {"FL", "Flevoland"}, {"FR", "Friesland"},     {"GE", "Gelderland"},
    {"GR", "Groningen"},  {"LI", "Limburg"},   {"NB", "Noord-Brabant"}, {"NH", "Noord-Holland"},
    {"OV", "Overijssel"}, {"UT", "Utrecht"},   {"ZE", "Zeeland"},       {"ZH", "Zuid-Holland"}};

bool Generate(fc::DbfFile& main, fc::DbfFile& prov, long cards) {
  if (!fc::test::MakeTable(main, "D:\\KLANT.DBF",
                           {{"NAAM", 'C', 0, 20, 0},
                            {"PLAATS", 'C', 0, 15, 0},
                            {"BEDRAG", 'N', 0, 10, 2},
                            {"PROV", 'C', 0, 2, 0},
                            {"GEBDATUM", 'D', 0, 8, 0}}) ||
      !fc::test::MakeTable(prov, "D:\\PROV.DBF",
                           {{"CODE", 'C', 0, 2, 0}, {"PROVINCIE", 'C', 0, 20, 0}}))
    return false;
  for (const auto& p : kProvinces)
    if (!fc::test::AppendCard(prov, {p[0], p[1]})) return false;
  char amount[16], born[16];
  const char* places[] = {"UTRECHT", "AMSTERDAM", "ZEIST"};
  for (long i = 1; i <= cards; ++i) {
    std::snprintf(amount, sizeof amount, "%10.2f", double(i % 100000) / 7.0);
    std::snprintf(born, sizeof born, "%04ld%02ld%02ld", 1930 + i % 80, 1 + i % 12, 1 + i % 28);
    if (!fc::test::AppendCard(main, {"Klant " + std::to_string(i), places[i % 3], amount,
                                     kProvinces[i % 12][0], born}))
      return false;
  }
  return true;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One pass with each card read from the table, and one with the card
// already in the buffer (the read then costs nothing): what the formula
// engine itself takes.
double Pass(fc::DbfFile& main, long cards, bool readCards, const std::string& source,
            fc::FormulaKind kind, double& sum) {
  sum = 0;
  auto start = std::chrono::steady_clock::now();
  for (long i = 1; i <= cards; ++i) {
    fc::IdxDataRef = static_cast<int32_t>(readCards ? i : 1);
    fc::DbfReadRecord(main);
    fc::ResetFormulaResults();
    if (!readCards) fc::ResetLinkedRecords();
    fc::Real6 number;
    bool error = false;
    sum += double(fc::EvaluateFormula(source, kind, number, error, false, false).size());
    sum += number.value;
  }
  return cards / Seconds(start);
}

void Run(fc::DbfFile& main, long cards, const char* label, const std::string& source,
         fc::FormulaKind kind) {
  double sum = 0, sumInBuffer = 0;
  double read = Pass(main, cards, true, source, kind, sum);
  double inBuffer = Pass(main, cards, false, source, kind, sumInBuffer);
  std::printf("%-30s %10.0f /s with the card read %10.0f /s in the buffer  (check %.2f)\n", label,
              read, inBuffer, sum);
}

// Field reads by reference over the current card, four fields a card.
void FieldReads(fc::DbfFile& main, long cards) {
  const char* refs[] = {"NAAM", "BEDRAG", "PLAATS", "PROV"};
  size_t bytes = 0;
  auto start = std::chrono::steady_clock::now();
  for (long i = 1; i <= cards; ++i) {
    fc::IdxDataRef = static_cast<int32_t>(i);
    fc::DbfReadRecord(main);
    for (const char* ref : refs) {
      int file = 0, field = 0;
      fc::ResolveFieldRef(ref, file, field);
      bytes += fc::FieldTextByNo(file, field).size();
    }
  }
  double secs = Seconds(start);
  start = std::chrono::steady_clock::now();
  for (long i = 1; i <= cards; ++i) {
    int file = 0, field = 0;
    fc::ResolveFieldRef(refs[i % 4], file, field);
    bytes += fc::FieldTextByNo(file, field).size();
  }
  double inBuffer = Seconds(start);
  std::printf("%-30s %10.0f /s four a card read   %10.0f /s in the buffer  (%zu bytes)\n",
              "ResolveFieldRef+FieldTextByNo", 4 * cards / secs, cards / inBuffer, bytes);
}

// Sequence numbers drawn for a while, each through the formula.
void SequenceNumbers() {
  long draws = 0;
  auto start = std::chrono::steady_clock::now();
  double check = 0;
  while (Seconds(start) < 2.0) {
    fc::Real6 number;
    bool error = false;
    fc::EvaluateFormula("INCNUMBER(1)", fc::FormulaKind::Number, number, error, false, false);
    check = number.value;
    ++draws;
  }
  std::printf("%-30s %10.0f /s  (last %.0f)\n", "INCNUMBER(1)", draws / Seconds(start), check);
}

// What stepping to a card costs by itself.
void CardReads(fc::DbfFile& main, long cards) {
  auto start = std::chrono::steady_clock::now();
  for (long i = 1; i <= cards; ++i) {
    fc::IdxDataRef = static_cast<int32_t>(i);
    fc::DbfReadRecord(main);
    fc::ResetFormulaResults();
  }
  std::printf("%-30s %10.0f /s\n", "DbfReadRecord+ResetFormula..", cards / Seconds(start));
}

}  // namespace

int main(int argc, char** argv) {
  long cards = argc > 1 ? std::atol(argv[1]) : 1000000;
  char templ[] = "/tmp/formulabench.XXXXXX";
  if (!mkdtemp(templ)) return 1;
  std::string dir = templ;
  fc::InitMessages();
  fc::InitDrives("D=" + dir, dir);
  fc::DbfUnitInit();
  fc::IdxUnitInit();
  fc::CardFilesUnitInit();
  fc::FormulaUnitInit();
  fc::FunctionsUnitInit();
  fc::DbfVerbose = false;

  static fc::CardFileArray files;
  fc::DbfFile main, prov;
  fc::IdxFile provIndex;
  auto start = std::chrono::steady_clock::now();
  if (!Generate(main, prov, cards)) return 1;
  files[0].table = &main;
  fc::CardFileEntry& e = files[1];
  e.table = &prov;
  e.index = &provIndex;
  e.sourceField = "PROV";
  e.keyField = "CODE";
  e.keyLength = 2;
  e.exact = true;
  fc::InitFormulaTable(&files);
  fc::SetKeySource(&prov, 1, 1, nullptr);
  if (!fc::IdxBuild(provIndex, "D:\\PROV.IX", 2, true)) return 1;
  fc::AddFormula("BRUTO", 'N', 10, 2, "BEDRAG*1.19");
  std::printf("%ld cards generated in %.1f s\n", cards, Seconds(start));

  CardReads(main, cards);
  Run(main, cards, "BEDRAG*1.19", "BEDRAG*1.19", fc::FormulaKind::Number);
  Run(main, cards, "NAAM+' '+PLAATS", "NAAM+' '+PLAATS", fc::FormulaKind::Text);
  Run(main, cards, "BEDRAG > 5000 .AND. PLAATS=..", "BEDRAG > 5000 .AND. PLAATS = 'UTRECHT'",
      fc::FormulaKind::YesNo);
  Run(main, cards, "@:BRUTO*2 (formula field)", "@:BRUTO*2", fc::FormulaKind::Number);
  Run(main, cards, "1:PROVINCIE (linked card)", "1:PROVINCIE", fc::FormulaKind::Text);
  Run(main, cards, "UPPER(TRIM(NAAM))+STR(..)", "UPPER(TRIM(NAAM))+' '+STR(BEDRAG*1.19,10,2)",
      fc::FormulaKind::Text);
  // INLIST gives a number: the condition compares it.
  Run(main, cards, "IF(INLIST(PLAATS,..)>0,DMY(..))",
      "IF(INLIST(PLAATS,'UTRECHT','ZEIST')>0,DMY(GEBDATUM),'')", fc::FormulaKind::Text);
  Run(main, cards, "STRZERO(MOD(ROUND(..)))+LEFT",
      "STRZERO(MOD(ROUND(BEDRAG),1000),4)+LEFT(PLAATS,3)", fc::FormulaKind::Text);
  Run(main, cards, "CDOW(..)+STR(YEAR(..))", "CDOW(GEBDATUM)+' '+STR(YEAR(GEBDATUM))",
      fc::FormulaKind::Text);
  FieldReads(main, cards);
  SequenceNumbers();

  fc::IdxClose(provIndex);
  fc::DbfClose(prov);
  fc::DbfClose(main);
  std::filesystem::remove_all(dir);
  return 0;
}

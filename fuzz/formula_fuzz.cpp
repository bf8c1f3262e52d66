// Evaluates the input as a formula in all three kinds, checks it in skip
// mode, and uses it as a formula field that other formulas read, over a
// small main table with a linked table. Then every built-in function in turn
// gets the input as its arguments (the first byte picks the function). Results
// must stay within their limits and be values the 6-byte real holds; nesting
// must unwind; no sequence-number file or message window stays open. Drives
// C: and D: are a temporary directory, so that the file functions touch
// nothing else; every key read gets Esc.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/formula.h"
#include "storage/functions.h"
#include "storage/index.h"
#include "storage/seqnum.h"
#include "support/keys.h"
#include "support/messages.h"
#include "tests/common/tables.h"

namespace {

fc::CardFileArray files;
fc::DbfFile mainTable, linked;
fc::IdxFile linkedIndex;

void KeysEnded() {}

void SetUpOnce() {
  char templ[] = "/tmp/formulafuzz.XXXXXX";
  std::string d = mkdtemp(templ) ? templ : "/tmp";
  fc::InitMessages();
  fc::KeyUnitInit();
  fc::InitDrives("C=" + d + ";D=" + d, d);
  fc::UseVirtualClock(fc::DosDate{2026, 12, 26, 6}, fc::DosTime{9, 0, 0, 0});
  fc::UseKeyScript();
  fc::KeyScriptEndedProc = KeysEnded;  // every message's key: Esc
  fc::EmptyScriptPolls = 10;
  fc::DbfUnitInit();
  fc::IdxUnitInit();
  fc::CardFilesUnitInit();
  fc::FunctionsUnitInit();
  fc::DbfVerbose = false;
  if (!fc::test::MakeTable(mainTable, "D:\\KLANT.DBF",
                           {{"NAAM", 'C', 0, 20, 0},
                            {"BEDRAG", 'N', 0, 10, 2},
                            {"DATUM", 'D', 0, 8, 0},
                            {"LID", 'L', 0, 1, 0},
                            {"PROV", 'C', 0, 2, 0},
                            {"TEKST", 'C', 0, 60, 0}}) ||
      !fc::test::MakeTable(linked, "D:\\PROV.DBF",
                           {{"CODE", 'C', 0, 2, 0}, {"NAAM", 'C', 0, 20, 0}}))
    std::abort();
  fc::test::AppendCard(mainTable, {"Jansen", "   1234.56", "20240115", "J", "UT", "@:F1 + 1:NAAM"});
  fc::test::AppendCard(linked, {"UT", "Utrecht"});
  files[0].table = &mainTable;
  fc::CardFileEntry& e = files[1];
  e.table = &linked;
  e.index = &linkedIndex;
  e.sourceField = "PROV";
  e.keyField = "CODE";
  e.keyLength = 2;
  fc::InitFormulaTable(&files);
  fc::SetKeySource(&linked, 1, 1, nullptr);
  if (!fc::IdxBuild(linkedIndex, "D:\\PROV.IX", 2, true)) std::abort();
}

void CheckNumber(fc::Real6 r) {
  uint8_t bytes[6];
  fc::Real6ToBytes(r, bytes);
  if (!(fc::Real6FromBytes(bytes) == r)) std::abort();
}

void Check(const std::string& source, fc::FormulaKind kind) {
  fc::Real6 number;
  bool error = false;
  std::string text = fc::EvaluateFormula(source, kind, number, error, true, false);
  if (text.size() > fc::FormulaValueMax) std::abort();
  if (kind == fc::FormulaKind::YesNo && number.value != 0 && number.value != 1) std::abort();
  CheckNumber(number);
}

// The function that the byte picks, with the rest as its arguments.
void CallFunction(uint8_t pick, const std::string& args) {
  size_t texts = fc::TextFunctions.size(), numbers = fc::NumberFunctions.size();
  size_t n = pick % (texts + numbers + fc::YesNoFunctions.size());
  if (n < texts) return Check(std::string(fc::TextFunctions[n].name) + "(" + args, fc::FormulaKind::Text);
  n -= texts;
  if (n < numbers)
    return Check(std::string(fc::NumberFunctions[n].name) + "(" + args, fc::FormulaKind::Number);
  n -= numbers;
  Check(std::string(fc::YesNoFunctions[n].name) + "(" + args, fc::FormulaKind::YesNo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUpOnce(), true);
  (void)ready;
  std::string source(reinterpret_cast<const char*>(data), std::min<size_t>(size, 255));
  fc::IdxDataRef = 1;
  fc::DbfReadRecord(mainTable);
  fc::ResetLinkedRecords();
  fc::ResetFormulaResults();

  for (fc::FormulaKind kind :
       {fc::FormulaKind::Number, fc::FormulaKind::Text, fc::FormulaKind::YesNo})
    Check(source, kind);
  for (char type : {'N', 'C', 'L', 'D'}) fc::CheckFormula(source, type);
  if (!source.empty()) {
    std::string args = source.substr(1);
    CallFunction(uint8_t(source[0]), args);
  }

  // The input as formula fields that read each other and the input.
  fc::ClearFormulas();
  fc::AddFormula("F1", 'N', 12, 2, source);
  fc::AddFormula("F2", 'C', 30, 0, "@:F1 + TEKST");
  fc::AddFormula("F3", 'L', 1, 0, source);
  fc::AddFormula("F4", 'D', 8, 0, source);
  for (int n = 1; n <= fc::FormulaCount(); ++n) {
    std::string text = fc::FieldTextByNo(fc::FormulaFile, n);
    if (text.size() > fc::FieldTextMax) std::abort();
  }
  if (fc::FormulaDepth != 0 || fc::IdxDataRef != 1) std::abort();
  if (fc::SeqNumFile.mode != fc::fmClosed || fc::MessageWindow.Open) std::abort();
  return 0;
}

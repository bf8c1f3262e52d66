// Selection files of any content over a table of twelve cards. Input: the
// selection file.
#include "fuzz/import_fuzz.h"
#include "tests/common/tables.h"

namespace {

// The other application's table, made once.
void MakeTable() {
  static bool made = false;
  if (made) return;
  made = true;
  fc::DbfFile t;
  fuzz::Check(fc::test::MakeTable(t, "D:\\ANDER.DBF", {{"NAAM", 'C', 0, 10, 0}, {"NR", 'N', 0, 4, 0}}));
  for (int i = 1; i <= 12; ++i)
    fuzz::Check(fc::test::AppendCard(t, {"kaart" + std::to_string(i), std::to_string(i)}));
  fc::DbfClose(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartUnits();
  MakeTable();
  fuzz::WriteFile("SEL.FCS", data, size);
  fc::SelectionFileName = "D:\\SEL.FCS";
  fc::ImportFileName = "D:\\ANDER.DEF";
  fuzz::OpenAndRead(fc::imSelection, 2000);
  return 0;
}

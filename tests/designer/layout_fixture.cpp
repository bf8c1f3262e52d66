/*
 * Builds in memory the tables and the card that layout tests work on, without opening a file.
 * SetUp starts with a main table without fields; a test then describes its own fields, links
 * tables by number and lays out a card. TearDown resets the tables that are still closed before
 * the base class cleans up.
 */
#include "tests/designer/layout_fixture.h"

#include "definition/cardlayout.h"
#include "support/screen.h"
#include "tests/definition/definition_fixture.h"

namespace fc::test {

namespace {

void Descriptors(DbfFile& t, const std::string& name, std::initializer_list<FieldDesc> fields) {
  MakeDescriptors(t, fields);
  t.file.name = name;
  // The dBASE header: 32 bytes, 32 more per field and one end byte, so 129 for three fields.
  t.headerLength = uint16_t(32 * t.fieldCount + 33);
}

}  // namespace

void MainTableFields(std::initializer_list<FieldDesc> fields) {
  Descriptors(MainDbf, "D:\\APP.DBF", fields);
  CardFiles[0].table = &MainDbf;
}

void LinkedTableFields(int n, const std::string& name, std::initializer_list<FieldDesc> fields) {
  Descriptors(LinkedTables[size_t(n)], "D:\\" + name + ".DBF", fields);
  CardFiles[size_t(n)].table = &LinkedTables[size_t(n)];
  CardFiles[size_t(n)].name = name;
  if (LinkCount < n) LinkCount = n;
}

void NewCard(std::initializer_list<std::string> rows) {
  CardLayoutFree(MainCardLayout);
  CardLayoutInit(MainCardLayout, 1, 3, 80, ScreenRows, 1, &CardFiles);
  for (const std::string& r : rows) CardLayoutAddScreenLine(MainCardLayout, r);
}

CardField& LastCardField() { return MainCardLayout.fields[size_t(MainCardLayout.count - 1)]; }

void LayoutTest::SetUp() {
  DesignerTest::SetUp();
  MainTableFields({});
}

void LayoutTest::TearDown() {
  // Tables made of descriptors only were never opened: nothing to close.
  if (MainDbf.file.mode == fmClosed) MainDbf = DbfFile{};
  for (DbfFile& t : LinkedTables)
    if (t.file.mode == fmClosed) t = DbfFile{};
  DesignerTest::TearDown();
}

}  // namespace fc::test

#pragma once
// Configurations built in memory for the tests of the designer's layout
// routines: the tables' field descriptors only (the layouts copy offsets,
// lengths, decimals and types from them), and a card from image rows.
#include <initializer_list>
#include <string>

#include "definition/config.h"
#include "tests/designer/designer_fixture.h"

namespace fc::test {

// Card file 0's descriptors, MainDbf named D:\APP.DBF.
void MainTableFields(std::initializer_list<FieldDesc> fields);
// Card file n's descriptors in LinkedTables[n], named D:\<name>.DBF; the
// link count grows to n.
void LinkedTableFields(int n, const std::string& name, std::initializer_list<FieldDesc> fields);
// A new main card from row 3 on, 80 columns, holding these image rows.
void NewCard(std::initializer_list<std::string> rows);
// The card field added last.
CardField& LastCardField();

struct LayoutTest : DesignerTest {
  void SetUp() override;
  void TearDown() override;
};

}  // namespace fc::test

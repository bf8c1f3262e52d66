#pragma once
// Tables made through the table units themselves, for the benchmarks and
// fuzz targets that need an application to work on (header only: they do
// not link the test helpers).
#include <initializer_list>
#include <string>

#include "storage/dbase.h"
#include "storage/index.h"
#include "storage/restruct.h"

namespace fc::test {

// An empty table of these fields, made as the designer makes one.
inline bool MakeTable(DbfFile& t, const std::string& name,
                      std::initializer_list<FieldDesc> fields) {
  bool backup = false;
  if (!DbfCreate(t, name)) return false;
  for (FieldDesc f : fields)
    if (!DbfInsertField(t, 0, f, backup)) return false;
  return true;
}

// Appends a card with these texts in fields 1, 2, ...
inline bool AppendCard(DbfFile& t, std::initializer_list<std::string> values) {
  IdxDataRef = 0;
  if (!DbfReadRecord(t)) return false;
  int n = 1;
  for (const std::string& v : values) DbfPutField(t, n++, v);
  return DbfAppend(t);
}

}  // namespace fc::test

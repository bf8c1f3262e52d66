// dBASE sources of any content. Input: two bytes with the table's share of
// the rest, the table, then its memo file.
#include "fuzz/import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzz::StartUnits();
  size_t split = std::min<size_t>(size - 2, data[0] | (data[1] << 8));
  fuzz::WriteFile("BRON.DBF", data + 2, split);
  fuzz::WriteFile("BRON.DBT", data + 2 + split, size - 2 - split);
  fc::ImportFileName = "D:\\BRON.DBF";
  fuzz::OpenAndRead(fc::imDbf, 500);
  return 0;
}

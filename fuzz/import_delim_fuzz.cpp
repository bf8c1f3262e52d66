// Delimited text files of any content. Input: the separator, then the file.
#include "fuzz/import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::StartUnits();
  fuzz::WriteFile("IMPORT.TXT", data + 1, size - 1);
  fc::ImportFileName = "D:\\IMPORT.TXT";
  fc::ImpSeparator = static_cast<char>(data[0]);
  fuzz::OpenAndRead(fc::imDelimited, 2000);
  return 0;
}

// Merge and Notebook files of any content, plain or with a WordPerfect
// prefix. Input: one byte that picks the kind (bit 0: Notebook), then the
// file.
#include "fuzz/import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::StartUnits();
  fuzz::WriteFile("IMPORT.MRG", data + 1, size - 1);
  fc::ImportFileName = "D:\\IMPORT.MRG";
  fuzz::OpenAndRead((data[0] & 1) ? fc::imNotebook : fc::imWpMerge, 2000);
  return 0;
}

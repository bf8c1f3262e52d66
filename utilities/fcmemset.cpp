/*
 * Changes the stack and heap size of a DOS program by editing a copy of its MZ header in memory.
 * FcMemsetMain asks for a directory, lets the user pick an .EXE in it and passes both to
 * EditExeMemorySizes, which reads the header, has EditSizes change it and writes it back only
 * after F7. The steps talk through the last key pressed, so that key must be tested before the
 * next input replaces it. MemsetShowTitle has to run before any field is edited, because it
 * registers F7 and F1 as keys.
 */
#include "utilities/fcmemset.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/keydecode.h"
#include "storage/index.h"
#include "storage/lookup.h"
#include "storage/picker.h"
#include "storage/startup.h"
#include "support/fields.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/lebytes.h"
#include "support/lineedit.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/startup.h"
#include "support/strings.h"

namespace fc {

namespace {

// The scan codes of F1 to F10 are consecutive, so F7 lies six above F1.
constexpr uint8_t ScanF7 = ScanF1 + 6;
constexpr int MinAllocAt = 0x0A, MaxAllocAt = 0x0C, SpAt = 0x10;
constexpr uint16_t HeaderRecords = MzHeaderSize / 2;
constexpr int FieldColumn = 21, StackRow = 12, HeapRow = 14, FieldWidth = 7;

// The @H and @S marks switch colours, so these lines must be printed with WriteMarkupLn.
const char* const ExplanationLines[] = {
    "Met dit programma kunt u instellen hoeveel geheugen de Fichora ",
    "programma's gebruiken. Het instellen van de maximale waarden is altijd",
    "goed, maar als u altijd kleine configuraties gebruikt binnen Fichora",
    "kunt u het geheugengebruik van Fichora verminderen.",
    "",
    "Als u te lage waarden instelt, kan het volgende gebeuren:",
    "",
    "@HTe weinig HEAP:@S",
    "- Als u een menu heeft gekozen, blijft een deel van het scherm \"achter\"",
    "  het menu zwart",
    "- U kunt geen selecties maken",
    "- U krijgt een foutmelding dat er onvoldoende HEAP is.",
    "",
    "@HTe weinig STACK:@S",
    "- Tijdens het wijzigen van een kaart wordt het programma zomaar beeindigd.",
    "  U ziet wellicht nog een korte melding op het scherm \"Run time error 202\".",
    "  Met name als u veel formules gebruikt, moet de stack groot zijn.",
    "",
};

// A function key delivers no character, so LastChar must be 0 as well as the scan code matching.
bool F7Pressed() { return LastChar == 0 && LastScan == ScanF7; }

// A size as the number field leaves it: right-aligned in its width.
void ShowSize(int32_t value, int row) {
  std::string text = LongStr(value);
  ColorStandard();
  // Sizes have at most six digits (961344), so the padding count stays positive; 65535 gets two
  // spaces, which also wipe digits left by a longer number.
  WriteAt(StringOf(' ', FieldWidth - int(text.size())) + text, FieldColumn, row);
}

// Edits the two sizes into h until F7 (true) or an abort key (false).
bool EditSizes(MzHeader& h) {
  int32_t stack = MzStackSize(h), heap = MzHeapSize(h);
  // Each text ends its line, so that without a terminal each is a line of
  // standard output; the fields are drawn in place.
  GotoXY(5, StackRow);
  ConWriteLn("Grootte stack =  ");
  GotoXY(5, HeapRow);
  ConWriteLn("Grootte heap  =  ");
  GotoXY(5, 23);
  WriteMarkupLn("@HF7@S is bewaren. @HF1@S is opheffen.");
  ShowSize(stack, StackRow);
  ShowSize(heap, HeapRow);
  for (;;) {
    // F7 or an abort key in the stack field skips the heap field. Any other key that ends a field
    // keeps the loop going from one field to the other.
    stack = EditNumber(stack, 0, MzMaxStack, FieldColumn, StackRow, FieldWidth);
    if (!IsAbortKey() && !F7Pressed())
      heap = EditNumber(heap, 0, MzHeapFieldMax, FieldColumn, HeapRow, FieldWidth);
    // The screen shows what will be saved.
    int32_t saved = MzSetSizes(h, stack, heap);
    if (saved != heap) ShowSize(heap = saved, HeapRow);
    // By now h already holds the new sizes; an abort leaves the file alone only because the caller
    // does not write h on false.
    if (IsAbortKey()) return false;
    if (F7Pressed()) return true;
  }
}

}  // namespace

bool IsMzHeader(const MzHeader& h) {
  return (h.bytes[0] == 'M' && h.bytes[1] == 'Z') || (h.bytes[0] == 'Z' && h.bytes[1] == 'M');
}

int32_t MzStackSize(const MzHeader& h) { return GetLe16(h.bytes + SpAt); }

int32_t MzHeapSize(const MzHeader& h) {
  int32_t paragraphs = GetLe16(h.bytes + MaxAllocAt);
  // A program with maxalloc below 5451 shows heap 0, and saving that 0 raises its maxalloc to
  // 5451.
  return paragraphs < MzBaseParagraphs ? 0 : (paragraphs - MzBaseParagraphs) * 16;
}

int32_t MzSetSizes(MzHeader& h, int32_t stack, int32_t heap) {
  // maxalloc holds 16 bits: a larger heap must not wrap to a small one.
  heap = std::clamp(heap, 0, MzMaxHeap);
  // A heap of 100000 gives 6250 + 5451 = 11701 paragraphs; the largest, 961344, gives exactly
  // 65535, so the cast loses nothing.
  uint16_t maxAlloc = uint16_t(heap / 16 + MzBaseParagraphs);
  PutLe16(h.bytes + SpAt, uint16_t(std::clamp(stack, 0, MzMaxStack)));
  PutLe16(h.bytes + MaxAllocAt, maxAlloc);
  // Keeps minalloc from exceeding maxalloc: with heap 0, a minalloc of 6000 drops to 5451. It is
  // never raised here.
  if (GetLe16(h.bytes + MinAllocAt) > maxAlloc) PutLe16(h.bytes + MinAllocAt, maxAlloc);
  return heap;
}

void ShowFcmemsetUsage() {
  ConWriteLn("FCMEMSET - Wijzigen grootte Stack en Heap Fichora programmatuur");
  ConWriteLn("Gebruik : FCMEMSET");
  ConWriteLn("");
  ConWriteLn("FCMEMSET vraagt de directory met de Fichora programma's en het programma,");
  ConWriteLn("en stelt de grootte van de stack en de heap in de MZ-kop van dat");
  ConWriteLn("DOS-programma in. F7 is bewaren, F1 of ESCAPE is opheffen.");
}

void MemsetShowTitle() {
  ColorStandard();
  ClrScr();
  ColorHighlight();
  WriteAt("Wijzigen grootte Stack en Heap Fichora programmatuur", 1, 1);
  ColorFrame();
  HLine(1, 2, ScreenColumns);
  ColorStandard();
  // As the file picker has them for a file that must exist.
  LookupListExistingOnly = true;
  LookupListOpenAtOnce = true;
  DirListInMemory = false;
  LookupListSetWindow(0, 5, 0, 5);
  SetMessagePos(3, 3);
  AddExitScans(KeysOf({ScanF7}));
  AddAbortScans(KeysOf({ScanF1}));
}

void MemsetClearWorkArea() {
  ColorStandard();
  // Starts at row 3 to spare the title and its line.
  for (int row = 3; row <= ScreenRows; ++row) WriteAt(StringOf(' ', ScreenColumns), 1, row);
  GotoXY(1, 3);
}

bool PickFileByMask(std::string& name, const std::string& mask) {
  // The directory list is a temporary file no other program knows.
  SavedValue<bool> shared(IdxShared, false);
  // The list is freed whether or not a file matched, and before IdxShared gets its old value back.
  bool found = ReadDirectory(mask);
  if (found) ChooseDirEntry(name);
  FreeDirList();
  return found;
}

void EditExeMemorySizes(const std::string& directory, const std::string& name) {
  std::string path = directory + name;
  MemsetClearWorkArea();
  GotoXY(5, 5);
  WriteMarkupLn("Wijzigen : @H" + path + "@S.");
  FileRecord f;
  if (!OpenShared(f, path, 2)) {
    MessageWait("Kan bestand " + path + " niet openen.");
    return;
  }
  MzHeader h;
  // A file shorter than 20 bytes yields fewer than ten records and goes straight to CloseFile.
  if (ReadBlock(f, 0, HeaderRecords, h.bytes) == HeaderRecords) {
    // Sizes written into any other file would corrupt it.
    if (!IsMzHeader(h))
      MessageWait("Bestand " + path + " is geen DOS-programma (geen MZ-kop); er is niets gewijzigd.");
    else if (EditSizes(h) && WriteBlock(f, 0, HeaderRecords, h.bytes) == HeaderRecords)
      MessageWait("Waarden zijn aangepast.");
  }
  CloseFile(f);
}

void FcMemsetMain() {
  ShowUsageOnHelp(ShowFcmemsetUsage);
  StorageStartup();
  MemsetShowTitle();
  MemsetClearWorkArea();
  for (const char* line : ExplanationLines) WriteMarkupLn(line);
  // Taken from the cursor, so the prompts follow the length of the text above.
  int row = WhereY();
  ConWrite("Directory met FC programmatuur :  ");
  std::string directory;
  EditDirectory(directory, "", WhereX(), row, 45);
  // Kept now, since the file picker's keys will replace this one.
  bool chosen = IsExitKey();
  GotoXY(WhereX(), row);
  ConWriteLn();
  ConWrite("Kies aan te passen programma   :  ");
  std::string name = "FC";
  // The second IsExitKey tests the key that ended the picker, so it must come after
  // PickFileByMask.
  if (chosen && PickFileByMask(name, directory + "*.EXE") && IsExitKey())
    EditExeMemorySizes(directory, Trim(name));
  ColorStandard();
  ClrScr();
}

}  // namespace fc

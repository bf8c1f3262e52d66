#pragma once
// FCMEMSET: sets how much stack and heap memory a DOS program of the suite
// gets, by editing two fields of its MZ header. Only three words of the
// first 20 bytes can change (minalloc at 0Ah, maxalloc at 0Ch, SP at 10h);
// everything else, the checksum included, is written back as it was read.
#include <cstdint>
#include <string>

namespace fc {

constexpr int MzHeaderSize = 20;            // read and written as ten 2-byte records
constexpr uint16_t MzBaseParagraphs = 5451;  // the program itself: 87216 bytes
constexpr int32_t MzMaxHeap = (0xFFFF - MzBaseParagraphs) * 16;  // 961344
constexpr int32_t MzMaxStack = 0xFFFF;
constexpr int32_t MzHeapFieldMax = 16777215;  // what the heap field accepts

// The first 20 bytes of the file, as read.
struct MzHeader {
  uint8_t bytes[MzHeaderSize] = {};
};

// "MZ" or "ZM": the first two bytes of every DOS executable.
bool IsMzHeader(const MzHeader& h);
int32_t MzStackSize(const MzHeader& h);  // the initial SP
int32_t MzHeapSize(const MzHeader& h);   // (maxalloc - 5451) * 16, 0 below 5451
// Puts the two sizes into SP, maxalloc and minalloc. A heap above MzMaxHeap
// is saved as MzMaxHeap; the result is the heap as saved.
int32_t MzSetSizes(MzHeader& h, int32_t stack, int32_t heap);

void ShowFcmemsetUsage();
void MemsetShowTitle();
void MemsetClearWorkArea();
// Lets the user choose a file matching mask (a directory with a mask) at the
// cursor into name. True when any file matched; the caller tests the key that
// ended the choice.
bool PickFileByMask(std::string& name, const std::string& mask);
// The edit screen for directory + name (the directory with its "\").
void EditExeMemorySizes(const std::string& directory, const std::string& name);
void FcMemsetMain();

}  // namespace fc

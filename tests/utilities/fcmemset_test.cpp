/*
 * Checks the reading and changing of stack and heap sizes in the header of a DOS program, first on
 * header bytes in memory and then through the edit screen and the file picker. The screen tests
 * write a real file, queue the keys, run the editor and compare the file with what it held before.
 * Files are built and read back mostly by a Python tool in a process of its own, so the results
 * don't lean on the code under test. The fixtures build on each other: the picker fixture gives
 * the screen and directories, the next shows the title, and the last adds programs to choose from.
 */
#include "utilities/fcmemset.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/faultfiles.h"
#include "platform/hostfiles.h"
#include "platform/video.h"
#include "storage/index.h"
#include "storage/lookup.h"
#include "storage/picker.h"
#include "support/lebytes.h"
#include "support/strings.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"
#include "tests/common/picker_fixture.h"

namespace fc {
namespace {

using test::AddKeysOf;
using test::Snapshots;
namespace fs = std::filesystem;

// ---- the header words ----

MzHeader HeaderOf(uint16_t minAlloc, uint16_t maxAlloc, uint16_t sp) {
  // Every byte gets a value of its own (0xA0, 0xA1 and so on) before the words are set, so a stray
  // write to any other byte shows up when the header is compared with a copy.
  MzHeader h;
  for (int i = 0; i < MzHeaderSize; ++i) h.bytes[i] = uint8_t(0xA0 + i);
  h.bytes[0] = 'M', h.bytes[1] = 'Z';
  PutLe16(h.bytes + 0x0A, minAlloc);
  PutLe16(h.bytes + 0x0C, maxAlloc);
  PutLe16(h.bytes + 0x10, sp);
  return h;
}

// The heap is what maxalloc holds above 5451 paragraphs, times 16: (11701 - 5451) * 16 = 100000,
// and 0xFFFF gives 60084 * 16 = 961344. At 5451 or below it is 0, not a negative size. The stack
// is the SP word as it stands, so 0xFFFE must not come out as -2.
TEST(MzHeaderTest, SizesReadFromTheHeader) {
  struct Case {
    uint16_t maxAlloc;
    int32_t heap;
  } cases[] = {{0xFFFF, 961344}, {11701, 100000}, {5452, 16}, {5451, 0}, {5450, 0}, {0, 0}};
  for (const Case& c : cases) {
    MzHeader h = HeaderOf(0, c.maxAlloc, 0xFFFE);
    EXPECT_EQ(MzHeapSize(h), c.heap) << c.maxAlloc;
    EXPECT_EQ(MzStackSize(h), 0xFFFE);
  }
  MzHeader h;
  for (const char* sig : {"MZ", "ZM"}) {
    h.bytes[0] = uint8_t(sig[0]), h.bytes[1] = uint8_t(sig[1]);
    EXPECT_TRUE(IsMzHeader(h)) << sig;
  }
  // The literal is split after \x7f because E is itself a hex digit and would otherwise be taken
  // into the escape.
  for (const char* sig : {"mz", "\x7f" "E", "Me", "ZZ"}) {
    h.bytes[0] = uint8_t(sig[0]), h.bytes[1] = uint8_t(sig[1]);
    EXPECT_FALSE(IsMzHeader(h)) << sig;
  }
}

// A heap is rounded down to whole paragraphs: 961359 / 16 gives 60084, and adding 5451 gives
// 65535, which just fits. With 961360 the sum is 65536, which would wrap to 0 in 16 bits, so
// maxalloc stays at 0xFFFF. The return value is the heap really stored, which can be less than the
// one asked for. Minalloc changes only where it would exceed the new maxalloc.
TEST(MzHeaderTest, SizesWrittenIntoTheThreeWordsOnly) {
  struct Case {
    int32_t stack, heap;
    uint16_t minBefore;
    uint16_t maxAlloc, minAlloc;
    int32_t heapSaved;
  } cases[] = {
      {16384, 100000, 0x0400, 11701, 0x0400, 100000},
      {0, 0, 6000, 5451, 5451, 0},              // minalloc lowered with maxalloc
      {0, 0, 5000, 5451, 5000, 0},              // a lower minalloc stays
      {65535, 961344, 0x0400, 0xFFFF, 0x0400, 961344},
      {1, 961359, 0x0400, 0xFFFF, 0x0400, 961344},
      // Beyond what maxalloc holds: the largest heap, never a wrapped one.
      {1, 961360, 0x0400, 0xFFFF, 0x0400, 961344},
      {1, 16777215, 0xFFFF, 0xFFFF, 0xFFFF, 961344},
  };
  for (const Case& c : cases) {
    MzHeader h = HeaderOf(c.minBefore, 0x1234, 0x4321);
    MzHeader before = h;
    EXPECT_EQ(MzSetSizes(h, c.stack, c.heap), c.heapSaved) << c.heap;
    EXPECT_EQ(GetLe16(h.bytes + 0x0C), c.maxAlloc) << c.heap;
    EXPECT_EQ(GetLe16(h.bytes + 0x0A), c.minAlloc) << c.heap;
    EXPECT_EQ(GetLe16(h.bytes + 0x10), c.stack) << c.heap;
    EXPECT_EQ(MzHeapSize(h), c.heapSaved) << c.heap;
    for (int i = 0; i < MzHeaderSize; ++i) {
      // Minalloc and maxalloc lie side by side in bytes 0x0A to 0x0D and SP in 0x10 and 0x11. The
      // two bytes between them, 0x0E and 0x0F, must stay as they were.
      if (i < 0x0A || (i > 0x0D && i < 0x10) || i > 0x11) {
        EXPECT_EQ(h.bytes[i], before.bytes[i]) << "byte " << i << ", heap " << c.heap;
      }
    }
  }
}

// ---- files written and read back by tests/tools/mzfixture.py ----

std::string Tool() {
  // Without the variable the tool is looked for under the current directory, so the tests must
  // then be started from the top of the source tree.
  const char* src = std::getenv("FC_TEST_SOURCE_DIR");
  return "/usr/bin/python3 '" + std::string(src ? src : ".") + "/tests/tools/mzfixture.py' ";
}

void WriteMz(const std::string& path, const std::vector<uint16_t>& words, int bodyLength) {
  std::string cmd = Tool() + "write '" + path + "'";
  for (uint16_t w : words) cmd += " " + std::to_string(w);
  cmd += " " + std::to_string(bodyLength);
  // A fatal assertion ends only this helper, not the test that called it; the caller goes on and
  // has to notice a missing file itself, for instance through MzRead::ok.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// The ten words, the size and the hash of the rest, as the tool reads them.
struct MzRead {
  std::vector<uint16_t> words;
  std::string sizeAndRest;
  // Stays false on every early return, so a tool that fails to start or ends with an error is not
  // mistaken for a file with empty contents.
  bool ok = false;
};

MzRead ReadMz(const std::string& path) {
  MzRead r;
  FILE* p = popen((Tool() + "read '" + path + "'").c_str(), "r");
  if (!p) return r;
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  if (pclose(p) != 0) return r;
  std::istringstream in(out);
  std::string word;
  // The tool prints the words in hex, though WriteMz passes them in decimal. The count is tested
  // before the extraction, so the loop stops without swallowing the size that follows the tenth
  // word.
  for (int i = 0; i < 10 && in >> word; ++i) r.words.push_back(uint16_t(std::stoul(word, nullptr, 16)));
  std::string size, rest;
  in >> size >> rest;
  r.sizeAndRest = size + " " + rest;
  r.ok = r.words.size() == 10 && !rest.empty();
  return r;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Words of a program: signature, last page, pages, relocations, header
// paragraphs, minalloc, maxalloc, SS, SP, checksum.
std::vector<uint16_t> Program(uint16_t minAlloc, uint16_t maxAlloc, uint16_t sp) {
  // 0x5A4D is stored low byte first and so reads "MZ" in the file. Word n lies at byte 2n:
  // minalloc is word 5 (0x0A), maxalloc word 6 (0x0C) and SP word 8 (0x10), the indexes the edit
  // test replaces.
  return {0x5A4D, 0x01A0, 0x0050, 3, 0x20, minAlloc, maxAlloc, 0x1234, sp, 0xBEEF};
}

class MemsetScreenTest : public test::PickerFixture {
 protected:
  void SetUp() override {
    PickerFixture::SetUp();
    MemsetShowTitle();
  }
  // Edits D:\name with the keys; the messages it waited on, in order.
  std::vector<std::string> Edit(const std::string& name, const std::string& keys) {
    // The keys must be queued before the editor starts, as it runs to its end within the one call.
    // KeysLeft afterwards shows that it took them all and did not stop early.
    AddKeysOf(keys);
    test::SnapshotAtKeyRead();
    EditExeMemorySizes("D:\\", name);
    EXPECT_EQ(KeysLeft(), 0) << name << " " << keys;
    std::vector<std::string> shown;
    for (const test::Snapshot& s : Snapshots) shown.push_back(MessageIn(s));
    return shown;
  }
  // The text in the message window of a snapshot: its rows inside the frame.
  static std::string MessageIn(const test::Snapshot& s) {
    std::string text;
    for (const std::string& row : s.rows) {
      size_t left = row.find('\xB3');
      // A row counts only if it has two frame characters (0xB3, the vertical line). The others are
      // skipped, and a message wrapped over several rows is joined with single spaces.
      size_t right = left == std::string::npos ? left : row.find('\xB3', left + 1);
      if (right == std::string::npos) continue;
      text += (text.empty() ? "" : " ") + Trim(row.substr(left + 1, right - left - 1));
    }
    return text;
  }
};

const char* const Saved = "Waarden zijn aangepast. Druk op een toets.";

// Each case compares the file with its own earlier state. Typing 200000 gives 200000 / 16 + 5451 =
// 17951 for maxalloc. Where Esc is pressed the screen still shows 200000 while the file keeps
// 11701, so the screen alone says nothing about saving. A heap below the program shows as 0; F7
// then writes 5451 to both words, but F1 leaves 6000 and 5000.
TEST_F(MemsetScreenTest, EditsChangeTheThreeWordsOnlyAndOnlyAfterF7) {
  struct Case {
    const char* what;
    uint16_t minAlloc, maxAlloc, sp;
    const char* keys;
    const char* heapShown;  // row 14 at the end
    uint16_t wantMin, wantMax, wantSp;
    bool saved;
  } cases[] = {
      {"largest heap kept", 0x0400, 0xFFFF, 0x4000, "{Enter}{F7}", " 961344", 0x0400, 0xFFFF, 0x4000, true},
      {"below the program", 6000, 5000, 0x4000, "{Enter}{F7}", "      0", 5451, 5451, 0x4000, true},
      {"heap typed", 0x0400, 0xFFFF, 0x4000, "{Enter}100000{F7}", " 100000", 0x0400, 11701, 0x4000, true},
      {"beyond maxalloc", 0x0400, 11701, 0x4000, "{Enter}961360{F7}", " 961344", 0x0400, 0xFFFF, 0x4000, true},
      // 16777215 does not fit the 7 positions: its last digit is refused.
      {"widest typed", 0x0400, 11701, 0x4000, "{Enter}16777215{F7}", " 961344", 0x0400, 0xFFFF, 0x4000,
       true},
      {"stack typed", 0x0400, 11701, 0x4000, "65535{F7}", " 100000", 0x0400, 11701, 0xFFFF, true},
      // Enter goes round both fields; F7 on the stack field saves the heap too.
      {"round the fields", 0x0400, 11701, 0x4000, "{Enter}200000{Enter}8192{F7}", " 200000", 0x0400, 17951,
       8192, true},
      {"Esc forgets", 0x0400, 11701, 0x4000, "{Enter}200000{Enter}8192{Esc}", " 200000", 0x0400, 11701,
       0x4000, false},
      {"F1 forgets", 0x0400, 11701, 0x4000, "12345{F1}", " 100000", 0x0400, 11701, 0x4000, false},
      {"F1 on the heap", 6000, 5000, 0x4000, "{Enter}{F1}", "      0", 6000, 5000, 0x4000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = root.File("PROG.EXE");
    WriteMz(path, Program(c.minAlloc, c.maxAlloc, c.sp), 3000);
    MzRead before = ReadMz(path);
    ASSERT_TRUE(before.ok);
    std::vector<std::string> shown = Edit("PROG.EXE", c.keys);
    EXPECT_EQ(shown, c.saved ? std::vector<std::string>{Saved} : std::vector<std::string>{});
    EXPECT_EQ(VideoRowText(5).substr(4, 25), "Wijzigen : D:\\PROG.EXE.  ");
    EXPECT_EQ(VideoRowText(14).substr(4, 23), std::string("Grootte heap  = ") + c.heapShown);
    MzRead after = ReadMz(path);
    ASSERT_TRUE(after.ok);
    std::vector<uint16_t> want = before.words;
    // Starts from the words read before the edit, so the other seven, the checksum among them, are
    // required to be unchanged.
    want[5] = c.wantMin, want[6] = c.wantMax, want[8] = c.wantSp;
    EXPECT_EQ(after.words, want);
    EXPECT_EQ(after.sizeAndRest, before.sizeAndRest);
  }
}

// 0xFFFF shows as 961344 and is turned back into 0xFFFF, so a save without typing must give the
// same file byte for byte.
TEST_F(MemsetScreenTest, SavingTheLargestHeapUnchangedLeavesTheFileAsItWas) {
  std::string path = root.File("FCDESIGN.EXE");
  WriteMz(path, Program(0x0400, 0xFFFF, 0x4000), 5000);
  std::string before = Bytes(path);
  EXPECT_EQ(Edit("FCDESIGN.EXE", "{Enter}{F7}"), std::vector<std::string>{Saved});
  EXPECT_EQ(Bytes(path), before);
}

TEST_F(MemsetScreenTest, AWriteThatFailsIsNotConfirmed) {
  std::string path = root.File("PROG.EXE");
  WriteMz(path, Program(0x0400, 11701, 0x4000), 100);
  MzRead before = ReadMz(path);
  ResetFileFaults();
  // Only pwrite calls are counted and the first one fails as on a full disk; opening and reading
  // go through as usual.
  FileFaults.counted = HostCallBit(HostCall::pwrite);
  FileFaults.failAt = 1;
  FileFaults.error = ENOSPC;
  UseHostFileCalls(FaultFileCalls);
  std::vector<std::string> shown = Edit("PROG.EXE", "{Enter}200000{F7}");
  // The real calls must be back before the test ends, or later tests would run on the faulty ones.
  // Edit uses no fatal assertions, so this line is reached even when its key check fails.
  UseHostFileCalls(RealFileCalls);
  EXPECT_EQ(FileFaults.failed, 1);
  EXPECT_EQ(shown, std::vector<std::string>{"Schrijven naar D:\\PROG.EXE: Fout bij schrijven naar schijf. "
                                            "Druk op een toets."});
  MzRead after = ReadMz(path);
  EXPECT_EQ(after.words, before.words);
  EXPECT_EQ(after.sizeAndRest, before.sizeAndRest);
}

TEST_F(MemsetScreenTest, FilesThatAreNoDosProgramAreLeftAlone) {
  std::string elf = "\x7f" "ELF\x02\x01\x01";
  // The zeros make the file longer than a header, so it is refused for its signature and not for
  // its length.
  elf += std::string(64, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> shown;
  } cases[] = {
      {"README.EXE", "Dit is een tekst van meer dan twintig tekens.\r\n",
       {"Bestand D:\\README.EXE is geen DOS-programma (geen MZ-kop); er is niets gewijzigd."}},
      {"LINUX.EXE", elf, {"Bestand D:\\LINUX.EXE is geen DOS-programma (geen MZ-kop); er is niets gewijzigd."}},
      // Too short for a header: nothing is edited, so nothing to say.
      {"SHORT.EXE", std::string("MZ\x01\x02\x03\x04\x05\x06\x07\x08", 10), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = root.File(c.name);
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the editor opens the file. Binary mode keeps them exactly as given.
    std::ofstream(path, std::ios::binary) << c.bytes;
    std::vector<std::string> shown = Edit(c.name, "");
    // Fatal, because the loop below indexes both lists by the same position.
    ASSERT_EQ(shown.size(), c.shown.size());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], c.shown[i] + " Druk op een toets.");
    EXPECT_EQ(Bytes(path), c.bytes);
    EXPECT_FALSE(test::OnScreen("Grootte stack"));
  }
}

// Two messages follow each other, first the cause and then the editor's own. The attempt must not
// create the file either.
TEST_F(MemsetScreenTest, AFileThatDoesNotOpenIsSaidSo) {
  std::vector<std::string> shown = Edit("NOPE.EXE", "");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "D:\\NOPE.EXE: Bestand niet gevonden. Druk op een toets.");
  EXPECT_EQ(shown[1], "Kan bestand D:\\NOPE.EXE niet openen. Druk op een toets.");
  EXPECT_FALSE(fs::exists(root.File("NOPE.EXE")));
}

TEST_F(MemsetScreenTest, TitleAndSwitches) {
  EXPECT_EQ(VideoRowText(1).substr(0, 52), "Wijzigen grootte Stack en Heap Fichora programmatuur");
  EXPECT_EQ(VideoRowText(2), std::string(80, '\xC4'));
  EXPECT_TRUE(LookupListExistingOnly && LookupListOpenAtOnce);
  EXPECT_FALSE(DirListInMemory);
  EXPECT_TRUE(ExitScans[0x41]);  // F7
  EXPECT_TRUE(AbortScans[0x3B]);  // F1
  EXPECT_EQ(MessageX, 3);
  EXPECT_EQ(MessageY, 3);
  // Clears from row 3 down to row 25; the title in row 1 must survive, as SetUp shows it only
  // once.
  MemsetClearWorkArea();
  EXPECT_EQ(VideoRowText(1).substr(0, 8), "Wijzigen");
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(VideoRowText(row), std::string(80, ' ')) << row;
}

// ---- choosing the program ----

class MemsetPickTest : public MemsetScreenTest {
 protected:
  void SetUp() override {
    MemsetScreenTest::SetUp();
    for (const char* name : {"FCDESIGN.EXE", "FCLOADER.EXE", "KEYDUMP.EXE"})
      WriteMz(root.File(name), Program(0x0400, 0xFFFF, 0x4000), 100);
    // Does not match *.EXE, so it must not turn up in the list nor count as a find once the
    // programs are gone.
    std::ofstream(root.File("LEESMIJ.TXT")) << "tekst\r\n";
  }
  // The result tells whether there was a list to choose from, not whether a choice was made: after
  // Esc it is still true. Callers tell the two apart with IsExitKey.
  bool Pick(std::string& name, const std::string& keys) {
    // Typed while the list waits: the polls of the reading do not see them.
    for (const Key& k : test::KeysOfText(keys)) AddKeyAfterPolls(k, INT_MAX);
    GotoXY(35, 22);
    bool found = PickFileByMask(name, "D:\\*.EXE");
    EXPECT_EQ(KeysLeft(), 0) << keys;
    return found;
  }
  // Looks in the directory for temporary files; anything still there after a pick was left behind
  // by it.
  bool TempFilesLeft() { return !fs::is_empty(tmp.path); }
};

TEST_F(MemsetPickTest, AProgramIsChosenByTyping) {
  struct Case {
    const char* keys;
    const char* name;
    bool exited;
  } cases[] = {
      {"{Enter}", "FCDESIGN.EXE", true},     // "FC" completes to the first program
      {"FCL{Enter}", "FCLOADER.EXE", true},
      {"K{Enter}", "KEYDUMP.EXE", true},
      {"FCX{Enter}", "FCDESIGN.EXE", true},  // no name goes on with X: refused
      {"L{Enter}", "FCDESIGN.EXE", true},    // the text file is not listed
      {"FCL{Esc}", "FC", false},
  };
  // Set to true beforehand so that each pass can check that the picker hands the flag back as it
  // found it.
  IdxShared = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The name is both the starting text and the result, so it is set anew for each case. Typed
    // letters start a new search instead of adding to "FC": K alone finds KEYDUMP.EXE. After Esc
    // the name is still "FC", though FCL had already matched FCLOADER.EXE.
    std::string name = "FC";
    EXPECT_TRUE(Pick(name, c.keys));
    EXPECT_TRUE(IdxShared);
    EXPECT_EQ(Trim(name), c.name);
    EXPECT_EQ(IsExitKey(), c.exited);
    EXPECT_FALSE(TempFilesLeft());
  }
}

TEST_F(MemsetPickTest, NoProgramInTheDirectory) {
  for (const char* name : {"FCDESIGN.EXE", "FCLOADER.EXE", "KEYDUMP.EXE"}) fs::remove(root.File(name));
  std::string name = "FC";
  test::SnapshotAtKeyRead();
  EXPECT_FALSE(PickFileByMask(name, "D:\\*.EXE"));
  // Fatal, since the next line reads the first snapshot and there would be none if no message had
  // appeared.
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_EQ(MessageIn(Snapshots[0]), "D:\\*.EXE: Geen bestand gevonden. Druk op een toets.");
  EXPECT_EQ(name, "FC");
  EXPECT_FALSE(TempFilesLeft());
}

}  // namespace
}  // namespace fc

// The memo editor and DOS text files: F10 writes the text or its block
// (read back by an independent reader), Shift-F10 reads one in through the
// file picker, and a title that names a file is read at the start and
// replaced on accept.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/faultfiles.h"
#include "platform/hostfiles.h"
#include "storage/index.h"
#include "storage/lookup.h"
#include "storage/picker.h"
#include "support/listinput.h"
#include "tests/common/fault_loop.h"
#include "tests/common/tempdir.h"
#include "tests/editor/memoedit_fixture.h"

namespace fc::test {
namespace {

namespace fs = std::filesystem;

void WriteHost(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The file's lines as the independent reader finds them ("=" a line with
// CR LF, "+" a last one without; UTF-8), or its complaint.
std::string DosLines(const std::string& hostPath) {
  const char* src = std::getenv("FC_TEST_SOURCE_DIR");
  std::string cmd = "/usr/bin/python3 '" + std::string(src ? src : ".") +
                    "/tests/tools/doslines.py' '" + hostPath + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "cannot run the reader";
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  return pclose(p) == 0 ? out : "reader failed: " + out;
}

std::string X(int n, char c = 'x') { return std::string(size_t(n), c); }

// TMP names a fresh directory (drive T:) for the picker's lists while it
// lives, and is put back after.
struct ListDir {
  TempDir dir;
  bool had = std::getenv("TMP") != nullptr;
  std::string old = had ? std::getenv("TMP") : "";
  ListDir() { setenv("TMP", dir.path.c_str(), 1); }
  ~ListDir() { had ? setenv("TMP", old.c_str(), 1) : unsetenv("TMP"); }
};

class MemoFilesTest : public MemoTest {
 protected:
  TempDir root;  // drive D:, the current directory
  ListDir lists;
  void SetUp() override {
    MemoTest::SetUp();
    InitDrives("D=" + root.path + ",private;T=" + lists.dir.path + ",private", root.path);
    IdxUnitInit();
    LookupListUnitInit();
    ListUnitInit();
    PickerUnitInit();
  }
  void TearDown() override { FreeDirList(); }
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(root.path)) out.push_back(e.path().filename());
    return out;
  }
};

TEST_F(MemoFilesTest, F10WritesHardReturnsAsCRLFAndSoftBlanksAsBlanks) {
  // A line wrapped at a blank, accents, a word broken by the wrap.
  std::string text = X(52, 'a') + " Den Haag\r\x82 \x89\r" + X(70);
  MemoOutcome out = EditWith(text, "{F10}D:\\OUT.TXT{Enter}{F7}");
  EXPECT_EQ(out.text, text);
  EXPECT_EQ(DosLines(root.File("OUT.TXT")),
            "=" + X(52, 'a') + " Den Haag\n=é ë\n+" + X(70) + "\n");
}

TEST_F(MemoFilesTest, F10WithABlockWritesTheBlockAlone) {
  SnapshotAtKeyRead(KeysOfText("{F7}"));  // Esc leaves the name empty
  EditWith("ab\rcd", "{Right}{AF4}{Down}{F10}");
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_EQ(SnapRow(Snapshots[0], 1), "Geef naam bestand voor blok:");
  EXPECT_TRUE(Files().empty());

  EditWith("ab\rcd", "{Right}{AF4}{Down}{F10}D:\\BLOK.TXT{Enter}{Del}{F7}");
  EXPECT_EQ(DosLines(root.File("BLOK.TXT")), "=b\n+c\n");
}

TEST_F(MemoFilesTest, F10AsksBeforeReplacingAFile) {
  WriteHost(root.File("OUT.TXT"), "oud");
  EditWith("nieuw", "{F10}D:\\OUT.TXT{Enter}N{F7}");
  EXPECT_EQ(ReadHost(root.File("OUT.TXT")), "oud");
  EditWith("nieuw", "{F10}D:\\OUT.TXT{Enter}J{F7}");
  EXPECT_EQ(ReadHost(root.File("OUT.TXT")), "nieuw");
}

struct ImportCase {
  const char* what;
  std::string file, text, keys, stored;
};

TEST_F(MemoFilesTest, ShiftF10ReadsADosTextFileInAtTheCursor) {
  const ImportCase cases[] = {
      {"CR LF and accents", "Eerste r\x82gel\r\nTweede\r\n", "", "", "Eerste r\x82gel\rTweede\r"},
      {"a file made on Linux", "a\nb\n", "", "", "a\rb\r"},
      {"a lone CR", "a\rb", "", "", "a\rb"},
      {"ended by 1Ah", "abc\r\n\x1A", "", "", "abc\r"},
      {"tabs, hyphens and dropped codes", "x\t\xA9\xAD\x9C\x9D\xAC\xFF\x01y", "", "", "x --y"},
      {"at the cursor, which stays", "in", "ab", "{Right}", "ainb"},
      {"a \x9C typed before stays, one read in goes", "a\x9C" "b", "", "\x9C{Left}", "ab\x9C"},
  };
  for (const ImportCase& c : cases) {
    WriteHost(root.File("IN.TXT"), c.file);
    MemoOutcome out = EditWith(c.text, c.keys + "{SF10}D:\\IN.TXT{Enter}{F7}");
    EXPECT_EQ(out.text, c.stored) << c.what;
  }
}

TEST_F(MemoFilesTest, ShiftF10RefusesAWordPerfectDocument) {
  WriteHost(root.File("BRIEF.WP"), std::string("\xFFWPC\x10\0\0\0\x01\x0A", 10) + "tekst");
  SnapshotAtKeyRead(KeysOfText("{F7}"));
  MemoOutcome out = EditWith("ab", "{SF10}D:\\BRIEF.WP{Enter}");
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_TRUE(SnapshotHas(Snapshots[0], "Geen DOS tekst bestand."));
  EXPECT_EQ(out.text, "ab");
}

TEST_F(MemoFilesTest, AFileTooLongIsCutOrLeftOnTheUsersWord) {
  MemoBox twenty;
  twenty.maxLength = 20;
  WriteHost(root.File("LANG.TXT"), X(30, 'L'));
  SnapshotAtKeyRead(KeysOfText("{F7}"));  // Esc answers Nee
  MemoOutcome no = EditWith("ab", "{SF10}D:\\LANG.TXT{Enter}", 0, twenty);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_TRUE(SnapshotHas(Snapshots[0], "Bestand te groot, inkorten ? (J/N)"));
  EXPECT_EQ(no.text, "ab");
  MemoOutcome yes = EditWith("ab", "{SF10}D:\\LANG.TXT{Enter}J{F7}", 0, twenty);
  EXPECT_EQ(yes.text, X(18, 'L') + "ab");
  // What counts is the text as it goes in: CR LF is one character.
  WriteHost(root.File("PAST.TXT"), "12345678\r\n123456789\r\n");
  EXPECT_EQ(EditWith("", "{SF10}D:\\PAST.TXT{Enter}{F7}", 0, twenty).text,
            "12345678\r123456789\r");
}

TEST_F(MemoFilesTest, ShiftF10IsRefusedWithABlockOrReadOnly) {
  WriteHost(root.File("IN.TXT"), "in");
  EXPECT_EQ(EditWith("ab", "{AF4}{SF10}{AF4}{F7}").text, "ab");
  EXPECT_EQ(EditWith("ab", "{SF10}{F7}", 0x01).text, "ab");
  EXPECT_EQ(Tones(100, 100), 2);
  // Chosen in the picker's list.
  EXPECT_EQ(EditWith("ab", "{SF10}{Tab}IN{Enter}{F7}").text, "inab");
  // Leaving the picker reads nothing.
  EXPECT_EQ(EditWith("ab", "{SF10}{Esc}{F7}").text, "ab");
}

TEST_F(MemoFilesTest, ATitleThatNamesAFileIsReadAndReplaced) {
  WriteHost(root.File("MEMO.TXT"), "oud\n");
  // Read at the start, so not changed: Esc asks nothing.
  EXPECT_FALSE(EditWith("", "{Esc}", 0x40, {1, 20, 61, 25, false, "D:\\MEMO.TXT", 254}).accepted);
  MemoOutcome out = EditWith("nee", "X{F7}", 0x44, {1, 20, 61, 25, false, "D:\\MEMO.TXT", 254});
  EXPECT_EQ(out.text, "nee");  // the caller's string stays; the file takes the text
  EXPECT_EQ(ReadHost(root.File("MEMO.TXT")), "neeoud\r\nX");
  EXPECT_EQ(Files(), std::vector<std::string>{"MEMO.TXT"});
  // A file that does not exist yet is made.
  EditWith("nieuw", "{F7}", 0x40, {1, 20, 61, 25, false, "D:\\NIEUW.TXT", 254});
  EXPECT_EQ(ReadHost(root.File("NIEUW.TXT")), "nieuw");
}

TEST_F(MemoFilesTest, TheOldFileStaysWholeUntilTheNewTextIsWritten) {
  const std::string old = "oud\n", written = "oud\r\n";
  FaultPlan plan;
  plan.calls = changingHostCalls;
  plan.error = ENOSPC;  // reported, not asked
  long tried = ForEachFailedCall(
      plan,
      [&] {
        for (const std::string& f : Files()) fs::remove(root.File(f));
        WriteHost(root.File("MEMO.TXT"), old);
        KeyScriptEndedProc = [] {};  // a message's key: Esc
      },
      [&] {
        // A message about a failed read at the start takes the F7, and the
        // unchanged text is left; one about the writing takes an Esc.
        AddMemoKeys("{F7}");
        std::string text;
        EditText(1, 20, 61, 25, text, false, 0x40, "D:\\MEMO.TXT", 254);
      },
      [&](long k, HostCall call) {
        std::string now = ReadHost(root.File("MEMO.TXT"));
        EXPECT_TRUE(now == old || now == written) << "call " << k << " (" << HostCallName(call)
                                                  << "): " << now;
        EXPECT_EQ(Files(), std::vector<std::string>{"MEMO.TXT"}) << "call " << k;
      });
  EXPECT_GE(tried, 4);
  EXPECT_EQ(ReadHost(root.File("MEMO.TXT")), written);
}

}  // namespace
}  // namespace fc::test

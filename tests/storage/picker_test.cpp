#include "storage/picker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/process.h"
#include "storage/index.h"
#include "storage/lookup.h"
#include "support/lineedit.h"
#include "support/listinput.h"
#include "support/strings.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"
#include "tests/common/picker_fixture.h"
#include "tests/common/tempdir.h"

namespace fc {
namespace {

using test::AddKeysOf;
using test::KeysOfText;
using test::Snapshots;
namespace fs = std::filesystem;

// 15 March 2024, 14:37 local time.
time_t FixedTime() {
  std::tm t{};
  t.tm_year = 124, t.tm_mon = 2, t.tm_mday = 15, t.tm_hour = 14, t.tm_min = 37, t.tm_isdst = -1;
  return std::mktime(&t);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  utimbuf times{FixedTime(), FixedTime()};
  utime(path.c_str(), &times);
}

class PickerTest : public test::PickerFixture {
 protected:
  void SetUp() override {
    PickerFixture::SetUp();
    for (const char* name : {"KLANT.DEF", "KLANT.DBF", "NOTES.TXT", "README.TXT", "lower.def"})
      WriteFile(root.File(name), "tekst\r\n");
    // Host names that are no 8.3 name, that pose as a directory entry, and
    // two that differ in case only.
    for (const char* name : {"longfilename.txt", "[x].txt", "Twin.txt", "TWIN.TXT"}) WriteFile(root.File(name), "x");
    fs::create_directory(root.File("DATA"));
    WriteFile(root.File("DATA/A.TXT"), "0123456789");
  }
  // The files in the temporary directory.
  std::vector<std::string> TempFiles() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(tmp.path)) out.push_back(e.path().filename().string());
    return out;
  }
};

std::vector<std::string> Entries() {
  std::vector<std::string> out;
  if (DirList.inMemory) {
    for (DirList.memory.Current = 1; DirList.memory.Current <= DirList.memory.Count; ++DirList.memory.Current)
      out.push_back(ListCurrentText(DirList.memory));
    return out;
  }
  IdxClearKey(DirList.index);
  for (IdxNextKey(DirList.index); IdxOk; IdxNextKey(DirList.index)) out.push_back(IdxKey);
  return out;
}

using Names = std::vector<std::string>;

// Keys typed while the program waits for them: a poll during a reading does
// not see them (it would take them as a break).
void TypeKeys(const std::string& text) {
  for (const Key& k : KeysOfText(text)) AddKeyAfterPolls(k, INT_MAX);
}

TEST_F(PickerTest, ReadingMasksSubdirectoriesAndTheParent) {
  ASSERT_TRUE(ReadDirectoryMasks("D:\\", "*.TXT"));
  // Valid 8.3 names only, upper case, the twins once; the root has no ".."
  // of its own, so "[..]" is added.
  EXPECT_EQ(Entries(), (Names{"NOTES.TXT", "README.TXT", "TWIN.TXT", "[..]", "[DATA]"}));
  EXPECT_TRUE(DirListFilled);
  // The list is a temporary index in TMP, for the owner only.
  ASSERT_EQ(TempFiles().size(), 1u);
  struct stat st;
  ASSERT_EQ(stat((tmp.path + "/" + TempFiles()[0]).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  FreeDirList();
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_FALSE(DirListFilled || DirListAppend || DirsOnlyPass);

  ASSERT_TRUE(ReadDirectoryMasks("D:\\", "*.DEF;K*.*"));
  EXPECT_EQ(Entries(), (Names{"KLANT.DBF", "KLANT.DEF", "KLANT.DEF", "LOWER.DEF", "[..]", "[DATA]"}));
  // No file matches: the subdirectory entries are still there.
  ASSERT_TRUE(ReadDirectoryMasks("D:\\DATA", "*.XYZ"));
  EXPECT_EQ(Entries(), (Names{"[..]", "[.]"}));
  // A directory choice has no mask at all.
  ASSERT_TRUE(ReadDirectoryMasks("D:\\", ""));
  EXPECT_EQ(Entries(), (Names{"[..]", "[DATA]"}));
  FreeDirList();
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(PickerTest, ReadDirectoryAloneAndTheDriveList) {
  ShowErrors = false;
  EXPECT_FALSE(ReadDirectory("D:\\*.XYZ"));  // nothing found: an empty reading
  EXPECT_FALSE(DirListFilled);
  EXPECT_TRUE(TempFiles().empty());
  ShowErrors = true;
  EXPECT_TRUE(ReadDirectory("D:\\*.DEF"));
  EXPECT_EQ(Entries(), (Names{"KLANT.DEF", "LOWER.DEF"}));
  // A second reading replaces the first.
  EXPECT_TRUE(ReadDirectory("D:\\*.TXT"));
  EXPECT_EQ(Entries(), (Names{"NOTES.TXT", "README.TXT", "TWIN.TXT"}));
  EXPECT_EQ(TempFiles().size(), 1u);
  ASSERT_TRUE(ReadDriveList());
  EXPECT_EQ(Entries(), (Names{"[C:]", "[D:]", "[T:]"}));
  EXPECT_EQ(TempFiles().size(), 1u);
}

TEST_F(PickerTest, TheInMemoryListStopsAtItsCapacity) {
  fs::create_directory(root.File("MANY"));
  for (int i = 0; i < 501; ++i) WriteFile(root.File("MANY/F" + std::to_string(i) + ".TXT"), "");
  DirListInMemory = true;
  test::SnapshotAtKeyRead();
  ASSERT_TRUE(ReadDirectory("D:\\MANY\\*.TXT"));
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_TRUE(test::SnapshotHas(Snapshots[0], "Te veel bestanden in directory (max=500)."));
  EXPECT_EQ(Entries().size(), 500u);
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(PickerTest, AKeyAsksWhetherToStopReading) {
  AddKeysOf("{Esc}J");
  ASSERT_TRUE(ReadDirectory("D:\\*.*"));
  EXPECT_EQ(Entries(), (Names{"KLANT.DBF"}));
  EXPECT_EQ(KeysLeft(), 0);
  AddKeysOf("{Esc}N");
  ASSERT_TRUE(ReadDirectory("D:\\*.*"));
  EXPECT_EQ(Entries().size(), 6u);
  EXPECT_EQ(KeysLeft(), 0);
}

TEST_F(PickerTest, ExistingDirOfStopsAtTheRoot) {
  const struct {
    const char* path;
    const char* dir;
  } cases[] = {
      {"D:\\DATA\\NOPE\\DEEPER\\", "D:\\DATA\\"},
      {"D:\\DATA\\NOPE\\*.TXT", "D:\\DATA\\"},
      {"D:\\DATA", "D:\\DATA\\"},
      {"D:\\", "D:\\"},
      {"Q:\\X\\Y\\", "Q:\\"},  // an unmapped drive: no directory exists, and it ends
      {"", ""},
  };
  ShowErrors = false;
  for (const auto& c : cases) EXPECT_EQ(ExistingDirOf(c.path), c.dir) << c.path;
}

TEST_F(PickerTest, WordPerfectDocumentsByTheirHeader) {
  std::string head = std::string("\xFFWPC\x10\0\0\0\x01\x0A\x00\x01", 12) + std::string(20, '\0');
  WriteFile(root.File("WP51.DOC"), head);
  std::string other = head;
  other[8] = 2;
  WriteFile(root.File("WPOTHER.DOC"), other);
  WriteFile(root.File("SHORT.DOC"), "\xFFWPC");
  WriteFile(root.File("EMPTY.DOC"), "");
  EXPECT_TRUE(IsWpFile("D:\\WP51.DOC"));
  EXPECT_FALSE(IsWpFile("D:\\WPOTHER.DOC"));
  EXPECT_FALSE(IsWpFile("D:\\SHORT.DOC"));
  EXPECT_FALSE(IsWpFile("D:\\EMPTY.DOC"));
  EXPECT_FALSE(IsWpFile("D:\\NOTES.TXT"));
  EXPECT_FALSE(IsWpFile("D:\\MISSING.DOC"));  // reported, it would wait for a key the script has not
}

// ---- the dialog ----

// A snapshot whenever a key read finds the script empty (that read gives
// Esc); then the next keys are typed.
std::vector<std::string> typedAfterSnapshot;
void SnapshotThenType() {
  test::TakeSnapshot();
  if (typedAfterSnapshot.empty()) return;
  TypeKeys(typedAfterSnapshot.front());
  typedAfterSnapshot.erase(typedAfterSnapshot.begin());
}
void SnapshotsThenType(std::vector<std::string> keys) {
  test::SnapshotAtKeyRead();
  typedAfterSnapshot = std::move(keys);
  KeyScriptEndedProc = SnapshotThenType;
}

struct PickCase {
  const char* name;
  std::string dir, mask;
  uint16_t flags;
  std::string keys;
  std::string result;
};

TEST_F(PickerTest, PickFileChoosesWalksAndTypes) {
  const PickCase cases[] = {
      {"a letter in the list", "D:\\", "*.TXT", 0, "{Enter}r{Enter}", "D:\\README.TXT"},
      {"Tab to the list and back", "D:\\", "*.TXT", 0, "{Tab}{Tab}D:\\KLANT.DEF{Enter}", "D:\\KLANT.DEF"},
      {"a typed name that exists", "D:\\", "*.TXT", pfMustExist, "D:\\KLANT.DEF{Enter}", "D:\\KLANT.DEF"},
      {"a new name without flag 1", "D:\\", "*.TXT", 0, "D:\\NIEUW.TXT{Enter}", "D:\\NIEUW.TXT"},
      {"flag 1: a missing name goes to the list", "D:\\", "*.TXT", pfMustExist, "D:\\NIEUW.TXT{Enter}{Enter}", "D:\\NOTES.TXT"},
      {"a typed mask", "D:\\", "*.TXT", 0, "*.DEF{Enter}{Enter}", "D:\\KLANT.DEF"},
      {"flag 2 keeps the mask", "D:\\", "*.TXT", pfKeepMask, "*.DEF{Enter}{Enter}", "D:\\NOTES.TXT"},
      {"a typed directory", "D:\\", "*.TXT", 0, "D:\\DATA{Enter}{Enter}", "D:\\DATA\\A.TXT"},
      {"into a directory in the list", "D:\\", "*.TXT", 0, "{Enter}[d{Enter}{Enter}", "D:\\DATA\\A.TXT"},
      {"up again with [..]", "D:\\DATA\\", "*.TXT", 0, "{Enter}[.{Enter}n{Enter}", "D:\\NOTES.TXT"},
      {"[..] at the root shows the drives", "D:\\", "*.TXT", 0, "{Enter}[.{Enter}[d{Enter}t{Enter}", "D:\\TWIN.TXT"},
      {"the start name from the directory", "D:\\README.TXT", "*.TXT", 0, "{Enter}{Enter}", "D:\\README.TXT"},
      {"a start directory that does not exist", "D:\\DATA\\NOPE\\", "*.TXT", 0, "{Enter}{Enter}", "D:\\DATA\\A.TXT"},
      {"flag 1: only listed names", "D:\\", "*.TXT", pfMustExist, "{Enter}x{Enter}", "D:\\NOTES.TXT"},
      {"without flag 1 a free name", "D:\\", "*.TXT", 0, "{Enter}x{Enter}", "D:\\X"},
      {"Esc in the list", "D:\\", "*.TXT", 0, "{Enter}{Esc}", ""},
      {"Esc in the name field", "D:\\", "*.TXT", 0, "{Esc}", ""},
      {"a directory choice keeps the text", "D:\\", "*.TXT", pfDirectory, "NIEUW{Enter}", "D:\\NIEUW"},
      {"a directory choice: a new name in the list", "D:\\", "", pfDirectory, "{Enter}[d{Enter}x{Enter}", "D:\\DATA\\X"},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::StartKeyScript();
    TypeKeys(c.keys);
    IdxKey = "SAVED";
    IdxDataRef = 42;
    IdxShared = true;
    std::string result = "unset";
    PickFile(result, c.dir, c.mask, "Kies een bestand", c.flags);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_EQ(IdxKey, "SAVED");
    EXPECT_EQ(IdxDataRef, 42);
    EXPECT_TRUE(IdxShared);
    IdxShared = false;
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_FALSE(ExitChars[9]);
    EXPECT_FALSE(ExitScans[ScanShiftTab]);
    EXPECT_EQ(LookupListWindow.top, 5);
  }
}

std::string RowText(const test::Snapshot& s, int row, int col, int n) {
  return s.rows[size_t(row - 1)].substr(size_t(col - 1), size_t(n));
}

// The temporary directory as a snapshot found it: name and rights of each file.
std::string tempDirPath;
std::vector<std::string> tempSeen;
void SnapshotAndTempFiles() {
  test::TakeSnapshot();
  for (const auto& e : fs::directory_iterator(tempDirPath)) {
    struct stat st;
    stat(e.path().c_str(), &st);
    char mode[8];
    snprintf(mode, sizeof mode, "%o", unsigned(st.st_mode & 0777));
    tempSeen.push_back(e.path().filename().string() + " " + mode);
  }
}

TEST_F(PickerTest, TheDialogAndTheDetailsOfTheEntry) {
  tempDirPath = tmp.path;
  tempSeen.clear();
  TypeKeys("{Enter}r");
  test::SnapshotAtKeyRead();
  KeyScriptEndedProc = SnapshotAndTempFiles;
  std::string result = "unset";
  PickFile(result, "D:\\", "*.TXT", "Kies een bestand", pfDelete | pfView);
  EXPECT_EQ(result, "");  // the snapshot's read gives Esc
  ASSERT_EQ(Snapshots.size(), 1u);
  const test::Snapshot& s = Snapshots[0];
  EXPECT_EQ(RowText(s, 6, 8, 3), "\xC9\xCD\xCD");  // the double frame
  EXPECT_EQ(RowText(s, 7, 10, 61), Pad(std::string(22, ' ') + "Kies een bestand", 61));
  EXPECT_EQ(RowText(s, 8, 8, 3), "\xC7\xC4\xC4");  // the line joins the frame
  EXPECT_EQ(RowText(s, 8, 70, 3), "\xC4\xC4\xB6");
  EXPECT_EQ(RowText(s, 9, 11, 12), "Bestandsnaam");
  EXPECT_EQ(RowText(s, 10, 11, 10), "D:\\*.TXT  ");
  EXPECT_EQ(RowText(s, 16, 11, 28), "TAB=Wissel veld  RETURN=Kies");
  EXPECT_EQ(RowText(s, 17, 11, 27), "DEL=Verwijder    F10=Bekijk");
  EXPECT_EQ(RowText(s, 12, 11, 38), "Naam            Bytes   Datum     Tijd");
  EXPECT_EQ(RowText(s, 13, 11, 40), "README.TXT           7   15-03-24  14:37");
  EXPECT_EQ(RowText(s, 13, 57, 13), "README.TXT   ");
  // The list lives in TMP for the owner only while the dialog lists, and
  // is gone afterwards.
  ASSERT_EQ(tempSeen.size(), 1u);
  EXPECT_EQ(tempSeen[0].substr(8), ".TMP 600");
  EXPECT_TRUE(TempFiles().empty());

  // Without details only the name; a directory entry clears the row.
  test::StartKeyScript();
  TypeKeys("{Enter}r");
  test::SnapshotAtKeyRead();
  PickFile(result, "D:\\", "*.TXT", "Kies", pfNoDetails);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_EQ(RowText(Snapshots[0], 12, 11, 38), Pad("Naam", 38));
  EXPECT_EQ(RowText(Snapshots[0], 13, 11, 40), Pad("README.TXT", 40));
  EXPECT_EQ(RowText(Snapshots[0], 17, 11, 27), Pad("", 27));

  test::StartKeyScript();
  TypeKeys("{Enter}[");
  test::SnapshotAtKeyRead();
  PickFile(result, "D:\\", "*.TXT", "Kies", 0);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_EQ(RowText(Snapshots[0], 13, 57, 13), "[..]         ");
  EXPECT_EQ(RowText(Snapshots[0], 13, 11, 40), Pad("", 40));
}

TEST_F(PickerTest, DelErasesTheFileAndTheListIsReadAgain) {
  TypeKeys("{Enter}r{Del}");
  // Esc (Nee) first; the list starts again on its first entry, so README.TXT
  // is chosen once more, and Ja.
  SnapshotsThenType({"r{Del}J"});
  std::string result;
  PickFile(result, "D:\\", "*.TXT", "Kies", pfDelete);
  ASSERT_GE(Snapshots.size(), 1u);
  EXPECT_TRUE(test::SnapshotHas(Snapshots[0], "Verwijder D:\\README.TXT ? (J/N) Nee"));
  EXPECT_FALSE(fs::exists(root.File("README.TXT")));
  EXPECT_TRUE(fs::exists(root.File("NOTES.TXT")));
  // The list read again without it; Esc ends.
  ASSERT_EQ(Snapshots.size(), 2u);
  EXPECT_EQ(RowText(Snapshots[1], 13, 57, 13), "NOTES.TXT    ");
  EXPECT_EQ(RowText(Snapshots[1], 14, 57, 9), "TWIN.TXT ");
  EXPECT_EQ(result, "");
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(PickerTest, WithoutTheFlagDelOnlyEdits) {
  // "RADME.TXT": the "R" before the cursor completes to README.TXT again.
  TypeKeys("{Enter}r{Del}{Enter}");
  std::string result;
  PickFile(result, "D:\\", "*.TXT", "Kies", 0);
  EXPECT_EQ(result, "D:\\README.TXT");
  EXPECT_TRUE(fs::exists(root.File("README.TXT")));
}

TEST_F(PickerTest, F10ShowsTheFileAndTheListComesBackOnIt) {
  WriteFile(root.File("README.TXT"), "Eerste regel\r\nTweede regel\r\n");
  TypeKeys("{Enter}r{F10}");
  SnapshotsThenType({"{Enter}"});  // the viewer ends with Esc; Enter chooses the file
  std::string result;
  PickFile(result, "D:\\", "*.TXT", "Kies", pfView);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_EQ(Snapshots[0].rows[1].substr(0, 12), "Eerste regel");
  EXPECT_EQ(Snapshots[0].rows[2].substr(0, 12), "Tweede regel");
  EXPECT_FALSE(test::SnapshotHas(Snapshots[0], "Bestandsnaam"));  // over the whole screen
  EXPECT_EQ(result, "D:\\README.TXT");
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(PickerTest, F10AsksAboutAFileThatIsNoWordPerfectDocument) {
  TypeKeys("{Enter}r{F10}");
  SnapshotsThenType({"{Enter}"});  // Esc (Nee): back to the list on it
  std::string result;
  PickFile(result, "D:\\", "*.TXT", "Kies", pfView | pfAskView);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_TRUE(test::SnapshotHas(Snapshots[0], "D:\\README.TXT is geen WordPerfect bestand. Toch tonen ? (J/N) Nee"));
  EXPECT_EQ(result, "D:\\README.TXT");

  // A WordPerfect document is shown without the question.
  WriteFile(root.File("BRIEF.WP"), std::string("\xFFWPC\x10\0\0\0\x01\x0A\x00\x00", 12) + std::string(4, '\0') + "Brief");
  test::StartKeyScript();
  TypeKeys("{Enter}b{F10}");
  SnapshotsThenType({"{Esc}"});
  PickFile(result, "D:\\", "*.WP", "Kies", pfView | pfAskView);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_FALSE(test::SnapshotHas(Snapshots[0], "Toch tonen"));
  EXPECT_TRUE(test::SnapshotHas(Snapshots[0], "Brief"));
  EXPECT_EQ(result, "");
}

// A run-time error while the dialog lists: the exit chain erases the list.
void FailOnF5() {
  if (LastChar == 0 && LastScan == 0x3F) RunError(204);
}

TEST_F(PickerTest, ARunTimeErrorLeavesNoListFile) {
  AddHotkeyScans(KeysOf({0x3F}));
  SetHotkeyProc(FailOnF5);
  TypeKeys("{Enter}r{F5}{Enter}");  // Enter for the run-time error's message
  char arg0[] = "picker";
  char* argv[] = {arg0, nullptr};
  int code = RunProgram(1, argv, [] {
    std::string result;
    PickFile(result, "D:\\", "*.TXT", "Kies", 0);
  });
  KeyInputEndedProc = DefaultKeyInputEnded;
  EXPECT_EQ(code, 204);
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_FALSE(DirList.open);
}

}  // namespace
}  // namespace fc

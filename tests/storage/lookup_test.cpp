/*
 * Runs the lookup field on a small index file and compares what it returns, what it leaves in the
 * index globals and what it draws. The fixture builds the index in a temporary directory mapped as
 * drive D:; a test then sets the LookupList switches, queues a key script and runs the field to
 * its end. The outcome is read from IdxKey, IdxDataRef and IdxInclude, so checks on these must
 * come before AllKeys, which walks the index through the same globals. Screen tests collect their
 * pictures through the edit idle hook and compare them after the call.
 */
#include "storage/lookup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "storage/index.h"
#include "support/lineedit.h"
#include "support/strings.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"
#include "tests/common/tempdir.h"
#include "tests/common/tones.h"

namespace fc {
namespace {

using test::AddKeysOf;
using test::KeysOfText;
using test::Snapshots;
using test::ToneTexts;

constexpr int kCol = 20, kRow = 12;
// In index order, which goes by bytes: 82h sorts after the letters, so B\x82TA follows BRAVO. The
// position counted from 1 becomes the reference the tables below expect, so a key put in the
// middle shifts those after it.
const char* const kKeys[] = {"AAP", "ANNA", "BETA", "BRAVO", "B\x82TA", "CHARLIE", "DELTA", "ZULU"};

class LookupTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  IdxFile f;
  const std::string name = "D:\\LOOKUP.IDX";
  // The drive must be mapped before IdxCreate, since the file name starts with D:. An ASSERT that
  // fails here keeps the test body from running.
  void SetUp() override {
    test::StartMessageTest();
    InitDrives("D=" + dir.path, dir.path);
    IdxUnitInit();
    LookupListUnitInit();
    ASSERT_TRUE(IdxCreate(f, name, 10, false));
    int ref = 0;
    for (const char* k : kKeys) {
      IdxKey = k;
      IdxDataRef = ++ref;
      AddKey(f);
      ASSERT_TRUE(IdxOk);
    }
  }
  void TearDown() override {
    IdxClose(f);
    // A global that one test sets to true; left so, it would carry over to the next test in the
    // process.
    IdxShared = false;
  }
  std::string Choose(const std::string& start) {
    // A preset that no case expects, so a result left unwritten does not pass for an empty one.
    std::string result = "unset";
    LookupListChoose(result, f, start, kCol, kRow);
    return result;
  }
  std::vector<std::string> AllKeys() {
    std::vector<std::string> out;
    IdxClearKey(f);
    for (IdxNextKey(f); IdxOk; IdxNextKey(f)) out.push_back(IdxKey + "/" + std::to_string(IdxDataRef));
    return out;
  }
};

std::string FieldText() { return VideoRowText(kRow).substr(kCol - 1, 10); }

struct ChooseCase {
  const char* name;
  std::string start;
  bool existingOnly, reversed;
  std::string keys;
  std::string result;
  bool include;
  int32_t ref;
  std::vector<std::string> tones;
};

TEST_F(LookupTest, TypingCompletesAndTheKeysMove) {
  // BX is no key but has a place: X is 58h, above the R of BRAVO and below 82h, so Up gives BRAVO
  // and Down B\x82TA. PgUp goes to the first key of the current initial, or from there to the
  // first key of the nearest lower initial in use: BRAVO gives BETA, BETA gives AAP, ZULU gives
  // DELTA.
  const ChooseCase cases[] = {
      {"a letter completes to the first key", "", false, false, "a{Enter}", "AAP", true, 1, {}},
      {"the next letter goes on from there", "", false, false, "an{Enter}", "ANNA", true, 2, {}},
      {"existing only: a letter no key has is refused", "", true, false, "q{Enter}", "AAP", true, 1, {"85/123"}},
      {"existing only: refused after a completion", "", true, false, "bq{Enter}", "BETA", true, 3, {"85/123"}},
      {"free text is cut at the cursor", "", false, false, "bq{Enter}", "BQ", false, 0, {"115/15"}},
      {"Esc gives the start", "ANNA", false, false, "b{Down}{Esc}", "ANNA", true, 2, {}},
      {"an empty start is the first key", "", false, false, "{Enter}", "AAP", true, 1, {}},
      {"Down on the last key wraps", "ZULU", false, false, "{Down}{Enter}", "AAP", true, 1, {}},
      {"Up on the first key wraps", "AAP", false, false, "{Up}{Enter}", "ZULU", true, 8, {}},
      {"Up and Down", "BETA", false, false, "{Up}{Down}{Down}{Enter}", "BRAVO", true, 4, {}},
      {"Down from a text that is no key", "BX", false, false, "{Down}{Enter}", "B\x82TA", true, 5, {}},
      {"Up from a text that is no key", "BX", false, false, "{Up}{Enter}", "BRAVO", true, 4, {}},
      {"Up from past the last key", "ZZ", false, false, "{Up}{Enter}", "ZULU", true, 8, {}},
      {"Down from past the last key", "ZZ", false, false, "{Down}{Enter}", "AAP", true, 1, {}},
      {"PgDn to the next initial", "BRAVO", false, false, "{PgDn}{Enter}", "CHARLIE", true, 6, {}},
      {"PgDn from the last initial", "ZULU", false, false, "{PgDn}{Enter}", "ZULU", true, 8, {}},
      {"PgDn from an initial FFh", "\xFF", false, false, "{PgDn}{Enter}", "ZULU", true, 8, {}},
      {"PgUp to the first key of the initial", "BRAVO", false, false, "{PgUp}{Enter}", "BETA", true, 3, {}},
      {"PgUp from there to the initial before", "BETA", false, false, "{PgUp}{Enter}", "AAP", true, 1, {}},
      {"PgUp over initials no key has", "ZULU", false, false, "{PgUp}{Enter}", "DELTA", true, 7, {}},
      {"PgUp on the first key stays", "AAP", false, false, "{PgUp}{Enter}", "AAP", true, 1, {}},
      {"existing only: a start that is no key is the next key", "BX", true, false, "{Enter}", "B\x82TA", true, 5, {}},
      {"reversed: a letter completes to its last key", "", false, true, "b{Enter}", "B\x82TA", true, 5, {}},
      {"reversed: two letters", "", false, true, "br{Enter}", "BRAVO", true, 4, {}},
      {"reversed: Down goes to the key before", "BETA", false, true, "{Down}{Enter}", "ANNA", true, 2, {}},
      {"reversed: Up goes to the key after", "BETA", false, true, "{Up}{Enter}", "BRAVO", true, 4, {}},
      {"reversed: PgDn follows the PgUp rule", "BRAVO", false, true, "{PgDn}{Enter}", "BETA", true, 3, {}},
      {"reversed: PgUp follows the PgDn rule", "BRAVO", false, true, "{PgUp}{Enter}", "CHARLIE", true, 6, {}},
  };
  LookupListEditable = false;
  for (const ChooseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Script, tones and switches outlive a case, so they are set anew; the index is shared, as no
    // script here sends Del or answers J.
    test::StartKeyScript();
    ToneLog().clear();
    LookupListExistingOnly = c.existingOnly;
    LookupListReversed = c.reversed;
    AddKeysOf(c.keys);
    // Starts as the opposite of what is expected, so a call that leaves it alone fails.
    IdxInclude = !c.include;
    EXPECT_EQ(Choose(c.start), c.result);
    EXPECT_EQ(IdxKey, c.result);
    EXPECT_EQ(IdxInclude, c.include);
    if (c.include) {
      EXPECT_EQ(IdxDataRef, c.ref);
    }
    EXPECT_EQ(ToneTexts(), c.tones);
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_EQ(FieldText(), Pad(c.result, 10));
    // The shared set of exit scans must not keep the movement keys after the call.
    EXPECT_TRUE((ExitScans & KeysOf({ScanUp, ScanDown, ScanPgUp, ScanPgDn})).none());
  }
}

// Three rounds: the question refused, accepted, and accepted with a hook that supplies the
// reference. The J after Enter is read by the question, not by the field.
TEST_F(LookupTest, ANewTextIsOfferedAndAdded) {
  test::SnapshotAtKeyRead({KeyEsc});  // Esc answers Nee
  AddKeysOf("bq{Enter}");
  EXPECT_EQ(Choose(""), "BQ");
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_TRUE(test::SnapshotHas(Snapshots[0], "BQ toevoegen aan opzoekbestand"));
  EXPECT_FALSE(IdxInclude);
  EXPECT_FALSE(LookupKeyAdded);

  test::StartKeyScript();
  AddKeysOf("bq{Enter}J");
  EXPECT_EQ(Choose(""), "BQ");
  EXPECT_TRUE(IdxInclude);
  EXPECT_TRUE(LookupKeyAdded);
  // The add hook may give the key its reference; without it the key gets 0.
  LookupAddHook = [] { IdxDataRef = 77; };
  AddKeysOf("dq{Enter}J");
  EXPECT_EQ(Choose(""), "DQ");
  EXPECT_EQ(AllKeys(), (std::vector<std::string>{"AAP/1", "ANNA/2", "BETA/3", "BQ/0", "BRAVO/4", "B\x82TA/5",
                                                 "CHARLIE/6", "DELTA/7", "DQ/77", "ZULU/8"}));
}

int deletions = 0;

TEST_F(LookupTest, DelOffersToDeleteTheKey) {
  deletions = 0;
  LookupDeleteHook = [] { ++deletions; };
  // The first question is answered Esc (Nee), the second Ja.
  AddKeysOf("{Del}");
  test::SnapshotAtKeyRead(KeysOfText("{Del}J{Enter}"));
  EXPECT_EQ(Choose("BETA"), "BRAVO");  // the next key takes its place
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_TRUE(test::SnapshotHas(Snapshots[0], "Verwijder BETA uit opzoekbestand ? (J/N) Nee"));
  EXPECT_EQ(ToneTexts(), (std::vector<std::string>{"200/180", "200/180"}));
  // Set by a deletion as well as by an addition.
  EXPECT_TRUE(LookupKeyAdded);
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(IdxDataRef, 4);

  // The last key: the one before it follows.
  test::StartKeyScript();
  AddKeysOf("{Del}J{Enter}");
  EXPECT_EQ(Choose("ZULU"), "DELTA");
  EXPECT_EQ(AllKeys(), (std::vector<std::string>{"AAP/1", "ANNA/2", "BRAVO/4", "B\x82TA/5", "CHARLIE/6", "DELTA/7"}));

  // Nee keeps it; and with editing off Del only edits the text.
  AddKeysOf("{Del}N{Enter}");
  EXPECT_EQ(Choose("AAP"), "AAP");
  LookupListEditable = false;
  AddKeysOf("{Del}{Enter}");
  EXPECT_EQ(Choose("AAP"), "AAP");  // "AP" with the cursor on 1 completes to the first key
  // Eight keys less BETA and ZULU: neither the Nee nor the plain edit removed one.
  EXPECT_EQ(AllKeys().size(), 6u);
  EXPECT_EQ(deletions, 2);
}

// Pictures of the screen at the start of each pass of the field, after the
// list was drawn and before the field is.
struct Picture {
  std::vector<std::string> rows;
  std::vector<uint8_t> attrs;  // attribute of each row at pictureColumn
};
std::vector<Picture> pictures;
int pictureColumn = kCol;

void TakePicture() {
  Picture p;
  for (int r = 1; r <= 25; ++r) {
    p.rows.push_back(VideoRowText(r));
    p.attrs.push_back(VideoCellAttr(pictureColumn, r));
  }
  pictures.push_back(p);
}

// Column and firstRow count from 1 as on the screen: firstRow 7 reads p.rows[6]. The padding to
// ten makes leftovers behind a short key fail, and an empty attrs leaves the colours unchecked.
void ExpectRows(const Picture& p, int column, int firstRow, const std::vector<std::string>& rows,
                const std::vector<uint8_t>& attrs) {
  for (size_t i = 0; i < rows.size(); ++i) {
    int row = firstRow + int(i);
    EXPECT_EQ(p.rows[size_t(row - 1)].substr(size_t(column - 1), 10), Pad(rows[i], 10)) << "row " << row;
    if (!attrs.empty()) {
      EXPECT_EQ(int(p.attrs[size_t(row - 1)]), int(attrs[i])) << "row " << row;
    }
  }
}

TEST_F(LookupTest, TheListShowsTheKeysAroundTheText) {
  std::vector<std::string> before;
  for (int r = 1; r <= 25; ++r) before.push_back(VideoRowText(r));
  LookupListEditable = false;
  pictures.clear();
  pictureColumn = kCol;
  SetEditIdleHook(TakePicture);
  // Three keys give three passes: BETA at the start, BRAVO after Down, BETA again after the b.
  // Enter ends the third pass and adds no picture.
  AddKeysOf("{Down}b{Enter}");
  EXPECT_EQ(Choose("BETA"), "BETA");
  ClearEditIdleHook();
  ASSERT_EQ(pictures.size(), 3u);
  const uint8_t hi = ColorRoles[RoleHighlight], std = ColorRoles[RoleDefault];
  // No list before the first move. After it, five rows above and below the
  // field, every key lit while nothing is typed, blank rows past the ends.
  ExpectRows(pictures[0], kCol, kRow - 1, {"", ""}, {});
  // Rows 7 to 11; the field on row 12 holds BRAVO, which is why the list goes on with B\x82TA
  // below it.
  ExpectRows(pictures[1], kCol, kRow - 5, {"", "", "AAP", "ANNA", "BETA"}, {std, std, hi, hi, hi});
  ExpectRows(pictures[1], kCol, kRow + 1, {"B\x82TA", "CHARLIE", "DELTA", "ZULU", ""}, {hi, hi, hi, hi, std});
  // "b" completes to BETA; the keys that begin with B are lit.
  ExpectRows(pictures[2], kCol, kRow - 5, {"", "", "", "AAP", "ANNA"}, {std, std, std, std, std});
  ExpectRows(pictures[2], kCol, kRow + 1, {"BRAVO", "B\x82TA", "CHARLIE", "DELTA", "ZULU"}, {hi, hi, std, std, std});
  // Closed again: the screen as it was.
  for (int r = 1; r <= 25; ++r) {
    if (r != kRow) {
      EXPECT_EQ(VideoRowText(r), before[size_t(r - 1)]) << "row " << r;
    }
  }
}

TEST_F(LookupTest, AFixedWindowOpenedAtOnceAndReversed) {
  LookupListEditable = false;
  LookupListOpenAtOnce = true;
  LookupListReversed = true;
  LookupListSetWindow(60, 5, 75, 15);
  pictures.clear();
  pictureColumn = 60;
  SetEditIdleHook(TakePicture);
  AddKeysOf("{Enter}");
  EXPECT_EQ(Choose("BRAVO"), "BRAVO");
  ClearEditIdleHook();
  // A single pass, and the list is already in it: no move was needed to open it.
  ASSERT_EQ(pictures.size(), 1u);
  // Rows 5 to 15, the text on the middle one, descending from the top.
  ExpectRows(pictures[0], 60, 5,
             {"", "ZULU", "DELTA", "CHARLIE", "B\x82TA", "BRAVO", "BETA", "ANNA", "AAP", "", ""}, {});
}

TEST_F(LookupTest, AFileWithoutKeysLeavesTheTextFree) {
  IdxFile empty;
  ASSERT_TRUE(IdxCreate(empty, "D:\\EMPTY.IDX", 10, false));
  LookupListEditable = false;
  AddKeysOf("xy{Down}{PgUp}{Enter}");
  std::string result;
  LookupListChoose(result, empty, "", kCol, kRow);
  EXPECT_EQ(result, "XY");
  EXPECT_FALSE(IdxInclude);
  // Only existing texts: nothing can be typed.
  LookupListExistingOnly = true;
  AddKeysOf("xy{Enter}");
  LookupListChoose(result, empty, "", kCol, kRow);
  EXPECT_EQ(result, "");
  IdxClose(empty);
}

// The other station, a second process, adds ANT while the user stands on
// ANNA; the next Down refreshes and finds it.
int goFd = -1, doneFd = -1, idlePasses = 0;
// Runs at the start of each pass. Pass 1 stands on AAP; pass 2, after the first Down, on ANNA:
// there the child is told to add its key, and the read blocks until it has answered. So the key is
// in the file before the second Down is handled, without relying on timing. Other passes return at
// once, as the child answers a single time.
void SignalOtherStation() {
  if (++idlePasses != 2) return;
  char c = 'g';
  if (write(goFd, &c, 1) != 1 || read(doneFd, &c, 1) != 1 || c != 'y') ADD_FAILURE() << "other station";
}

TEST_F(LookupTest, ARefreshBeforeEachMoveSeesAnotherStationsChange) {
  IdxClose(f);
  IdxShared = true;
  ASSERT_TRUE(IdxOpen(f, name, 10, false));
  int go[2], done[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t pid = fork();
  // The child has a copy of the parent's memory but opens the index through a variable of its own.
  // It leaves by _exit, which skips the exit handlers and does not write out buffered output
  // inherited from the parent.
  if (pid == 0) {
    // If the child kept this write end, its own read could not see the end of file when the parent
    // stops early.
    close(go[1]);
    close(done[0]);
    char c;
    if (read(go[0], &c, 1) != 1) _exit(2);
    IdxFile other;
    bool ok = IdxOpen(other, name, 10, false);
    IdxKey = "ANT";
    IdxDataRef = 9;
    if (ok) AddKey(other);
    ok = ok && IdxOk;
    IdxClose(other);
    c = ok ? 'y' : 'n';
    // The exit status tells of the pipes; a failed addition travels as the byte n instead.
    _exit(write(done[1], &c, 1) == 1 ? 0 : 3);
  }
  // With the parent's copy of done[1] closed, its read returns 0 if the child dies, instead of
  // blocking.
  close(go[0]);
  close(done[1]);
  goFd = go[1], doneFd = done[0], idlePasses = 0;
  SetEditIdleHook(SignalOtherStation);
  LookupListEditable = false;
  // ANT sorts between ANNA and BETA, so the second Down lands on it; without the refresh the next
  // key would be BETA.
  AddKeysOf("{Down}{Down}{Enter}");
  EXPECT_EQ(Choose("AAP"), "ANT");
  ClearEditIdleHook();
  EXPECT_EQ(IdxDataRef, 9);
  EXPECT_TRUE(IdxChangedByOther);
  std::vector<std::string> tones = ToneTexts();
  EXPECT_NE(std::find(tones.begin(), tones.end(), "190/8"), tones.end());
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(go[1]);
  close(done[0]);
}

}  // namespace
}  // namespace fc

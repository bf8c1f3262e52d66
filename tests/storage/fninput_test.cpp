/*
 * Runs the formula functions that ask the user for something, with the keys queued in advance.
 * Each test puts its keys in the buffer, evaluates a formula that reads them and compares the
 * result; the line editor's hook copies the screen on the way, to show what the user would have
 * seen. Keys that are not read stay for the next evaluation in the same test, so the order of
 * AddKeys and Eval calls matters.
 */
#include "storage/fninput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/video.h"
#include "support/daynum.h"
#include "support/lineedit.h"
#include "support/messages.h"
#include "tests/storage/dbase_testutil.h"
#include "tests/storage/functions_fixture.h"

namespace fc {
namespace {

using Kind = FormulaKind;

// The screen rows as the line editor's first pass left them (its hook runs
// before each pass draws the field).
std::vector<std::string> Seen;
int Passes = 0;
void SeeScreen() {
  // Only the second call copies the screen, when the first pass has drawn the field. Passes goes
  // on counting across evaluations, so Seen holds the first edit of a test that reaches a second
  // pass.
  if (++Passes != 2) return;
  for (int r = 1; r <= VideoRows(); ++r) Seen.push_back(VideoRowText(r));
}
bool SeenHas(const std::string& text) {
  for (const std::string& row : Seen)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

struct InputTest : test::FunctionsFixture {
  void SetUp() override {
    FunctionsFixture::SetUp();
    Seen.clear();
    Passes = 0;
    EditKeyHook = SeeScreen;
  }
  void TearDown() override {
    EditKeyHook = EmptyProc;
    FunctionsFixture::TearDown();
  }
  // The keys must be queued before the call. Waited messages are not cleared here, so one left by
  // an earlier evaluation fails this one too.
  std::string Eval(const std::string& source, Kind kind) {
    bool error = false;
    std::string v = test::Evaluated(source, kind, error);
    EXPECT_FALSE(error) << source;
    EXPECT_TRUE(test::WaitedMessages.empty()) << source << ": keys ran out";
    return v;
  }
};

TEST_F(InputTest, InputsEditsTheStartTextBehindThePrompt) {
  AddKeys("Piet");
  AddKey(KeyEnter);
  // The first typed character replaces the start text, so Jan is gone and not extended.
  EXPECT_EQ(Eval("INPUTS('Naam:', 'Jan', 10)", Kind::Text), "Piet");
  EXPECT_TRUE(SeenHas("Naam:Jan"));
  for (int r = 1; r <= VideoRows(); ++r)  // the window is closed again
    EXPECT_EQ(VideoRowText(r).find("Naam:"), std::string::npos) << r;

  AddKeys("Piet");
  AddKey(KeyEsc);
  EXPECT_EQ(Eval("INPUTS('Naam:', 'Jan', 10)", Kind::Text), "Jan");
  // A negative width keeps the text on the first key.
  AddKeys("sen");
  AddKey(KeyEnter);
  EXPECT_EQ(Eval("INPUTS('Naam:', 'Jan', -10)", Kind::Text), "senJan");
}

TEST_F(InputTest, InputdEditsADate) {
  AddKeys({KeyUp, KeyEnter});
  // The up key goes one day back from 15 January. The down key further on changes the day as well,
  // but Esc gives the start date back.
  EXPECT_EQ(Eval("INPUTD('Datum:', DATUM)", Kind::Number),
            std::to_string(DateToDayNo(2024, 1, 14)));
  AddKeys({KeyDown, KeyEsc});
  EXPECT_EQ(Eval("INPUTD('Datum:', DATUM)", Kind::Number),
            std::to_string(DateToDayNo(2024, 1, 15)));
}

TEST_F(InputTest, InputnEditsANumberOfAnySign) {
  AddKeys("7");
  AddKey(KeyEnter);
  EXPECT_EQ(Eval("INPUTN('Bedrag:', 12.5, 8, 2)", Kind::Number), "7");
  // 12.5 at width 8 with two decimals is 12.50 behind three blanks.
  EXPECT_TRUE(SeenHas("Bedrag:   12.50"));
  AddKeys("-5");
  AddKey(KeyEnter);
  EXPECT_EQ(Eval("INPUTN('Bedrag:', 12.5, 8, 2)", Kind::Number), "-5");
  AddKey(KeyEnter);
  EXPECT_EQ(Eval("INPUTN('Bedrag:', 0, 8, 2)", Kind::Number), "0");
  AddKey(KeyEnter);
  EXPECT_EQ(Eval("INPUTN('Bedrag:', -3.25, 8, 2)", Kind::Number), "-3.25");
  AddKeys("9");
  AddKey(KeyEsc);
  EXPECT_EQ(Eval("INPUTN('Bedrag:', 12.5, 8, 2)", Kind::Number), "12.5");
}

TEST_F(InputTest, InputfileGivesTheChosenFile) {
  test::WriteHostFile(dir.Host("VRIJ.TXT"), {'x'});
  AddKeys("D:\\VRIJ.TXT");
  AddKey(KeyEnter);
  EXPECT_EQ(Eval("INPUTFILE('D:\\', '*.TXT', 'Kies een bestand', 1)", Kind::Text),
            "D:\\VRIJ.TXT");
  AddKey(KeyEsc);
  EXPECT_EQ(Eval("INPUTFILE('D:\\', '*.TXT', 'Kies een bestand', 0)", Kind::Text), "");
}

TEST_F(InputTest, YesOrNoAsksWithTheProposedAnswer) {
  AddKey({'J', 0x24});
  EXPECT_EQ(Eval("YESORNO('Doorgaan')", Kind::YesNo), "Ja");
  EXPECT_TRUE(test::MessageShown("Doorgaan ? (J/N)")) << test::ShownMessages();
  AddKey(KeyEnter);
  // Enter takes the proposed answer: Nee without a second argument, and further on Ja for 1 and
  // Nee for 2.
  EXPECT_EQ(Eval("YESORNO('Doorgaan')", Kind::YesNo), "Nee");
  AddKey(KeyEnter);
  EXPECT_EQ(Eval("YESORNO('Doorgaan', 1)", Kind::YesNo), "Ja");
  EXPECT_FALSE(DefaultAnswer);
  DefaultAnswer = true;  // left by another question: the proposal is still Nee
  AddKey(KeyEnter);
  EXPECT_EQ(Eval("YESORNO('Doorgaan', 2)", Kind::YesNo), "Nee");
  EXPECT_TRUE(DefaultAnswer);
}

TEST_F(InputTest, KeysGiveTheirCharacterOrTheirCodeAbove256) {
  AddKeys({{'a', 0x1E}, KeyF(3), KeyEsc});
  EXPECT_EQ(Eval("GETCHAR()", Kind::Number), "97");
  // F3 gives 256 plus its scan code 61, so 317. CHARVALUE gives the last key again without reading
  // one: 317 * 1000 + 317 = 317317.
  EXPECT_EQ(Eval("GETCHAR()*1000 + CHARVALUE()", Kind::Number), "317317");
  EXPECT_EQ(Eval("KEYPRESSED()", Kind::YesNo), "Ja");  // Esc still waits
  // ESCAPED goes by the last key read, so the Esc still in the buffer does not count until GETCHAR
  // takes it.
  EXPECT_EQ(Eval("ESCAPED()", Kind::YesNo), "Nee");
  EXPECT_EQ(Eval("GETCHAR()", Kind::Number), "27");
  EXPECT_EQ(Eval(".NOT. KEYPRESSED() .AND. ESCAPED()", Kind::YesNo), "Ja");
}

// Skipped input reads no key: the keys stay for the input that is taken.
TEST_F(InputTest, SkippedInputLeavesTheKeys) {
  AddKeys("x");
  AddKey(KeyEnter);
  EXPECT_EQ(Eval("IF(.T., 'a', INPUTS('Naam', '', 5) + CHR(GETCHAR()))", Kind::Text), "a");
  EXPECT_EQ(Eval("IF(.T., 0, INPUTD('Datum', 0) + INPUTN('Getal', 1, 5, 0))", Kind::Number), "0");
  EXPECT_EQ(Eval("IF(.T., '', INPUTFILE('D:\\', '*.*', 'Kies', 0))", Kind::Text), "");
  EXPECT_EQ(Eval(".T. .OR. YESORNO('Vraag')", Kind::YesNo), "Ja");
  EXPECT_TRUE(Seen.empty());
  EXPECT_EQ(Eval("GETCHAR()", Kind::Number), "120");
}

}  // namespace
}  // namespace fc

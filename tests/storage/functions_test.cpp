/*
 * Evaluates formula sources that call the built-in text, number and yes/no functions and compares
 * each result, given as one text, with the expected one. Most cases stand in tables that Check
 * runs one by one; what needs its own setup or a second look at the state has a test of its own.
 * The functions read global state, such as the scripted network and shell, the formula variables,
 * the clock and the host hooks, so each test fills in what its cases depend on before it evaluates
 * them. Later tests cover what must not happen: effects in skip mode, errors leaking out of
 * evaluated texts, a changed current directory.
 */
#include "storage/functions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/network.h"
#include "platform/officeshell.h"
#include "platform/process.h"
#include "storage/cardfiles.h"
#include "storage/fnsystem.h"
#include "support/daynum.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/netware.h"
#include "support/saved.h"
#include "support/shell.h"
#include "tests/storage/dbase_testutil.h"
#include "tests/storage/functions_fixture.h"

namespace fc {
namespace {

using test::FunctionCase;
using test::WaitedMessages;
using Kind = FormulaKind;

// n must not be negative: the cast would make it a huge size and the string constructor would
// throw.
std::string Blanks(int n) { return std::string(size_t(n), ' '); }
// Expected dates go through DateToDayNo, so the cases hold readable dates and do not depend on
// where the day count starts.
std::string Day(int y, int m, int d) { return std::to_string(DateToDayNo(y, m, d)); }

struct FunctionsTest : test::FunctionsFixture {
  // Each case on its card: the value, the error flag, and no message but
  // for an error.
  void Check(Kind kind, const std::vector<FunctionCase>& cases) {
    for (const FunctionCase& c : cases) {
      // The card is set again for each case, so a case on card 4 does not leave the next one
      // there.
      Card(c.card);
      // Cleared per case, because the count below must be that of this source alone.
      WaitedMessages.clear();
      bool error = false;
      EXPECT_EQ(test::Evaluated(c.source, kind, error), c.value) << c.source;
      EXPECT_EQ(error, c.error) << c.source;
      // An error must be reported exactly once. An error inside an evaluated text counts as none:
      // EVALS('ONBEKEND') has to give its value with the flag unset and no message.
      EXPECT_EQ(WaitedMessages.size(), c.error ? 1u : 0u) << c.source;
    }
  }
  // Drops the error flag, so it suits tests that look at the value alone.
  std::string Text(const std::string& source) {
    bool error = false;
    return test::Evaluated(source, Kind::Text, error);
  }
};

// The order is compared as well as the names, so an entry moved within a table fails here. Names
// are held to ten letters: RECORDCOUN is the entry that the source RECORDCOUNT finds in the number
// cases.
TEST_F(FunctionsTest, TablesHoldTheNamesInTheirOrderWithTheHiddenMarks) {
  auto listing = [](const auto& table) {
    std::string out;
    // A signature whose bits from 12 up equal 0xF marks a hidden entry, shown with a star. Each
    // name is followed by a blank, which is why the expected lists end in one.
    for (const auto& e : table) out += std::string(e.name) + ((e.signature >> 12) == 0xF ? "* " : " ");
    return out;
  };
  EXPECT_EQ(listing(BuiltinTextFunctions),
            "STR CHR DBF LEFT LOWER UPFIRST LTRIM RTRIM TRIM FILLOUT RIGHT SPACE SUBSTR COPY "
            "UPPER ENV CASE IF KEY CDOW CMONTH CDATE DMY CTIME DBFDATE DATETOSTR NOW FULLPATH "
            "LEADINPATH FILELINE* USERNAME VARS* ALLDETAILS* EVALS WPSHELLVAR INPUTS MEMOLINE "
            "INVERT FILEINPATH PARAMSTR CONFIGNAME FILLSTRING STRZERO NETRIGHTS* INPUTFILE ");
  EXPECT_EQ(listing(BuiltinNumberFunctions),
            "ABS ASC AT IF INT LEN ROUND MAX MIN EVALN STATNO PAGENO RECNO RECORDCOUN MOD VAL "
            "CASE FRAC DAY YEAR TODAY JULIAN SECONDS WEEKNO MONTH STRTODATE DMYTODATE FILEDATE "
            "FILESIZE LASTPOS FILESEARCH* LOG VARN* INPUTN MEMOLEN ALLDETAILS* INLIST INLIST "
            "MENU* HORMENU* GETCHAR* CHARVALUE* INCNUMBER* INPUTD DAYNO ");
  EXPECT_EQ(listing(BuiltinYesNoFunctions),
            "ISUPPER ISLOWER INRANGE EMPTY EVALB EXISTFILE EXISTDIR YESORNO ESCAPED* WPSHELL "
            "FIELDCHANG WRITERIGHT GROUPMEMBE KEYPRESSED* ISSELECTIO* FILEINUSE* ");
}

TEST_F(FunctionsTest, TextFunctions) {
  // What KEY() answers.
  IdxKey = "SLEUTEL";
  // PARAMSTR counts from 0 here: PARAMSTR(1) is KLANT, and an index outside the list gives an
  // empty text.
  ProgramArgs = {"FCDESIGN", "KLANT", "/X"};
  // ENV must find this through 'fctestvar  ', in lower case and with trailing blanks, yet keep the
  // blank at the end of the value.
  setenv("FCTESTVAR", "Waarde ", 1);
  // VARS counts from 1, so VARS(1) reads element 0.
  NewStr(FormulaTable->textVars[0], "tekstvar");
  // Empty results are often joined with +, since the sum is empty only when both parts are. Halves
  // round away from zero: 2.5 gives 3 and -2.5 gives -3. A width too small for the number cuts
  // nothing, so STR(123456, 3) keeps six digits. CHR takes its code modulo 256: 321 - 256 = 65,
  // the letter A. STRZERO pads in front of the sign, hence 00-42.
  Check(Kind::Text, {
      {"STR(3.14159, 6, 2)", "  3.14"},
      {"STR(12)", " 1.2000000000E+01"},
      {"STR(12, 0, 2)", " 1.2000000000E+01"},
      {"STR(-0.5)", "-5.0000000000E-01"},
      {"STR(0)", " 0.0000000000E+00"},
      {"STR(2.5, 3)", "  3"},
      {"STR(-2.5, 4)", "  -3"},
      {"STR(1.005, 6, 2)", "  1.01"},
      {"STR(123456, 3)", "123456"},
      {"STR(1, 100)", Blanks(80)},  // cut to 80, as every text
      {"STR(BEDRAG*1.19, 10, 2)", "    119.00"},
      {"STR(1, 8, 2", "    1.00", true},
      {"STRZERO(42, 5)", "00042"},
      {"STRZERO(-42, 5)", "00-42"},
      {"STRZERO(3.5, 6, 1)", "0003.5"},
      {"STRZERO(12)", " 1.2000000000E+01"},
      {"CHR(65) + CHR(321)", "AA"},
      {"DBF(0)", "D:\\KLANT.DBF"},
      {"DBF(1)", "D:\\PROV.DBF"},
      {"DBF(17)", "D:\\KLANT.DBF"},
      {"DBF(5)", ""},
      {"LEFT('ABCDE', 2)", "AB"},
      {"LEFT('ABC', 10)", "ABC"},
      {"LEFT('ABC', 0) + LEFT('ABC', -1)", ""},
      {"LEFT('ABC' 2)", "", true},
      {"RIGHT('ABCDE', 2)", "DE"},
      {"RIGHT('ABC', 5)", "ABC"},
      {"RIGHT('ABC', 0)", ""},
      {"SUBSTR('ABCDE', 2, 3)", "BCD"},
      {"SUBSTR('ABCDE', 0, 2) + SUBSTR('ABCDE', -5, 2)", "ABAB"},
      {"SUBSTR('ABCDE', 6, 1) + SUBSTR('ABCDE', 99, 1)", ""},
      {"SUBSTR('ABCDE', 4, 10)", "DE"},
      {"SUBSTR('ABCDE', 2, -1) + SUBSTR('', 1, 1)", ""},
      {"COPY('ABCDE', 2, 2)", "BC"},
      {"SUBSTR('ABCDE', 2)", "", true},
      {"LOWER('AbC \x90')", "abc \x90"},
      {"UPPER('abc \x82')", "ABC \x82"},
      {"UPFIRST('jAN pIET')", "Jan piet"},
      {"LTRIM('  a ') + '|'", "a |"},
      {"LTRIM('   ') + '|'", " |"},
      {"RTRIM(' a  ') + '|'", " a|"},
      {"TRIM('  a  ') + '|'", "a|"},
      {"FILLOUT('AB', 4) + '|'", "AB  |"},
      {"FILLOUT('ABCDE', 2)", "AB"},
      {"FILLOUT('AB', 0) + FILLOUT('AB', -3)", ""},
      {"FILLOUT('AB', 100)", "AB" + Blanks(78)},
      {"SPACE(3) + '|'", "   |"},
      {"SPACE(-1) + '|'", "|"},
      {"FILLSTRING('-=', 3)", "---"},
      {"FILLSTRING('', 3)", ""},
      {"INVERT('abc')", "cba"},
      {"ENV('fctestvar  ')", "Waarde "},
      {"ENV('FCGEENVAR')", ""},
      {"CASE(2, 'een', 'twee', 'drie')", "twee"},
      {"CASE(4, 'een', 'twee') + CASE(0, 'een')", ""},
      {"CASE(1 'een')", "", true},
      {"KEY()", "SLEUTEL"},
      {"CDOW(DATUM)", "maandag"},
      {"CMONTH(DATUM)", "januari"},
      {"CDATE(DATUM)", "15-01-2024"},
      {"CDATE(-1)", Blanks(10)},
      {"DMY(DATUM)", "15 januari 2024"},
      {"CTIME(3661)", "01:01:01"},
      {"CTIME(-1)", "23:59:59"},
      {"DBFDATE(DATUM)", "20240115"},
      {"DBFDATE(-1)", Blanks(8)},
      {"DATETOSTR(DATUM, '%3D %4y')", "maa 2024"},
      {"NOW()", "09:00:00"},
      {"FULLPATH('klant.dbf  ')", "D:\\KLANT.DBF"},
      {"LEADINPATH('data\\klant.dbf')", "D:\\DATA\\"},
      {"FILEINPATH('data\\klant.dbf')", "KLANT.DBF"},
      {"USERNAME()", ""},
      {"VARS(1)", "tekstvar"},
      {"VARS(2) + VARS(0) + VARS(31)", ""},
      {"EVALS(\" UPPER('x') \")", "X"},
      {"EVALS('ONBEKEND')", "0"},  // its error stays inside
      {"WPSHELLVAR('1')", ""},
      {"MEMOLINE(OPMERK, 2)", "Tweede regel"},
      {"MEMOLINE(OPMERK, 3) + MEMOLINE(OPMERK, 0) + MEMOLINE(NAAM, 1)", ""},
      {"MEMOLINE(ONBEKEND, 1)", "", true},
      {"PARAMSTR(1)", "KLANT"},
      {"PARAMSTR(9) + PARAMSTR(-1)", ""},
      {"CONFIGNAME()", ""},
      {"FILELINE()", ""},
      {"FILELINE('x', 1)", "", true},
      {"NETRIGHTS('x')", "", true},
  });
  // The environment belongs to the whole process, so later tests would still see the variable.
  // Failed expectations in Check do not leave the test, so this line is reached after them too.
  unsetenv("FCTESTVAR");
}

TEST_F(FunctionsTest, NumberFunctions) {
  // Fixes the day that TODAY() and DAYNO(TODAY()) are compared with.
  UseVirtualClock({2026, 1, 5, 1}, {12, 30, 0, 0});  // a Monday
  RecordCounters[1] = 7;
  // Element 1 is VARN(2), as these variables are counted from 1.
  FormulaTable->numberVars[1] = Real6FromLong(-4);
  test::WriteHostFile(dir.Host("VRIJ.TXT"), std::vector<uint8_t>(1234, 'x'));
  // Where two results must be told apart, one is multiplied by ten: RECNO(1)*10 + RECNO(3) gives
  // 32 on card 4, so 3 and 2. MOD rounds its operands first: 7.6 becomes 8, and 8 modulo 3 is 2.
  // INT takes a value very near a whole number as that number, so 2.999999 gives 3 while 2.5 gives
  // 2. ROUND stops at the largest 32-bit value. With a repeated value INLIST gives the last place:
  // 'B' in 'A', 'B', 'B' is 3.
  Check(Kind::Number, {
      {"ABS(-3)", "3"},
      {"ASC('A') + ASC('')", "65"},
      {"ASC('\x82')", "130"},
      {"AT('B', 'ABC')", "2"},
      {"AT('X', 'ABC') + AT('', 'ABC')", "0"},
      {"LASTPOS('A', 'ABCA')", "4"},
      {"INT(2.999999)", "3"},
      {"INT(2.5)", "2"},
      {"INT(-2.5)", "-2"},
      {"INT(-3)", "-3"},
      {"INT(-2.999999)", "-3"},
      {"INT(0)", "0"},
      {"LEN(NAAM)", "6"},
      {"ROUND(2.5)", "3"},
      {"ROUND(-2.5)", "-3"},
      {"ROUND(2.4999)", "2"},
      {"ROUND(1000000*1000000)", "2147483647"},
      {"MAX(1, 5, 3)", "5"},
      {"MIN(3, 1, 2)", "1"},
      {"MIN(3)", "3", true},
      {"EVALN('1+2')", "3"},
      {"EVALN(' 2*3 ')", "6"},
      {"EVALN('NAAM')", "0"},
      {"STATNO()", "0"},
      {"PAGENO()", "1"},
      {"RECNO(0)", "1"},
      {"RECNO(1) + RECNO(3)", "2"},
      {"RECNO(1)*10 + RECNO(3)", "32", false, 4},
      {"RECNO(99)", "4", false, 4},
      {"RECORDCOUNT(0)", "0"},
      {"RECORDCOUNT(1)", "7"},
      {"RECORDCOUNT(3) + RECORDCOUNT(-1)", "0"},
      {"MOD(7, 3)", "1"},
      {"MOD(-7, 3)", "-1"},
      {"MOD(7.6, 3)", "2"},
      {"MOD(7, 0)", "0"},
      {"VAL('  12.5  ')", "12.5"},
      {"VAL('+5') + VAL('-5')", "0"},
      {"VAL('1E3')", "1000"},
      {"VAL('.5')", "0.5"},
      {"VAL('1,5') + VAL('5 5') + VAL('') + VAL('abc') + VAL('+-5')", "0"},
      {"CASE(2, 10, 20, 30)", "20"},
      {"CASE(5, 1) + CASE(-1, 1)", "0"},
      {"FRAC(2.75)", "0.75"},
      {"FRAC(-2.75)", "-0.75"},
      {"DAY(DATUM)", "15"},
      {"MONTH(DATUM)", "1"},
      {"YEAR(DATUM)", "2024"},
      {"DAY(-1) + MONTH(-1) + YEAR(-1)", "0"},
      {"TODAY()", Day(2026, 1, 5)},
      {"DAYNO(TODAY())", "1"},
      {"DAYNO(0)*10 + DAYNO(6)", "10"},  // day 0 a Monday, day 6 a Sunday
      {"DAYNO(-1)", "0"},
      {"JULIAN('20240115')", Day(2024, 1, 15)},
      {"JULIAN('        ')", "-1"},
      {"JULIAN('2024x115')", "-2"},
      {"SECONDS('12:30')", "45000"},
      {"SECONDS('01:00:01')", "3601"},
      {"WEEKNO(DATUM)", "3"},
      {"STRTODATE('15-01-2024', '%2d-%2m-%4y')", Day(2024, 1, 15)},
      {"DMYTODATE('5 maart 1996')", Day(1996, 3, 5)},
      {"DMYTODATE('12 mei 2014')", Day(2014, 5, 12)},
      {"DMYTODATE('abc')", "-2"},
      {"FILESIZE('vrij.txt  ')", "1234"},
      {"FILESIZE('GEEN.TXT')", "0"},
      {"FILEDATE('GEEN.TXT')", "-1"},
      {"LOG(100)", "2"},
      {"LOG(0) + LOG(-5)", "0"},
      {"VARN(2)", "-4"},
      {"VARN(1) + VARN(31)", "0"},
      {"MEMOLEN(OPMERK)", "26"},
      {"MEMOLEN(OPMERK)", "0", false, 2},
      {"MEMOLEN(ONBEKEND)", "0", true},
      {"INLIST('B', 'A', 'B', 'B')", "3"},
      {"INLIST(5, 1, 2)", "0"},
      {"INLIST(2, 1, 2, 3)", "2"},
      {"INLIST(PLAATS, 'UTRECHT', 'ZEIST')", "1"},
      {"INLIST(BEDRAG, 5, 100)", "2"},  // a number field: numbers
      {"INLIST('x')", "0"},
      {"MENU()", "1"},
      {"HORMENU()", "1"},
      {"MENU('x', 1, 1)", "1", true},
      {"FILESEARCH()", "0"},
      {"FILESEARCH('x')", "0", true},
  });
  // The file was written just now: today by the host's clock.
  std::time_t now = std::time(nullptr);
  // This case stands outside the table because the file system stamps the file with the real time,
  // not with the virtual clock set above. The result is copied, as localtime returns storage that
  // a later call may overwrite.
  std::tm local = *std::localtime(&now);
  bool error = false;
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
  EXPECT_EQ(test::Evaluated("FILEDATE('vrij.txt')", Kind::Number, error),
            Day(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
}

// Ignores the layout it is given, which lets the test below pass a pointer to something that is no
// layout.
bool ChangedMark(CardLayout*, const std::string& reference) { return reference == "NAAM"; }

TEST_F(FunctionsTest, YesNoFunctions) {
  test::WriteHostFile(dir.Host("VRIJ.TXT"), {'x'});
  // The user is found through the connection number: connection 3 leads to objectNames[3], PIET,
  // whose membership is then asked.
  NetScripted.connection = 3;
  NetScripted.objectNames[3] = "PIET";
  NetScripted.members.insert({"VERKOOP", "PIET"});
  // Conditions are joined so that one answer proves all parts: Ja for .AND. means each was true,
  // Nee for .OR. means each was false. INRANGE includes both its bounds, as the cases with 1 and
  // 10 show.
  Check(Kind::YesNo, {
      {"ISUPPER('Abc')", "Ja"},
      {"ISUPPER('abc') .OR. ISUPPER('')", "Nee"},
      {"ISLOWER('abc')", "Ja"},
      {"ISLOWER('\x82bc') .OR. ISLOWER('')", "Nee"},
      {"INRANGE(5, 1, 10) .AND. INRANGE(10, 1, 10) .AND. INRANGE(1, 1, 10)", "Ja"},
      {"INRANGE(0, 1, 10) .OR. INRANGE(11, 1, 10)", "Nee"},
      {"INRANGE(5, 1)", "Nee", true},
      {"EMPTY(PLAATS)", "Ja", false, 2},
      {"EVALB('1 < 2')", "Ja"},
      {"EVALB('NAAM')", "Nee"},
      {"EXISTFILE('klant.dbf   ') .AND. EXISTFILE('D:\\VRIJ.TXT')", "Ja"},
      {"EXISTFILE('GEEN.DBF') .OR. EXISTFILE('')", "Nee"},
      {"EXISTDIR('D:\\')", "Ja"},
      {"EXISTDIR('D:\\GEEN') .OR. EXISTDIR('VRIJ.TXT')", "Nee"},
      {"WPSHELL()", "Nee"},
      {"FIELDCHANG('NAAM')", "Nee"},
      {"WRITERIGHT('D:\\')", "Ja"},
      {"GROUPMEMBE('verkoop  ')", "Ja"},
      {"GROUPMEMBER('INKOOP')", "Nee"},
      {"KEYPRESSED()", "Nee"},
      {"ISSELECTIO()", "Nee"},
      {"FILEINUSE('KLANT.DBF')", "Ja"},  // the fixture holds the table open
      {"FILEINUSE('VRIJ.TXT') .OR. FILEINUSE('GEEN.TXT')", "Nee"},
  });
  EXPECT_EQ(NetScripted.lastUser, "PIET");
  // The INKOOP case is the last in the table to ask for a membership; a membership case added
  // after it would change this value.
  EXPECT_EQ(NetScripted.lastGroup, "INKOOP");

  // A changed mark is asked of the card layout under edit, when there is one.
  SavedValue<FieldChangedProc> mark(FieldChanged, ChangedMark);
  bool error = false;
  EXPECT_EQ(test::Evaluated("FIELDCHANG('NAAM')", Kind::YesNo, error), "Nee");
  int layout = 0;
  // The address of an int is enough, since the layout need only be non-null and ChangedMark never
  // looks at it. Reading through this pointer would be undefined.
  SavedValue<CardLayout*> edited(FormulaCardLayout, reinterpret_cast<CardLayout*>(&layout));
  EXPECT_EQ(test::Evaluated("FIELDCHANG('NAAM')", Kind::YesNo, error), "Ja");
  EXPECT_EQ(test::Evaluated("FIELDCHANG('PLAATS')", Kind::YesNo, error), "Nee");
}

TEST_F(FunctionsTest, NetworkAndShellAnswer) {
  NetScripted.connection = 12;
  // USERNAME() must reduce this to JAN: the part up to the equals sign and the part from the dot
  // on are dropped, and the rest is put in upper case.
  NetScripted.objectNames[12] = "CN=jan.verkoop";
  // Starts from an empty script, so nothing an earlier test put there can answer.
  ShellScript = {};
  UseOfficeShellScript();
  ShellScript.named[u"AFDELING"] = u"Inkoop";
  ShellScript.numbered[2] = u"twee";
  ShellInit();
  // Without a shell the cases below would fail for another reason than the one they test, so the
  // test stops here.
  ASSERT_TRUE(ShellPresent);
  // A name is looked up among the named variables, without its trailing blanks, and a text that is
  // a number among the numbered ones.
  Check(Kind::Text, {{"USERNAME()", "JAN"},
                     {"WPSHELLVAR('AFDELING  ')", "Inkoop"},
                     {"WPSHELLVAR('2')", "twee"}});
  Check(Kind::Number, {{"STATNO()", "12"}});
  Check(Kind::YesNo, {{"WPSHELL()", "Ja"}});
}

TEST_F(FunctionsTest, ExistDirLeavesTheCurrentDirectory) {
  // Taken before the first EXISTDIR and compared after the last, so a check that works by changing
  // directory has to change back whether the directory exists or not.
  std::string before = ExpandPath("");
  bool error = false;
  EXPECT_EQ(test::Evaluated("EXISTDIR('D:\\SUB')", Kind::YesNo, error), "Nee");
  // Made between the two evaluations: the same directory is first missing, then present, the
  // second time named with a closing backslash.
  ASSERT_EQ(std::system(("mkdir " + dir.Host("SUB")).c_str()), 0);
  EXPECT_EQ(test::Evaluated("EXISTDIR('D:\\SUB\\')", Kind::YesNo, error), "Ja");
  EXPECT_EQ(ExpandPath(""), before);
}

TEST_F(FunctionsTest, MemoLengthCountsTheWholeMemo) {
  // A memo of 1000 characters behind a buffer of 512.
  SetMemoBufferSize(512);
  std::string text(1000, 'm');
  // The end mark is written with the memo but not counted: 1001 bytes go out and MEMOLEN answers
  // 1000.
  text += '\x1A';
  DbtWriteMemo(klant, test::kOpmerk, int32_t(text.size()),
               reinterpret_cast<const uint8_t*>(text.data()));
  // The record of a dBase file holds only the place of the memo in the memo file, so it must be
  // written too before Card(1) reads the card.
  ASSERT_TRUE(DbfWriteRecord(klant));
  Card(1);
  bool error = false;
  EXPECT_EQ(test::Evaluated("MEMOLEN(OPMERK)", Kind::Number, error), "1000");
  // The text has no line breaks, so its first line ends where the wrapping cuts it, after 66
  // characters.
  EXPECT_EQ(test::Evaluated("LEN(MEMOLINE(OPMERK, 1))", Kind::Number, error), "66");
  EXPECT_FALSE(error);
}

TEST_F(FunctionsTest, ValReadsABlankPaddedField) {
  // The field is wider than the value and a dBase field is filled up with blanks, so VAL gets 42.5
  // with blanks behind it. The record is not written or the card read again: the formula sees the
  // field as it was just put.
  DbfPutField(klant, test::kTekst, "42.5");
  bool error = false;
  EXPECT_EQ(test::Evaluated("VAL(TEKST)", Kind::Number, error), "42.5");
  EXPECT_FALSE(error);
}

// A text that evaluates itself ends at the depth guard, with the message,
// and its own errors never reach the outer formula.
TEST_F(FunctionsTest, EvaluatedTextsNestUnderTheDepthGuard) {
  // The field's text evaluates the field again, so the nesting has no end of its own.
  DbfPutField(klant, test::kTekst, "EVALS(TEKST) + 'x'");
  bool error = false;
  std::string text = test::Evaluated("EVALS(TEKST)", Kind::Text, error);
  EXPECT_FALSE(error);
  // Stops the test when there is no message, as the next line reads the first one.
  ASSERT_EQ(WaitedMessages.size(), 1u);
  EXPECT_EQ(WaitedMessages[0], test::WaitedText(NestingMessage));
  // The outer formula takes the first depth and adds nothing; each deeper text adds one x on the
  // way back, and the one refused gives an empty text. With a limit of 5 that would be four nested
  // texts and xxxx.
  EXPECT_EQ(text, std::string(size_t(FormulaMaxDepth - 1), 'x'));
  // Each level has to give its depth back, also after the refusal; otherwise later formulas would
  // reach the limit too early.
  EXPECT_EQ(FormulaDepth, 0);
}

// Skip mode reads every function without its effects: no linked card is
// loaded, no key read, nothing asked; the checks still find the errors.
TEST_F(FunctionsTest, SkipModeHasNoEffects) {
  // The last source hides its effects in texts handed to EVALN and EVALS, so skipping has to hold
  // for those as well.
  const char* sources[] = {
      "RECNO(1) + MEMOLEN(OPMERK) + LEN(MEMOLINE(1:PROVINCIE, 1))",
      "GETCHAR() + INPUTD('Datum', 0) + LEN(INPUTS('Naam', 'x', 5))",
      "INCNUMBER(3) + ALLDETAILS(2, 'BRUTO') + LEN(ALLDETAILS(2, 'LANDNAAM'))",
      "LOG(10) + EVALN('INCNUMBER(3)') + LEN(EVALS('INPUTS(\"x\", \"\", 3)'))",
  };
  for (const char* s : sources) {
    EXPECT_TRUE(CheckFormula(s, 'N')) << s;
    // The same source in the branch that IF does not take, where it has to be read to find its
    // end.
    EXPECT_TRUE(CheckFormula(std::string("IF(.T., 0, ") + s + ")", 'N')) << s;
  }
  EXPECT_TRUE(CheckFormula("YESORNO('Doorgaan', 1) .OR. EVALB('YESORNO(\"x\")')", 'L'));
  // A value of -1 means that no card's link has been loaded. The loop starts at 1 because the
  // linked files do.
  for (int n = 1; n <= LastLinkedFile; ++n) EXPECT_EQ(files[size_t(n)].loadedFor, -1) << n;
  EXPECT_TRUE(WaitedMessages.empty());
  // Two of the sources call INCNUMBER, and neither may leave this file behind.
  EXPECT_FALSE(FileExists(dir.Dos("KLANT.FCN")));

  WaitedMessages.clear();
  EXPECT_FALSE(CheckFormula("LEFT('abc' 1)", 'C'));
  EXPECT_FALSE(CheckFormula("MENU('x')", 'N'));
  EXPECT_FALSE(CheckFormula("MEMOLINE(ONBEKEND, 1)", 'C'));
  // One message for each of the three faulty formulas: a missing comma, missing arguments and an
  // unknown field.
  EXPECT_EQ(WaitedMessages.size(), 3u);
}

// Shared by both hooks below, so a test can count their calls together.
int HookCalls = 0;
// Puts all it receives into its result, so one comparison checks the code and the arguments.
// CONFIGNAME() gives "tekst 410": code 41, three empty texts, then 0 as the sum of the three
// numbers.
std::string CodeText(int code, const std::string& a, const std::string& b, const std::string& c,
                     int i, int j, int k) {
  ++HookCalls;
  return "tekst " + std::to_string(code) + a + b + c + std::to_string(i + j + k);
}
// Says yes to code 15 alone, so a Ja from ISSELECTIO() also proves which code was passed.
bool CodeYesNo(int code, const std::string&, const std::string&, const std::string&, int, int,
               int) {
  ++HookCalls;
  return code == 15;
}

TEST_F(FunctionsTest, HostHooksAreCalledWithTheirCodesAlsoInSkipMode) {
  SavedValue<FormulaTextHookProc> text(FormulaTextHook, CodeText);
  SavedValue<FormulaYesNoHookProc> yesNo(FormulaYesNoHook, CodeYesNo);
  HookCalls = 0;
  EXPECT_EQ(Text("CONFIGNAME()"), "tekst 410");
  bool error = false;
  EXPECT_EQ(test::Evaluated("ISSELECTIO()", Kind::YesNo, error), "Ja");
  // The value comes from the first branch, yet the hook is called for the branch passed over,
  // which the count at the end includes.
  EXPECT_EQ(Text("IF(.T., 'a', CONFIGNAME())"), "a");
  EXPECT_TRUE(CheckFormula("ISSELECTIO()", 'L'));
  // One call for each of the four evaluations above, two of which ran in skip mode.
  EXPECT_EQ(HookCalls, 4);
}

TEST_F(FunctionsTest, DesignerHooksGiveTheEditedConfiguration) {
  std::string edited = "D:\\KLANT.DEF";
  // The hooks keep the address, not the text: the change made to the string below shows in the
  // next CONFIGNAME(). The string must therefore live as long as the hooks are used.
  InstallFormulaHooks(&edited);
  EXPECT_EQ(Text("CONFIGNAME()"), edited);
  edited = "D:\\ANDER.CFG";
  EXPECT_EQ(Text("CONFIGNAME()"), edited);
  // A code the text hook does not handle gives an empty text.
  EXPECT_EQ(FormulaTextHook(40, "", "", "", 0, 0, 0), "");
  bool error = false;
  EXPECT_EQ(test::Evaluated("ISSELECTIO()", Kind::YesNo, error), "Nee");
}

}  // namespace
}  // namespace fc

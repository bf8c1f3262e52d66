/*
 * Holds the built-in function tables of the formulas and runs the calls found in a formula. The
 * kind of value wanted picks the table; the lookup there yields an entry, its code computes the
 * value, and the closing parenthesis is tested afterwards. The evaluator's current token is the
 * shared state: it is the function's name on entry, and the token after the ")" when the call was
 * complete. The code of an entry may come back here for calls inside its arguments.
 */
#include "storage/functions.h"

#include <cstring>

#include "storage/fncards.h"
#include "storage/fnchoice.h"
#include "storage/fndates.h"
#include "storage/fninput.h"
#include "storage/fnnumbers.h"
#include "storage/fnsystem.h"
#include "storage/fntexts.h"
#include "storage/seqnum.h"
#include "support/strings.h"

namespace fc {

namespace {

// MENU and HORMENU have no code but give 1 when nothing follows their "(".
Real6 NoCodeOne(FormulaEvaluator& ev) {
  // The "(" is still current when an entry's code starts, so the code itself must step past it.
  // For MENU() this makes the ")" current, as the caller's test expects.
  NextToken(ev);
  return Real6FromLong(1);
}

// In this order: an entry's number is its hook code.
constexpr TextFunctionEntry TextTable[] = {
    {"STR", 0x0551, StrCode},           {"CHR", 0x0001, ChrCode},
    {"DBF", 0x0001, DbfCode},           {"LEFT", 0x0012, LeftCode},
    {"LOWER", 0x0002, LowerCode},       {"UPFIRST", 0x0002, UpFirstCode},
    {"LTRIM", 0x0002, LTrimCode},       {"RTRIM", 0x0002, RTrimCode},
    {"TRIM", 0x0002, TrimCode},         {"FILLOUT", 0x0012, FillOutCode},
    {"RIGHT", 0x0012, RightCode},       {"SPACE", 0x0001, SpaceCode},
    {"SUBSTR", 0x0112, SubstrCode},     {"COPY", 0x0112, SubstrCode},
    {"UPPER", 0x0002, UpperCode},       {"ENV", 0x0002, EnvCode},
    {"CASE", 0x7661, CaseTextCode},     {"IF", 0x0223, IfTextCode},
    {"KEY", 0x0000, KeyCode},           {"CDOW", 0x0001, CDowCode},
    {"CMONTH", 0x0001, CMonthCode},     {"CDATE", 0x0001, CDateCode},
    {"DMY", 0x0001, DmyCode},           {"CTIME", 0x0001, CTimeCode},
    {"DBFDATE", 0x0001, DbfDateCode},   {"DATETOSTR", 0x0021, DateToStrCode},
    {"NOW", 0x0000, NowCode},           {"FULLPATH", 0x0002, FullPathCode},
    {"LEADINPATH", 0x0002, LeadInPathCode}, {"FILELINE", 0xF012, nullptr},
    {"USERNAME", 0x0000, UserNameCode}, {"VARS", 0xF001, VarSCode},
    {"ALLDETAILS", 0xF021, AllDetailsTextCode}, {"EVALS", 0x0002, EvalSCode},
    {"WPSHELLVAR", 0x0002, ShellVarCode}, {"INPUTS", 0x0122, InputSCode},
    {"MEMOLINE", 0x0014, MemoLineCode}, {"INVERT", 0x0002, InvertCode},
    {"FILEINPATH", 0x0002, FileInPathCode}, {"PARAMSTR", 0x0001, ParamStrCode},
    {"CONFIGNAME", 0x0000, ConfigNameCode}, {"FILLSTRING", 0x0012, FillStringCode},
    {"STRZERO", 0x0551, StrZeroCode},   {"NETRIGHTS", 0xF002, nullptr},
    {"INPUTFILE", 0x1222, InputFileCode},
};

// IF, CASE and ALLDETAILS stand in the text table too, under other numbers: IF is entry 18 there
// and entry 4 here. The second INLIST still takes number 38, so removing it would shift MENU and
// all entries after it.
constexpr NumberFunctionEntry NumberTable[] = {
    {"ABS", 0x0001, AbsCode},           {"ASC", 0x0002, AscCode},
    {"AT", 0x0022, AtCode},             {"IF", 0x0113, IfNumberCode},
    {"INT", 0x0001, IntCode},           {"LEN", 0x0002, LenCode},
    {"ROUND", 0x0001, RoundCode},       {"MAX", 0x0755, MaxCode},
    {"MIN", 0x0755, MinCode},           {"EVALN", 0x0002, EvalNCode},
    {"STATNO", 0x0000, StatNoCode},     {"PAGENO", 0x0000, PageNoCode},
    {"RECNO", 0x0001, RecNoCode},       {"RECORDCOUN", 0x0001, RecordCountCode},
    {"MOD", 0x0011, ModCode},           {"VAL", 0x0002, ValCode},
    {"CASE", 0x7551, CaseNumberCode},   {"FRAC", 0x0001, FracCode},
    {"DAY", 0x0001, DayCode},           {"YEAR", 0x0001, YearCode},
    {"TODAY", 0x0000, TodayCode},       {"JULIAN", 0x0002, JulianCode},
    {"SECONDS", 0x0002, SecondsCode},   {"WEEKNO", 0x0001, WeekNoCode},
    {"MONTH", 0x0001, MonthCode},       {"STRTODATE", 0x0022, StrToDateCode},
    {"DMYTODATE", 0x0002, DmyToDateCode}, {"FILEDATE", 0x0002, FileDateCode},
    {"FILESIZE", 0x0002, FileSizeCode}, {"LASTPOS", 0x0022, LastPosCode},
    {"FILESEARCH", 0xF122, nullptr},    {"LOG", 0x0001, LogCode},
    {"VARN", 0xF001, VarNCode},         {"INPUTN", 0x1112, InputNCode},
    {"MEMOLEN", 0x0004, MemoLenCode},   {"ALLDETAILS", 0xF021, AllDetailsNumberCode},
    // The text form of INLIST is never found: the first entry serves both.
    {"INLIST", 0x7551, InListCode},     {"INLIST", 0x7662, InListCode},
    {"MENU", 0xF112, NoCodeOne},        {"HORMENU", 0xF002, NoCodeOne},
    {"GETCHAR", 0xF000, GetCharCode},   {"CHARVALUE", 0xF000, CharValueCode},
    {"INCNUMBER", 0xF000, IncNumberCode}, {"INPUTD", 0x0012, InputDCode},
    {"DAYNO", 0x0001, DayNoCode},
};

// Names are stored already cut to 10 characters, because the name from the formula is cut before
// the comparison: FIELDCHANGED is looked up as FIELDCHANG. A longer name in a table would never
// match.
constexpr YesNoFunctionEntry YesNoTable[] = {
    {"ISUPPER", 0x0002, IsUpperCode},   {"ISLOWER", 0x0002, IsLowerCode},
    {"INRANGE", 0x0551, InRangeCode},   {"EMPTY", 0x0002, EmptyCode},
    {"EVALB", 0x0002, EvalBCode},       {"EXISTFILE", 0x0002, ExistFileCode},
    {"EXISTDIR", 0x0002, ExistDirCode}, {"YESORNO", 0x0002, YesOrNoCode},
    {"ESCAPED", 0xF000, EscapedCode},   {"WPSHELL", 0x0000, ShellCode},
    {"FIELDCHANG", 0x0002, FieldChangedCode}, {"WRITERIGHT", 0x0002, WriteRightCode},
    {"GROUPMEMBE", 0x0002, GroupMemberCode}, {"KEYPRESSED", 0xF000, KeyPressedCode},
    {"ISSELECTIO", 0xF000, IsSelectionCode}, {"FILEINUSE", 0xF002, FileInUseCode},
};

// Catches an entry added or lost, but not two entries that changed places.
static_assert(std::size(TextTable) == 45 && std::size(NumberTable) == 45 &&
              std::size(YesNoTable) == 16);

// Compares at compile time, which std::strcmp is not specified to do. The loop stops at the first
// difference or at the end of a; the names are equal only if both end there.
constexpr bool NameIs(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}
// Hook codes count from 1, array indexes from 0. CONFIGNAME must stay entry 41 and ISSELECTIO
// entry 15 of their tables.
static_assert(NameIs(TextTable[ConfigNameHookCode - 1].name, "CONFIGNAME"));
static_assert(NameIs(YesNoTable[IsSelectionHookCode - 1].name, "ISSELECTIO"));

template <typename Value>
Value Call(FormulaEvaluator& ev, std::span<const FunctionEntry<Value>> table, int missingError) {
  std::string name = CutTo(ev.tokenText, 10);
  const FunctionEntry<Value>* entry = nullptr;
  // The first letters tell most names apart before a whole comparison.
  for (const FunctionEntry<Value>& e : table)
    if (e.name[0] == name.c_str()[0] && std::strcmp(e.name, name.c_str()) == 0) {
      entry = &e;
      break;
    }
  // None of the call is read here when the name is unknown; the result is the empty value of the
  // kind.
  if (!entry) {
    FormulaError(ev, missingError);
    return Value{};
  }
  NextToken(ev);  // taken as the "(", whatever it is
  Value v{};
  if (entry->code)
    v = entry->code(ev);
  else
    NextToken(ev);  // no code: no argument is read
  // FILELINE('a', 2) ends here with error 17: it has no code, so the string is current instead of
  // the ")". The wrong token is not skipped, and the value computed so far is still returned.
  if (ev.token != TokenKind::RightParen)
    FormulaError(ev, 17);
  else
    NextToken(ev);
  return v;
}

}  // namespace

// Cut here once, so the limit holds whatever length an entry's code returns.
std::string TextFunction(FormulaEvaluator& ev) {
  return CutTo(Call(ev, TextFunctions, 3), FormulaValueMax);
}
// Only the table of the wanted kind is searched: LEFT where a number is needed gives error 2,
// although the text table has it.
Real6 NumberFunction(FormulaEvaluator& ev) { return Call(ev, NumberFunctions, 2); }
bool YesNoFunction(FormulaEvaluator& ev) { return Call(ev, YesNoFunctions, 4); }

// Set before any start-up code runs. The replaceable tables in the header are initialised from
// these three, possibly from another unit first, and could otherwise copy an empty span.
constinit const std::span<const TextFunctionEntry> BuiltinTextFunctions = TextTable;
constinit const std::span<const NumberFunctionEntry> BuiltinNumberFunctions = NumberTable;
constinit const std::span<const YesNoFunctionEntry> BuiltinYesNoFunctions = YesNoTable;

// Also undoes tables that a test has put in place.
void FunctionsUnitInit() {
  TextFunctions = BuiltinTextFunctions;
  NumberFunctions = BuiltinNumberFunctions;
  YesNoFunctions = BuiltinYesNoFunctions;
  DesignerConfigName = nullptr;
  CloseSeqNumFile();
}

}  // namespace fc

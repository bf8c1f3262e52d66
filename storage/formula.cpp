/*
 * Evaluates a formula in one pass over its source, computing values while it reads and building no
 * tree. EvaluateFormula sets up a FormulaEvaluator, reads the first token and calls the expression
 * reader for the wanted kind; Condition works down through Relation and Comparison to
 * NumberExpression and TextExpression, and these through their factors to constants, fields and
 * functions. A reader starts on its first token and, when it succeeds, leaves the token behind its
 * part current. An error sets the caller's flag but does not stop the reading. In skip mode the
 * same path is followed without reading field values.
 */
#include "storage/formula.h"

#include <cstring>

#include "storage/cardfiles.h"
#include "storage/functions.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// strchr also finds the closing zero of the set, so '\0', which At gives past the end, has to be
// ruled out first.
bool IsOneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }
// Tabs and line feeds are no blanks: NextToken turns them into tokens of kind None.
bool IsBlank(char c) { return c == ' ' || c == '\r'; }

char At(const FormulaEvaluator& ev, size_t i) { return i < ev.source.size() ? ev.source[i] : '\0'; }
bool HasAt(const FormulaEvaluator& ev, size_t i) { return i < ev.source.size(); }

void SetToken(FormulaEvaluator& ev, TokenKind kind, size_t start) {
  // Needs ev.pos already behind the token. Capitals make names and words such as .and. independent
  // of case; ReadString bypasses this, so a string keeps its case.
  ev.token = kind;
  ev.tokenText.assign(ev.source.substr(start, std::min(ev.pos - start, FormulaValueMax)));
  UpperStr(ev.tokenText);
}

// Blanks, carriage returns and "//" comments up to the next carriage return.
void SkipBlanks(FormulaEvaluator& ev) {
  while (HasAt(ev, ev.pos)) {
    char c = ev.source[ev.pos];
    if (IsBlank(c)) {
      ++ev.pos;
    } else if (c == '/' && At(ev, ev.pos + 1) == '/') {
      while (HasAt(ev, ev.pos) && ev.source[ev.pos] != '\r') ++ev.pos;
    } else {
      break;
    }
  }
}

// No escapes; a CR inside is an error; a string without its closing quote
// runs to the end of the source.
void ReadString(FormulaEvaluator& ev) {
  // Only the quote that opened the string closes it, so "it's" can hold an apostrophe.
  char quote = ev.source[ev.pos++];
  size_t start = ev.pos;
  bool crSeen = false;
  while (HasAt(ev, ev.pos) && ev.source[ev.pos] != quote) crSeen |= ev.source[ev.pos++] == '\r';
  ev.token = TokenKind::String;
  ev.tokenText.assign(ev.source.substr(start, std::min(ev.pos - start, FormulaValueMax)));
  if (HasAt(ev, ev.pos)) ++ev.pos;
  if (crSeen) FormulaError(ev, 18);
}

// A point belongs to a name or number when a blank or a digit follows it.
bool NamePoint(const FormulaEvaluator& ev, size_t i) {
  // In NR.AND. the point is followed by a letter, so the name ends at NR and ReadDotted gets the
  // operator; in 1.5 the point belongs to the number.
  return At(ev, i) == '.' && (At(ev, i + 1) == ' ' || IsDigit(At(ev, i + 1)));
}

void ReadNumberFrom(FormulaEvaluator& ev, size_t start) {
  while (IsDigit(At(ev, ev.pos)) || NamePoint(ev, ev.pos)) ++ev.pos;
  SetToken(ev, TokenKind::Number, start);
  ev.tokenValue = Real6FromToken(ev.tokenText);
}

// Digits, letters, ":", "@", "_" and points; digits and points only make a
// number, anything else a name: a function when "(" follows after blanks.
void ReadName(FormulaEvaluator& ev) {
  size_t start = ev.pos;
  bool number = true;
  for (;; ++ev.pos) {
    char c = At(ev, ev.pos);
    if (IsLetter(c) || c == ':' || c == '@' || c == '_')
      number = false;
    else if (!IsDigit(c) && !NamePoint(ev, ev.pos))
      break;
  }
  if (number) {
    SetToken(ev, TokenKind::Number, start);
    ev.tokenValue = Real6FromToken(ev.tokenText);
    return;
  }
  // Looks ahead with its own index, so that ev.pos stays behind the name and the "(" is still the
  // next token.
  size_t after = ev.pos;
  while (IsBlank(At(ev, after))) ++after;
  SetToken(ev, At(ev, after) == '(' ? TokenKind::FunctionName : TokenKind::FieldRef, start);
}

// A point, letters and a point: .T., .F., .NOT. or a dotted word.
void ReadDotted(FormulaEvaluator& ev) {
  size_t start = ++ev.pos;
  while (IsLetter(At(ev, ev.pos))) ++ev.pos;
  if (ev.pos == start) {
    ev.token = TokenKind::None;
    ev.tokenText = ".";
    return;
  }
  SetToken(ev, TokenKind::DottedWord, start);
  if (At(ev, ev.pos) == '.') ++ev.pos;
  if (ev.tokenText == "T" || ev.tokenText == "F") {
    ev.token = TokenKind::Logical;
    ev.tokenValue = Real6FromLong(ev.tokenText == "T" ? 1 : 0);
  } else if (ev.tokenText == "NOT") {
    ev.token = TokenKind::Not;
  }
}

TokenKind SingleCharKind(char c) {
  if (IsOneOf(c, "*/%&|")) return TokenKind::Multiplicative;
  if (IsOneOf(c, "+-")) return TokenKind::Additive;
  switch (c) {
    case ',':
      return TokenKind::Comma;
    case '(':
      return TokenKind::LeftParen;
    case ')':
      return TokenKind::RightParen;
    case '{':
      return TokenKind::LeftBrace;
    case '}':
      return TokenKind::RightBrace;
    default:
      return TokenKind::None;
  }
}

// ---- Values ----

Real6 Checked(FormulaEvaluator& ev, Real6 r, bool overflow) {
  if (overflow) FormulaError(ev, 5);
  return r;
}

// The current field-reference token: its card file and field after the type
// test for the context; false when there is no such field (error 1).
bool ReferencedField(FormulaEvaluator& ev, const char* accepted, int typeError, int& file,
                     int& field, char& type) {
  // The checks also run in skip mode, which lets CheckFormula find unknown fields and wrong types
  // without loading a linked record. Errors are raised before NextToken, so that the message still
  // quotes the field. A wrong type sets the flag but returns true.
  ResolveFieldRef(ev.tokenText, file, field);
  if (!ev.skip) LoadLinkedRecord(file);
  if (field == 0) {
    FormulaError(ev, 1);
    NextToken(ev);
    return false;
  }
  type = DbfFieldType(*CardFileTableOf(file), field);
  if (!IsOneOf(type, accepted)) FormulaError(ev, typeError);
  NextToken(ev);
  return true;
}

Real6 FieldNumber(FormulaEvaluator& ev) {
  int file = 0, field = 0;
  char type = ' ';
  if (!ReferencedField(ev, "ND", 2, file, field, type) || ev.skip) return {};
  // A date becomes a day number, so that dates can be subtracted and compared as numbers.
  if (type == 'D') return Real6FromLong(FieldDayNo(file, field));
  return Real6FromFieldText(FieldTextByNo(file, field));
}

std::string FieldString(FormulaEvaluator& ev, const char* accepted, int typeError) {
  int file = 0, field = 0;
  char type = ' ';
  // Without a value the text is "0", which LogicalValue takes as true.
  if (!ReferencedField(ev, accepted, typeError, file, field, type) || ev.skip) return "0";
  return FieldTextByNo(file, field);
}

// ---- Numbers ----

Real6 Factor(FormulaEvaluator& ev) {
  switch (ev.token) {
    case TokenKind::LeftParen: {
      NextToken(ev);
      Real6 v = NumberExpression(ev);
      NextToken(ev);  // the closing parenthesis is not checked
      return v;
    }
    case TokenKind::Number: {
      Real6 v = ev.tokenValue;
      NextToken(ev);
      return v;
    }
    case TokenKind::FunctionName:
      return NumberFunction(ev);
    case TokenKind::FieldRef:
      return FieldNumber(ev);
    default:
      // The token stays current: nothing is consumed, and Comparison uses the error to move on to
      // its next try.
      FormulaError(ev, 2);
      return {};
  }
}

Real6 Apply(FormulaEvaluator& ev, char op, Real6 a, Real6 b) {
  bool overflow = false;
  switch (op) {
    case '*':
      return Checked(ev, Real6Mul(a, b, overflow), overflow);
    case '/':
      if (b.value == 0) {
        FormulaError(ev, 5);
        return {};
      }
      return Checked(ev, Real6Div(a, b, overflow), overflow);
    // A percentage, not a remainder: 200 % 15 gives 200 * 15 / 100 = 30.
    case '%': {
      Real6 product = Real6Mul(a, b, overflow);
      return Checked(ev, Real6Div(product, Real6FromLong(100), overflow), overflow);
    }
    case '&':
      return Real6FromLong(Real6ToLong(a) & Real6ToLong(b));
    default:
      return Real6FromLong(Real6ToLong(a) | Real6ToLong(b));
  }
}

Real6 Term(FormulaEvaluator& ev) {
  Real6 v = Factor(ev);
  // All five operators rank equal and work from left to right: 6 | 1 * 2 gives 7 * 2 = 14.
  while (ev.token == TokenKind::Multiplicative) {
    char op = ev.tokenText[0];
    NextToken(ev);
    v = Apply(ev, op, v, Factor(ev));
  }
  return v;
}

// ---- Texts ----

std::string TextFactor(FormulaEvaluator& ev) {
  switch (ev.token) {
    case TokenKind::String: {
      std::string s = ev.tokenText;
      NextToken(ev);
      return s;
    }
    case TokenKind::FieldRef:
      return FieldString(ev, "CDM", 3);
    case TokenKind::FunctionName:
      return TextFunction(ev);
    default:
      FormulaError(ev, 3);
      return "";
  }
}

// ---- Conditions ----

bool Relation(FormulaEvaluator& ev);

// The five relations compare as usual; every other relation token means
// "not equal" (so 3 == 3 is false).
template <typename T>
bool Related(const std::string& op, const T& a, const T& b) {
  if (op == "<") return a < b;
  if (op == ">") return b < a;
  if (op == "<=") return !(b < a);
  if (op == ">=") return !(a < b);
  if (op == "=") return a == b;
  return !(a == b);
}

bool CompareNumbers(FormulaEvaluator& ev, Real6 a) {
  if (ev.token != TokenKind::Relation) {
    FormulaError(ev, 6);
    return false;
  }
  std::string op = ev.tokenText;
  NextToken(ev);
  return Related(op, a, NumberExpression(ev));
}

bool CompareTexts(FormulaEvaluator& ev, const std::string& a) {
  if (ev.token != TokenKind::Relation) {
    FormulaError(ev, 6);
    return false;
  }
  std::string op = ev.tokenText;
  NextToken(ev);
  // The left text comes in already trimmed by Comparison; with both sides trimmed, 'ab ' = 'ab' is
  // true.
  std::string b = TrimRightBlanks(TextExpression(ev));
  // As the run time's Pos: an empty text is found nowhere.
  if (op == "$") return !a.empty() && b.find(a) != std::string::npos;
  return Related(op, a, b);
}

bool LogicalValue(FormulaEvaluator& ev) {
  switch (ev.token) {
    case TokenKind::Logical: {
      bool v = ev.tokenValue.value != 0;
      NextToken(ev);
      return v;
    }
    case TokenKind::FunctionName:
      return YesNoFunction(ev);
    case TokenKind::FieldRef: {
      std::string text = FieldString(ev, "L", 4);
      // Anything but a leading N is true, an empty field included.
      return text.empty() || text[0] != 'N';
    }
    default:
      FormulaError(ev, 6);
      return false;
  }
}

// Tried from one start as numbers, then as texts, then as a single logical
// value; the first two with their errors held back and the error flag
// cleared. A failed try keeps its effects.
bool Comparison(FormulaEvaluator& ev) {
  // The left side alone decides the type: for a text field, NumberExpression raises error 2, the
  // reader goes back and TextExpression succeeds. The right side is then read once, as that type
  // and with errors shown again.
  FormulaLexState start = SaveLexState(ev);
  // The flag is the only sign that a try failed, so it is cleared before each of the first two,
  // and the earlier state is kept to be put back.
  bool earlier = *ev.error, shown = ev.showErrors;
  ev.showErrors = false;
  *ev.error = false;
  Real6 a = NumberExpression(ev);
  // Error 5 leaves the flag alone, so 1/0 still counts as a number here.
  bool numberFailed = *ev.error;
  if (!numberFailed) {
    *ev.error = earlier;
    ev.showErrors = shown;
    return CompareNumbers(ev, a);
  }
  RestoreLexState(ev, start);
  *ev.error = false;
  std::string s = TrimRightBlanks(TextExpression(ev));
  bool textFailed = *ev.error;
  *ev.error = earlier;
  ev.showErrors = shown;
  if (!textFailed) return CompareTexts(ev, s);
  RestoreLexState(ev, start);
  return LogicalValue(ev);
}

// "(" always opens a condition here, never a number in parentheses.
bool Relation(FormulaEvaluator& ev) {
  if (ev.token != TokenKind::LeftParen) return Comparison(ev);
  NextToken(ev);
  bool v = Condition(ev);
  if (ev.token != TokenKind::RightParen)
    FormulaError(ev, 17);
  else
    NextToken(ev);
  return v;
}

bool SkippedRelation(FormulaEvaluator& ev) {
  // The relation must still be read to get past its tokens, and its errors still count. The fixed
  // false is the result of .AND. here; Condition inverts it for .OR.
  SavedValue<bool> skip(ev.skip, true);
  Relation(ev);
  return false;
}

// Ties the count to the scope, so that each way out of EvaluateFormula, the refusal for depth
// included, lowers it again.
struct DepthGuard {
  DepthGuard() { ++FormulaDepth; }
  ~DepthGuard() { --FormulaDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

}  // namespace

void FormulaUnitInit() { FormulaDepth = 0; }

FormulaLexState SaveLexState(const FormulaEvaluator& ev) {
  return {ev.pos, ev.token, ev.tokenText, ev.tokenValue};
}

void RestoreLexState(FormulaEvaluator& ev, const FormulaLexState& s) {
  ev.pos = s.pos;
  ev.token = s.token;
  ev.tokenText = s.text;
  ev.tokenValue = s.value;
}

void NextToken(FormulaEvaluator& ev) {
  SkipBlanks(ev);
  ev.tokenValue = {};
  if (!HasAt(ev, ev.pos)) {
    ev.token = TokenKind::None;
    ev.tokenText.clear();
    return;
  }
  char c = ev.source[ev.pos];
  size_t start = ev.pos;
  if (c == '\'' || c == '"') return ReadString(ev);
  if (IsDigit(c) || IsLetter(c) || c == '@') return ReadName(ev);
  if (c == '.') {
    if (!IsDigit(At(ev, ev.pos + 1))) return ReadDotted(ev);
    ++ev.pos;
    return ReadNumberFrom(ev, start);
  }
  ++ev.pos;
  if (IsOneOf(c, "#$<=>")) {
    if (IsOneOf(At(ev, ev.pos), "=>")) ++ev.pos;
    return SetToken(ev, TokenKind::Relation, start);
  }
  SetToken(ev, SingleCharKind(c), start);
}

// An optional sign, which negates the first term only, then terms.
Real6 NumberExpression(FormulaEvaluator& ev) {
  bool negative = false;
  // A sign is read only here, at the start: 2 * -3 raises error 2 in Factor, while 2 * (-3) works.
  // For -2 + 5 the term 2 is negated before the sum, giving 3.
  if (ev.token == TokenKind::Additive) {
    negative = ev.tokenText == "-";
    NextToken(ev);
  }
  Real6 v = Term(ev);
  if (negative) v = Real6Neg(v);
  while (ev.token == TokenKind::Additive) {
    bool plus = ev.tokenText == "+";
    NextToken(ev);
    Real6 t = Term(ev);
    bool overflow = false;
    v = Checked(ev, plus ? Real6Add(v, t, overflow) : Real6Sub(v, t, overflow), overflow);
  }
  return v;
}

// "+" joins, "-" drops the left part's trailing blanks first; at most 80.
std::string TextExpression(FormulaEvaluator& ev) {
  std::string s = TextFactor(ev);
  while (ev.token == TokenKind::Additive) {
    bool plus = ev.tokenText == "+";
    NextToken(ev);
    std::string t = TextFactor(ev);
    // 'ab ' + 'c' gives 'ab c', while 'ab ' - 'c' gives 'abc'.
    s = (plus ? s : TrimRightBlanks(s)) + t;
    CutInPlace(s, FormulaValueMax);
  }
  return s;
}

// An optional .NOT. of the first relation, then relations joined left to
// right: .AND., .OR., any other dotted word exclusive or. A side that cannot
// change the result is read in skip mode.
bool Condition(FormulaEvaluator& ev) {
  // A .NOT. further on needs parentheses, since only the start of a Condition accepts it.
  bool negate = ev.token == TokenKind::Not;
  if (negate) NextToken(ev);
  bool v = Relation(ev);
  if (negate) v = !v;
  // .AND. does not bind tighter than .OR.: .T. .OR. .T. .AND. .F. is worked as (.T. .OR. .T.)
  // .AND. .F. and gives false.
  while (ev.token == TokenKind::DottedWord) {
    std::string word = ev.tokenText;
    NextToken(ev);
    if (word == "AND")
      v = v ? Relation(ev) : SkippedRelation(ev);
    else if (word == "OR")
      v = v ? !SkippedRelation(ev) : Relation(ev);
    else
      v = v != Relation(ev);
  }
  return v;
}

bool ExpectComma(FormulaEvaluator& ev) {
  if (ev.token != TokenKind::Comma) {
    FormulaError(ev, 16);
    return false;
  }
  NextToken(ev);
  return true;
}

std::string FormulaErrorText(int number) {
  switch (number) {
    case 1:
      return "onbekend veld";
    case 2:
      return "geen getalwaarde";
    case 3:
      return "geen tekstwaarde";
    case 4:
      return "geen ja/nee waarde";
    case 5:
      return "delen door nul";
    case 6:
      return "vergelijkings operator verwacht";
    case 16:
      return "\",\" verwacht";
    case 17:
      return "\")\" verwacht";
    case 18:
      return "regelafbreekcode in string";
    default:
      return "";
  }
}

// The source around the position (from 70 characters before it), where the
// reader stands in it, the current token and the error.
std::string FormulaErrorMessage(const FormulaEvaluator& ev, int number) {
  const std::string bar = "\xCD\xCD\x10";
  // The printed position counts within the excerpt: at ev.pos 100 the excerpt starts at 30 and the
  // position reads 70.
  size_t start = ev.pos < 70 ? 0 : ev.pos - 70;
  std::string excerpt(ev.source.substr(start, 80));
  for (char& c : excerpt)
    if (c == '\r') c = ' ';
  return "Fout in formule " + bar + " " + excerpt + " " + bar + " positie " +
         LongStr(static_cast<long long>(ev.pos - start)) + " \"" + ev.tokenText + "\" " + bar +
         " " + FormulaErrorText(number) + ").";
}

void FormulaError(FormulaEvaluator& ev, int number) {
  if (number == 5) return;  // leaves the flag alone and is never shown
  // Taken before the flag is set, so that only the first error of an evaluation is shown;
  // Comparison puts an earlier error back, which keeps this true after its tries.
  bool first = !*ev.error;
  *ev.error = true;
  if (first && ev.report && ev.showErrors) MessageWait(FormulaErrorMessage(ev, number));
}

// Returns a text as the result and leaves number at 0; a number or a condition (1 or 0) comes back
// in number, with ''. An empty source gives 0, '' and no error.
std::string EvaluateFormula(std::string_view source, FormulaKind kind, Real6& number, bool& error,
                            bool report, bool skip) {
  number = {};
  error = false;
  if (source.empty()) return "";
  DepthGuard depth;
  // The guard has already counted this call, so FormulaMaxDepth evaluations may be open at once
  // and the next is refused. The message appears even when report is false.
  if (FormulaDepth > FormulaMaxDepth) {
    MessageWait(NestingMessage);
    error = true;
    return "";
  }
  FormulaEvaluator ev;
  ev.source = source;
  ev.kind = kind;
  ev.report = report;
  ev.skip = skip;
  ev.error = &error;
  NextToken(ev);
  switch (kind) {
    case FormulaKind::Number:
      number = NumberExpression(ev);
      return "";
    case FormulaKind::Text:
      return TextExpression(ev);
    default:
      number = Real6FromLong(Condition(ev) ? 1 : 0);
      return "";
  }
}

std::string EvalFormulaNo(int n, FormulaKind kind, Real6& number, bool& error, bool report) {
  // Cleared here too, because an empty formula returns before EvaluateFormula would do it.
  number = {};
  error = false;
  const std::string& source = FormulaSource(n);
  if (source.empty()) return "";
  return EvaluateFormula(source, kind, number, error, report, false);
}

FormulaKind FormulaKindOf(char typeLetter) {
  if (typeLetter == 'D' || typeLetter == 'N') return FormulaKind::Number;
  if (typeLetter == 'L' || typeLetter == 'l') return FormulaKind::YesNo;
  return FormulaKind::Text;
}

bool CheckFormula(std::string_view source, char typeLetter) {
  Real6 number;
  bool error = false;
  // In skip mode the formula is read without its field values, and the first error is shown.
  // Division by zero does not count as an error, and an empty formula passes.
  EvaluateFormula(source, FormulaKindOf(typeLetter), number, error, true, true);
  return !error;
}

}  // namespace fc

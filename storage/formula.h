#pragma once
// The formula language: a source text read and evaluated in one pass, with no
// syntax tree. The same pass computes the value or, in skip mode, only reads
// over a part that must not take effect (the untaken side of .AND., .OR. and
// IF): type tests and errors still happen, field values, linked cards and
// effects do not. Results are numbers, texts or yes/no values.
//
// Uses storage/cardfiles for field values, which evaluates formula fields
// through this unit; and storage/functions for the function tables, whose
// code reads its arguments with the routines below.
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/real6.h"

namespace fc {

enum class FormulaKind : uint8_t { Number = 0, Text = 1, YesNo = 2 };

enum class TokenKind : uint8_t {
  None,            // any other character, and the end of the source
  Number,          // digits and points
  String,          // between ' or "
  Logical,         // .T. or .F.
  Not,             // .NOT.
  DottedWord,      // .AND., .OR., any other .WORD.
  Relation,        // # $ < = >, or one of them followed by = or >
  Multiplicative,  // * / % & |
  Additive,        // + -
  Comma,
  LeftParen,
  RightParen,
  LeftBrace,
  RightBrace,
  FunctionName,  // a name followed (after blanks) by "("
  FieldRef,      // a name not followed by "("
};

constexpr int FormulaMaxDepth = 32;     // nested evaluations
constexpr size_t FormulaValueMax = 80;  // texts and token texts

// Unit state, reset by FormulaUnitInit: nested evaluations in progress.
inline int FormulaDepth = 0;
void FormulaUnitInit();

// The state of one evaluation.
struct FormulaEvaluator {
  std::string_view source;
  FormulaKind kind = FormulaKind::Number;
  bool report = false;                // show errors
  bool skip = false;                  // read without effect
  bool* error = nullptr;              // the caller's flag, set by the first error
  bool showErrors = true;             // off while a comparison tries a reading
  size_t pos = 0;                     // next source character
  TokenKind token = TokenKind::None;  // the current token: the one after what was read
  std::string tokenText;              // upper case outside strings, at most 80
  Real6 tokenValue;                   // numbers and logical constants
};

// Reads the next token.
void NextToken(FormulaEvaluator& ev);
// Where the reader stands, to read a part again from there.
struct FormulaLexState {
  size_t pos;
  TokenKind token;
  std::string text;
  Real6 value;
};
FormulaLexState SaveLexState(const FormulaEvaluator& ev);
void RestoreLexState(FormulaEvaluator& ev, const FormulaLexState& state);
// Each reads from the current token on and leaves the first token after it
// current; a failed part gives 0, '' or false and goes on.
Real6 NumberExpression(FormulaEvaluator& ev);
std::string TextExpression(FormulaEvaluator& ev);
bool Condition(FormulaEvaluator& ev);
// Error 16 when the current token is no comma (false); else reads past it.
bool ExpectComma(FormulaEvaluator& ev);
// Reports error n (see the texts below): sets the caller's flag (not for 5)
// and shows the first error of an evaluation when reporting.
void FormulaError(FormulaEvaluator& ev, int number);
std::string FormulaErrorText(int number);
std::string FormulaErrorMessage(const FormulaEvaluator& ev, int number);

inline const char* const NestingMessage = "Stack vol: Formule te diep genest.";

// Evaluates the source as the kind: the text (text kind) or the number
// (number kind; 1 or 0 for yes/no). Text after a complete expression is
// ignored; an empty source gives an empty result without error. Past
// FormulaMaxDepth nested evaluations the nesting message waits for a key and
// the result is empty, with the error flag set.
std::string EvaluateFormula(std::string_view source, FormulaKind kind, Real6& number, bool& error,
                            bool report, bool skip);
// Formula n of the formula table, not in skip mode; nothing for n = 0 or a
// formula without a text.
std::string EvalFormulaNo(int n, FormulaKind kind, Real6& number, bool& error, bool report);
// True when the source has no error, read with reports in skip mode: as a
// number for D and N, yes/no for L and l, a text for any other letter.
bool CheckFormula(std::string_view source, char typeLetter);
FormulaKind FormulaKindOf(char typeLetter);

}  // namespace fc

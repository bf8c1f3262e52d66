#include "storage/fncards.h"

#include <algorithm>

#include "storage/cardfiles.h"
#include "storage/details.h"
#include "storage/fnargs.h"
#include "storage/index.h"
#include "storage/seqnum.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

int OneInt(FormulaEvaluator& ev) {
  NextToken(ev);
  return ArgInt(ev);
}

// A text evaluated as a formula of the kind: trimmed, without reports, with
// its own error flag; in skip mode it is read in skip mode too.
std::string Evaluated(FormulaEvaluator& ev, FormulaKind kind, Real6& number) {
  NextToken(ev);
  std::string source = Trim(ArgText(ev));
  bool error = false;
  return EvaluateFormula(source, kind, number, error, false, ev.skip);
}

// ALLDETAILS(n, name): the linked card file and the formula's name.
int DetailArgs(FormulaEvaluator& ev, std::string& name) {
  int n = OneInt(ev);
  name = ExpectComma(ev) ? ArgText(ev) : "";
  return n;
}

// The memo measured, not read: a memo longer than the memo buffer counts in
// full. Its closing 1Ah is no part of its length.
int32_t MemoLength(int cardFile, int fieldNo) {
  if (cardFile == FormulaFile) return ReadMemoText(cardFile, fieldNo);
  DbfFile* t = CardFileTableOf(cardFile);
  if (!t || (cardFile != 0 && t->bufferedCard == -1)) return 0;
  SavedValue<int32_t> ref(IdxDataRef, cardFile == 0 ? IdxDataRef : t->bufferedCard);
  return std::max(DbtReadMemo(*t, fieldNo, 0, nullptr) - 1, 0);
}

}  // namespace

// A card file above 16 counts as the main table.
std::string DbfCode(FormulaEvaluator& ev) {
  int n = OneInt(ev);
  DbfFile* t = CardFileTableOf(n < 0 || n > LastLinkedFile ? 0 : n);
  return t ? t->file.name : "";
}

std::string KeyCode(FormulaEvaluator& ev) {
  NextToken(ev);
  return IdxKey;
}

std::string VarSCode(FormulaEvaluator& ev) {
  int n = OneInt(ev);
  if (!FormulaTable || n < 1 || n > FormulaVariables) return "";
  return HeapText(FormulaTable->textVars[size_t(n - 1)]);
}

Real6 VarNCode(FormulaEvaluator& ev) {
  int n = OneInt(ev);
  if (!FormulaTable || n < 1 || n > FormulaVariables) return {};
  return FormulaTable->numberVars[size_t(n - 1)];
}

std::string EvalSCode(FormulaEvaluator& ev) {
  Real6 number;
  return Evaluated(ev, FormulaKind::Text, number);
}

Real6 EvalNCode(FormulaEvaluator& ev) {
  Real6 number;
  Evaluated(ev, FormulaKind::Number, number);
  return number;
}

bool EvalBCode(FormulaEvaluator& ev) {
  Real6 number;
  Evaluated(ev, FormulaKind::YesNo, number);
  return number.value != 0;
}

std::string MemoLineCode(FormulaEvaluator& ev) {
  NextToken(ev);
  int file = 0, field = 0;
  bool found = ArgField(ev, file, field);
  int k = ExpectComma(ev) ? ArgInt(ev) : 0;
  if (!found || ev.skip) return "";
  return MemoLineN(k, file, field);
}

Real6 MemoLenCode(FormulaEvaluator& ev) {
  NextToken(ev);
  int file = 0, field = 0;
  if (!ArgField(ev, file, field) || ev.skip) return {};
  return Real6FromLong(MemoLength(file, field));
}

// The card held for the card file once its linked card is loaded.
Real6 RecNoCode(FormulaEvaluator& ev) {
  int n = OneInt(ev);
  if (n < 0 || n > LastLinkedFile) n = 0;
  if (ev.skip) return {};
  LoadLinkedRecord(n);
  DbfFile* t = CardFileTableOf(n);
  return Real6FromLong(t ? std::max(t->bufferedCard, 0) : 0);
}

Real6 RecordCountCode(FormulaEvaluator& ev) {
  int n = OneInt(ev);
  return Real6FromLong(n >= 0 && n < int(RecordCounters.size()) ? RecordCounters[size_t(n)] : 0);
}

Real6 PageNoCode(FormulaEvaluator& ev) {
  NextToken(ev);
  return Real6FromLong(PageNumber);
}

std::string AllDetailsTextCode(FormulaEvaluator& ev) {
  std::string name;
  int n = DetailArgs(ev, name);
  if (ev.skip) return "";
  std::string text;
  Real6 sum;
  EvalAllDetails(n, FormulaKind::Text, name, text, sum);
  return text;
}

// 1 in skip mode, as the card program gives it.
Real6 AllDetailsNumberCode(FormulaEvaluator& ev) {
  std::string name;
  int n = DetailArgs(ev, name);
  if (ev.skip) return Real6FromLong(1);
  std::string text;
  Real6 sum;
  EvalAllDetails(n, FormulaKind::Number, name, text, sum);
  return sum;
}

// The file is open only for the one draw.
Real6 IncNumberCode(FormulaEvaluator& ev) {
  int k = OneInt(ev);
  DbfFile* t = CardFileTableOf(0);
  if (ev.skip || k < 1 || k > SeqNumCounters || !t) return {};
  if (!OpenSeqNumFile(t->file.name)) return {};
  Real6 v = NextSeqNumber(k);
  CloseSeqNumFile();
  return v;
}

bool FieldChangedCode(FormulaEvaluator& ev) {
  NextToken(ev);
  std::string reference = ArgText(ev);
  return FormulaCardLayout && FieldChanged(FormulaCardLayout, reference);
}

}  // namespace fc

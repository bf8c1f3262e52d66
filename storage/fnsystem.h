#pragma once
// The built-in functions that ask the system: files and paths, the
// environment and the command line, the network, the office shell, and the
// host program through the formula hooks of storage/cardfiles (CONFIGNAME,
// ISSELECTIO). Each code starts on the "(" and leaves the token after its
// last argument current.
//
// Reads its arguments through storage/fnargs.
#include <string>

#include "storage/formula.h"

namespace fc {

// Text results.
std::string EnvCode(FormulaEvaluator& ev);
std::string FullPathCode(FormulaEvaluator& ev);
std::string LeadInPathCode(FormulaEvaluator& ev);
std::string FileInPathCode(FormulaEvaluator& ev);
std::string ParamStrCode(FormulaEvaluator& ev);
std::string UserNameCode(FormulaEvaluator& ev);
std::string ShellVarCode(FormulaEvaluator& ev);
std::string ConfigNameCode(FormulaEvaluator& ev);

// Number results.
Real6 StatNoCode(FormulaEvaluator& ev);
Real6 FileDateCode(FormulaEvaluator& ev);
Real6 FileSizeCode(FormulaEvaluator& ev);

// Yes/no results.
bool ExistFileCode(FormulaEvaluator& ev);
bool ExistDirCode(FormulaEvaluator& ev);
bool FileInUseCode(FormulaEvaluator& ev);
bool WriteRightCode(FormulaEvaluator& ev);
bool GroupMemberCode(FormulaEvaluator& ev);
bool ShellCode(FormulaEvaluator& ev);
bool IsSelectionCode(FormulaEvaluator& ev);

// The hook codes: the entries' numbers in their tables.
constexpr int ConfigNameHookCode = 41;
constexpr int IsSelectionHookCode = 15;

// Unit state (FunctionsUnitInit resets it): the text that the designer's
// CONFIGNAME hook gives.
inline const std::string* DesignerConfigName = nullptr;

// The designer's hooks: CONFIGNAME gives the configuration being edited
// (the designer's own text, read at each call), every other text code '';
// ISSELECTIO gives false (the designer has no card selection).
void InstallFormulaHooks(const std::string* editedConfigName);

}  // namespace fc

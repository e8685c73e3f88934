/*
 * Ties the general formula compiler and evaluator to the numbered formula sets in FormsCommon.
 * ResetFormulaSet prepares a set, CompileFieldFormula stores code for one formula number, and
 * EvaluateFieldFormula runs that code on the set's current variable values. The formulas of a set
 * share its constants and variable names, so a reset has to come before compiling and clears the
 * set's codes.
 */
#include "formslib/field_formula.h"

#include <span>

#include "frame/formula_compiler.h"
#include "frame/formula_evaluator.h"
#include "frame/formula_tokens.h"

namespace forms {
namespace {

using formula::CompileFormulaText;
using formula::EvaluateFormulaCode;
using formula::FormulaConstantTable;
using formula::FormulaGroupLimitRule;
using formula::FormulaToken;
using formula::FormulaTokenKind;
using formula::FormulaVariableMatch;
using formula::FormulaVariableReader;
using formula::kFormulaEmpty;
using formula::kFormulaNumberBeyondTable;
using formula::NormaliseFormulaText;

bool SetInRange(int set) { return set >= 1 && set <= kDataWindows; }
bool NumberInRange(int number) { return number >= 1 && number <= kFormulaCodeLimit; }

// A field variable runs from "[" to the next "]" inclusive, or to the end
// of the text. Its name is looked up among the set's names, the walk
// stopping at the first empty one; a part that holds a group's value
// names nothing.
FormulaVariableMatch ReadBracketedName(const Table1<std::string, kFormulaVarLimit>& names,
                                       std::span<const FormulaToken> rest) {
  // An empty match tells the compiler that no field variable starts here.
  if (!rest.front().IsText('[')) return {};
  std::size_t length = 1;
  bool plain = true;
  std::string name = "[";
  while (length < rest.size()) {
    // The length grows with each token, the closing bracket included, so "[AB]" gives 4 and an
    // unclosed part gives all that is left.
    const FormulaToken& token = rest[length++];
    if (token.kind == FormulaTokenKind::kText || token.kind == FormulaTokenKind::kOperator) {
      name += token.character;
      if (token.IsText(']')) break;
    } else {
      plain = false;
    }
  }
  int index = 0;
  // The search starts at entry 1, which leaves index 0 free to mean that the part names nothing.
  for (std::size_t i = 1; plain && i < names.size() && !names[i].empty(); ++i) {
    if (names[i] == name) {
      index = static_cast<int>(i);
      break;
    }
  }
  return FormulaVariableMatch{true, length, index};
}

}  // namespace

void ResetFormulaSet(FormsCommon& area, int set) {
  if (!SetInRange(set)) return;
  const auto s = static_cast<std::size_t>(set);
  area.FormConstCount[s] = 1;
  area.FormulaConst[s].fill(0);
  for (std::size_t i = 1; i <= kFormulaVarLimit; ++i) {
    // Names are compared character by character in ReadBracketedName, so they are normalised once
    // here.
    area.FormulaVarName[s][i] = NormaliseFormulaText(area.FormulaVarName[s][i]);
    area.FormulaVarValue[s][i] = 0;
  }
  // Old codes would otherwise be evaluated against the constants just set to 0.
  for (std::string& code : area.FormulaCode[s]) code.clear();
}

void CompileFieldFormula(FormsCommon& area, int set, const std::string& text, int number, int& error) {
  if (!SetInRange(set) || !NumberInRange(number)) {
    error = kFormulaEmpty;
    return;
  }
  const auto s = static_cast<std::size_t>(set);
  const auto& names = area.FormulaVarName[s];
  // The names are captured by reference, which holds because the reader is used only within this
  // call.
  const FormulaVariableReader reader = [&names](std::span<const FormulaToken> rest) {
    return ReadBracketedName(names, rest);
  };
  error = CompileFormulaText(text, reader, FormulaConstantTable{area.FormulaConst[s], area.FormConstCount[s]},
                             area.FormulaCode[s][static_cast<std::size_t>(number)],
                             FormulaGroupLimitRule::kStopAtLimit);
}

void EvaluateFieldFormula(const FormsCommon& area, int set, int number, double& result, int& error) {
  // Set before the range check, so a set or number out of range gives 0 along with its error.
  result = 0;
  if (!SetInRange(set) || !NumberInRange(number)) {
    error = kFormulaNumberBeyondTable;
    return;
  }
  const auto s = static_cast<std::size_t>(set);
  error = EvaluateFormulaCode(area.FormulaCode[s][static_cast<std::size_t>(number)], area.FormulaVarValue[s],
                              area.FormulaConst[s], result);
}

}  // namespace forms

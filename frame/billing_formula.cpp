#include "frame/billing_formula.h"

#include <cmath>
#include <cstddef>
#include <span>

#include "frame/formula_compiler.h"
#include "frame/formula_evaluator.h"
#include "frame/formula_tokens.h"
#include "frame/runtime_error.h"

namespace formula {

namespace {

constexpr int kCodeBound = 50;

// The element of `name` in the name table; 0 when it is not there. The
// walk stops at the first free element.
int FindName(const std::array<std::string, 51>& names, const std::string& name) {
  for (std::size_t k = 1; k < names.size() && !names[k].empty(); ++k) {
    if (names[k] == name) return static_cast<int>(k);
  }
  return 0;
}

// A billing variable is a name that starts with A-Z and runs up to the
// next operator.
FormulaVariableMatch ReadBillingName(const std::array<std::string, 51>& names,
                                     std::span<const FormulaToken> rest) {
  const char first = rest.front().character;
  if (first < 'A' || first > 'Z') return {};
  std::size_t length = 1;
  while (length < rest.size() && rest[length].kind != FormulaTokenKind::kOperator) ++length;
  std::string name;
  const int index = TokensAsText(rest.first(length), name) ? FindName(names, name) : 0;
  return FormulaVariableMatch{true, length, index};
}

}  // namespace

void ResetFormulas(frame::BillingFormulaTables& tables) {
  for (std::size_t k = 1; k < tables.BillingConst.size(); ++k) tables.BillingConst[k] = 0;
  for (std::size_t k = 1; k < tables.BillingVarName.size(); ++k) {
    tables.BillingVarName[k].clear();
    tables.BillingVarValue[k] = 0;
    tables.BillingFormulaCode[k].clear();
  }
  tables.FormulaConstCount = 1;
}

void SetFormulaVariable(std::string_view name, double value, int& error, frame::BillingFormulaTables& tables) {
  const std::string normal = NormaliseFormulaText(name);
  if (normal.empty()) {
    error = 2;
    return;
  }
  if (!std::isfinite(value)) throw rt::RuntimeError{frame::kRuntimeOverflow};
  error = 0;
  for (std::size_t k = 1; k < tables.BillingVarName.size(); ++k) {
    std::string& slot = tables.BillingVarName[k];
    if (slot.empty()) slot = normal;
    if (slot == normal) {
      tables.BillingVarValue[k] = value;
      return;
    }
  }
  error = 1;
}

void CompileFormula(std::string_view text, int number, int& error, frame::BillingFormulaTables& tables) {
  if (number < 1 || number > kCodeBound) throw rt::RuntimeError{frame::kRuntimeSubscriptOutOfRange};
  const auto& names = tables.BillingVarName;
  const FormulaVariableReader reader = [&names](std::span<const FormulaToken> rest) {
    return ReadBillingName(names, rest);
  };
  error = CompileFormulaText(text, reader, FormulaConstantTable{tables.BillingConst, tables.FormulaConstCount},
                             tables.BillingFormulaCode[static_cast<std::size_t>(number)]);
}

void EvaluateFormula(int number, double& result, int& error, const frame::BillingFormulaTables& tables) {
  result = 0;
  error = 0;
  if (number > kCodeBound) {
    error = kFormulaNumberBeyondTable;
    return;
  }
  if (number < 0) throw rt::RuntimeError{frame::kRuntimeSubscriptOutOfRange};
  error = EvaluateFormulaCode(tables.BillingFormulaCode[static_cast<std::size_t>(number)], tables.BillingVarValue,
                              tables.BillingConst, result);
}

}  // namespace formula

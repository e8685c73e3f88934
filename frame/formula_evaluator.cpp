#include "frame/formula_evaluator.h"

#include <cmath>
#include <cstddef>

#include "frame/formula_tokens.h"
#include "frame/runtime_error.h"

namespace formula {

namespace {

double Checked(double value) {
  if (!std::isfinite(value)) throw rt::RuntimeError{frame::kRuntimeOverflow};
  return value;
}

bool InTable(int index, std::size_t size) { return index >= 1 && static_cast<std::size_t>(index) < size; }

}  // namespace

int EvaluateFormulaCode(std::string_view code, std::span<const double> values,
                        std::span<const double> constants, double& result) {
  result = 0;
  if (code.empty()) return 0;
  double group_values[kFormulaGroupLimit + 1];
  int stored = 0;
  double sum = 0;
  double term = 0;
  char additive = '+';
  char multiplicative = '+';
  std::size_t pos = 0;
  for (;;) {
    FormulaToken token;
    const std::size_t length = ReadStoredToken(code, pos, token);
    double x = 0;
    bool operand = length > 0;
    if (operand) {
      switch (token.kind) {
        case FormulaTokenKind::kConstant:
          operand = InTable(token.index, constants.size());
          if (operand) x = constants[token.index];
          break;
        case FormulaTokenKind::kVariable:
          operand = InTable(token.index, values.size());
          if (operand) x = values[token.index];
          break;
        case FormulaTokenKind::kGroupValue:
          operand = token.index >= 1 && token.index <= stored;
          if (operand) x = group_values[token.index];
          break;
        default:
          operand = false;
          break;
      }
    }
    if (!operand) {
      result = sum;
      return kFormulaMalformed;
    }
    pos += length;

    if (multiplicative == '*') {
      term = Checked(term * x);
    } else if (multiplicative == '/') {
      if (x == 0) return kFormulaDivisionByZero;
      term = Checked(term / x);
    } else {
      term = Checked(term + x);
    }

    const bool at_end = pos == code.size();
    const bool at_separator = AtStoredSeparator(code, pos);
    const char next = at_end ? '\0' : code[pos];
    if (at_end || at_separator || next == '+' || next == '-') {
      sum = Checked(additive == '-' ? sum - term : sum + term);
    }
    if (at_end) {
      result = sum;
      return 0;
    }
    if (at_separator) {
      if (stored == kFormulaGroupLimit) {
        result = sum;
        return kFormulaTooManyValues;
      }
      group_values[++stored] = sum;
      sum = 0;
      term = 0;
      additive = '+';
      multiplicative = '+';
      pos += 2;
    } else if (next == '+' || next == '-') {
      additive = next;
      multiplicative = '+';
      term = 0;
      ++pos;
    } else if (next == '*' || next == '/') {
      multiplicative = next;
      ++pos;
    } else {
      result = sum;
      return kFormulaMalformed;
    }
  }
}

}  // namespace formula

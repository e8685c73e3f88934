#pragma once

#include <span>
#include <string_view>

namespace formula {

// The evaluation that every formula language of the suite shares: it
// walks a stored code (see formula_tokens.h) group by group, "*" and "/"
// binding an operand to the running term, "+" and "-" closing the term
// into the running sum, left to right within each level.

// Evaluation errors; 1 (formula number beyond the code table) is the
// caller's.
inline constexpr int kFormulaNumberBeyondTable = 1;
inline constexpr int kFormulaMalformed = 2;       // result: the sum reached so far
inline constexpr int kFormulaDivisionByZero = 3;  // result: 0
inline constexpr int kFormulaTooManyValues = 4;   // result: the sum reached so far

// Evaluates `code` over the value and constant tables (each element 0 to
// its upper bound) into `result` and returns the evaluation error (0 for
// none). An empty code is 0 without error. Malformed code is error 2: an
// operator or separator where an operand should be, an operator at the
// end of a group, two operands without an operator between them, an
// unconverted character, or an operand whose element is outside its table
// (or a group value not yet computed).
// Raises RuntimeError 6 ("overflow") when a step's result is not finite;
// `result` is then 0. Never returns infinity or NaN.
int EvaluateFormulaCode(std::string_view code, std::span<const double> values,
                        std::span<const double> constants, double& result);

}  // namespace formula

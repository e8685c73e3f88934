#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/billing_formula_tables.h"

namespace formula {

// The billing formulas of a billing format work on BillingFormulaTables:
// a name table of variables with their values, the constants of every
// compiled formula, and the compiled code of each formula line (stored
// code: see formula_tokens.h). The tables are part of the hand-over area,
// so that what the set-up program prepares reaches the billing program.
//
// Formula language: names, numbers, "+", "-", "*", "/" and parentheses.
// Blanks are ignored and a-z count as A-Z. A name starts with A-Z and runs
// up to the next operator; a number runs over digits and "." (a second
// "." ends its value). A "-" at the start of the formula or right after
// "(" subtracts what follows from 0; there is no other unary operator.

// Empties every table from element 1 on and sets the constant count to 1,
// so that constant 1 is the 0 of a leading "-".
void ResetFormulas(frame::BillingFormulaTables& tables);

// Stores `value` under `name` (upper case, blanks dropped), adding the
// name in the first free element when it is new.
// Errors: 1 the name table is full (nothing stored); 2 the name is empty
// or only blanks (nothing stored).
// Raises RuntimeError 6 when `value` is not finite; nothing is stored.
void SetFormulaVariable(std::string_view name, double value, int& error, frame::BillingFormulaTables& tables);

// Compiles `text` into BillingFormulaCode[number]. Every name must be in
// the name table already. Each number takes the next constant element.
// Errors: 1 empty; 2 "(" without ")"; 3 "()"; 4 a character that starts
// no element; 5 a name not in the table; 6 more than 50 groups; 7 the
// constant table is full. After 1, 2, 3 and 6 the code element is left as
// it was; after 4, 5 and 7 it holds the code converted as far as it went.
// Raises RuntimeError 9 when `number` is outside 1-50 (nothing changes),
// and RuntimeError 6 when a number's value overflows.
void CompileFormula(std::string_view text, int number, int& error, frame::BillingFormulaTables& tables);

// Computes compiled formula `number` over the variable values and
// constants into `result`; a formula never compiled is 0 without error.
// Errors: 1 `number` above 50 (result 0); 2 malformed code, such as an
// operator where an operand should be, two operands in a row, an operator
// at the end, or a name left uncompiled (result: the sum reached so far);
// 3 division by zero (result 0); 4 more than 50 groups (result: the sum
// reached so far).
// Raises RuntimeError 9 when `number` is negative and RuntimeError 6 when
// a step's result is not finite (result 0).
void EvaluateFormula(int number, double& result, int& error, const frame::BillingFormulaTables& tables);

}  // namespace formula

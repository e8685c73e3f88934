// The formula fields of a form: the billing formulas' language, compiled
// code and evaluation, with variables written as a field name between
// square brackets ("[QTY]") and every table kept per formula set in the
// hand-over area: set 1 for the header and footer data window, set 2 for
// the items (FormulaVarName, FormulaVarValue, FormulaCode, FormConstCount,
// FormulaConst). The print runs write FormulaVarValue directly.
#pragma once

#include <string>

#include "formslib/forms_area.h"

namespace forms {

// Prepares set `set` for compiling: constant count 1 and every constant
// 0, every variable name normalised in place (upper case, no blanks; the
// names stay: they were collected from the form) with its value 0, every
// compiled formula "". A set outside 1-2 is left alone.
void ResetFormulaSet(FormsCommon& area, int set);

// Compiles `text` into FormulaCode(set, number). Errors: 1 empty; 2 "("
// without ")"; 3 "()"; 4 a character that starts no element; 5 a variable
// that is not among the set's names (a "[" without "]" takes the rest of
// the text as its name); 6 more than 50 groups: the split stops before
// the 51st; 7 the set's constant table is full. After 1, 2, 3 and 6 the
// formula keeps its code; after 4, 5 and 7 it holds the code converted so
// far. A set outside 1-2 or a number outside 1-30 gives error 1 and
// changes nothing.
// Raises RuntimeError 6 when a number's value overflows an 8-byte real.
void CompileFieldFormula(FormsCommon& area, int set, const std::string& text, int number, int& error);

// Evaluates FormulaCode(set, number) over the set's values and constants.
// Errors: 1 a set outside 1-2 or a number outside 1-30 (result 0); 2
// malformed code (result: the sum reached so far); 3 division by zero
// (result 0); 4 more than 50 groups. A formula never compiled is 0.
// Raises RuntimeError 6 when a step's result is not finite.
void EvaluateFieldFormula(const FormsCommon& area, int set, int number, double& result, int& error);

}  // namespace forms

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "frame/formula_tokens.h"

namespace formula {

// The compile steps that every formula language of the suite shares: the
// text is normalised, its parenthesised parts become groups (innermost
// first, the top level last), and each group's numbers become constants
// and its variables operands. Only the way a variable is written differs
// from one language to another; the language supplies it as a reader.

// Compile errors.
inline constexpr int kFormulaEmpty = 1;              // nothing but blanks
inline constexpr int kFormulaOpenWithoutClose = 2;   // "(" without a ")" after it
inline constexpr int kFormulaEmptyParentheses = 3;   // "()"
inline constexpr int kFormulaBadCharacter = 4;       // a character that starts no element
inline constexpr int kFormulaUnknownName = 5;        // a variable not in the name table
inline constexpr int kFormulaTooManyGroups = 6;      // more than kFormulaGroupLimit groups
inline constexpr int kFormulaTooManyConstants = 7;   // the constant table is full

// What a language makes of a text token that is neither an operator, a
// digit nor ".": whether it opens a variable, how many tokens the variable
// spans (from that token on), and its element in the name table (0 when
// the name is not there).
struct FormulaVariableMatch {
  bool opens = false;
  std::size_t length = 0;
  int index = 0;
};

// REQUIRES: `rest` is not empty and starts with a text token.
using FormulaVariableReader = std::function<FormulaVariableMatch(std::span<const FormulaToken> rest)>;

// The constant table of a formula set: `constants` holds elements 0 to the
// table's upper bound; element 1 is the 0 that a leading "-" subtracts
// from; `count` is the highest element in use (1 after a reset). The count
// only grows, also past the upper bound.
struct FormulaConstantTable {
  std::span<double> constants;
  std::int16_t& count;
};

// What the split into groups does at a parenthesised part past
// kFormulaGroupLimit: count on to the end of the text (an error of a later
// part wins over error 6), or stop there with error 6.
enum class FormulaGroupLimitRule { kCountPastLimit, kStopAtLimit };

// Compiles `text` and returns its compile error (0 for none). When the
// error is 0, 4, 5 or 7, `code` receives the stored code (see
// formula_tokens.h) as far as it was converted: the group that failed is
// kept with its unconverted characters, and the groups after it are not
// converted. After errors 1, 2, 3 and 6, `code` is left as it was.
// Each number compiled raises the constant count by one; a number whose
// value overflows an 8-byte real raises RuntimeError 6, a constant count
// that would overflow its 2-byte integer raises RuntimeError 6, and a
// constant count below 1 (tables never reset) raises RuntimeError 9.
int CompileFormulaText(std::string_view text, const FormulaVariableReader& variables,
                       FormulaConstantTable constants, std::string& code,
                       FormulaGroupLimitRule rule = FormulaGroupLimitRule::kCountPastLimit);

}  // namespace formula

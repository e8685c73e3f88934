#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace formula {

// The pieces of a formula, shared by every formula language of the suite.
//
// While a formula is compiled its text is a sequence of tokens: characters
// not yet converted, operators, and operands that refer to a table element
// by number. An operand is never a character, so an index can never be
// taken for "(", ")" or an operator.
enum class FormulaTokenKind : std::uint8_t {
  kText,        // a character of the formula text, not (yet) converted
  kOperator,    // "+", "-", "*" or "/"
  kConstant,    // element `index` of the constant table
  kVariable,    // element `index` of the value table
  kGroupValue,  // the value of group `index` of the same formula
};

struct FormulaToken {
  FormulaTokenKind kind = FormulaTokenKind::kText;
  char character = 0;  // for kText and kOperator
  int index = 0;       // for kConstant, kVariable and kGroupValue

  bool IsText(char c) const { return kind == FormulaTokenKind::kText && character == c; }
};

// Groups of one formula, the top level included.
inline constexpr int kFormulaGroupLimit = 50;

// One group of a compiled formula: a parenthesised part or the top level.
using FormulaGroup = std::vector<FormulaToken>;

inline bool IsFormulaOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

// Returns the text in upper case (the letters a-z only) without blanks;
// every other character stays as it is.
std::string NormaliseFormulaText(std::string_view text);

// The tokens of a text: each operator character becomes an operator token,
// every other character a text token.
FormulaGroup TokensOfText(std::string_view text);

// Returns true and sets `text` to the characters of `tokens` when all of
// them are text tokens; returns false when an operand or operator is among
// them.
bool TokensAsText(std::span<const FormulaToken> tokens, std::string& text);

// The stored code of a compiled formula is a text that survives the
// hand-over between programs unchanged: printable ASCII only, no blanks.
// It is the groups in their order, joined by "pp"; within a group each
// token is written as
//   "c" NNN    constant NNN (three decimal digits, e.g. "c002")
//   "v" NNN    variable NNN
//   "t" NNN    value of group NNN
//   "+" "-" "*" "/"   the operator itself
//   "?" HH     a character that a compile error left unconverted, as the
//              two upper-case hexadecimal digits of its byte ("#" is "?23")
// So (A+B)*2, with A and B variables 1 and 2 and the 2 in constant 2, is
// stored as "v001+v002ppt001*c002". Every position of the text is read
// only as what its tag says, never as a character of the formula.
inline constexpr std::size_t kStoredIndexDigits = 3;
inline constexpr int kStoredIndexLimit = 999;

// REQUIRES: every operand index is 1..kStoredIndexLimit.
std::string EncodeFormulaCode(const std::vector<FormulaGroup>& groups);

// Reads the token that starts at `pos` of a stored code. Returns the
// number of characters it takes, or 0 when no token starts there (the end
// of the code, a separator "pp", or text that no encoder writes).
std::size_t ReadStoredToken(std::string_view code, std::size_t pos, FormulaToken& token);

// Returns true when the group separator "pp" starts at `pos`.
inline bool AtStoredSeparator(std::string_view code, std::size_t pos) {
  return pos + 1 < code.size() && code[pos] == 'p' && code[pos + 1] == 'p';
}

}  // namespace formula

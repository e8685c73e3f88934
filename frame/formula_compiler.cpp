#include "frame/formula_compiler.h"

#include <charconv>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "frame/runtime_error.h"

namespace formula {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsNumberCharacter(const FormulaToken& token) {
  return token.kind == FormulaTokenKind::kText &&
         ((token.character >= '0' && token.character <= '9') || token.character == '.');
}

// Parenthesised parts become groups 1, 2, ... from the rightmost "(" on;
// each is replaced in the text by the value of its group. What remains is
// the last group. Groups past the limit are never kept: they are counted
// on, or the split stops at the first of them.
int SplitGroups(FormulaGroup text, FormulaGroupLimitRule rule, std::vector<FormulaGroup>& groups) {
  int count = 0;
  for (;;) {
    std::size_t open = kNone;
    for (std::size_t i = text.size(); i-- > 0;) {
      if (text[i].IsText('(')) {
        open = i;
        break;
      }
    }
    if (open == kNone) break;
    std::size_t close = kNone;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
      if (text[i].IsText(')')) {
        close = i;
        break;
      }
    }
    if (close == kNone) return kFormulaOpenWithoutClose;
    if (close == open + 1) return kFormulaEmptyParentheses;
    ++count;
    if (count > kFormulaGroupLimit && rule == FormulaGroupLimitRule::kStopAtLimit) return kFormulaTooManyGroups;
    if (count <= kFormulaGroupLimit) groups.emplace_back(text.begin() + open + 1, text.begin() + close);
    text[open] = FormulaToken{FormulaTokenKind::kGroupValue, 0, count};
    text.erase(text.begin() + open + 1, text.begin() + close + 1);
  }
  if (++count > kFormulaGroupLimit) return kFormulaTooManyGroups;
  groups.push_back(std::move(text));
  return 0;
}

// The value of a number text of digits and ".": a second "." ends it, and
// "." alone is 0.
double NumberValue(std::string_view run) {
  const std::size_t point = run.find('.');
  const std::string_view whole = run.substr(0, point);
  std::string_view fraction;
  if (point != std::string_view::npos) {
    fraction = run.substr(point + 1);
    fraction = fraction.substr(0, fraction.find('.'));
  }
  std::string text(whole.empty() ? std::string_view("0") : whole);
  if (!fraction.empty()) {
    text += '.';
    text += fraction;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                         std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) {
    if (whole.find_first_not_of('0') != std::string_view::npos) throw rt::RuntimeError{frame::kRuntimeOverflow};
    return 0;  // too small for an 8-byte real
  }
  return value;
}

// Takes the next element of the constant table for a number; returns
// error 7 when the table is full.
int AddConstant(std::string_view run, FormulaConstantTable table, int& index) {
  if (table.count < 1) throw rt::RuntimeError{frame::kRuntimeSubscriptOutOfRange};
  if (table.count == std::numeric_limits<std::int16_t>::max()) throw rt::RuntimeError{frame::kRuntimeOverflow};
  ++table.count;
  if (static_cast<std::size_t>(table.count) >= table.constants.size()) return kFormulaTooManyConstants;
  table.constants[table.count] = NumberValue(run);
  index = table.count;
  return 0;
}

// Converts the numbers and variables of one group into operands. On an
// error the group keeps the rest of its tokens unconverted. A group that
// begins with "-" starts from constant 1, the 0.
int ConvertGroup(FormulaGroup& group, const FormulaVariableReader& variables, FormulaConstantTable constants) {
  int error = 0;
  FormulaGroup out;
  out.reserve(group.size() + 1);
  std::size_t i = 0;
  std::string number;
  while (i < group.size() && error == 0) {
    const FormulaToken& token = group[i];
    if (token.kind != FormulaTokenKind::kText) {
      out.push_back(token);
      ++i;
      continue;
    }
    if (IsNumberCharacter(token)) {
      std::size_t end = i;
      number.clear();
      while (end < group.size() && IsNumberCharacter(group[end])) number += group[end++].character;
      int index = 0;
      error = AddConstant(number, constants, index);
      if (error != 0) break;
      out.push_back(FormulaToken{FormulaTokenKind::kConstant, 0, index});
      i = end;
      continue;
    }
    const FormulaVariableMatch match = variables(std::span<const FormulaToken>(group).subspan(i));
    if (!match.opens) {
      error = kFormulaBadCharacter;
    } else if (match.index == 0) {
      error = kFormulaUnknownName;
    } else {
      out.push_back(FormulaToken{FormulaTokenKind::kVariable, 0, match.index});
      i += match.length;
    }
  }
  out.insert(out.end(), group.begin() + static_cast<std::ptrdiff_t>(i), group.end());
  if (!out.empty() && out.front().kind == FormulaTokenKind::kOperator && out.front().character == '-') {
    out.insert(out.begin(), FormulaToken{FormulaTokenKind::kConstant, 0, 1});
  }
  group = std::move(out);
  return error;
}

}  // namespace

int CompileFormulaText(std::string_view text, const FormulaVariableReader& variables,
                       FormulaConstantTable constants, std::string& code, FormulaGroupLimitRule rule) {
  const std::string normal = NormaliseFormulaText(text);
  if (normal.empty()) return kFormulaEmpty;
  std::vector<FormulaGroup> groups;
  int error = SplitGroups(TokensOfText(normal), rule, groups);
  if (error != 0) return error;
  for (FormulaGroup& group : groups) {
    error = ConvertGroup(group, variables, constants);
    if (error != 0) break;
  }
  code = EncodeFormulaCode(groups);
  return error;
}

}  // namespace formula

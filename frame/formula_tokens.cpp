#include "frame/formula_tokens.h"

namespace formula {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

char TagOf(FormulaTokenKind kind) {
  switch (kind) {
    case FormulaTokenKind::kConstant: return 'c';
    case FormulaTokenKind::kVariable: return 'v';
    case FormulaTokenKind::kGroupValue: return 't';
    default: return '?';
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendToken(const FormulaToken& token, std::string& out) {
  switch (token.kind) {
    case FormulaTokenKind::kOperator:
      out += token.character;
      return;
    case FormulaTokenKind::kText: {
      const auto byte = static_cast<unsigned char>(token.character);
      out += '?';
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0x0F];
      return;
    }
    default: {
      out += TagOf(token.kind);
      int index = token.index;
      char digits[kStoredIndexDigits];
      for (std::size_t i = kStoredIndexDigits; i-- > 0;) {
        digits[i] = static_cast<char>('0' + index % 10);
        index /= 10;
      }
      out.append(digits, kStoredIndexDigits);
      return;
    }
  }
}

}  // namespace

std::string NormaliseFormulaText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ') continue;
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

FormulaGroup TokensOfText(std::string_view text) {
  FormulaGroup tokens;
  tokens.reserve(text.size());
  for (char c : text) {
    FormulaToken token;
    token.kind = IsFormulaOperator(c) ? FormulaTokenKind::kOperator : FormulaTokenKind::kText;
    token.character = c;
    tokens.push_back(token);
  }
  return tokens;
}

bool TokensAsText(std::span<const FormulaToken> tokens, std::string& text) {
  text.clear();
  for (const FormulaToken& token : tokens) {
    if (token.kind != FormulaTokenKind::kText) return false;
    text += token.character;
  }
  return true;
}

std::string EncodeFormulaCode(const std::vector<FormulaGroup>& groups) {
  std::string out;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) out += "pp";
    for (const FormulaToken& token : groups[g]) AppendToken(token, out);
  }
  return out;
}

std::size_t ReadStoredToken(std::string_view code, std::size_t pos, FormulaToken& token) {
  if (pos >= code.size()) return 0;
  const char tag = code[pos];
  if (IsFormulaOperator(tag)) {
    token = FormulaToken{FormulaTokenKind::kOperator, tag, 0};
    return 1;
  }
  if (tag == '?') {
    if (pos + 2 >= code.size()) return 0;
    const int high = HexValue(code[pos + 1]);
    const int low = HexValue(code[pos + 2]);
    if (high < 0 || low < 0) return 0;
    token = FormulaToken{FormulaTokenKind::kText, static_cast<char>(high * 16 + low), 0};
    return 3;
  }
  FormulaTokenKind kind;
  switch (tag) {
    case 'c': kind = FormulaTokenKind::kConstant; break;
    case 'v': kind = FormulaTokenKind::kVariable; break;
    case 't': kind = FormulaTokenKind::kGroupValue; break;
    default: return 0;
  }
  if (code.size() - pos <= kStoredIndexDigits) return 0;
  int index = 0;
  for (std::size_t i = 1; i <= kStoredIndexDigits; ++i) {
    const char d = code[pos + i];
    if (d < '0' || d > '9') return 0;
    index = index * 10 + (d - '0');
  }
  token = FormulaToken{kind, 0, index};
  return 1 + kStoredIndexDigits;
}

}  // namespace formula

// Random formula texts from a fixed seed through compile and evaluate,
// checked against a small recursive-descent reading of the same language.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "frame/billing_formula.h"
#include "frame/formula_tokens.h"
#include "frame/runtime_error.h"

namespace formula {

namespace {

struct Reference {
  double value = 0;
  bool divided_by_zero = false;
};

// Reads a well-formed formula: expr = ["-"] term {("+" | "-") term},
// term = factor {("*" | "/") factor}, factor = number | name | "(" expr ")".
class ReferenceReader {
 public:
  explicit ReferenceReader(std::string_view text) : text_(text) {}

  std::optional<Reference> Read() {
    Reference r;
    if (!Expression(r.value) || pos_ != text_.size()) return std::nullopt;
    r.divided_by_zero = divided_by_zero_;
    return r;
  }

 private:
  bool Expression(double& sum) {
    sum = 0;
    char op = '+';
    if (Peek() == '-') {
      op = '-';
      ++pos_;
    }
    for (;;) {
      double term = 0;
      if (!Term(term)) return false;
      sum = op == '+' ? sum + term : sum - term;
      if (Peek() != '+' && Peek() != '-') return true;
      op = text_[pos_++];
    }
  }

  bool Term(double& term) {
    if (!Factor(term)) return false;
    while (Peek() == '*' || Peek() == '/') {
      const char op = text_[pos_++];
      double x = 0;
      if (!Factor(x)) return false;
      if (op == '*') {
        term *= x;
      } else if (x == 0) {
        divided_by_zero_ = true;
      } else {
        term /= x;
      }
    }
    return true;
  }

  bool Factor(double& x) {
    const char c = Peek();
    if (c == '(') {
      ++pos_;
      if (!Expression(x) || Peek() != ')') return false;
      ++pos_;
      return true;
    }
    if ((c >= '0' && c <= '9') || c == '.') {
      const std::size_t start = pos_;
      while ((Peek() >= '0' && Peek() <= '9') || Peek() == '.') ++pos_;
      std::string_view run = text_.substr(start, pos_ - start);
      const std::size_t point = run.find('.');
      if (point != std::string_view::npos) run = run.substr(0, run.find('.', point + 1));
      x = 0;
      std::from_chars(run.data(), run.data() + run.size(), x);
      return true;
    }
    if (c >= 'A' && c <= 'Z') {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && std::string_view("+-*/()").find(text_[pos_]) == std::string_view::npos) ++pos_;
      const std::string_view name = text_.substr(start, pos_ - start);
      if (name == "A") x = 7;
      else if (name == "B") x = 3;
      else if (name == "C") x = 0.25;
      else if (name == "LX1") x = -10;
      else return false;
      return true;
    }
    return false;
  }

  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  std::string_view text_;
  std::size_t pos_ = 0;
  bool divided_by_zero_ = false;
};

std::string RandomFormula(std::mt19937& random) {
  static const char* const kPieces[] = {"A", "B", "C", "lx1", "LX1", "(", "(", ")", ")", "+", "-", "*", "/",
                                        "0", "2", "5", "12", ".", ".5", "1.2.3", " ", "#", "AB", "p"};
  std::uniform_int_distribution<int> length(0, 16);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::string text;
  for (int n = length(random); n > 0; --n) text += kPieces[piece(random)];
  return text;
}

bool StoredAlphabetOnly(const std::string& code) {
  return code.find_first_not_of("cvtp?0123456789ABCDEF+-*/") == std::string::npos;
}

TEST(BillingFormulaRandomTest, AgreesWithAReferenceReading) {
  std::mt19937 random(20240611);
  frame::BillingFormulaTables tables;
  int well_formed = 0;
  for (int i = 0; i < 5000; ++i) {
    ResetFormulas(tables);
    int error = -1;
    SetFormulaVariable("A", 7, error, tables);
    SetFormulaVariable("B", 3, error, tables);
    SetFormulaVariable("C", 0.25, error, tables);
    SetFormulaVariable("LX1", -10, error, tables);
    tables.BillingFormulaCode[1] = "c001";

    const std::string text = RandomFormula(random);
    SCOPED_TRACE(text);
    int compile_error = -1;
    CompileFormula(text, 1, compile_error, tables);
    const std::string& code = tables.BillingFormulaCode[1];
    ASSERT_GE(compile_error, 0);
    ASSERT_LE(compile_error, 7);
    ASSERT_TRUE(StoredAlphabetOnly(code)) << code;
    if (compile_error == 1 || compile_error == 2 || compile_error == 3 || compile_error == 6) {
      ASSERT_EQ(code, "c001");
    }

    double result = -1;
    int evaluate_error = -1;
    try {
      EvaluateFormula(1, result, evaluate_error, tables);
    } catch (const rt::RuntimeError& e) {
      ASSERT_EQ(e.code, 6);
      ASSERT_EQ(result, 0);
      continue;
    }
    ASSERT_TRUE(std::isfinite(result));
    ASSERT_GE(evaluate_error, 0);
    ASSERT_LE(evaluate_error, 3);
    if (compile_error == 4 || compile_error == 5 || compile_error == 7) {
      ASSERT_NE(evaluate_error, 0);
    }

    const std::optional<Reference> reference = ReferenceReader(NormaliseFormulaText(text)).Read();
    if (!reference) {
      if (compile_error == 0) {
        ASSERT_NE(evaluate_error, 0) << code;
      }
      continue;
    }
    ++well_formed;
    ASSERT_EQ(compile_error, 0) << code;
    if (reference->divided_by_zero) {
      ASSERT_EQ(evaluate_error, 3) << code;
      ASSERT_EQ(result, 0);
    } else {
      ASSERT_EQ(evaluate_error, 0) << code;
      ASSERT_EQ(result, reference->value) << code;
    }
  }
  EXPECT_GT(well_formed, 200);
}

}  // namespace

}  // namespace formula

// libFuzzer entry: the first byte chooses what the rest is; either a
// formula text that is compiled and evaluated, or a stored code as a
// damaged hand-over could carry it, evaluated as it stands.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame/billing_formula.h"
#include "frame/runtime_error.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void EvaluateChecked(int number, const frame::BillingFormulaTables& tables) {
  double result = -1;
  int error = -1;
  try {
    formula::EvaluateFormula(number, result, error, tables);
  } catch (const rt::RuntimeError& e) {
    Require(e.code == 6 && result == 0);
    return;
  }
  Require(std::isfinite(result) && error >= 0 && error <= 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  frame::BillingFormulaTables tables;
  formula::ResetFormulas(tables);
  int error = 0;
  formula::SetFormulaVariable("A", 7, error, tables);
  formula::SetFormulaVariable("B", 1e300, error, tables);
  formula::SetFormulaVariable("C", 1e-300, error, tables);
  formula::SetFormulaVariable("LX1", 0, error, tables);

  if (data[0] & 1) {
    tables.BillingFormulaCode[1] = text;
    EvaluateChecked(1, tables);
    return 0;
  }
  // Several formulas share the constant table, so its bound is reached.
  for (int number = 1; number <= 3; ++number) {
    try {
      formula::CompileFormula(text, number, error, tables);
    } catch (const rt::RuntimeError& e) {
      Require(e.code == 6);
      return 0;
    }
    Require(error >= 0 && error <= 7);
    Require(tables.BillingFormulaCode[number].find_first_not_of("cvtp?0123456789ABCDEF+-*/") == std::string::npos);
    EvaluateChecked(number, tables);
  }
  return 0;
}

// The billing formula tables of MIVO's hand-over tail: a name table of
// variables with their values, the constants of every compiled formula and
// the compiled code of each formula line; element 0 of each table is never
// used. The formula compiler and evaluator work on them in place.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace frame {

struct BillingFormulaTables {
  std::array<std::string, 51> BillingFormulaCode{};  // stored code of each formula
  std::array<std::string, 51> BillingVarName{};      // "" = free; filled from 1 without gaps
  std::array<double, 51> BillingVarValue{};
  std::array<double, 101> BillingConst{};            // element 1 is always 0
  std::int16_t FormulaConstCount = 1;                // highest constant in use

  template <class V>
  void VisitFields(V& v) {
    v(BillingFormulaCode); v(BillingVarName); v(BillingVarValue); v(BillingConst);
    v(FormulaConstCount);
  }
};

}  // namespace frame

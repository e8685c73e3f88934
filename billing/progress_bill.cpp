#include "billing/progress_bill.h"

#include <cmath>
#include <string>

#include "frame/common_functions.h"
#include "runtime/rt_error.h"

namespace billing {
namespace {

std::string ResultName(int line) { return "LX" + std::to_string(line); }

}  // namespace

void ProgressBill::SetVariable(const std::string& name, double value) {
  int error = 0;
  formula::SetFormulaVariable(name, value, error, tables);
}

void ProgressBill::SetFormulaInputs(const BillingFormat& format, const BillingInputTable& inputs) {
  formula::ResetFormulas(tables);
  for (int r = 1; r <= kInputRows; ++r)
    for (int c = 1; c <= 2; ++c) SetVariable(format.VariableName(r, c), inputs.at(r, c));
  for (int k = 1; k <= kFormulaLines; ++k)
    SetVariable(ResultName(k), BillingResults[static_cast<size_t>(k)]);
}

// noipa works round a g++ 12.2 fault (-O1 and above): induction-variable
// optimisation writes this loop's stores as a memory reference with base
// address 0 plus an index; the side-effect analysis takes that for a null
// dereference, stops scanning there and marks the function const, and
// Compute then drops the call as having no effect. noipa keeps that
// wrong summary away from the callers. clang has neither the fault nor
// the attribute.
#if __has_cpp_attribute(gnu::noipa)
#define PROGRESS_BILL_NOIPA [[gnu::noipa]]
#else
#define PROGRESS_BILL_NOIPA
#endif
PROGRESS_BILL_NOIPA void ProgressBill::CompileFormulas(const BillingFormat& format) {
  for (int k = 1; k <= kFormulaLines; ++k) {
    FormulaLineErrors& e = LineErrors[static_cast<size_t>(k)];
    tables.BillingFormulaCode[static_cast<size_t>(k)].clear();
    e = {};
    formula::CompileFormula(format.Line(k).formula, k, e.compile, tables);
  }
}

void ProgressBill::EvaluateFormulas() {
  for (int k = 1; k <= kFormulaLines; ++k) {
    FormulaLineErrors& e = LineErrors[static_cast<size_t>(k)];
    e.evaluate = 0;
    double result = 0;
    if (e.compile == 0) {
      try {
        formula::EvaluateFormula(k, result, e.evaluate, tables);
      } catch (const rt::RuntimeError&) {
        e.evaluate = kEvaluationOverflow;
      }
      if (e.evaluate == 0) {
        result = frame::RoundAmount(result, 100);
        if (!std::isfinite(result)) e.evaluate = kEvaluationOverflow;
      }
    }
    if (!e.ok()) result = 0;
    BillingResults[static_cast<size_t>(k)] = result;
    SetVariable(ResultName(k), result);
  }
}

void ProgressBill::Compute(const BillingFormat& format, const BillingInputTable& inputs) {
  SetFormulaInputs(format, inputs);
  CompileFormulas(format);
  EvaluateFormulas();
}

bool ProgressBill::RecomputeAfterAmountEdit(const BillingFormat& format, int field, double value,
                                            BillingInputTable& inputs) {
  if (field < 1 || field > 2 * kInputRows) return false;
  const int row = (field + 1) / 2;
  const int column = field % 2 == 1 ? 1 : 2;
  inputs.at(row, column) = value;
  SetVariable(format.VariableName(row, column), value);
  EvaluateFormulas();
  return true;
}

}  // namespace billing

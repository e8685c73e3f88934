// The progress bill: the fourteen formula lines of a billing format
// evaluated over the seventeen billing inputs (both columns) and the
// results of the lines before, each result rounded to cents.
#pragma once

#include <array>

#include "billing/billing_format.h"
#include "billing/billing_inputs.h"
#include "frame/billing_formula.h"

namespace billing {

// Evaluation error of a line whose arithmetic left the range of 8-byte
// reals (the run-time's overflow, error 6).
inline constexpr int kEvaluationOverflow = 6;
// CompileFormula's error for a formula of blanks: the line is unused.
inline constexpr int kBlankFormula = 1;

// What went wrong in one formula line; the line's result is then 0.
struct FormulaLineErrors {
  int compile = 0;   // CompileFormula's error (1 a blank formula ... 7)
  int evaluate = 0;  // EvaluateFormula's error (1-4), or kEvaluationOverflow
  bool ok() const { return compile == 0 && evaluate == 0; }
};

// The formula side of one billing run: the results of the last
// computation (which the next one hands to its formulas as "LX1" to
// "LX14") and each line's errors. It compiles and evaluates in formula
// tables it does not own: the program's are those of MIVO's tail of the
// hand-over area, which then always hold the code compiled last.
class ProgressBill {
 public:
  // A bill over `tables`; they must outlive it.
  explicit ProgressBill(frame::BillingFormulaTables& tables) : tables(tables) {}
  ProgressBill(const ProgressBill&) = delete;
  ProgressBill& operator=(const ProgressBill&) = delete;

  // BillingResults(1-14): the rounded results of the formula lines.
  std::array<double, kFormulaLines + 2> BillingResults{};
  std::array<FormulaLineErrors, kFormulaLines + 1> LineErrors{};
  frame::BillingFormulaTables& tables;

  // The tables made anew for one computation: reset, then the variables
  // of rows 1-17, column 1 then 2, with the inputs, then "LX1" to "LX14"
  // with the results of the last computation (0 at first). A blank
  // variable name is not set. Raises rt::RuntimeError 6 for an input that
  // is not finite.
  void SetFormulaInputs(const BillingFormat& format, const BillingInputTable& inputs);
  // Lines 1-14 compiled into code elements 1-14, each cleared first.
  void CompileFormulas(const BillingFormat& format);
  // Lines 1-14 in order: result k := RoundAmount(value, 100), published as
  // "LXk" before line k + 1 is evaluated. A line with a compile or an
  // evaluation error gives 0.
  void EvaluateFormulas();
  // The three steps above.
  void Compute(const BillingFormat& format, const BillingInputTable& inputs);

  // An amount of the billing page edited: field n (1-34) is row
  // (n + 1) / 2, column 1 for odd n and 2 for even n. Sets that input and
  // its variable, then evaluates the code compiled last again. Returns
  // false (and changes nothing) for n outside 1-34.
  bool RecomputeAfterAmountEdit(const BillingFormat& format, int field, double value,
                                BillingInputTable& inputs);

  // Results 1-15 become 0 (the invoice is cleared).
  void ClearBillingResults() { BillingResults = {}; }

 private:
  void SetVariable(const std::string& name, double value);
};

}  // namespace billing

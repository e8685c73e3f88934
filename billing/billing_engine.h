// The progress billing engine of invoice entry: loading the invoice's
// billing format, gathering the billing inputs of a new bill, computing
// the fourteen results, filling the invoice's lines, and computing a
// stored invoice again from its own inputs. The engine returns numbers,
// lines and error codes; putting them on the entry screens is the
// caller's.
//
// The engine reads through the frame's record-manager call the files MIVO
// leaves open (14 JCLVLUNT, 15 JCINCMST, 17 JCHSTTRN, 18 JCCSTTOT, 21
// TEKAHOLD, 25 MIVOBIL1, 26 MIVOBIL2), the cost filter file beside file 1,
// and writes the scratch line file 20. The job-number levels, the cost
// type codes and `Today` come from the frame's hand-over area; it writes
// there the detail rows EntryRecord(3-20), ScreenPageCount(3) and
// DetailScratch, and it computes in the formula tables of MIVO's tail.
#pragma once

#include <string>

#include "billing/billing_format.h"
#include "billing/billing_inputs.h"
#include "billing/cost_filter.h"
#include "billing/invoice_lines.h"
#include "billing/progress_bill.h"

namespace frame {
class Frame;
}

namespace billing {

class BillingEngine {
 public:
  // An engine over the program's frame; the frame must outlive it.
  explicit BillingEngine(frame::Frame& f);
  BillingEngine(const BillingEngine&) = delete;
  BillingEngine& operator=(const BillingEngine&) = delete;

  // Loads the format named by the invoice's billing key. Returns
  // FormatLoaded: false when MIVOBIL1 has no such format, which is then
  // taken as blank (its flags, names and formulas blank, constants 0).
  bool LoadBillingFormat(const std::string& billing_key);

  // A new bill: reads the cost filter file, gathers the seventeen inputs
  // of the invoice (rows 1-16 from the job's files, row 17 the loaded
  // format's constants), computes the fourteen results and fills the
  // invoice's lines (see filling()). Returns false when a job-cost record
  // holds an amount that is not a number (see gathering_fault()): then
  // nothing is computed, the inputs and results are 0 and no line is
  // filled.
  bool ComputeNewBill(const InvoiceBillingKeys& invoice);
  // A stored invoice: the inputs as the header holds them, no gathering
  // and no lines.
  void ComputeStoredBill(const BillingInputTable& stored_inputs);
  // After the amount of billing-page field n (1-34) was edited: that input
  // becomes `value` and the fourteen lines are evaluated again with the
  // code compiled last. False for n outside 1-34.
  bool RecomputeAfterAmountEdit(int field, double value);
  // Only the line filling of a new bill (the cost filter file read again).
  const LineFilling& FillInvoiceLines(const InvoiceBillingKeys& invoice);
  // The results of the bill and the format's state of the invoice are
  // cleared (FormatLoaded false); InvoiceTotalLine stays.
  void ClearBillingResults();

  const BillingFormat& format() const { return format_; }
  bool FormatLoaded() const { return format_loaded_; }
  // The last formula line whose J/C flag is "B" in any format loaded so
  // far (0 before one).
  int InvoiceTotalLine() const { return invoice_total_line_; }
  // BillingResults(InvoiceTotalLine), 0 when no line is marked.
  double InvoiceTotal() const;
  const BillingInputTable& inputs() const { return inputs_; }
  // BillingResults(k), k = 1-14.
  double Result(int line) const { return bill_.BillingResults[static_cast<size_t>(line)]; }
  const FormulaLineErrors& LineErrors(int line) const {
    return bill_.LineErrors[static_cast<size_t>(line)];
  }
  const records::CostFilter& filter() const { return filter_; }
  const LineFilling& filling() const { return filling_; }
  // What stopped the last ComputeNewBill (ok() when nothing did).
  const AmountFault& gathering_fault() const { return gathering_fault_; }

 private:
  void ReadFilter(const std::string& billing_key);

  frame::Frame& f_;
  BillingFormat format_;
  bool format_loaded_ = false;
  int invoice_total_line_ = 0;
  BillingInputTable inputs_;
  ProgressBill bill_;
  records::CostFilter filter_;
  bool hold_costs_ = false;
  LineFilling filling_;
  AmountFault gathering_fault_;
};

}  // namespace billing

#include "billing/billing_engine.h"

#include "frame/frame.h"

namespace billing {

BillingEngine::BillingEngine(frame::Frame& f) : f_(f), bill_(f.area.mivo.formulas) {}

bool BillingEngine::LoadBillingFormat(const std::string& billing_key) {
  format_loaded_ = false;
  format_loaded_ = billing::LoadBillingFormat(f_, billing_key, format_, invoice_total_line_);
  return format_loaded_;
}

void BillingEngine::ReadFilter(const std::string& billing_key) {
  filter_ = ReadCostFilterFile(f_, billing_key);
  hold_costs_ = UsesHoldFile(filter_, f_);
}

bool BillingEngine::ComputeNewBill(const InvoiceBillingKeys& invoice) {
  ReadFilter(invoice.billing_key);
  gathering_fault_ = GatherJobCostAmounts(f_, invoice, format_, hold_costs_, inputs_);
  if (!gathering_fault_.ok()) {
    bill_.ClearBillingResults();
    bill_.LineErrors = {};
    filling_ = {};
    return false;
  }
  bill_.Compute(format_, inputs_);
  filling_ = PostCostDetail(f_, invoice, format_, filter_, hold_costs_);
  return true;
}

void BillingEngine::ComputeStoredBill(const BillingInputTable& stored_inputs) {
  inputs_ = stored_inputs;
  bill_.Compute(format_, inputs_);
}

bool BillingEngine::RecomputeAfterAmountEdit(int field, double value) {
  return bill_.RecomputeAfterAmountEdit(format_, field, value, inputs_);
}

const LineFilling& BillingEngine::FillInvoiceLines(const InvoiceBillingKeys& invoice) {
  ReadFilter(invoice.billing_key);
  filling_ = PostCostDetail(f_, invoice, format_, filter_, hold_costs_);
  return filling_;
}

void BillingEngine::ClearBillingResults() {
  bill_.ClearBillingResults();
  format_loaded_ = false;
}

double BillingEngine::InvoiceTotal() const {
  return invoice_total_line_ >= 1 && invoice_total_line_ <= kFormulaLines
             ? Result(invoice_total_line_)
             : 0;
}

}  // namespace billing

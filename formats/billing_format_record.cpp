#include "formats/billing_format_record.h"

#include "frame/record_fields.h"

namespace formats {

using frame::GetReal;
using frame::GetText;
using frame::PutReal;
using frame::PutText;

std::string PackFormatHeader(const BillingFormatHeader& h) {
  std::string r(kFormatHeaderLength, ' ');
  PutText(r, 1, 2, h.billing_key);
  PutText(r, 3, 30, h.description);
  PutText(r, 33, 1, h.load_original);
  PutText(r, 34, 1, h.load_change_orders);
  PutText(r, 35, 1, h.accumulate_detail);
  for (int row = 1; row <= kVariableRows; ++row) {
    const VariableRow& v = h.rows[static_cast<size_t>(row)];
    const int p = VariableRowPosition(row);
    PutText(r, p, 10, v.name);
    PutText(r, p + 10, 5, v.contract_name);
    PutText(r, p + 15, 5, v.change_name);
    if (row >= 16) {
      PutReal(r, p + 20, v.actual);
      PutReal(r, p + 28, v.change_order);
    }
  }
  return r;
}

BillingFormatHeader UnpackFormatHeader(std::string_view r) {
  BillingFormatHeader h;
  h.billing_key = GetText(r, 1, 2);
  h.description = GetText(r, 3, 30);
  h.load_original = GetText(r, 33, 1);
  h.load_change_orders = GetText(r, 34, 1);
  h.accumulate_detail = GetText(r, 35, 1);
  for (int row = 1; row <= kVariableRows; ++row) {
    VariableRow& v = h.rows[static_cast<size_t>(row)];
    const int p = VariableRowPosition(row);
    v.name = GetText(r, p, 10);
    v.contract_name = GetText(r, p + 10, 5);
    v.change_name = GetText(r, p + 15, 5);
    if (row >= 16) {
      v.actual = GetReal(r, p + 20);
      v.change_order = GetReal(r, p + 28);
    }
  }
  return h;
}

std::string PackFormatDetail(const BillingFormatDetail& d) {
  std::string r(kFormatDetailLength, ' ');
  PutText(r, 1, 2, d.billing_key);
  for (int n = 1; n <= kFormulaLines; ++n) {
    const FormulaLine& l = d.lines[static_cast<size_t>(n)];
    const int p = FormulaLinePosition(n);
    PutText(r, p, 35, l.description);
    PutText(r, p + 35, 30, l.formula);
    PutText(r, p + 65, 1, l.undr);
    PutText(r, p + 66, 1, l.jc);
    PutText(r, p + 67, 8, l.debit_account);
    PutText(r, p + 75, 8, l.credit_account);
  }
  return r;
}

BillingFormatDetail UnpackFormatDetail(std::string_view r) {
  BillingFormatDetail d;
  d.billing_key = GetText(r, 1, 2);
  for (int n = 1; n <= kFormulaLines; ++n) {
    FormulaLine& l = d.lines[static_cast<size_t>(n)];
    const int p = FormulaLinePosition(n);
    l.description = GetText(r, p, 35);
    l.formula = GetText(r, p + 35, 30);
    l.undr = GetText(r, p + 65, 1);
    l.jc = GetText(r, p + 66, 1);
    l.debit_account = GetText(r, p + 67, 8);
    l.credit_account = GetText(r, p + 75, 8);
  }
  return d;
}

}  // namespace formats

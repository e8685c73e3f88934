#include "billing/billing_format.h"

#include "billing/jobcost_files.h"
#include "billing/record_reads.h"
#include "frame/frame.h"

namespace billing {

std::string BillingFormat::RowCaption(int row) const {
  return " " + header.rows[static_cast<size_t>(row)].name + " ";
}

const std::string& BillingFormat::VariableName(int row, int column) const {
  const formats::VariableRow& v = header.rows[static_cast<size_t>(row)];
  return column == 1 ? v.contract_name : v.change_name;
}

double BillingFormat::Constant(int column) const {
  const formats::VariableRow& v = header.rows[kInputRows];
  return column == 1 ? v.actual : v.change_order;
}

bool LoadBillingFormat(frame::Frame& f, const std::string& billing_key, BillingFormat& format,
                       int& invoice_total_line) {
  format = BillingFormat{};
  if (ReadRecord(f, kFormatHeaderFile, kGetEqual, 0, billing_key) != 0) return false;
  format.header = formats::UnpackFormatHeader(f.RecordBuffer(kFormatHeaderFile));
  if (ReadRecord(f, kFormatDetailFile, kGetEqual, 0, billing_key) == 0)
    format.detail = formats::UnpackFormatDetail(f.RecordBuffer(kFormatDetailFile));
  for (int k = 1; k <= kFormulaLines; ++k)
    if (format.Line(k).jc == "B") invoice_total_line = k;
  return true;
}

}  // namespace billing

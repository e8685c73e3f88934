/*
 * Loads a billing format from its header and detail records, which share one key, and looks up its
 * names and constants by row and column.
 */
#include "billing/billing_format.h"

#include "billing/jobcost_files.h"
#include "frame/frame.h"
#include "frame/record_reads.h"
#include "recman/status_codes.h"

namespace billing {

std::string BillingFormat::RowCaption(int row) const {
  return " " + header.rows[static_cast<size_t>(row)].name + " ";
}

const std::string& BillingFormat::VariableName(int row, int column) const {
  const records::VariableRow& v = header.rows[static_cast<size_t>(row)];
  return column == 1 ? v.contract_name : v.change_name;
}

double BillingFormat::Constant(int column) const {
  // The constants K1 and K2 share the row kInputRows, 17: column 1 gives K1, any other column K2.
  const records::VariableRow& v = header.rows[kInputRows];
  return column == 1 ? v.actual : v.change_order;
}

bool LoadBillingFormat(frame::Frame& f, const std::string& billing_key, BillingFormat& format,
                       int& invoice_total_line) {
  // Blanked first, so a missing header leaves nothing of the previous format.
  format = BillingFormat{};
  if (frame::ReadRecord(f, kFormatHeaderFile, recman::op::kGetEqual, 0, billing_key) != 0) return false;
  format.header = records::UnpackFormatHeader(f.RecordBuffer(kFormatHeaderFile));
  if (frame::ReadRecord(f, kFormatDetailFile, recman::op::kGetEqual, 0, billing_key) == 0)
    format.detail = records::UnpackFormatDetail(f.RecordBuffer(kFormatDetailFile));
  for (int k = 1; k <= records::kFormulaLines; ++k)
    if (format.Line(k).jc == "B") invoice_total_line = k;
  return true;
}

}  // namespace billing

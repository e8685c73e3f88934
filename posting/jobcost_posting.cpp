// Job-cost posting: the job-cost transaction and the hold record of each
// receivables posting, the removal of the invoice's lines and the job's
// income record (and its base job's for a change order).
#include "frame/record_reads.h"
#include "posting/mivopost.h"
#include "recman/status_codes.h"
#include "records/jobcost_files.h"
#include "records/receivables_records.h"
#include "runtime/text.h"

namespace posting {
namespace {

namespace op = recman::op;

constexpr int kDescriptionWidth = 30;
constexpr int kTransWidth = 5;

}  // namespace

bool PostingProgram::WriteJobCostTransaction() {
  const records::InvoiceHeaderRecord& h = invoice_.header;
  const bool retention = invoice_.entries[static_cast<size_t>(entry_)].flag == kRetentionFlag;
  const std::string& number = entry_number_[static_cast<size_t>(entry_)];
  records::CostTransactionRecord t;
  t.job_number = h.job_number;
  t.date = h.invoice_date;
  t.cost_type = retention ? config_.retention_code : config_.billing_code;
  t.description = rt::Fit((retention ? "Reten Billing - " : "A/R Billing - ") +
                              rt::Fit(h.contract_number, 15),
                          kDescriptionWidth);
  t.document = invoice_reference_;
  f.KeyBuffer = SixCharacterKey(number);
  f.NormaliseKey();
  t.reference = rt::Fit(f.KeyBuffer, 6);
  t.units = 0;
  t.amount = signed_amount_;
  t.source = "1";
  f.RecordBuffer(kJobCostTransactionFile) = t.Pack();
  if (!Write(kJobCostTransactionFile, op::kInsert)) return false;

  records::ReceivablesHoldRecord hold;
  hold.number = number;
  hold.job_number = h.job_number;
  hold.amount = signed_amount_;
  f.RecordBuffer(kHoldFile) = hold.Pack();
  return Write(kHoldFile, op::kInsert);
}

bool PostingProgram::DeletePostedInvoiceLines() {
  const std::string trans = rt::Fit(invoice_.header.trans, kTransWidth);
  frame::RecordWalk lines(f, kLineFile, 0);
  int16_t status = lines.First(op::kGetGreaterOrEqual + op::kNoWaitLockBias, trans);
  while (status == 0 && lines.record().compare(0, kTransWidth, trans) == 0) {
    if (!Write(kLineFile, op::kDelete)) return false;
    status = lines.Next();
  }
  return true;
}

bool PostingProgram::UpdateJobIncome() {
  const std::string& job = invoice_.header.job_number;
  const int column = ChangeOrderMark(config_, job);
  if (!PutJobIncome(job, column, false)) return false;
  return column != 2 || PutJobIncome(BaseJob(config_, job), 1, true);
}

// The income record of `job` with the invoice's contract values of
// `column`: replaced in the record found (unless `only_if_missing`, which
// only unlocks it), or a new record with the contract and zero totals.
bool PostingProgram::PutJobIncome(const std::string& job, int column, bool only_if_missing) {
  const records::InvoiceHeaderRecord& h = invoice_.header;
  const int16_t status =
      frame::ReadRecord(f, kJobIncomeFile, op::kGetEqual + op::kNoWaitLockBias, 0, job);
  if (status == 0 && only_if_missing) {
    f.CurrentFile = kJobIncomeFile;
    f.RecordOp = op::kUnlock;
    f.CallRecordManager();
    return true;
  }
  records::JobIncomeRecord income;
  income.job_number = job;
  income.contract_number = h.contract_number;
  income.contract_date = h.contract_date;
  const size_t c = static_cast<size_t>(column);
  income.contract_amount = h.inputs[1][c];
  income.percent_billed = h.inputs[2][c];
  income.increment_factor = h.inputs[3][c];
  income.retainage_factor = h.inputs[4][c];
  income.billing_key = h.billing_key;
  income.last_thru_date = h.thru_date;
  income.invoice_date = h.invoice_date;
  std::string& record = f.RecordBuffer(kJobIncomeFile);
  if (status != 0) {
    record = income.Pack();
    return Write(kJobIncomeFile, op::kInsert);
  }
  records::PutFields(records::JobIncomeRecord::Table(), record, income,
                     {"contract_amount", "billing_key", "increment_factor", "percent_billed",
                      "last_thru_date", "retainage_factor", "last_invoice_date"});
  return Write(kJobIncomeFile, op::kUpdate);
}

}  // namespace posting

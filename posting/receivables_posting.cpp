// Receivables posting: per billing entry routed to receivables the
// customer, the balance with its ageing bucket, the transaction, the
// salesperson and territory totals; after all entries the distribution
// lines of the invoice.
#include <cmath>

#include "frame/common_functions.h"
#include "frame/record_reads.h"
#include "posting/mivopost.h"
#include "recman/status_codes.h"
#include "records/file_layouts.h"
#include "records/receivables_records.h"
#include "records/record_fields.h"
#include "runtime/text.h"

namespace posting {
namespace {

namespace op = recman::op;

constexpr const char* kOnAccount = "ONACT";
constexpr const char* kOrderPostAs = "O";

// The real of `field` plus `amount`, rounded to cents, written back.
void AddRounded(std::string& record, const records::Field& field, double amount) {
  records::PutNumber(record, field,
                     frame::RoundAmount(records::GetNumber(record, field) + amount, 100));
}

const records::Field& BalanceField(const char* name) {
  return *records::BalanceRecord::Table().Find(name);
}

bool IsNoAccount(const std::string& account) {
  return rt::IsBlank(account) || account == "00000000";
}

}  // namespace

bool PostingProgram::PostBillingAmount(int k) {
  entry_ = k;
  signed_amount_ = invoice_.header.results[static_cast<size_t>(k)] * invoice_.header.sign;
  const int16_t status = frame::ReadRecord(f, kCustomerFile, op::kGetEqual, 0,
                                           invoice_.header.customer_number);
  if (status != 0 && !CreateCustomerFromHeader()) return false;
  return PostBalance() && PostReceivablesTransaction() &&
         AddToCodeTotals(kSalespersonFile, invoice_.header.salesperson) &&
         AddToCodeTotals(kTerritoryFile, invoice_.header.territory) && WriteJobCostTransaction();
}

bool PostingProgram::CreateCustomerFromHeader() {
  const records::InvoiceHeaderRecord& h = invoice_.header;
  records::CustomerRecord c;
  c.customer_number = h.customer_number;
  c.name = h.customer_name;
  c.address1 = h.address1;
  c.address2 = h.address2;
  c.address3 = h.address3;
  c.city = h.city;
  c.state = h.state;
  c.zip = h.zip;
  c.country = h.country;
  c.attention = h.attention;
  c.flags = "NOYY";
  c.terms = h.terms;
  c.fob = h.fob;
  c.ship_via = h.ship_via;
  c.class_code = entry_class_[static_cast<size_t>(entry_)];
  c.territory = h.territory;
  c.salesperson = h.salesperson;
  c.comment = h.comment;
  f.RecordBuffer(kCustomerFile) = c.Pack();
  return Write(kCustomerFile, op::kInsert);
}

// `ReadCustomerFields` gives the balance its key; `AddToBalanceBucket`
// adds the signed amount to the bucket the age falls in and to the
// invoice or credit-memo totals and the totals of every amount.
bool PostingProgram::PostBalance() {
  const std::string customer = records::GetText(f.RecordBuffer(kCustomerFile), 1, 5);
  const int16_t status = ReadForUpdate(kBalanceFile, customer);
  std::string& record = f.RecordBuffer(kBalanceFile);
  if (status != 0) {
    records::BalanceRecord fresh;
    fresh.customer_number = customer;
    record = fresh.Pack();
  }
  const records::Layout<records::BalanceRecord>& layout = records::BalanceRecord::Table();
  records::BalanceRecord balance = records::BalanceRecord::Unpack(record);
  balance.last_invoice_date = invoice_.header.invoice_date;
  if (rt::IsBlank(balance.aging_date)) balance.aging_date = invoice_.header.invoice_date;
  records::PutFields(layout, record, balance, {"last_invoice_date", "aging_date"});
  const long days = DayNumber(balance.aging_date) - DayNumber(invoice_.header.age_date);
  AddRounded(record,
             BalanceField(AgingBucket(days, f.common.AgingLimit1, f.common.AgingLimit2,
                                      f.common.AgingLimit3)),
             signed_amount_);
  const bool invoice = invoice_.header.sign == 1;
  for (const char* total : {invoice ? "invoices1" : "credits1", invoice ? "invoices2" : "credits2",
                            "total1", "total2"})
    AddRounded(record, BalanceField(total), signed_amount_);
  if (!Write(kBalanceFile, status == 0 ? op::kUpdate : op::kInsert)) return false;
  Wrote(kBalanceFile, customer);
  return true;
}

bool PostingProgram::PostReceivablesTransaction() {
  const records::InvoiceHeaderRecord& h = invoice_.header;
  const std::string& number = entry_number_[static_cast<size_t>(entry_)];
  records::ReceivablesTransactionRecord t;
  t.number = number;
  t.apply_to = h.sign == 1 ? number : kOnAccount;
  t.territory = h.territory;
  t.salesperson = h.salesperson;
  t.customer_number = h.customer_number;
  t.class_code = entry_class_[static_cast<size_t>(entry_)];
  t.order_number = head_.post_as == kOrderPostAs ? h.trans : "";
  t.kind = "I";
  t.invoice_date = h.invoice_date;
  t.age_date = h.age_date;
  t.terms_days = terms_days_;
  t.amount = signed_amount_;
  t.open_amount = signed_amount_;
  f.RecordBuffer(kReceivablesTransactionFile) = t.Pack();
  return Write(kReceivablesTransactionFile, op::kInsert);
}

// A salesperson's or territory's two totals; a code without a record is
// passed over.
bool PostingProgram::AddToCodeTotals(int file, const std::string& code) {
  const int16_t status = ReadForUpdate(file, code);
  if (status != 0) return true;
  const records::FileLayout& layout =
      *records::FindFileLayout(file == kSalespersonFile ? "ARSLSMN" : "ARTERR");
  for (const char* total : {"total1", "total2"})
    AddRounded(f.RecordBuffer(file), *layout.Find(total), signed_amount_);
  if (!Write(file, op::kUpdate)) return false;
  Wrote(file, code);
  return true;
}

// Each result's debit and credit lines, under the number and class of its
// own entry: the invoice number and the header's class for billing and
// unrouted results, the retention number and "RETEN" for retention.
bool PostingProgram::WriteDistributionLines() {
  for (int k = 1; k <= kEntries; ++k) {
    const double result = invoice_.header.results[static_cast<size_t>(k)];
    if (std::abs(result) < kLeastAmount) continue;
    const BillingEntry& entry = invoice_.entries[static_cast<size_t>(k)];
    if (!WriteJournalLine(entry.debit_account, result, k) ||
        !WriteJournalLine(entry.credit_account, -result, k))
      return false;
  }
  return true;
}

bool PostingProgram::WriteJournalLine(const std::string& account, double amount, int k) {
  if (IsNoAccount(account)) return true;
  records::DistributionRecord line;
  line.reference = entry_number_[static_cast<size_t>(k)];
  line.source = "R";
  line.account = account;
  line.class_code = entry_class_[static_cast<size_t>(k)];
  line.date = invoice_.header.invoice_date;
  line.amount = amount * invoice_.header.sign;
  f.RecordBuffer(kDistributionFile) = line.Pack();
  return Write(kDistributionFile, op::kInsert);
}

}  // namespace posting

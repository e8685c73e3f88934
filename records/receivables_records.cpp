#include "records/receivables_records.h"

namespace records {
namespace {

// The names of ARBAL's reals that the posting program adds to; the others
// are named by their position.
const char* BalanceAmountName(int position) {
  switch (position) {
    case 24: return "bucket1";
    case 32: return "bucket2";
    case 40: return "bucket3";
    case 48: return "bucket4";
    case 56: return "invoices1";
    case 64: return "invoices2";
    case 72: return "credits1";
    case 80: return "credits2";
    case 136: return "total1";
    case 144: return "total2";
    default: return nullptr;
  }
}

}  // namespace

const Layout<CustomerRecord>& CustomerRecord::Table() {
  using R = CustomerRecord;
  static const Layout<R> layout = LayoutOf<R>({
      Text("customer", 1, 5, &R::customer_number),
      Text("name", 6, 30, &R::name),
      Text("address1", 36, 30, &R::address1),
      Text("address2", 66, 30, &R::address2),
      Text("address3", 96, 30, &R::address3),
      Text("city", 126, 15, &R::city),
      Text("state", 141, 2, &R::state),
      Text("zip", 143, 9, &R::zip),
      Text("country", 152, 3, &R::country),
      Text("attention", 155, 30, &R::attention),
      Real("balance", 329, &R::balance),
      Text("flags", 337, 4, &R::flags),
      Text("terms", 345, 1, &R::terms),
      Text("fob", 346, 1, &R::fob),
      Text("ship_via", 347, 1, &R::ship_via),
      Text("class", 348, 5, &R::class_code),
      Text("territory", 361, 5, &R::territory),
      Text("salesperson", 366, 5, &R::salesperson),
      Text("comment", 371, 2, &R::comment),
  });
  return layout;
}

const Layout<BalanceRecord>& BalanceRecord::Table() {
  using R = BalanceRecord;
  static const Layout<R> layout = [] {
    std::vector<Member<R>> f = {
        Text("customer", 1, 5, &R::customer_number),
        Text("last_invoice_date", 6, 6, &R::last_invoice_date),
        Text("aging_date", 18, 6, &R::aging_date),
    };
    for (size_t i = 0; i < kAmounts; ++i) {
      const int pos = 24 + 8 * static_cast<int>(i);
      const char* name = BalanceAmountName(pos);
      f.push_back(RealAt<R>(name ? name : "amount" + std::to_string(pos), pos,
                            [i](R& r) -> double& { return r.amounts[i]; }));
    }
    return LayoutOf<R>(std::move(f));
  }();
  return layout;
}

const Layout<ReceivablesTransactionRecord>& ReceivablesTransactionRecord::Table() {
  using R = ReceivablesTransactionRecord;
  static const Layout<R> layout = LayoutOf<R>({
      Text("number", 1, 5, &R::number),
      Text("apply_to", 6, 5, &R::apply_to),
      Text("territory", 11, 5, &R::territory),
      Text("salesperson", 16, 5, &R::salesperson),
      Text("customer", 21, 5, &R::customer_number),
      Text("class", 26, 5, &R::class_code),
      Text("order_number", 31, 5, &R::order_number),
      Text("kind", 44, 1, &R::kind),
      Text("invoice_date", 45, 6, &R::invoice_date),
      Text("age_date", 51, 6, &R::age_date),
      Int16("terms_days", 57, &R::terms_days),
      Real("amount", 59, &R::amount),
      RealAt<R>("amount67", 67),
      RealAt<R>("amount75", 75),
      RealAt<R>("amount83", 83),
      Real("open_amount", 91, &R::open_amount),
      RealAt<R>("amount99", 99),
  });
  return layout;
}

const Layout<DistributionRecord>& DistributionRecord::Table() {
  using R = DistributionRecord;
  static const Layout<R> layout = LayoutOf<R>({
      Text("reference", 1, 5, &R::reference),
      Text("source", 6, 1, &R::source),
      Text("account", 7, 8, &R::account),
      Text("class", 15, 5, &R::class_code),
      Text("date", 20, 6, &R::date),
      Real("amount", 26, &R::amount),
  });
  return layout;
}

const Layout<ReceivablesHoldRecord>& ReceivablesHoldRecord::Table() {
  using R = ReceivablesHoldRecord;
  static const Layout<R> layout = LayoutOf<R>({
      Text("number", 1, 5, &R::number),
      Text("job", 6, 20, &R::job_number),
      Real("amount", 26, &R::amount),
  });
  return layout;
}

CustomerRecord CustomerRecord::Unpack(std::string_view r) { return records::Unpack(Table(), r); }
std::string CustomerRecord::Pack() const { return records::Pack(Table(), *this); }

BalanceRecord BalanceRecord::Unpack(std::string_view r) { return records::Unpack(Table(), r); }
std::string BalanceRecord::Pack() const { return records::Pack(Table(), *this); }

ReceivablesTransactionRecord ReceivablesTransactionRecord::Unpack(std::string_view r) {
  return records::Unpack(Table(), r);
}
std::string ReceivablesTransactionRecord::Pack() const { return records::Pack(Table(), *this); }

DistributionRecord DistributionRecord::Unpack(std::string_view r) { return records::Unpack(Table(), r); }
std::string DistributionRecord::Pack() const { return records::Pack(Table(), *this); }

ReceivablesHoldRecord ReceivablesHoldRecord::Unpack(std::string_view r) {
  return records::Unpack(Table(), r);
}
std::string ReceivablesHoldRecord::Pack() const { return records::Pack(Table(), *this); }

}  // namespace records

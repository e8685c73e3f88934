// The receivables files the posting program writes, record by record: the
// customers (ARCUST), the customer balances (ARBAL), the receivables
// transactions (AROPEN), the general-ledger distribution lines (ARDIST)
// and the receivables hold records (MIVOHOLD). The receivables module
// around the suite owns these files; each record type lays out what the
// suite reads and writes of a record. The territory and salesperson files
// (ARTERR, ARSLSMN) are code files of file_layouts.cpp, whose totals
// posting adds to in place.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "records/field_table.h"

namespace records {

// ARCUST: key 0 the customer number.
struct CustomerRecord {
  static constexpr int kLength = 375;
  static constexpr const char* kFileName = "ARCUST";
  static constexpr const char* kKeys = "key 1+5 key 6+30 dup mod";

  std::string customer_number;
  std::string name;
  std::string address1, address2, address3;
  std::string city;
  std::string state;
  std::string zip;
  std::string country;
  std::string attention;
  double balance = 0;
  std::string flags;  // 4 one-letter settings of the receivables module
  std::string terms, fob, ship_via;
  std::string class_code;
  std::string territory;
  std::string salesperson;
  std::string comment;

  static const Layout<CustomerRecord>& Table();
  static CustomerRecord Unpack(std::string_view record);
  std::string Pack() const;
};

// ARBAL, a customer's balance: key 0 the customer number; twenty 8-byte
// reals from 24, of which the ageing buckets, the invoice and credit-memo
// totals and the totals of every amount are named.
struct BalanceRecord {
  static constexpr int kLength = 200;
  static constexpr int kAmounts = 20;
  static constexpr const char* kFileName = "ARBAL";
  static constexpr const char* kKeys = "key 1+5";

  std::string customer_number;
  std::string last_invoice_date;  // MMDDYY
  std::string aging_date;         // MMDDYY
  std::array<double, kAmounts> amounts{};  // the reals at 24, 32, ..., 176

  static const Layout<BalanceRecord>& Table();
  static BalanceRecord Unpack(std::string_view record);
  std::string Pack() const;
};

// AROPEN, a receivables transaction: key 0 its number, key 1 the customer.
struct ReceivablesTransactionRecord {
  static constexpr int kLength = 128;
  static constexpr const char* kFileName = "AROPEN";
  static constexpr const char* kKeys = "key 1+5 dup key 21+5 dup";

  std::string number;
  std::string apply_to;
  std::string territory;
  std::string salesperson;
  std::string customer_number;
  std::string class_code;
  std::string order_number;
  std::string kind;  // "I" invoice
  std::string invoice_date, age_date;
  int16_t terms_days = 0;
  double amount = 0;       // at 59
  double open_amount = 0;  // at 91

  static const Layout<ReceivablesTransactionRecord>& Table();
  static ReceivablesTransactionRecord Unpack(std::string_view record);
  std::string Pack() const;
};

// ARDIST, a general-ledger distribution line: key 0 its reference.
struct DistributionRecord {
  static constexpr int kLength = 64;
  static constexpr const char* kFileName = "ARDIST";
  static constexpr const char* kKeys = "key 1+5 dup";

  std::string reference;
  std::string source;  // "R" receivables
  std::string account;
  std::string class_code;
  std::string date;
  double amount = 0;

  static const Layout<DistributionRecord>& Table();
  static DistributionRecord Unpack(std::string_view record);
  std::string Pack() const;
};

// MIVOHOLD, a receivables hold record of a posted billing: key 0 the
// posting number.
struct ReceivablesHoldRecord {
  static constexpr int kLength = 35;
  static constexpr const char* kFileName = "MIVOHOLD";
  static constexpr const char* kKeys = "key 1+5 dup";

  std::string number;
  std::string job_number;
  double amount = 0;

  static const Layout<ReceivablesHoldRecord>& Table();
  static ReceivablesHoldRecord Unpack(std::string_view record);
  std::string Pack() const;
};

}  // namespace records

#include "records/receivables_records.h"

#include <gtest/gtest.h>

#include "records/jobcost_files.h"
#include "records/record_fields.h"

namespace records {
namespace {

TEST(ReceivablesRecords, ANewBalanceIsBlanksWithTwentyZeroReals) {
  BalanceRecord b;
  b.customer_number = "00125";
  const std::string record = b.Pack();
  ASSERT_EQ(record.size(), 200u);
  std::string expected(200, ' ');
  expected.replace(0, 5, "00125");
  for (int pos = 24; pos <= 176; pos += 8) PutReal(expected, pos, 0);
  EXPECT_EQ(record, expected);
}

TEST(ReceivablesRecords, PutFieldsWritesOnlyTheNamedFields) {
  // A job income record whose totals and unlaid positions belong to the
  // job-cost module: an update of some fields leaves every other byte.
  std::string record(JobIncomeRecord::kLength, '\x7f');
  JobIncomeRecord income;
  income.contract_amount = 1234.5;
  income.billing_key = "RT";
  income.job_number = "NOT WRITTEN";
  PutFields(JobIncomeRecord::Table(), record, income, {"contract_amount", "billing_key"});
  std::string expected(JobIncomeRecord::kLength, '\x7f');
  PutReal(expected, 42, 1234.5);
  PutText(expected, 50, 2, "RT");
  EXPECT_EQ(record, expected);
}

}  // namespace
}  // namespace records

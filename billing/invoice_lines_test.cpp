// The lines of an invoice filled from the example company's cost
// transactions, in detail and in summary, and the texts of their units
// and amounts.
#include "billing/invoice_lines.h"

#include <gtest/gtest.h>

#include "billing/billing_engine.h"
#include "billing/engine_test_support.h"
#include "records/record_fields.h"
#include "runtime/rt.h"
#include "runtime/text.h"

namespace billing {
namespace {

using testing::BillingFixture;
using testing::kBaseJob;
using testing::kChangeOrder1;
using testing::kChangeOrder2;
using testing::kOtherArea;
using testing::LineText;

struct TextCase {
  const char* name;
  double value;
  int min_decimals;
  bool fits;
  const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class LineNumberTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(LineNumberTextTest, KeepsTenCharacters) {
  const TextCase& c = GetParam();
  std::string text;
  EXPECT_EQ(LineNumberText(c.value, c.min_decimals, text), c.fits);
  if (c.fits) {
    EXPECT_EQ(text, c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineNumberTextTest,
    ::testing::Values(
        TextCase{"Whole", 400, 2, true, "400"}, TextCase{"Negative", -3, 2, true, "-3"},
        TextCase{"BelowAThousandth", 0.0004, 2, true, "0"},
        TextCase{"NegativeBelowAThousandth", -0.0005, 2, true, "0"},
        TextCase{"FiveDecimals", 12.345678, 2, true, "12.34568"},
        TextCase{"Fraction", 1234.5, 2, true, "1234.5"},
        TextCase{"NegativeFraction", -25.25, 2, true, "-25.25"},
        TextCase{"RoundsUpToWhole", 99999.999999, 2, true, "100000"},
        TextCase{"DropsDecimalsRounded", 1234567.8949, 2, true, "1234567.89"},
        TextCase{"UnitsDropAllDecimals", 123456789.5, 0, true, "123456790"},
        TextCase{"UnitsDropSomeDecimals", 1234567.891234, 0, true, "1234567.89"},
        TextCase{"TenWholeDigits", 1234567890, 0, true, "1234567890"},
        TextCase{"ElevenWholeDigits", 12345678901.0, 0, false, ""},
        TextCase{"AmountNeedsItsCents", 12345678.905, 2, false, ""},
        TextCase{"NegativeAmountNeedsItsCents", -1234567.891, 2, false, ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

InvoiceBillingKeys Invoice(const std::string& job, const std::string& key) {
  return {rt::Fit(job, 20), "010125", "013125", key};
}

class InvoiceLinesTest : public ::testing::Test {
 protected:
  void SetUp() override { fx_.InsertExampleJob(); }

  // Loads the format and computes a new bill for the invoice.
  void Bill(const std::string& job, const std::string& key) {
    ASSERT_TRUE(engine_.LoadBillingFormat(key));
    engine_.ComputeNewBill(Invoice(job, key));
    ASSERT_TRUE(engine_.filling().ok()) << engine_.filling().fault.Message();
  }

  void ExpectLines(const std::vector<std::string>& expected) {
    ASSERT_EQ(engine_.filling().line_count, static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
      const std::string record = fx_.ScratchRecord(static_cast<long>(i) + 1);
      EXPECT_EQ(record, rt::Fit(expected[i], 100)) << "record " << i + 1;
      EXPECT_EQ(fx_.area.mivo.EntryRecord[3 + i], expected[i]) << "row " << i + 1;
    }
    for (size_t i = expected.size(); i < kLinesPerPage; ++i) {
      EXPECT_EQ(fx_.ScratchRecord(static_cast<long>(i) + 1), std::string(100, ' ')) << i + 1;
      EXPECT_EQ(fx_.area.mivo.EntryRecord[3 + i], std::string(kLinePartLength, ' ')) << i + 1;
    }
    EXPECT_EQ(fx_.area.mivo.ScreenPageCount[3], 1);
  }

  BillingFixture fx_;
  BillingEngine engine_{fx_.f};
};

// Job 100200 with its level 2 left blank: the invoice covers areas 0010
// and 0020 and the change orders of area 0010.
const char* const kWholeJob = "100200";
// A job of twenty transactions.
const char* const kBusyJob = "2000000010";

TEST_F(InvoiceLinesTest, DetailLinesOfOneJobRecordByRecord) {
  fx_.InsertFormat("SD", "YYY", 0, 0, {{"COSTS", "LAB+MAT+OVH+CLAB+CMAT+CSUB"}});
  Bill(kWholeJob, "SD");
  // Original contract in key order (the A/R billing of cost type 10, the
  // February crane and the December preparation are not taken), then the
  // change orders.
  ExpectLines({
      LineText(kBaseJob, "010525", "L", "FRAMING CREW", "D00001", "R00001", "8", "400"),
      LineText(kBaseJob, "011525", "M", "LUMBER", "AP0001", "V00017", "10", "250.5"),
      LineText(kBaseJob, "013125", "O", "SITE OVERHEAD", "D00004", "", "0", "130"),
      LineText(kOtherArea, "011025", "L", "OTHER AREA LABOR", "D00007", "R00007", "6", "1000"),
      LineText(kChangeOrder1, "011025", "L", "CO1 LABOR", "D00005", "R00005", "2", "100"),
      LineText(kChangeOrder1, "012025", "S", "CO1 SUBCONTRACT", "AP0002", "V00020", "0", "500"),
      LineText(kChangeOrder2, "011225", "M", "CO2 MATERIAL", "D00006", "R00006", "5", "75.25"),
  });
  EXPECT_DOUBLE_EQ(engine_.Result(1), 2455.75);
}

TEST_F(InvoiceLinesTest, SummaryLinesOfTheSameJobByLevelTwo) {
  fx_.InsertFormat("SM", "22Y", 0, 0, {{"COSTS", "LAB+MAT+OVH+CLAB+CMAT+CSUB"}});
  Bill(kWholeJob, "SM");
  // One line per area and column, dated today, described by the area's
  // level description: the same sums as the detail lines.
  ExpectLines({
      LineText(kBaseJob, "031525", "", "FOUNDATIONS", "", "", "18", "780.5"),
      LineText(kOtherArea, "031525", "", "FRAMING", "", "", "6", "1000"),
      LineText(kBaseJob, "031525", "", "FOUNDATIONS", "", "", "7", "675.25"),
  });
  EXPECT_DOUBLE_EQ(engine_.Result(1), 2455.75);
}

TEST_F(InvoiceLinesTest, SummaryLinesByLevelOneAndForAChangeOrder) {
  fx_.InsertFormat("S1", "1NY", 0, 0, {});
  Bill(kWholeJob, "S1");
  ExpectLines({LineText("100200", "031525", "", "SUMMARY POSTING", "", "", "24", "1780.5")});

  // Change order 01's invoice: its own records, its number in the line.
  fx_.InsertFormat("S2", "N2Y", 0, 0, {});
  Bill(kChangeOrder1, "S2");
  ExpectLines({LineText(kChangeOrder1, "031525", "", "FOUNDATIONS", "", "", "2", "600")});
}

TEST_F(InvoiceLinesTest, PagesFollowTheLines) {
  fx_.InsertFormat("PG", "YNY", 0, 0, {});
  std::vector<std::string> costs;
  for (int i = 1; i <= 20; ++i) {
    records::CostTransactionRecord t;
    t.job_number = kBusyJob;
    t.date = "011525";
    t.cost_type = "L";
    t.description = "DAY " + std::to_string(i);
    t.units = 1;
    t.amount = i;
    t.source = "1";
    costs.push_back(t.Pack());
  }
  fx_.InsertAll(kTransactionFile, costs);
  for (long n = 21; n <= 40; ++n) RtPutRecord(kScratchFile, n, std::string(100, 'X'));

  Bill(kBusyJob, "PG");
  ASSERT_EQ(engine_.filling().line_count, 20);
  EXPECT_EQ(fx_.area.mivo.ScreenPageCount[3], 2);
  EXPECT_EQ(fx_.ScratchRecord(19).substr(27, 6), "DAY 19");
  EXPECT_EQ(fx_.area.mivo.EntryRecord[20].substr(27, 6), "DAY 18");
  for (long n = 21; n <= 36; ++n) EXPECT_EQ(fx_.ScratchRecord(n), std::string(100, ' ')) << n;
  EXPECT_EQ(fx_.ScratchRecord(37), std::string(100, 'X'));

  // Both flags "N": the lines stay. A blank flag: no lines, one blank page.
  fx_.InsertFormat("NN", "NNY", 0, 0, {});
  ASSERT_TRUE(engine_.LoadBillingFormat("NN"));
  engine_.ComputeNewBill(Invoice(kBusyJob, "NN"));
  EXPECT_FALSE(engine_.filling().filled);
  EXPECT_EQ(fx_.ScratchRecord(20).substr(27, 6), "DAY 20");
  EXPECT_EQ(fx_.area.mivo.ScreenPageCount[3], 2);

  fx_.InsertFormat("BL", "  Y", 0, 0, {});
  Bill(kBusyJob, "BL");
  ExpectLines({});
  EXPECT_EQ(fx_.ScratchRecord(19).substr(27, 6), "DAY 19");  // past the one page
}

TEST_F(InvoiceLinesTest, ATextThatCannotFitWritesNoLines) {
  fx_.InsertFormat("DT", "YYY", 0, 0, {});
  Bill(kBaseJob, "DT");
  ASSERT_EQ(engine_.filling().line_count, 6);
  const std::string first = fx_.ScratchRecord(1);

  records::CostTransactionRecord big;
  big.job_number = kChangeOrder2;
  big.date = "012825";
  big.cost_type = "S";
  big.description = "TOO BIG";
  big.document = "D09999";
  big.reference = "R09999";
  big.amount = 123456789.5;
  big.source = "1";
  fx_.Insert(kTransactionFile, big.Pack());
  engine_.ComputeNewBill(Invoice(kBaseJob, "DT"));
  const LineFilling& filling = engine_.filling();
  EXPECT_FALSE(filling.ok());
  EXPECT_FALSE(filling.filled);
  EXPECT_EQ(filling.fault.kind, LineFault::kAmountTooLong);
  EXPECT_EQ(filling.fault.Message(),
            "AMOUNT TOO LARGE FOR A LINE - JOB 100200001002 DATE 012825 DOC D09999 REF R09999");
  EXPECT_EQ(fx_.ScratchRecord(1), first);
  EXPECT_EQ(fx_.ScratchRecord(7), std::string(100, ' '));
  // The bill itself is computed: its input holds the amount.
  EXPECT_DOUBLE_EQ(engine_.inputs().at(11, 2), 500 + 123456789.5);
}

}  // namespace
}  // namespace billing

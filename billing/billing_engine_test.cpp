// Worked examples of the billing engine over the example company: a job
// 100200 whose area 0010 has two change orders (level 5 "01" and "02"),
// costs in December, January and February, payables costs in the
// transactions and in the holding file, and cost totals to date.
#include "billing/billing_engine.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "billing/engine_test_support.h"
#include "records/record_fields.h"
#include "runtime/text.h"

namespace billing {
namespace {

using testing::BillingFixture;
using testing::kBaseJob;
using testing::kChangeOrder1;
using testing::LineText;
using testing::TestLine;

// The retainage format: this period's share of the contract, 10 percent
// retained, the net billing as the invoice total.
const std::vector<TestLine> kRetainageLines = {
    {"THIS PERIOD", "CONTR*INC"},
    {"RETAINAGE", "LX1*RET"},
    {"NET THIS BILLING", "LX1-LX2", "B"},
    {"BILLED TO DATE", "BILL+LX1"},
    {"RETAINED TO DATE", "RTD+LX2"},
    {"COSTS", "LAB+MAT+EQ+ADM+SUB+BUR+OVH"},
    {"MARKUP", "LX6*K1"},
    {"PERCENT COMPLETE", "(BILL+LX1)/CONTR*100"}};

const std::vector<TestLine> kChangeOrderLines = {
    {"ORIGINAL CONTRACT", "CONTR"},
    {"CHANGE ORDERS", "CCONT"},
    {"REVISED CONTRACT", "LX1+LX2"},
    {"ORIGINAL COSTS", "LAB+MAT+SUB"},
    {"CHANGE ORDER COSTS", "CLAB+CMAT+CSUB"},
    {"AMOUNT DUE", "(LX4+LX5)*(1+K1)", "B"},
    {"CHANGE ORDER RETAINAGE", "LX5*CRET"}};

const std::vector<TestLine> kUnitLines = {
    {"LABOR HOURS", "LU+CLU"},        {"MATERIAL UNITS", "MU+CMU"},
    {"EQUIPMENT UNITS", "EU"},        {"LABOR BILLED", "LX1*K1"},
    {"MATERIAL BILLED", "LX2*K2"},    {"TOTAL", "LX4+LX5", "B"}};

InvoiceBillingKeys Invoice(const std::string& job, const std::string& from = "010125",
                           const std::string& thru = "013125", const std::string& key = "RT") {
  return {rt::Fit(job, 20), from, thru, key};
}

// Expected inputs: {row, column} -> value; every other cell is 0.
using Cells = std::map<std::pair<int, int>, double>;

void ExpectInputs(const BillingInputTable& inputs, const Cells& expected) {
  for (int r = 1; r <= kInputTableRows; ++r)
    for (int c = 1; c <= 2; ++c) {
      auto it = expected.find({r, c});
      EXPECT_DOUBLE_EQ(inputs.at(r, c), it == expected.end() ? 0 : it->second)
          << "row " << r << " column " << c;
    }
}

void ExpectResults(const BillingEngine& engine, const std::vector<double>& expected) {
  for (int k = 1; k <= records::kFormulaLines; ++k) {
    const double want = k <= static_cast<int>(expected.size()) ? expected[k - 1] : 0;
    EXPECT_DOUBLE_EQ(engine.Result(k), want) << "line " << k;
  }
}

// The base job's income, and the sum of both change orders' (an invoice
// for the base job) or one change order's.
Cells IncomeOfBase() {
  return {{{1, 1}, 25621.00}, {{2, 1}, 0.35}, {{3, 1}, 0.05}, {{4, 1}, 0.10},
          {{5, 1}, 7686.30},  {{6, 1}, 768.63}};
}

Cells With(Cells cells, const Cells& more) {
  for (const auto& [cell, value] : more) cells[cell] = value;
  return cells;
}

const Cells kAllChangeOrderIncome = {{{1, 2}, 3000.0 + 1500.0}, {{2, 2}, 0.5 + 0.2},
                                     {{3, 2}, 0.25 + 0.10},     {{4, 2}, 0.05 + 0.05},
                                     {{5, 2}, 1500.0 + 300.0},  {{6, 2}, 75.0 + 15.0}};

// January's costs of the base job and of both change orders.
const Cells kJanuaryCosts = {{{7, 1}, 400.00},  {{8, 1}, 250.50}, {{13, 1}, 8},  {{14, 1}, 10},
                             {{16, 1}, 130.00}, {{7, 2}, 100.00}, {{8, 2}, 75.25}, {{11, 2}, 500.00},
                             {{13, 2}, 2},      {{14, 2}, 5}};

// Every cost to date: December's labor and February's equipment too.
const Cells kCostsToDate = With(kJanuaryCosts, {{{7, 1}, 600.00}, {{9, 1}, 300.55},
                                                {{13, 1}, 12},    {{15, 1}, 3}});

class BillingEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { fx_.InsertExampleJob(); }
  BillingFixture fx_;
  BillingEngine engine_{fx_.f};
};

TEST_F(BillingEngineTest, RetainageFormatForAPeriod) {
  fx_.InsertFormat("RT", "NNY", 0.15, 0, kRetainageLines);
  ASSERT_TRUE(engine_.LoadBillingFormat("RT"));
  engine_.ComputeNewBill(Invoice(kBaseJob));
  ExpectInputs(engine_.inputs(), With(With(With(IncomeOfBase(), kAllChangeOrderIncome),
                                           kJanuaryCosts),
                                      {{{17, 1}, 0.15}}));
  // 10 percent of 1281.05 is 128.105 in decimals but 128.1049999... as a
  // double: it rounds to 128.10; 15 percent of 780.50 likewise to 117.07.
  ExpectResults(engine_, {1281.05, 128.10, 1152.95, 8967.35, 896.73, 780.50, 117.07, 35.00});
  EXPECT_EQ(engine_.InvoiceTotalLine(), 3);
  EXPECT_DOUBLE_EQ(engine_.InvoiceTotal(), 1152.95);
  for (int k = 1; k <= 8; ++k) EXPECT_TRUE(engine_.LineErrors(k).ok()) << k;
  for (int k = 9; k <= 14; ++k) EXPECT_EQ(engine_.LineErrors(k).compile, 1) << k;
  EXPECT_FALSE(engine_.filling().filled);  // both load flags "N"
}

TEST_F(BillingEngineTest, DateRangeBillAgainstBillToDate) {
  fx_.InsertFormat("RT", "NNY", 0.15, 0, kRetainageLines);
  ASSERT_TRUE(engine_.LoadBillingFormat("RT"));
  engine_.ComputeNewBill(Invoice(kBaseJob, "010125", "013125"));
  EXPECT_DOUBLE_EQ(engine_.Result(6), 780.50);

  const Cells to_date = With(With(With(IncomeOfBase(), kAllChangeOrderIncome), kCostsToDate),
                             {{{17, 1}, 0.15}});
  for (const auto& [from, thru] : std::vector<std::pair<std::string, std::string>>{
           {"      ", "      "}, {"      ", "000000"}, {"120124", "      "}}) {
    SCOPED_TRACE(from + "-" + thru);
    engine_.ComputeNewBill(Invoice(kBaseJob, from, thru));
    ExpectInputs(engine_.inputs(), to_date);
    ExpectResults(engine_, {1281.05, 128.10, 1152.95, 8967.35, 896.73, 1281.05, 192.16, 35.00});
  }
  // The thru date counts; the day after it does not.
  engine_.ComputeNewBill(Invoice(kBaseJob, "010125", "020325"));
  EXPECT_DOUBLE_EQ(engine_.inputs().at(9, 1), 300.55);
  engine_.ComputeNewBill(Invoice(kBaseJob, "010125", "020225"));
  EXPECT_DOUBLE_EQ(engine_.inputs().at(9, 1), 0);
}

TEST_F(BillingEngineTest, CostTotalsToDateGiveTheSameInputsAsTheTransactions) {
  fx_.InsertFormat("RN", "NNN", 0.15, 0, kRetainageLines);
  ASSERT_TRUE(engine_.LoadBillingFormat("RN"));
  engine_.ComputeNewBill(Invoice(kBaseJob, "010125", "013125", "RN"));
  // The period does not matter on the totals path; blocks 11 and 12 and
  // the first three reals of a block are not read.
  ExpectInputs(engine_.inputs(), With(With(With(IncomeOfBase(), kAllChangeOrderIncome),
                                           kCostsToDate),
                                      {{{17, 1}, 0.15}}));
  ExpectResults(engine_, {1281.05, 128.10, 1152.95, 8967.35, 896.73, 1281.05, 192.16, 35.00});
}

TEST_F(BillingEngineTest, ChangeOrderFormatForTheBaseJobAndForAChangeOrder) {
  fx_.InsertFormat("CO", "NNY", 0.10, 0, kChangeOrderLines);
  ASSERT_TRUE(engine_.LoadBillingFormat("CO"));

  // The base job's invoice: every change order sums into column 2.
  engine_.ComputeNewBill(Invoice(kBaseJob, "010125", "013125", "CO"));
  ExpectInputs(engine_.inputs(), With(With(With(IncomeOfBase(), kAllChangeOrderIncome),
                                           kJanuaryCosts),
                                      {{{17, 1}, 0.10}}));
  ExpectResults(engine_, {25621.00, 4500.00, 30121.00, 650.50, 675.25, 1458.33, 67.53});
  EXPECT_DOUBLE_EQ(engine_.InvoiceTotal(), 1458.33);

  // Change order 01: only its own records go to column 2; the base job's
  // stay in column 1 and change order 02 is left out.
  engine_.ComputeNewBill(Invoice(kChangeOrder1, "010125", "013125", "CO"));
  ExpectInputs(engine_.inputs(),
               With(IncomeOfBase(), {{{1, 2}, 3000},   {{2, 2}, 0.5},   {{3, 2}, 0.25},
                                     {{4, 2}, 0.05},   {{5, 2}, 1500},  {{6, 2}, 75},
                                     {{7, 1}, 400.00}, {{8, 1}, 250.50}, {{13, 1}, 8},
                                     {{14, 1}, 10},    {{16, 1}, 130.00}, {{7, 2}, 100.00},
                                     {{11, 2}, 500.00}, {{13, 2}, 2},     {{17, 1}, 0.10}}));
  ExpectResults(engine_, {25621.00, 3000.00, 28621.00, 650.50, 600.00, 1375.55, 30.00});
}

TEST_F(BillingEngineTest, BillWithUnits) {
  fx_.InsertFormat("UN", "NNY", 42.50, 3.125, kUnitLines);
  ASSERT_TRUE(engine_.LoadBillingFormat("UN"));
  engine_.ComputeNewBill(Invoice(kBaseJob, "      ", "      ", "UN"));
  EXPECT_DOUBLE_EQ(engine_.inputs().at(13, 1), 12);
  EXPECT_DOUBLE_EQ(engine_.inputs().at(14, 1), 10);
  EXPECT_DOUBLE_EQ(engine_.inputs().at(15, 1), 3);
  EXPECT_DOUBLE_EQ(engine_.inputs().at(13, 2), 2);
  EXPECT_DOUBLE_EQ(engine_.inputs().at(14, 2), 5);
  EXPECT_DOUBLE_EQ(engine_.inputs().at(17, 1), 42.50);
  EXPECT_DOUBLE_EQ(engine_.inputs().at(17, 2), 3.125);
  // 15 units at 3.125 is 46.875: half a cent rounds away from zero.
  ExpectResults(engine_, {14, 15, 3, 595.00, 46.88, 641.88});
  EXPECT_EQ(engine_.InvoiceTotalLine(), 6);
}

TEST_F(BillingEngineTest, CostFilterNarrowsTheLinesNotTheInputs) {
  fx_.InsertFormat("RT", "NNY", 0.15, 0, kRetainageLines);
  fx_.InsertFormat("FL", "YYY", 0.15, 0, kRetainageLines);
  fx_.WriteCostFilter("FL", {"LM", "13", ""});
  ASSERT_TRUE(engine_.LoadBillingFormat("RT"));
  engine_.ComputeNewBill(Invoice(kBaseJob, "010125", "013125", "RT"));
  const BillingInputTable unfiltered = engine_.inputs();

  ASSERT_TRUE(engine_.LoadBillingFormat("FL"));
  engine_.ComputeNewBill(Invoice(kBaseJob, "010125", "013125", "FL"));
  EXPECT_EQ(engine_.filter().cost_types, "LM");
  EXPECT_EQ(engine_.filter().sources, "13");
  for (int r = 1; r <= kInputTableRows; ++r)
    for (int c = 1; c <= 2; ++c) EXPECT_DOUBLE_EQ(engine_.inputs().at(r, c), unfiltered.at(r, c));
  // Labor and material of sources 1 and 3 only: the base job's framing
  // crew, then change order 01's labor and change order 02's material.
  ASSERT_TRUE(engine_.filling().filled);
  ASSERT_EQ(engine_.filling().line_count, 3);
  EXPECT_EQ(fx_.ScratchRecord(1).substr(0, 89),
            LineText(kBaseJob, "010525", "L", "FRAMING CREW", "D00001", "R00001", "8", "400"));
  EXPECT_EQ(fx_.ScratchRecord(2).substr(0, 89),
            LineText(kChangeOrder1, "011025", "L", "CO1 LABOR", "D00005", "R00005", "2", "100"));
  EXPECT_EQ(fx_.ScratchRecord(3).substr(0, 89),
            LineText(testing::kChangeOrder2, "011225", "M", "CO2 MATERIAL", "D00006", "R00006",
                     "5", "75.25"));
}

TEST_F(BillingEngineTest, HoldFileTakesThePayablesCostsWhenTheFilterSaysSo) {
  fx_.InsertFormat("HD", "YYY", 0.15, 0, kRetainageLines);
  fx_.WriteCostFilter("HD", {"", "", "Y"});
  ASSERT_TRUE(engine_.LoadBillingFormat("HD"));
  engine_.ComputeNewBill(Invoice(kBaseJob, "010125", "013125", "HD"));
  // Source "2" transactions (lumber, the subcontract) give way to the
  // holding records of the job, whatever their date.
  ExpectInputs(engine_.inputs(),
               With(With(IncomeOfBase(), kAllChangeOrderIncome),
                    {{{7, 1}, 400.00}, {{8, 1}, 99.99}, {{13, 1}, 8}, {{14, 1}, 4},
                     {{16, 1}, 130.00}, {{7, 2}, 150.00}, {{8, 2}, 75.25}, {{13, 2}, 3},
                     {{14, 2}, 5}, {{17, 1}, 0.15}}));
  ASSERT_EQ(engine_.filling().line_count, 6);
  const std::vector<std::string> documents = {"D00001", "D00004", "AP0100",
                                              "AP0101", "D00005", "D00006"};
  for (int n = 1; n <= 6; ++n)
    EXPECT_EQ(fx_.ScratchRecord(n).substr(57, 6), documents[static_cast<size_t>(n - 1)]) << n;
  // A holding line has no date and no reference.
  EXPECT_EQ(fx_.ScratchRecord(3).substr(0, 89),
            LineText(kBaseJob, "", "M", "HELD LUMBER", "AP0100", "", "4", "99.99"));

  // Without the holding file open, line 3 takes nothing from it and the
  // payables transactions count again.
  fx_.CloseHoldFile();
  engine_.ComputeNewBill(Invoice(kBaseJob, "010125", "013125", "HD"));
  ExpectInputs(engine_.inputs(), With(With(With(IncomeOfBase(), kAllChangeOrderIncome),
                                           kJanuaryCosts),
                                      {{{17, 1}, 0.15}}));
  EXPECT_EQ(engine_.filling().line_count, 6);
  EXPECT_EQ(fx_.ScratchRecord(2).substr(57, 6), "AP0001");
}

TEST_F(BillingEngineTest, CostFilterLinesLoseTheirTrailingBlanks) {
  fx_.InsertFormat("HD", "YYY", 0.15, 0, kRetainageLines);
  fx_.WriteCostFilter("HD", {"LM  ", "13 ", "Y "});
  ASSERT_TRUE(engine_.LoadBillingFormat("HD"));
  engine_.ComputeNewBill(Invoice(kBaseJob, "010125", "013125", "HD"));
  EXPECT_EQ(engine_.filter().cost_types, "LM");
  EXPECT_EQ(engine_.filter().sources, "13");
  EXPECT_EQ(engine_.filter().hold_costs, "Y");
  // Line 3 "Y " asks for the holding file: the held lumber replaces the
  // payables transactions.
  EXPECT_DOUBLE_EQ(engine_.inputs().at(8, 1), 99.99);
}

TEST_F(BillingEngineTest, StoredInvoiceAndEditedAmount) {
  fx_.InsertFormat("RT", "NNY", 0.15, 0, kRetainageLines);
  ASSERT_TRUE(engine_.LoadBillingFormat("RT"));
  engine_.ComputeNewBill(Invoice(kBaseJob));
  const BillingInputTable gathered = engine_.inputs();

  // A stored invoice computes from its header's inputs alone.
  records::InvoiceHeaderRecord header;
  for (int r = 1; r <= kInputRows; ++r)
    for (int c = 1; c <= 2; ++c)
      header.inputs[static_cast<size_t>(r)][static_cast<size_t>(c)] = gathered.at(r, c);
  header.inputs[5][1] = 8000.00;
  BillingEngine other(fx_.f);
  ASSERT_TRUE(other.LoadBillingFormat("RT"));
  other.ComputeStoredBill(BillingInputTable::FromHeader(header));
  ExpectResults(other, {1281.05, 128.10, 1152.95, 9281.05, 896.73, 780.50, 117.07, 36.22});
  EXPECT_FALSE(other.filling().filled);

  // Field 9 is row 5, column 1; field 10 row 5, column 2.
  ASSERT_TRUE(engine_.RecomputeAfterAmountEdit(9, 8000.00));
  EXPECT_DOUBLE_EQ(engine_.inputs().at(5, 1), 8000.00);
  ExpectResults(engine_, {1281.05, 128.10, 1152.95, 9281.05, 896.73, 780.50, 117.07, 36.22});
  ASSERT_TRUE(engine_.RecomputeAfterAmountEdit(10, 1.0));
  EXPECT_DOUBLE_EQ(engine_.inputs().at(5, 2), 1.0);
  EXPECT_DOUBLE_EQ(engine_.Result(4), 9281.05);
  EXPECT_FALSE(engine_.RecomputeAfterAmountEdit(35, 1.0));
  EXPECT_FALSE(engine_.RecomputeAfterAmountEdit(0, 1.0));
}

TEST_F(BillingEngineTest, AnInvoiceAtBillingLevelOneReadsOnlyItsOwnJob) {
  fx_.SetJobLevels({6, 4, 0, 0, 2}, 1);
  fx_.InsertFormat("DT", "YNY", 0, 0, {{"COSTS", "LAB+CLAB"}});
  ASSERT_TRUE(engine_.LoadBillingFormat("DT"));
  engine_.ComputeNewBill(Invoice(kBaseJob, "", "", "DT"));
  EXPECT_DOUBLE_EQ(engine_.Result(1), 700.00);
  // The base job's labor, lumber, crane, site preparation and overhead:
  // never the other area's or the next job's transactions.
  ASSERT_EQ(engine_.filling().line_count, 5);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(fx_.ScratchRecord(n).substr(0, 12), "1002000010  ") << n;
}

TEST_F(BillingEngineTest, FormatLoadAndTheInvoiceTotalLine) {
  fx_.InsertFormat("RT", "NNY", 0.15, 0.25, kRetainageLines);  // line 3 "B"
  fx_.InsertFormat("TW", "NNY", 0, 0, {{"A", "1", "B"}, {"B", "2", "B"}, {"C", "3", "R"}});
  fx_.InsertFormat("NB", "NNY", 0, 0, {{"A", "1"}});
  ASSERT_TRUE(engine_.LoadBillingFormat("RT"));
  EXPECT_EQ(engine_.InvoiceTotalLine(), 3);
  EXPECT_EQ(engine_.format().RowCaption(1), " ROW 1      ");
  EXPECT_EQ(engine_.format().VariableName(17, 2), "K2   ");
  EXPECT_DOUBLE_EQ(engine_.format().Constant(2), 0.25);
  EXPECT_EQ(engine_.format().Line(8).description, rt::Fit("PERCENT COMPLETE", 35));
  ASSERT_TRUE(engine_.LoadBillingFormat("TW"));
  EXPECT_EQ(engine_.InvoiceTotalLine(), 2);  // the last "B" wins
  ASSERT_TRUE(engine_.LoadBillingFormat("NB"));
  EXPECT_EQ(engine_.InvoiceTotalLine(), 2);  // a format without one keeps it

  // A header without its detail record reads as fourteen blank lines.
  records::BillingFormatHeader lone = records::UnpackFormatHeader("");
  lone.billing_key = "LN";
  lone.rows[17].actual = 7;
  fx_.Insert(kFormatHeaderFile, records::PackFormatHeader(lone));
  ASSERT_TRUE(engine_.LoadBillingFormat("LN"));
  EXPECT_EQ(engine_.format().Line(1).formula, std::string(30, ' '));
  EXPECT_DOUBLE_EQ(engine_.format().Constant(1), 7);
  EXPECT_EQ(engine_.InvoiceTotalLine(), 2);

  // A key that is not there: a blank format; a bill over it is all 0.
  EXPECT_FALSE(engine_.LoadBillingFormat("ZZ"));
  EXPECT_FALSE(engine_.FormatLoaded());
  EXPECT_DOUBLE_EQ(engine_.format().Constant(1), 0);
  engine_.ComputeNewBill(Invoice(kBaseJob, "010125", "013125", "ZZ"));
  EXPECT_DOUBLE_EQ(engine_.inputs().at(1, 1), 25621.00);
  ExpectResults(engine_, {});
  EXPECT_EQ(engine_.LineErrors(1).compile, 1);
  // Blank load flags: the filling empties the lines.
  EXPECT_TRUE(engine_.filling().filled);
  EXPECT_EQ(engine_.filling().line_count, 0);
}

TEST_F(BillingEngineTest, EveryComputationStartsFromFreshTables) {
  // Line 1 reads line 3 of the previous computation; line 2 uses six
  // constants, so that twenty computations would need 120 of them.
  fx_.InsertFormat("FW", "NNY", 0, 0,
                   {{"LATER", "LX3"}, {"SIX", "1+2+3+4+5+6"}, {"CONTRACT", "CONTR"}});
  fx_.InsertFormat("OT", "NNY", 0, 0, {{"ONE", "1"}, {"BIG", "1000"}});
  ASSERT_TRUE(engine_.LoadBillingFormat("FW"));
  engine_.ComputeNewBill(Invoice(kBaseJob));
  ExpectResults(engine_, {0, 21, 25621.00});
  for (int run = 0; run < 20; ++run) engine_.ComputeNewBill(Invoice(kBaseJob));
  ExpectResults(engine_, {25621.00, 21, 25621.00});
  EXPECT_EQ(fx_.area.mivo.formulas.BillingVarName[1], "CONTR");
  EXPECT_EQ(fx_.area.mivo.formulas.BillingVarName[35], "LX1");
  EXPECT_EQ(fx_.area.mivo.formulas.BillingVarName[48], "LX14");

  // No code stays from another format: its blank line 2 gives 0 here.
  ASSERT_TRUE(engine_.LoadBillingFormat("OT"));
  engine_.ComputeNewBill(Invoice(kBaseJob));
  ASSERT_TRUE(engine_.LoadBillingFormat("FW"));
  fx_.InsertFormat("B2", "NNY", 0, 0, {{"ONE", "1"}});
  ASSERT_TRUE(engine_.LoadBillingFormat("B2"));
  engine_.ComputeNewBill(Invoice(kBaseJob));
  ExpectResults(engine_, {1});

  engine_.ClearBillingResults();
  EXPECT_DOUBLE_EQ(engine_.Result(1), 0);
}

TEST_F(BillingEngineTest, ALineInErrorGivesZeroAndItsCode) {
  fx_.InsertFormat("ER", "NNY", 0, 0,
                   {{"UNKNOWN NAME", "CONTR+NOSUCH"},
                    {"BY ZERO", "CONTR/ADM"},
                    {"OPEN", "(CONTR"},
                    {"TWO OPERATORS", "CONTR*-2"},
                    {"HUGE", "CONTR*1000000000000000000000"},
                    {"HUGER", "LX5*LX5*LX5*LX5*LX5*LX5"},
                    {"TOO HUGE", "LX6*LX6*LX6"},
                    {"FINE", "CONTR-1"}});
  ASSERT_TRUE(engine_.LoadBillingFormat("ER"));
  engine_.ComputeNewBill(Invoice(kBaseJob, "010125", "013125", "ER"));
  EXPECT_EQ(engine_.LineErrors(1).compile, 5);
  EXPECT_EQ(engine_.LineErrors(2).evaluate, 3);
  EXPECT_EQ(engine_.LineErrors(3).compile, 2);
  EXPECT_EQ(engine_.LineErrors(4).evaluate, 2);
  EXPECT_TRUE(engine_.LineErrors(5).ok());
  EXPECT_TRUE(engine_.LineErrors(6).ok());
  EXPECT_GT(engine_.Result(6), 1e151);
  EXPECT_EQ(engine_.LineErrors(7).evaluate, kEvaluationOverflow);
  for (int k : {1, 2, 3, 4, 7}) EXPECT_DOUBLE_EQ(engine_.Result(k), 0) << k;
  EXPECT_DOUBLE_EQ(engine_.Result(5), 2.5621e25);
  EXPECT_DOUBLE_EQ(engine_.Result(8), 25620.00);
}

// A record of each job-cost file the gathering reads, holding a value
// that is not a number where the bill would take it.
struct DamagedRecordCase {
  const char* name;
  const char* flags;  // the format's load and accumulate flags
  bool hold_costs;    // the cost filter's line 3 asks for the holding file
  int file;
  std::string record;
  const char* message;
};

std::vector<DamagedRecordCase> DamagedRecordCases() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  records::JobIncomeRecord income;
  income.job_number = rt::Fit("100200001003", 20);
  income.retainage_factor = inf;
  records::CostTransactionRecord amount;
  amount.job_number = rt::Fit(kBaseJob, 20);
  amount.date = "011725";
  amount.cost_type = "L";
  amount.source = "1";
  amount.units = 1;
  amount.amount = nan;
  records::CostTransactionRecord units = amount;
  units.job_number = rt::Fit(kChangeOrder1, 20);
  units.units = -inf;
  units.amount = 10;
  records::CostTotalsRecord totals;
  totals.job_number = rt::Fit(kBaseJob, 20);
  totals.block[6][3] = nan;
  records::HoldRecord hold;
  hold.document = "AP0199";
  hold.job_number = rt::Fit(kBaseJob, 20);
  hold.cost_type = "M";
  hold.amount = nan;
  return {
      {"income real", "NNY", false, kJobIncomeFile, income.Pack(),
       "JCINCMST RECORD 100200001003 HOLDS AN AMOUNT THAT IS NOT A NUMBER"},
      {"transaction amount", "NNY", false, kTransactionFile, amount.Pack(),
       "JCHSTTRN RECORD 1002000010 HOLDS AN AMOUNT THAT IS NOT A NUMBER"},
      {"transaction units", "NNY", false, kTransactionFile, units.Pack(),
       "JCHSTTRN RECORD 100200001001 HOLDS AN AMOUNT THAT IS NOT A NUMBER"},
      {"cost total", "NNN", false, kCostTotalsFile, totals.Pack(),
       "JCCSTTOT RECORD 1002000010 HOLDS AN AMOUNT THAT IS NOT A NUMBER"},
      {"held amount", "NNY", true, kHoldFile, hold.Pack(),
       "TEKAHOLD RECORD AP0199 HOLDS AN AMOUNT THAT IS NOT A NUMBER"}};
}

TEST(BillingEngineDamage, AnAmountThatIsNotANumberStopsTheNewBill) {
  for (const DamagedRecordCase& c : DamagedRecordCases()) {
    SCOPED_TRACE(c.name);
    BillingFixture fx;
    fx.InsertExampleJob();
    fx.InsertFormat("DM", c.flags, 0.15, 0, kRetainageLines);
    if (c.hold_costs) fx.WriteCostFilter("DM", {"", "", "Y"});
    BillingEngine engine(fx.f);
    ASSERT_TRUE(engine.LoadBillingFormat("DM"));
    ASSERT_TRUE(engine.ComputeNewBill(Invoice(kBaseJob, "010125", "013125", "DM")));
    EXPECT_TRUE(engine.gathering_fault().ok());
    ASSERT_NE(engine.Result(1), 0);

    fx.Insert(c.file, c.record);
    EXPECT_FALSE(engine.ComputeNewBill(Invoice(kBaseJob, "010125", "013125", "DM")));
    ASSERT_FALSE(engine.gathering_fault().ok());
    EXPECT_EQ(engine.gathering_fault().Message(), c.message);
    ExpectInputs(engine.inputs(), {});
    ExpectResults(engine, {});
    EXPECT_FALSE(engine.filling().filled);
  }
}

// A bill gathered from the cost totals still fills its lines from the
// transactions and the holding file: a record there that holds no number
// makes no line and no summary.
TEST(BillingEngineDamage, ALineFromARecordThatHoldsNoNumberIsNotMade) {
  for (const DamagedRecordCase& c : DamagedRecordCases()) {
    if (c.file != kTransactionFile && c.file != kHoldFile) continue;
    for (const char* flags : {"YYN", "11N"}) {
      if (c.file == kHoldFile && flags[0] != 'Y') continue;  // summaries take no held costs
      SCOPED_TRACE(std::string(c.name) + " " + flags);
      BillingFixture fx;
      fx.InsertExampleJob();
      fx.InsertFormat("DM", flags, 0.15, 0, kRetainageLines);
      if (c.hold_costs) fx.WriteCostFilter("DM", {"", "", "Y"});
      fx.Insert(c.file, c.record);
      BillingEngine engine(fx.f);
      ASSERT_TRUE(engine.LoadBillingFormat("DM"));
      engine.ComputeNewBill(Invoice(kBaseJob, "010125", "013125", "DM"));
      if (!engine.gathering_fault().ok()) continue;  // the gathering took the record itself
      EXPECT_EQ(engine.filling().fault.kind, LineFault::kNotANumber);
      EXPECT_EQ(engine.filling().fault.Message(), c.message);
      EXPECT_EQ(engine.filling().line_count, 0);
    }
  }
}

TEST_F(BillingEngineTest, TheCostFilterFileIsNamedOnlyByLettersAndDigits) {
  fx_.InsertFormat("F1", "YNY", 0, 0, {});
  fx_.WriteCostFilter("F1", {"O"});  // one line: sources and line 3 read as empty
  ASSERT_TRUE(engine_.LoadBillingFormat("F1"));
  engine_.ComputeNewBill(Invoice(kBaseJob, "010125", "013125", "F1"));
  EXPECT_EQ(engine_.filter().cost_types, "O");
  EXPECT_EQ(engine_.filter().sources, "");
  ASSERT_EQ(engine_.filling().line_count, 1);
  EXPECT_EQ(fx_.ScratchRecord(1).substr(57, 6), "D00004");

  fx_.InsertFormat("F-", "YNY", 0, 0, {});
  fx_.WriteCostFilter("F-", {"O"});
  ASSERT_TRUE(engine_.LoadBillingFormat("F-"));
  engine_.ComputeNewBill(Invoice(kBaseJob, "010125", "013125", "F-"));
  EXPECT_EQ(engine_.filter().cost_types, "");
  EXPECT_EQ(engine_.filling().line_count, 3);
}

}  // namespace
}  // namespace billing

#include "billing/billing_screen.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "billing/after_field.h"
#include "billing/billing_engine.h"
#include "billing/entry_fields.h"
#include "billing/entry_test_support.h"
#include "billing/invoice_lines.h"
#include "billing/jobcost_files.h"
#include "records/jobcost_files.h"
#include "runtime/rt.h"
#include "runtime/text.h"

namespace billing {
namespace {

// The retainage format of the example job and a line that divides by 0.
const std::vector<testing::TestLine> kLines = {{"THIS PERIOD", "CONTR*INC"},
                                               {"RETAINAGE", "LX1*RET"},
                                               {"NET THIS BILLING", "LX1-LX2", "B"},
                                               {"", "LX3/0"}};

class BillingScreenTest : public ::testing::Test, public testing::EntryFixture {
 protected:
  BillingScreenTest() {
    InsertExampleJob();
    const std::pair<int, const char*> fields[] = {{2, "100200"}, {3, "0010"}, {25, "01"}, {26, "01"},
                                                  {27, "25"},     {28, "01"},   {29, "31"}, {30, "25"},
                                                  {40, "RT"}};
    for (const auto& [field, text] : fields) SetHeaderField(field, text);
  }
  // Keys for the message path; the screen is made anew.
  static void Keys(const std::string& script) {
    std::string error;
    ASSERT_TRUE(rt::InitHeadlessScreen(script, "", error)) << error;
  }
  std::string Amount(int field) const { return rt::TrimRight(FieldText(area.mivo, kBillingScreen, field, 1)); }
  std::string Description(int k) const {
    return rt::TrimRight(FieldText(area.mivo, kBillingScreen, kFirstDescriptionField + k - 1, 1));
  }
  double Real(int field) const { return state.BillingAmounts[static_cast<size_t>(field)]; }
  std::string Result(int k) const { return ScreenRow(k + 7).substr(65, 14); }

  BillingEngine engine{f};
};

struct StoreCase {
  double value;
  const char* text;
};

TEST_F(BillingScreenTest, StoredNumberKeepsItsRealWhateverItsText) {
  const StoreCase cases[] = {{1234.5, "1234.5"},        {0.0004, "0"},     {-2.5, "-2.5"},
                             {1.0 / 3, ".33333"},       {12345678.125, "***********"},
                             {-1234567.5, "-1234567.5"}};
  for (const StoreCase& c : cases) {
    StoreNumberInField(f, state, 9, c.value);
    EXPECT_EQ(Amount(9), c.text) << c.value;
    EXPECT_EQ(Real(9), c.value);
  }
}

TEST_F(BillingScreenTest, LoadedFormatFillsConstantsAndDescriptionsOfANewBill) {
  InsertFormat("RT", "NNY", 0.1, 0.2, kLines);
  EXPECT_TRUE(LoadInvoiceFormat(f, state, engine, true));  // the job fields' display refresh
  EXPECT_EQ(Amount(33), ".1");
  EXPECT_EQ(Amount(34), ".2");
  EXPECT_EQ(Description(1), "");
  EXPECT_TRUE(LoadInvoiceFormat(f, state, engine, false));
  EXPECT_EQ(Description(1), "THIS PERIOD");
  EXPECT_EQ(Description(3), "NET THIS BILLING");

  // A computed (or stored) bill keeps its inputs and descriptions.
  state.BillingComputed = true;
  StoreNumberInField(f, state, 33, 0.5);
  SetFieldText(area.mivo, kBillingScreen, kFirstDescriptionField, 1, "AS STORED");
  EXPECT_TRUE(LoadInvoiceFormat(f, state, engine, false));
  EXPECT_EQ(Amount(33), ".5");
  EXPECT_EQ(Description(1), "AS STORED");

  SetHeaderField(40, "XX");
  state.BillingComputed = false;
  EXPECT_FALSE(LoadInvoiceFormat(f, state, engine, false));  // taken as blank
  EXPECT_EQ(Amount(33), "0");
  EXPECT_EQ(Description(1), "");
}

TEST_F(BillingScreenTest, NewBillIsGatheredShownAndAFailedLineNamed) {
  InsertFormat("RT", "NNY", 0.15, 0, kLines);
  LoadInvoiceFormat(f, state, engine, false);
  Keys("<Enter>");
  ASSERT_TRUE(ComputeBilling(f, state, engine));
  EXPECT_EQ(state.BilledInputs, BillInputs(area.mivo));  // what the bill was computed for
  EXPECT_EQ(Amount(1), "25621");
  EXPECT_EQ(Amount(2), "4500");
  EXPECT_EQ(Amount(5), ".05");
  EXPECT_EQ(Amount(33), ".15");
  EXPECT_DOUBLE_EQ(Real(3), 0.35);
  EXPECT_DOUBLE_EQ(state.BillingResults[1], 1281.05);
  EXPECT_DOUBLE_EQ(state.BillingResults[3], 1152.95);
  EXPECT_EQ(state.BillingResults[4], 0);  // the division by zero
  EXPECT_EQ(rt::TrimRight(ScreenRow(25)), "FORMULA ERROR IN LINE 4               Press <ENTER> to continue");

  area.mivo.CurrentScreen = kBillingScreen;
  ShowBillingResults(f, state, engine);
  EXPECT_EQ(Result(1), "      1,281.05");
  EXPECT_EQ(Result(4), std::string(14, ' '));  // no description and 0: hidden
}

TEST_F(BillingScreenTest, StoredBillIsComputedFromTheKeptReals) {
  InsertFormat("ST", "NNY", 0, 0, {{"SHARE", "CONTR*300000", "B"}, {"PLAIN", "PCT"}});
  SetHeaderField(40, "ST");
  LoadInvoiceFormat(f, state, engine, false);
  state.BillingComputed = true;
  StoreNumberInField(f, state, 1, 1.0 / 3);  // shown as .33333
  StoreNumberInField(f, state, 3, 0.25);
  Keys("");
  ASSERT_TRUE(ComputeBilling(f, state, engine));
  EXPECT_DOUBLE_EQ(state.BillingResults[1], 100000.00);  // the text would give 99999.00
  EXPECT_DOUBLE_EQ(state.BillingResults[2], 0.25);
  EXPECT_EQ(Amount(1), ".33333");  // nothing gathered
}

TEST_F(BillingScreenTest, EditedAmountIsComputedAgain) {
  InsertFormat("ST", "NNY", 0, 0, {{"SHARE", "CONTR*300000"}, {"CHANGE", "CPCT*2"}, {"HIDE", "LX2-LX2"}});
  SetHeaderField(40, "ST");
  LoadInvoiceFormat(f, state, engine, false);
  state.BillingComputed = true;
  StoreNumberInField(f, state, 1, 1.0 / 3);
  Keys("");
  ComputeBilling(f, state, engine);
  area.mivo.CurrentScreen = kBillingScreen;

  state.CurrentField = 1;  // left unchanged: the kept real stays
  RecomputeAfterAmountEdit(f, state, engine);
  EXPECT_EQ(Real(1), 1.0 / 3);
  EXPECT_DOUBLE_EQ(state.BillingResults[1], 100000.00);

  SetFieldText(area.mivo, kBillingScreen, 1, 1, "2");
  RecomputeAfterAmountEdit(f, state, engine);
  EXPECT_EQ(Real(1), 2);
  EXPECT_DOUBLE_EQ(state.BillingResults[1], 600000.00);
  EXPECT_EQ(Result(1), "    600,000.00");

  state.CurrentField = 4;  // row 2, change orders
  SetFieldText(area.mivo, kBillingScreen, 4, 1, "1.5");
  RecomputeAfterAmountEdit(f, state, engine);
  EXPECT_DOUBLE_EQ(state.BillingResults[2], 3.00);
  EXPECT_DOUBLE_EQ(engine.inputs().at(2, 2), 1.5);

  state.CurrentField = kFirstDescriptionField;  // a description: no recompute
  SetFieldText(area.mivo, kBillingScreen, 4, 1, "9");
  RecomputeAfterAmountEdit(f, state, engine);
  EXPECT_DOUBLE_EQ(state.BillingResults[2], 3.00);
}

TEST_F(BillingScreenTest, AShownResultLineThatBecomesHiddenIsBlanked) {
  InsertFormat("ST", "NNY", 0, 0, {{"", "CONTR"}});
  SetHeaderField(40, "ST");
  LoadInvoiceFormat(f, state, engine, false);
  state.BillingComputed = true;
  StoreNumberInField(f, state, 1, 5);
  Keys("");
  ComputeBilling(f, state, engine);
  area.mivo.CurrentScreen = kBillingScreen;
  ShowBillingResults(f, state, engine);
  EXPECT_EQ(Result(1), "          5.00");
  state.CurrentField = 1;
  SetFieldText(area.mivo, kBillingScreen, 1, 1, "0.3");
  RecomputeAfterAmountEdit(f, state, engine);
  EXPECT_EQ(Result(1), std::string(14, ' '));
}

TEST_F(BillingScreenTest, GatheringFaultNamesTheRecordAndBillsNothing) {
  InsertFormat("RT", "NNY", 0.15, 0, kLines);
  records::JobIncomeRecord income;
  income.job_number = rt::Fit("100200001003", 20);
  income.retainage_factor = std::numeric_limits<double>::infinity();
  Insert(kJobIncomeFile, income.Pack());
  LoadInvoiceFormat(f, state, engine, false);
  Keys("x<Enter>");
  EXPECT_FALSE(ComputeBilling(f, state, engine));
  EXPECT_EQ(rt::TrimRight(ScreenRow(25)).substr(0, 65),
            "JCINCMST RECORD 100200001003 HOLDS AN AMOUNT THAT IS NOT A NUMBER");
  EXPECT_EQ(Amount(1), "0");
  EXPECT_EQ(state.BillingResults[1], 0);
}

TEST_F(BillingScreenTest, FillingFaultNamesTheTransactionAndFillsNoLine) {
  InsertFormat("RT", "YNN", 0.15, 0, kLines);
  records::CostTransactionRecord amount;
  amount.job_number = rt::Fit(testing::kBaseJob, 20);
  amount.date = "011725";
  amount.cost_type = "L";
  amount.source = "1";
  amount.units = 1;
  amount.amount = std::numeric_limits<double>::quiet_NaN();
  Insert(kTransactionFile, amount.Pack());
  const std::string before = rt::Fit("LINE AS IT WAS", 100);
  PutScratchRecord(1, before);
  LoadInvoiceFormat(f, state, engine, false);
  Keys("<Enter>");
  EXPECT_TRUE(ComputeBilling(f, state, engine));
  EXPECT_EQ(rt::TrimRight(ScreenRow(25)).substr(0, 63),
            "JCHSTTRN RECORD 1002000010 HOLDS AN AMOUNT THAT IS NOT A NUMBER");
  EXPECT_EQ(ScratchRecord(1), before);
  EXPECT_DOUBLE_EQ(state.BillingResults[1], 1281.05);
}

}  // namespace
}  // namespace billing

#include "billing/after_field.h"

#include <gtest/gtest.h>

#include "billing/billing_screen.h"
#include "billing/entry_fields.h"
#include "billing/lookup_test_support.h"
#include "runtime/text.h"

namespace billing {
namespace {

class AfterFieldTest : public ::testing::Test, public testing::LookUpFixture {
 protected:
  void SetAmount(int field, const std::string& text) {
    SetFieldText(area.mivo, kBillingScreen, field, 1, text);
  }
  // The format "RT" over stored inputs of 0: line 1 is LAB * 2 (row 7,
  // column 1: field 13), line 2 LX1 / 10.
  void ComputeExampleBill() {
    ASSERT_TRUE(engine.LoadBillingFormat("RT"));
    engine.ComputeStoredBill(BillingInputTable{});
    state.BillingComputed = true;
  }
};

TEST_F(AfterFieldTest, AnEditedAmountRecomputesTheBill) {
  ComputeExampleBill();
  SetAmount(13, "50");
  EXPECT_TRUE(RecalcBilling(f, state, engine, 13));
  EXPECT_EQ(state.BillingAmounts[13], 50);
  EXPECT_EQ(state.BillingResults[1], 100);
  EXPECT_EQ(state.BillingResults[2], 10);
  EXPECT_EQ(engine.Result(1), 100);
}

TEST_F(AfterFieldTest, ADescriptionFieldRecomputesNothing) {
  ComputeExampleBill();
  SetAmount(13, "50");
  ASSERT_TRUE(RecalcBilling(f, state, engine, 13));
  for (int field : {35, 36, 48, 0, 49}) {
    SetAmount(35, "150");
    EXPECT_FALSE(RecalcBilling(f, state, engine, field)) << field;
    EXPECT_EQ(state.BillingResults[1], 100) << field;
    EXPECT_EQ(engine.Result(1), 100) << field;
  }
}

struct InputChange {
  int field;
  const char* text;
};

TEST_F(AfterFieldTest, ChangedJobDatesOrFormatComputeTheBillAgain) {
  const InputChange changes[] = {{2, "100300"}, {3, "0020"}, {25, "02"}, {29, "28"}, {40, "XX"}};
  for (const InputChange& c : changes) {
    SetHeaderField(2, "100200");
    SetHeaderField(25, "01");
    SetHeaderField(29, "31");
    SetHeaderField(40, "RT");
    state.BillingComputed = true;
    RememberBillInputs(f, state);
    EXPECT_FALSE(CheckBillInputs(f, state)) << c.field;
    SetHeaderField(c.field, c.text);
    EXPECT_TRUE(CheckBillInputs(f, state)) << c.field;
    EXPECT_FALSE(state.BillingComputed) << c.field;
    EXPECT_EQ(rt::TrimRight(ScreenRow(25)), kBillComputedAgainText) << c.field;
  }
}

TEST_F(AfterFieldTest, OtherFieldsAndStoredInvoicesKeepTheirBill) {
  SetHeaderField(2, "100200");
  state.BillingComputed = true;
  RememberBillInputs(f, state);
  SetHeaderField(35, "BUYER");
  SetHeaderField(19, "04");  // the invoice date is no input of the bill
  EXPECT_FALSE(CheckBillInputs(f, state));
  EXPECT_TRUE(state.BillingComputed);
  state.LoadedTrans = "00043";
  SetHeaderField(2, "100300");
  EXPECT_FALSE(CheckBillInputs(f, state));
  EXPECT_TRUE(state.BillingComputed);
}

// Leaving the job field runs the check before the look-up, so that the
// new job's format fills the billing page of the bill to be computed.
TEST_F(AfterFieldTest, LeavingAChangedJobComputesAgainWithItsFormat) {
  SetHeaderField(2, "100300");
  SetHeaderField(40, "RT");
  state.BillingComputed = true;
  RememberBillInputs(f, state);
  SetAmount(33, "9");
  SetHeaderField(2, "100200");
  Arrive(3);
  EXPECT_FALSE(state.BillingComputed);
  EXPECT_EQ(rt::TrimRight(FieldText(area.mivo, kBillingScreen, 33, 1)), ".1");
}

struct ScreenCase {
  const char* job;
  bool computed;
  bool format;
  bool allowed;
};

TEST_F(AfterFieldTest, BillingScreenNeedsAJobAndAFormatOrABill) {
  const ScreenCase cases[] = {
      {"", true, true, false},           {"000000", true, true, false},
      {"100200", false, false, false},   {"100200", true, false, true},
      {"100200", false, true, true},     {"  0200", false, true, true},
  };
  for (const ScreenCase& c : cases) {
    SetHeaderField(2, c.job);
    state.BillingComputed = c.computed;
    if (c.format) engine.LoadBillingFormat("RT");
    else engine.ClearBillingResults();
    EXPECT_EQ(BillingScreenAllowed(f, state, engine), c.allowed) << "[" << c.job << "]";
  }
}

TEST_F(AfterFieldTest, DispatchPassesOverHiddenFieldsBothWays) {
  // Field 5 is a hidden filler, field 6 has no length: arriving at 7 runs
  // the look-up of field 4 (the change order) and the cursor lands on 7.
  SetHeaderField(2, "100200");
  SetHeaderField(3, "0010");
  SetHeaderField(4, "01");
  Arrive(7);
  EXPECT_EQ(state.FieldLeft, 4);
  EXPECT_EQ(state.CurrentField, 7);
  EXPECT_EQ(ScreenText(8, 18, 16), "CHANGE ORDER ONE");
  // Arriving at the hidden filler moves the cursor on to the customer.
  Arrive(5);
  EXPECT_EQ(state.CurrentField, 7);
}

TEST_F(AfterFieldTest, NothingRunsOnTheOtherScreens) {
  area.mivo.CurrentScreen = kBillingScreen;
  SetHeaderField(40, "RT");
  Arrive(41);
  EXPECT_FALSE(engine.FormatLoaded());
  EXPECT_EQ(state.CurrentField, 41);
}

}  // namespace
}  // namespace billing

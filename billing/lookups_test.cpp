#include "billing/lookups.h"

#include <gtest/gtest.h>

#include "billing/after_field.h"
#include "billing/date_fields.h"
#include "billing/entry_fields.h"
#include "billing/line_pages.h"
#include "frame/entry_field_tables.h"
#include "billing/lookup_test_support.h"
#include "recman/status_codes.h"
#include "runtime/text.h"

namespace billing {
namespace {

// Screen 1 of the example structure (levels 6, 4, 0, 0, 2, billing level
// 2): the job's first level in field 2 (row 6), its area in field 3 (row
// 7), the change order in field 4 (row 8).
constexpr int kLevel1 = 2, kLevel2 = 3, kLevel5 = 4;

class LookUpTest : public ::testing::Test, public testing::LookUpFixture {
 protected:
  std::string Date(int first) const { return DateText(area.mivo, kHeaderScreen, first, 1); }
  std::string Billing(int field) const { return FieldText(area.mivo, kBillingScreen, field, 1); }
};

TEST_F(LookUpTest, JobFillsContractDataCustomerCodesAndFormat) {
  SetHeaderField(kLevel1, testing::kJob);
  Arrive(kLevel1 + 1);
  EXPECT_EQ(ScreenText(6, 22, 18), "OFFICE BUILDING   ");
  EXPECT_EQ(Date(31), "010225");
  EXPECT_EQ(HeaderField(34), "C-2025-001     ");
  EXPECT_EQ(HeaderField(40), "RT");
  const std::pair<int, const char*> copied[] = {
      {7, "00125"},  {8, "SMITH CONSTRUCTION"}, {9, "12 MAIN STREET"}, {12, "SPRINGFIELD"},
      {13, "IL"},    {14, "62701"},             {15, "USA"},            {16, "J. SMITH"},
      {37, "1"},     {38, "2"},                 {39, "3"},              {41, "NORTH"},
      {42, "JONES"}, {43, "C1"},                {44, "RETL"}};
  for (const auto& [field, text] : copied)
    EXPECT_EQ(rt::TrimRight(HeaderField(field)), text) << field;
  // The code texts and descriptions beside their fields.
  EXPECT_EQ(ScreenText(19, 36, 10), "NET 30    ");
  EXPECT_EQ(ScreenText(20, 36, 10), "ORIGIN    ");
  EXPECT_EQ(ScreenText(21, 36, 10), "TRUCK     ");
  EXPECT_EQ(ScreenText(17, 70, 10), "NORTHERN R");
  EXPECT_EQ(ScreenText(18, 70, 10), "PAT JONES ");
  EXPECT_EQ(ScreenText(19, 70, 9), "THANK YOU");
  EXPECT_EQ(ScreenText(20, 70, 10), "RETAIL    ");
  EXPECT_EQ(ScreenText(15, 67, 13), "TEST FORMAT R");
  // The format loaded: its constants and line descriptions on the billing page.
  EXPECT_TRUE(engine.FormatLoaded());
  EXPECT_EQ(rt::TrimRight(Billing(33)), ".1");
  EXPECT_EQ(rt::TrimRight(Billing(34)), ".2");
  EXPECT_EQ(state.BillingAmounts[34], 0.2);
  EXPECT_EQ(rt::TrimRight(Billing(35)), "CONTRACT BILLING");
  EXPECT_EQ(state.CurrentField, kLevel2);
}

TEST_F(LookUpTest, JobNotFoundBlanksTheCustomerAndKeepsTheContract) {
  SetHeaderField(kLevel1, testing::kJob);
  Arrive(kLevel1 + 1);
  SetHeaderField(kLevel1, "999999");
  Arrive(kLevel1 + 1);
  EXPECT_EQ(ScreenText(6, 22, 18), "NOT FOUND         ");
  for (int field : {7, 8, 16, 37, 39, 41, 44}) EXPECT_TRUE(rt::IsBlank(HeaderField(field))) << field;
  EXPECT_EQ(ScreenText(17, 70, 10), std::string(10, ' '));
  EXPECT_EQ(Date(31), "010225");
  EXPECT_EQ(HeaderField(40), "RT");
  EXPECT_EQ(state.CurrentField, kLevel2);  // on to level 2 all the same
}

TEST_F(LookUpTest, JobWithoutItsCustomerTakesTheContractOnly) {
  SetHeaderField(7, "00200");
  SetHeaderField(kLevel1, testing::kJobWithoutCustomer);
  Arrive(kLevel1 + 1);
  EXPECT_EQ(ScreenText(6, 22, 18), "WAREHOUSE         ");
  EXPECT_EQ(HeaderField(34), "C-2025-001     ");
  EXPECT_TRUE(rt::IsBlank(HeaderField(7)));
  EXPECT_EQ(state.CurrentField, kLevel2);
}

TEST_F(LookUpTest, LevelFoundOrNotFound) {
  SetHeaderField(kLevel2, "0010");
  Arrive(kLevel2 + 1);
  EXPECT_EQ(ScreenText(7, 20, 20), "FOUNDATIONS         ");
  EXPECT_EQ(state.CurrentField, kLevel2 + 1);
  SetHeaderField(kLevel2, "0099");
  Arrive(kLevel2 + 1);
  EXPECT_EQ(ScreenText(7, 20, 20), "NOT FOUND           ");
  EXPECT_EQ(state.CurrentField, kLevel2);  // back into the field that failed
}

// The change order's field is the third job field here; its level (5)
// decides its look-up, which goes on to the job income and the format.
TEST_F(LookUpTest, ChangeOrderFieldLooksUpLevelFiveAndTheJobIncome) {
  struct Case {
    const char* change_order;
    const char* contract;
    const char* next_from;
    const char* description;
  };
  const Case cases[] = {
      {"01", "INC-CO1        ", "010100", "CHANGE ORDER ONE      "},  // the change order's record wins
      {"  ", "INC-BASE       ", "022984", "                      "},  // the base job's
  };
  for (const Case& c : cases) {
    SetHeaderField(kLevel1, testing::kJob);
    SetHeaderField(kLevel2, "0010");
    SetHeaderField(kLevel5, c.change_order);
    state.NextFromDate.clear();
    Arrive(kLevel5 + 1);
    EXPECT_EQ(ScreenText(8, 18, 22), c.description) << c.change_order;
    EXPECT_EQ(HeaderField(34), c.contract) << c.change_order;
    EXPECT_EQ(state.JobContractNumber, c.contract) << c.change_order;
    EXPECT_EQ(state.NextFromDate, c.next_from) << c.change_order;
    EXPECT_TRUE(engine.FormatLoaded()) << c.change_order;
    EXPECT_EQ(ScreenText(15, 67, 13), "TEST FORMAT R") << c.change_order;
  }
}

TEST_F(LookUpTest, JobIncomeMissingKeepsTheJobMastersContract) {
  SetHeaderField(kLevel1, testing::kJob);
  Arrive(kLevel1 + 1);
  SetHeaderField(kLevel2, "0020");
  SetHeaderField(kLevel5, "  ");
  state.NextFromDate.clear();
  Arrive(kLevel5 + 1);
  EXPECT_EQ(HeaderField(34), "C-2025-001     ");
  EXPECT_TRUE(state.NextFromDate.empty());
}

// Billing level 1 hides level 2's field; level 5 stays under level 1.
TEST_F(LookUpTest, UnusedLevelsLeaveTheDispatchToTheLevelAFieldHolds) {
  SetJobLevels({6, 4, 0, 0, 2}, 1);
  FitTables();
  SetHeaderField(kLevel1, testing::kJob);
  Arrive(kLevel1 + 1);
  EXPECT_EQ(state.CurrentField, kLevel5);  // past the hidden level-2 field
  SetHeaderField(kLevel5, "01");
  Arrive(kLevel5 + 1);
  EXPECT_EQ(state.JobContractNumber, "INC-JOB        ");  // the hidden level 2 is blank
  EXPECT_EQ(state.NextFromDate, "010180");  // no last thru date
  EXPECT_EQ(ScreenText(7, 18, 16), "CHANGE ORDER ONE");
}

TEST_F(LookUpTest, CustomerByNumber) {
  SetHeaderField(7, testing::kCustomer);
  Arrive(8);
  EXPECT_EQ(rt::TrimRight(HeaderField(8)), "SMITH CONSTRUCTION");
  EXPECT_EQ(ScreenText(19, 36, 6), "NET 30");
  EXPECT_EQ(state.CurrentField, 17);

  ClearInvoice(f, state, engine);
  SetHeaderField(7, "00999");
  Arrive(8);
  EXPECT_TRUE(rt::IsBlank(HeaderField(8)));
  EXPECT_EQ(state.CurrentField, 7);
}

TEST_F(LookUpTest, CustomerByNameTakesTheFirstThatBeginsWithTheText) {
  struct Case {
    const char* typed;
    const char* customer;  // "" nothing copied
    int cursor;
  };
  const Case cases[] = {{"SMI", "00125", 17}, {"TAY", "00200", 17}, {"SMZ", "", 8}, {"ZZZ", "", 8}};
  for (const Case& c : cases) {
    ClearInvoice(f, state, engine);
    SetHeaderField(8, c.typed);
    Arrive(9);
    EXPECT_EQ(rt::TrimRight(HeaderField(7)), c.customer) << c.typed;
    EXPECT_EQ(state.CurrentField, c.cursor) << c.typed;
    EXPECT_TRUE(state.CustomerNamePrefix.empty());
  }
}

struct CodeCase {
  int field;  // the field left
  const char* code;
  int row, column, width;
  const char* shown;
  bool found;
};

TEST_F(LookUpTest, CodesFoundOrNotFound) {
  const CodeCase cases[] = {
      {37, "1", 19, 36, 10, "NET 30    ", true},     {37, "9", 19, 36, 10, "NOT FOUND ", false},
      {38, "2", 20, 36, 10, "ORIGIN    ", true},     {39, "7", 21, 36, 10, "NOT FOUND ", false},
      {41, "SOUTH", 17, 70, 10, "SOUTHERN R", true}, {41, "WEST", 17, 70, 10, "NOT FOUND ", false},
      {42, "SMITH", 18, 70, 10, "NOT FOUND ", false}, {43, "C1", 19, 70, 10, "THANK YOU ", true},
      {44, "RETL", 20, 70, 10, "RETAIL    ", true},  {40, "ZZ", 15, 67, 13, "NOT FOUND    ", false},
  };
  for (const CodeCase& c : cases) {
    SetHeaderField(c.field, c.code);
    Arrive(c.field + 1);
    EXPECT_EQ(ScreenText(c.row, c.column, c.width), c.shown) << c.field << " " << c.code;
    EXPECT_EQ(state.CurrentField, c.found ? c.field + 1 : c.field) << c.field << " " << c.code;
    EXPECT_EQ(rt::TrimRight(HeaderField(c.field)), c.code) << "the text stays as typed";
  }
}

TEST_F(LookUpTest, BlankCodeIsNotLookedUp) {
  SetHeaderField(41, "");
  Arrive(42);
  EXPECT_EQ(ScreenText(17, 70, 10), std::string(10, ' '));
  EXPECT_EQ(state.CurrentField, 42);
}

// A blank code or level is looked up as zeros (and so not read) but stays
// blank in the header and on the screen; a code found keeps its text.
TEST_F(LookUpTest, BlankCodesAndLevelsStayBlank) {
  SetHeaderField(7, "00200");  // territory SOUTH, its other codes blank
  Arrive(8);
  const std::string& header = area.mivo.EntryRecord[1];  // header byte n at n + 1
  EXPECT_EQ(header.substr(287, 3), "   ") << "terms, FOB, ship-via";
  EXPECT_EQ(header.substr(292, 17), "SOUTH" + std::string(12, ' ')) << "territory to class";
  for (int field : {37, 38, 39, 42, 43, 44}) {
    const size_t i = static_cast<size_t>(frame::FieldIndex(kHeaderScreen, field));
    const int length = static_cast<int>(area.mivo.FieldLength[i]);
    EXPECT_EQ(ScreenText(static_cast<int>(area.mivo.FieldRow[i]), static_cast<int>(area.mivo.FieldValueCol[i]),
                         length),
              std::string(static_cast<size_t>(length), ' '))
        << field;
  }
  SetHeaderField(kLevel1, testing::kJob);
  SetHeaderField(kLevel2, "");
  Arrive(kLevel2 + 1);
  EXPECT_TRUE(rt::IsBlank(HeaderField(kLevel2)));
  EXPECT_EQ(ScreenText(7, 14, 4), "    ");
  EXPECT_EQ(ScreenText(7, 20, 20), std::string(20, ' ')) << "no description";
  EXPECT_EQ(state.CurrentField, kLevel2 + 1);
}

struct BrowseCase {
  const char* from;
  int position;  // the cursor's character position: above 1 after typing
  bool previous;
  const char* shown;
};

TEST_F(LookUpTest, BrowsingWrapsAroundTheReferenceFile) {
  const BrowseCase cases[] = {
      {"SOUTH", 1, false, "NORTH"},  // next from the last: the first
      {"NORTH", 1, true, "SOUTH"},   // previous from the first: the last
      {"NORTH", 1, false, "SOUTH"},
      {"", 1, true, "SOUTH"},        // from a blank key: previous the last,
      {"", 1, false, "NORTH"},       // next the first
      {"P", 2, false, "NORTH"},      // typed and not in the file: from the first
      {"P", 2, true, "SOUTH"},       // or from the last
      {"SOUTH", 3, true, "SOUTH"},   // typed and in the file: itself
  };
  for (const BrowseCase& c : cases) {
    SetHeaderField(41, c.from);
    state.CurrentField = 41;
    state.CharPosition = c.position;
    (c.previous ? state.BrowsePrevious : state.BrowseNext) = true;
    f.RecordOp = c.previous ? recman::op::kGetPrevious : recman::op::kGetNext;
    AfterFieldDispatch(f, state, engine);
    EXPECT_EQ(rt::TrimRight(HeaderField(41)), c.shown) << c.from << " " << c.previous;
    EXPECT_EQ(state.CurrentField, 41);
    EXPECT_FALSE(state.BrowsePrevious || state.BrowseNext);
    EXPECT_EQ(state.CharPosition, 1);
  }
}

TEST_F(LookUpTest, BrowsingAFieldWithoutALookUpChangesNothing) {
  SetHeaderField(35, "BUYER");
  state.CurrentField = 35;
  state.BrowseNext = true;
  f.RecordOp = recman::op::kGetNext;
  AfterFieldDispatch(f, state, engine);
  EXPECT_EQ(rt::TrimRight(HeaderField(35)), "BUYER");
  EXPECT_EQ(state.CurrentField, 35);
  EXPECT_FALSE(state.BrowseNext);
}

TEST_F(LookUpTest, ClearingBlanksEveryDescriptionWithoutARead) {
  SetHeaderField(kLevel1, testing::kJob);
  SetHeaderField(kLevel2, "0010");
  SetHeaderField(kLevel5, "01");
  Arrive(kLevel1 + 1);
  Arrive(kLevel2 + 1);
  Arrive(kLevel5 + 1);
  ASSERT_EQ(ScreenText(7, 20, 11), "FOUNDATIONS");
  ClearInvoice(f, state, engine);
  ClearHeaderLookUps(f, state, engine);
  EXPECT_EQ(ScreenText(6, 22, 18), std::string(18, ' '));
  EXPECT_EQ(ScreenText(7, 20, 20), std::string(20, ' '));
  EXPECT_EQ(ScreenText(8, 18, 22), std::string(22, ' '));
  EXPECT_EQ(ScreenText(19, 36, 10), std::string(10, ' '));
  EXPECT_EQ(ScreenText(15, 67, 13), std::string(13, ' '));
  EXPECT_FALSE(state.Clearing);
  EXPECT_TRUE(rt::IsBlank(HeaderField(kLevel1)));
}

TEST_F(LookUpTest, DisplayOnlyShowsTheJobWithoutCopying) {
  SetHeaderField(kLevel1, testing::kJob);
  SetHeaderField(kLevel2, "0010");
  SetHeaderField(34, "STORED CONTRACT");
  RefreshJobLookUps(f, state, engine);
  EXPECT_EQ(ScreenText(6, 22, 15), "OFFICE BUILDING");
  EXPECT_EQ(ScreenText(7, 20, 11), "FOUNDATIONS");
  EXPECT_EQ(rt::TrimRight(HeaderField(34)), "STORED CONTRACT");
  EXPECT_TRUE(rt::IsBlank(HeaderField(7)));
  EXPECT_FALSE(state.DisplayOnly);
}

// An invoice read from the file keeps its own amounts and line texts when
// its format is looked up again.
TEST_F(LookUpTest, StoredInvoiceKeepsItsAmountsWhenTheFormatIsLoaded) {
  state.LoadedTrans = "00043";
  SetFieldText(area.mivo, kBillingScreen, 33, 1, "7");
  SetFieldText(area.mivo, kBillingScreen, 35, 1, "STORED LINE");
  SetHeaderField(40, "RT");
  Arrive(41);
  EXPECT_TRUE(engine.FormatLoaded());
  EXPECT_EQ(rt::TrimRight(Billing(33)), "7");
  EXPECT_EQ(rt::TrimRight(Billing(35)), "STORED LINE");
}

}  // namespace
}  // namespace billing

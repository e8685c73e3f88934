// The rules of the gathering that need no files: the keys and columns of
// a job number, the period, the rows of the cost types and of the cost
// totals, and the records as the engine reads them.
#include "billing/billing_inputs.h"

#include <gtest/gtest.h>

#include "frame/jobcost_config.h"
#include "frame/program_forms.h"
#include "records/record_fields.h"
#include "runtime/text.h"

namespace billing {
namespace {

// A tail with levels of the given lengths and the cost types of `r3`.
frame::JobCostArea AreaWith(const std::array<int, 5>& lengths, const std::string& r3 = "") {
  std::string r2(253, ' ');
  // Positions count from 1 and the levels lie 32 bytes apart, so the length of level 5 goes to
  // position 129.
  for (int i = 0; i < 5; ++i) records::PutInt16(r2, 1 + 32 * i, static_cast<int16_t>(lengths[i]));
  frame::JobCostConfig config;
  frame::LoadJobLevels(r2, config);
  // A blank `r3` leaves the loader's own codes in force, the L, M, E, A, S, B and O that the row
  // test below relies on.
  frame::LoadCostTypes(rt::Fit(r3, 253), config);
  frame::LoadJobCostOptions(std::string(253, ' '), config);
  frame::JobCostArea area;
  // The code under test reads its configuration from this tail, so the loaded levels and codes
  // have to be stored there before a frame is used.
  frame::StoreJobCostConfig(config, area.mivo);
  return area;
}

struct KeyCase {
  const char* name;
  std::array<int, 5> lengths;
  const char* job;
  const char* base_key;
  const char* walk_key;
  const char* change_order;
};

// googletest finds this by argument-dependent lookup and prints the case name on a failure, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class JobKeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(JobKeysTest, SplitsTheJobNumber) {
  const KeyCase& c = GetParam();
  frame::JobCostArea area = AreaWith(c.lengths);
  frame::Frame f(area, frame::MivobillForm());
  // Fitted to 20 characters, the width of the job number in the invoice header, so short numbers
  // arrive padded with blanks.
  const JobKeys keys = JobKeys::Of(f, rt::Fit(c.job, 20));
  // The base key keeps its full width and the walk key does not: "100200" gives "100200    " here
  // and "100200" on the next line. Comparing both catches a mix-up of the two.
  EXPECT_EQ(keys.base_key, c.base_key);
  EXPECT_EQ(keys.walk_key, c.walk_key);
  EXPECT_EQ(keys.change_order, c.change_order);
}

// The cases cover a blank and a filled level 5, a blank level inside the base key, a key that
// fills all 20 positions, a structure without level 5, where the whole key is the base, and an
// empty job number.
INSTANTIATE_TEST_SUITE_P(
    Structures, JobKeysTest,
    ::testing::Values(
        KeyCase{"BaseJob", {6, 4, 0, 0, 2}, "1002000010", "1002000010", "1002000010", ""},
        KeyCase{"ChangeOrder", {6, 4, 0, 0, 2}, "100200001001", "1002000010", "1002000010", "01"},
        KeyCase{"LevelTwoBlank", {6, 4, 0, 0, 2}, "100200", "100200    ", "100200", ""},
        KeyCase{"AllFiveLevels", {6, 4, 4, 4, 2}, "HILL01ELEC0100000101", "HILL01ELEC01000001",
                "HILL01ELEC01000001", "01"},
        KeyCase{"NoLevelFive", {6, 4, 4, 0, 0}, "HILL01ELEC0100", "HILL01ELEC0100",
                "HILL01ELEC0100", ""},
        KeyCase{"NothingTyped", {6, 4, 0, 0, 2}, "", "          ", "", ""}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(JobKeysColumn, FollowsTheLevelFivePart) {
  frame::JobCostArea area = AreaWith({6, 4, 0, 0, 2});
  frame::Frame f(area, frame::MivobillForm());
  const JobKeys base = JobKeys::Of(f, "1002000010");
  const JobKeys co1 = JobKeys::Of(f, "100200001001");
  EXPECT_EQ(base.ColumnOf("1002000010"), 1);
  EXPECT_EQ(base.ColumnOf("100200001001"), 2);
  EXPECT_EQ(base.ColumnOf("100200001002"), 2);
  // The base job's costs still belong to column 1 when the invoice is for a change order; only
  // other change orders are left out, as the "02" record shows.
  EXPECT_EQ(co1.ColumnOf("1002000010"), 1);
  EXPECT_EQ(co1.ColumnOf("100200001001"), 2);
  EXPECT_EQ(co1.ColumnOf("100200001002"), 0);

  // With a level-5 length of 0 the trailing "01" is not looked at, and the record that gave 2
  // above gives 1.
  frame::JobCostArea flat = AreaWith({6, 4, 0, 0, 0});
  frame::Frame g(flat, frame::MivobillForm());
  EXPECT_EQ(JobKeys::Of(g, "1002000010").ColumnOf("100200001001"), 1);
}

TEST(BillingPeriodTest, ComparesAsYearMonthDay) {
  // The period crosses a year end on purpose: as MMDDYY text "122824" sorts after "011525", so the
  // period would contain no date at all unless the year leads.
  const BillingPeriod p = BillingPeriod::Of({"", "122824", "011525", ""});
  EXPECT_EQ(p.from, "241228");
  EXPECT_EQ(p.thru, "250115");
  EXPECT_TRUE(p.Contains("122824"));
  EXPECT_TRUE(p.Contains("011525"));
  EXPECT_FALSE(p.Contains("011625"));
  EXPECT_FALSE(p.Contains("122724"));
  // An empty text, blanks and zeros are three spellings of a period without an end.
  for (const char* open_end : {"", "      ", "000000"})
    EXPECT_EQ(BillingPeriod::Of({"", "", open_end, ""}).thru, "999999") << open_end;
  // With both dates blank even an early date is inside, since blanks sort below digits.
  EXPECT_TRUE(BillingPeriod::Of({"", "", "", ""}).Contains("010180"));
}

TEST(ClassifyCostTransactionTest, RowsOfTheCostTypes) {
  frame::JobCostArea area = AreaWith({6, 4, 0, 0, 2});
  BillingInputTable t;
  const char* codes = "LMEASBO";
  // Units run from 1 to 7 and amounts from 100 to 700, so a type that lands in the wrong row shows
  // up in the checks.
  for (int k = 0; k < 7; ++k)
    ClassifyCostTransaction(std::string(1, codes[k]), 1.0 + k, 100.0 * (k + 1), 2, area.mivo, t);
  // Digits, an unknown letter and a blank are no configured codes. If one of them were taken, its
  // 9999 would upset a sum checked below.
  for (const char* other : {"1", "2", "3", "4", "5", "X", " "})
    ClassifyCostTransaction(other, 9, 9999, 2, area.mivo, t);
  const int amount_rows[7] = {7, 8, 9, 10, 11, 12, 16};
  for (int k = 0; k < 7; ++k) EXPECT_DOUBLE_EQ(t.at(amount_rows[k], 2), 100.0 * (k + 1)) << k;
  EXPECT_DOUBLE_EQ(t.at(13, 2), 1);
  EXPECT_DOUBLE_EQ(t.at(14, 2), 2);
  EXPECT_DOUBLE_EQ(t.at(15, 2), 3);
  double others = 0;
  // Everything was added to column 2, so the whole of column 1 has to stay 0.
  for (int r = 1; r <= kInputTableRows; ++r) others += t.at(r, 1);
  EXPECT_DOUBLE_EQ(others, 0);
}

TEST(ClassifyCostTransactionTest, CodesOfTheConfiguration) {
  // "R3" gives labor the code "W"; "L" then names no cost type.
  std::string r3(253, ' ');
  // Index 17 is position 18 of the record, counted from 1.
  r3[17] = 'W';
  frame::JobCostArea area = AreaWith({6, 4, 0, 0, 2}, r3);
  BillingInputTable t;
  ClassifyCostTransaction("W", 2, 50, 1, area.mivo, t);
  // If "L" were still taken as labor, row 7 would hold 120 and not 50.
  ClassifyCostTransaction("L", 2, 70, 1, area.mivo, t);
  EXPECT_DOUBLE_EQ(t.at(7, 1), 50);
  EXPECT_DOUBLE_EQ(t.at(13, 1), 2);
}

TEST(AddCostTotalsTest, FourthRealOfBlocksOneToTen) {
  records::CostTotalsRecord r;
  // Each real tells its own place: the fourth of block 3 is 3004. A wrong block or a wrong real
  // therefore gives a different number.
  for (int b = 0; b < 12; ++b)
    for (int i = 0; i < 4; ++i) r.block[b][i] = (b + 1) * 1000 + i + 1;
  std::string packed = r.Pack();
  // Position 77 is the fourth real of block 2: 20 characters of job number, 32 bytes of block 1
  // and 24 bytes for three reals come before it.
  records::PutText(packed, 21 + 32 * 1 + 24, 8, "");  // a blank labor cost reads as 0
  BillingInputTable t;
  AddCostTotals(records::CostTotalsRecord::Unpack(packed), 1, t);
  const int rows[11] = {0, 13, 7, 14, 8, 15, 9, 10, 11, 12, 16};
  for (int b = 1; b <= 10; ++b)
    EXPECT_DOUBLE_EQ(t.at(rows[b], 1), b == 2 ? 0 : b * 1000 + 4) << "block " << b;
}

TEST(JobCostRecordsTest, PositionsAsTheFilesHoldThem) {
  records::CostTransactionRecord t;
  t.job_number = "1002000010";
  t.date = "010525";
  t.cost_type = "L";
  t.description = "FRAMING CREW";
  t.document = "D00001";
  t.reference = "R00001";
  t.units = 8;
  t.amount = -25.25;
  t.source = "2";
  const std::string r = t.Pack();
  // The checks mix two ways of counting: GetReal positions start at 1, substr and [] at 0. The
  // amount at position 80 thus ends at index 86, and the source follows at index 87.
  ASSERT_EQ(r.size(), 110u);
  EXPECT_EQ(r.substr(0, 27), "1002000010          010525L");
  EXPECT_EQ(r.substr(27, 2), "  ");
  EXPECT_EQ(r.substr(59, 12), "D00001R00001");
  EXPECT_DOUBLE_EQ(records::GetReal(r, 72), 8);
  EXPECT_DOUBLE_EQ(records::GetReal(r, 80), -25.25);
  EXPECT_EQ(r[87], '2');
  EXPECT_EQ(records::CostTransactionRecord::Unpack(r).description, rt::Fit("FRAMING CREW", 30));

  records::JobIncomeRecord j;
  // Each field holds its row number, so one loop can check both the position and Row(). The file
  // does not follow row order: row 3 at position 52 comes before row 2 at 60.
  j.contract_amount = 1;
  j.percent_billed = 2;
  j.increment_factor = 3;
  j.retainage_factor = 4;
  j.billed_to_date = 5;
  j.retained_to_date = 6;
  j.billing_key = "RT";
  const std::string ji = j.Pack();
  ASSERT_EQ(ji.size(), 235u);
  const int at[7] = {0, 42, 60, 52, 75, 129, 161};
  for (int row = 1; row <= 6; ++row) {
    EXPECT_DOUBLE_EQ(records::GetReal(ji, at[row]), row) << row;
    EXPECT_DOUBLE_EQ(records::JobIncomeRecord::Unpack(ji).Row(row), row) << row;
  }
  EXPECT_EQ(ji.substr(49, 2), "RT");
  EXPECT_DOUBLE_EQ(records::GetReal(ji, 89), 0);  // the totals a new record holds as 0

  records::HoldRecord h;
  h.document = "AP0100";
  h.job_number = "1002000010";
  h.cost_type = "M";
  h.units = 4;
  h.amount = 99.99;
  const std::string hr = h.Pack();
  ASSERT_EQ(hr.size(), 90u);
  // The document fills the first 6 characters and the job number the next 20, which is why the
  // holding walk cannot test a job prefix at the start of the record.
  EXPECT_EQ(hr.substr(0, 27), "AP01001002000010          M");
  EXPECT_DOUBLE_EQ(records::GetReal(hr, 70), 4);
  EXPECT_DOUBLE_EQ(records::GetReal(hr, 78), 99.99);

  records::LevelDescriptionRecord d;
  d.level_code[1] = "0100";
  d.long_description = "NORTH WING";
  const std::string dr = d.Pack();
  EXPECT_EQ(dr.substr(19, 4), "0100");
  EXPECT_EQ(dr.substr(88, 10), "NORTH WING");
}

TEST(CostFilterTest, LinesAndKeys) {
  const records::CostFilter two = records::CostFilter::FromLines({"LM"});
  EXPECT_EQ(two.cost_types, "LM");
  EXPECT_EQ(two.sources, "");
  EXPECT_FALSE(two.WantsHoldCosts());
  // The third line alone asks for the holding costs; the first two may be empty.
  EXPECT_TRUE(records::CostFilter::FromLines({"", "", "Y"}).WantsHoldCosts());
  for (const char* key : {"RT", "r1", "09"}) EXPECT_TRUE(records::IsFilterFileKey(key)) << key;
  // Wrong lengths, dots, slashes, blanks and a byte above 127 are refused; the keys accepted above
  // are two letters or digits.
  for (const char* key : {"", "R", "RTX", "R.", "..", "R/", "R\\", "R ", "R\x82"})
    EXPECT_FALSE(records::IsFilterFileKey(key)) << key;
}

}  // namespace
}  // namespace billing

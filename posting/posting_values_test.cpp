#include "posting/posting_values.h"

#include <gtest/gtest.h>

#include "records/billing_format_record.h"
#include "records/control_records.h"
#include "records/invoice_record.h"
#include "records/record_fields.h"

namespace posting {
namespace {

TEST(PostingDayNumber, CountsByTheProgramsOwnTable) {
  struct Case {
    const char* date;
    long expected;
  } cases[] = {
      // days before the month + leap day after February + day + 365y + INT((y-1)/4) + 1
      {"010196", 0 + 0 + 1 + 365 * 96 + 23 + 1},
      {"030196", 59 + 1 + 1 + 365 * 96 + 23 + 1},
      {"030195", 59 + 0 + 1 + 365 * 95 + 23 + 1},
      {"123199", 334 + 0 + 31 + 365 * 99 + 24 + 1},
      {"010100", 0 + 0 + 1 + 0 - 1 + 1},
      // A month outside 1-12 adds no days before it, and reads no table.
      {"000196", 0 + 1 + 365 * 96 + 23 + 1},
      {"130196", 0 + 1 + 1 + 365 * 96 + 23 + 1},
      {"990196", 0 + 1 + 1 + 365 * 96 + 23 + 1},
      {"      ", 0 - 1 + 1},
  };
  for (const Case& c : cases) EXPECT_EQ(DayNumber(c.date), c.expected) << c.date;
  EXPECT_EQ(DayNumber("043096") - DayNumber("033196"), 30);
}

TEST(PostingAgeing, TheBucketIsPastTheLimitsInOrder) {
  struct Case {
    long days;
    const char* bucket;
  } cases[] = {{-5, "bucket1"}, {0, "bucket1"},  {30, "bucket1"}, {31, "bucket2"}, {45, "bucket2"},
               {60, "bucket2"}, {61, "bucket3"}, {90, "bucket3"}, {91, "bucket4"}};
  for (const Case& c : cases) EXPECT_STREQ(AgingBucket(c.days, 30, 60, 90), c.bucket) << c.days;
}

std::string Body(const std::string& record) { return record.substr(2); }

std::string R3With(std::initializer_list<std::pair<int, char>> codes) {
  std::string r3(records::kControlRecordLength, ' ');
  const auto& layout = records::JobCostControlLayout();
  for (const auto& [type, code] : codes)
    r3[static_cast<size_t>(layout.Find("type" + std::to_string(type) + "_code")->pos - 1)] = code;
  return r3;
}

std::string R2With(std::initializer_list<int> lengths) {
  std::string r2(records::kControlRecordLength, ' ');
  int level = 1;
  for (int length : lengths)
    records::PutInt16(r2, records::JobCostControlLayout().Find("level" + std::to_string(level++) + "_length")->pos,
                      static_cast<int16_t>(length));
  return r2;
}

TEST(PostingConfig, ReceivablesCostTypeCodesComeFromTypesTenAndEleven) {
  PostingConfig c = LoadJobCostConfig(Body(R2With({6, 4, 4, 4, 2})), Body(R3With({{10, '3'}, {11, '4'}})));
  EXPECT_EQ(c.billing_code, "3");
  EXPECT_EQ(c.retention_code, "4");
  EXPECT_EQ(c.change_order_start, 19);
  EXPECT_EQ(c.change_order_length, 2);
  // A code an earlier type of the reading took leaves the type without one.
  c = LoadJobCostConfig(Body(R2With({6, 4, 0, 4, 2})), Body(R3With({{4, 'A'}, {10, 'A'}, {11, '4'}})));
  EXPECT_EQ(c.billing_code, "");
  EXPECT_EQ(c.retention_code, "4");
  EXPECT_EQ(c.change_order_start, 11);
  // A record without codes gives none.
  c = LoadJobCostConfig(Body(R2With({6, 4, 4, 4, 2})), std::string(253, ' '));
  EXPECT_EQ(c.billing_code, "");
  EXPECT_EQ(c.retention_code, "");
}

TEST(PostingConfig, ChangeOrderMarkAndBaseJob) {
  const PostingConfig c = LoadJobCostConfig(Body(R2With({6, 4, 4, 4, 2})), "");
  EXPECT_EQ(ChangeOrderMark(c, "HILL01ELEC"), 1);
  EXPECT_EQ(ChangeOrderMark(c, "HILL01ELEC        01"), 2);
  EXPECT_EQ(BaseJob(c, "HILL01ELEC        01"), "HILL01ELEC          ");
  const PostingConfig none = LoadJobCostConfig(Body(R2With({6, 4, 4, 4, 0})), "");
  EXPECT_EQ(ChangeOrderMark(none, "HILL01ELEC        01"), 1);
  // A damaged structure never reaches past the job number.
  const PostingConfig damaged = LoadJobCostConfig(std::string(253, ' '), "");
  EXPECT_EQ(ChangeOrderMark(damaged, "HILL01ELEC        01"), 1);
  EXPECT_EQ(BaseJob(damaged, "HILL01"), "HILL01              ");
}

TEST(PostingHeader, ABlankSignReadsAsAnInvoiceAndTheFormatGivesTheEntries) {
  records::InvoiceHeaderRecord h;
  h.sign = -1;
  std::string record = records::PackInvoiceHeader(h);
  EXPECT_EQ(UnpackHeaderForPosting(record, "", 4).header.sign, -1);
  records::PutText(record, 314, 2, "  ");
  EXPECT_EQ(UnpackHeaderForPosting(record, "", 4).header.sign, 1);

  records::BillingFormatDetail detail = records::UnpackFormatDetail("");
  detail.lines[3].jc = "B";
  detail.lines[3].debit_account = "11000000";
  detail.lines[3].credit_account = "40000000";
  detail.lines[4].jc = "R";
  const PostingHeader p = UnpackHeaderForPosting(record, records::PackFormatDetail(detail), 0);
  EXPECT_EQ(p.entries[3].flag, "B");
  EXPECT_EQ(p.entries[3].debit_account, "11000000");
  EXPECT_EQ(p.entries[3].credit_account, "40000000");
  EXPECT_EQ(p.entries[4].flag, "R");
  EXPECT_EQ(p.entries[5].flag, " ");
  // No format: every entry blank.
  const PostingHeader none = UnpackHeaderForPosting(record, records::PackFormatDetail(detail), 4);
  EXPECT_EQ(none.entries[3].flag, "");
}

}  // namespace
}  // namespace posting

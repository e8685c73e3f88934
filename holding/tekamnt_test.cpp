// The shipped field table of selection 1 against the holding record the
// billing engine reads, and the job levels laid onto its job-number slots.
#include "holding/tekamnt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "frame/program_forms.h"
#include "records/jobcost_files.h"
#include "records/record_fields.h"

namespace holding {
namespace {

std::vector<std::string> ShippedTable() {
  std::ifstream in(SHIPPED_FIELD_TABLE);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ShippedTableTest : public testing::Test {
 protected:
  ShippedTableTest() : f(area, frame::TekamntForm({})), p(f) {
    p.selection = FindSelection(1);
    p.selection_number = 1;
  }

  // Levels 1-5 of the given lengths, as JCONE "R2" gives them.
  void Levels(const std::array<int, 5>& lengths) {
    std::string body(253, ' ');
    for (int i = 0; i < 5; ++i) records::PutInt16(body, 1 + 32 * i, static_cast<int16_t>(lengths[static_cast<size_t>(i)]));
    records::PutText(body, 3, 10, "JOB");
    frame::LoadJobLevels(body, p.config);
  }

  // Where each data entry stands in the record: (entry, position).
  std::vector<std::pair<int, int>> RecordPositions() const {
    std::vector<std::pair<int, int>> out;
    int position = 1;
    for (int e = p.table.first_data_entry; e <= p.table.field_count; ++e) {
      out.emplace_back(e, position);
      position += RecordBytes(p.table[e].type, p.table[e].length);
    }
    return out;
  }

  frame::JobCostArea area;
  frame::Frame f;
  Tekamnt p;
};

TEST_F(ShippedTableTest, LaysOutTheHoldingRecordTheBillingReads) {
  ASSERT_TRUE(p.ReadTable(ShippedTable()));
  Levels({6, 4, 4, 4, 2});
  p.ApplyJobLevels();
  EXPECT_EQ(p.table.title, "A/P TO J/C HOLDING FILE MAINTENANCE");
  EXPECT_LE(p.table.RecordLength(), records::HoldRecord::kLength);
  // Every field of the billing's layout is one entry at its position, of
  // its width and kind; the job number is the five level entries.
  const auto positions = RecordPositions();
  const auto entry_at = [&](int pos) {
    for (const auto& [e, at] : positions)
      if (at == pos) return e;
    return 0;
  };
  for (const records::Field& field : records::Describe(records::HoldRecord::Table()).fields) {
    const int e = entry_at(field.pos);
    ASSERT_NE(e, 0) << field.name;
    if (field.name == "job") {
      EXPECT_EQ(e, 3);
      int width = 0;
      for (int k = 3; k <= 7; ++k) width += p.table[k].length;
      EXPECT_EQ(width, field.width);
      EXPECT_EQ(p.table[3].key_number, 1);
      continue;
    }
    EXPECT_EQ(RecordBytes(p.table[e].type, p.table[e].length), field.width) << field.name;
    EXPECT_EQ(p.table[e].type == kDoubleNumber, field.kind == records::Kind::kReal) << field.name;
  }
  EXPECT_EQ(p.table[2].key_number, 0);
  EXPECT_EQ(p.table[8].lookup_code, 52);  // the cost type: a code of the cost types in use
}

TEST_F(ShippedTableTest, ThreeLevelsLeaveAFillerAndAnEmptySlot) {
  ASSERT_TRUE(p.ReadTable(ShippedTable()));
  Levels({6, 4, 4, 0, 0});
  p.ApplyJobLevels();
  const int lengths[] = {6, 4, 4, 6, 0};
  for (int k = 3; k <= 7; ++k) EXPECT_EQ(p.table[k].length, lengths[k - 3]) << k;
  for (int k = 3; k <= 5; ++k) EXPECT_EQ(p.table[k].lookup_code, k - 2) << k;
  EXPECT_EQ(p.table[3].label, "JOB" + std::string(13, ' '));
  EXPECT_EQ(p.table[6].group_code, kShownOnly);
  EXPECT_EQ(p.table[6].image_position, p.table[3].image_position + 14);
  EXPECT_EQ(p.table[6].value_column, 73);
  EXPECT_EQ(p.table[7].image_position, p.table[6].image_position);
  // The job box now ends at the last level placed.
  ASSERT_EQ(p.table.boxes.size(), 1u);
  EXPECT_EQ(p.table.boxes[0].last, 5);
  // The record keeps its layout: the job number is still 20 bytes.
  EXPECT_EQ(p.table.RecordLength(), 85);
}

TEST(Selections, OnlyTheHoldingFileIsDefined) {
  ASSERT_NE(FindSelection(1), nullptr);
  EXPECT_STREQ(FindSelection(1)->file, "TEKAHOLD");
  EXPECT_EQ(FindSelection(7), nullptr);
  EXPECT_EQ(FindSelection(20), nullptr);
  EXPECT_EQ(FieldTableFileName("AR", 1), "ARM001.DAT");
  EXPECT_EQ(FieldTableFileName("AR", 1234), "ARM234.DAT");
}

}  // namespace
}  // namespace holding

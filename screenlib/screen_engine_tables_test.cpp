#include "screenlib/screen_engine_tables.h"

#include <gtest/gtest.h>

namespace screen {
namespace {

// The invoice entry tables as MIVO builds them into its tail.
class HandOverTablesTest : public ::testing::Test {
 protected:
  HandOverTablesTest() { frame::BuildEntryScreenTables(tail); }
  frame::MivoTail tail;
};

TEST_F(HandOverTablesTest, FieldsComePlacedAsMivoPlacedThem) {
  const HandOverTables source(tail, {317, 883, 100});
  struct Case {
    int s, n;
  } const cases[] = {{1, 2}, {1, 7}, {1, 13}, {1, 17}, {1, 44},
                     {2, 1}, {2, 2}, {2, 48}, {3, 10}, {3, 14}};
  for (const Case& c : cases) {
    const ScreenTable t = source.Table(c.s);
    const int first = c.s == 1 ? 2 : 1;
    const FieldDefinition& d = t.fields[static_cast<size_t>(c.n - first)];
    const size_t e = static_cast<size_t>(frame::FieldIndex(c.s, c.n));
    SCOPED_TRACE(::testing::Message() << "screen " << c.s << " field " << c.n);
    EXPECT_EQ(d.label, tail.FieldLabel[e]);
    EXPECT_EQ(d.row, tail.FieldRow[e]);
    EXPECT_EQ(d.column, tail.FieldLabelCol[e]);
    EXPECT_EQ(d.length, tail.FieldLength[e]);
    EXPECT_EQ(d.type, tail.FieldType[e]);
    EXPECT_EQ(d.key_number, tail.FieldKeyNo[e]);
    EXPECT_EQ(d.shares_label, tail.FieldFlagB[e]);
    EXPECT_EQ(d.label_colour, tail.FieldFlagC[e]);
    EXPECT_EQ(d.cover_column, tail.FieldExtraA[e]);
    EXPECT_EQ(d.cover_cells, tail.FieldExtraB[e]);
    EXPECT_EQ(d.start, tail.FieldStart[e]);
    EXPECT_EQ(d.value_column, tail.FieldValueCol[e]);
  }
}

TEST_F(HandOverTablesTest, ScreensKeepTheirCountsGroupsAndWidths) {
  const HandOverTables source(tail, {317, 883, 100});
  const ScreenTable one = source.Table(1), two = source.Table(2), three = source.Table(3);
  EXPECT_EQ(one.fields.size(), 43u);  // fields 2-44
  EXPECT_EQ(two.fields.size(), 48u);
  EXPECT_EQ(three.fields.size(), 14u);
  EXPECT_TRUE(one.placed);
  EXPECT_EQ(one.text_width, 317);
  EXPECT_EQ(two.text_width, 883);
  EXPECT_EQ(three.text_width, 100);
  ASSERT_EQ(one.groups.size(), 5u);
  const int firsts[] = {2, 7, 17, 34, 40}, lasts[] = {6, 16, 33, 39, 44};
  for (size_t g = 0; g < 5; ++g) {
    EXPECT_EQ(one.groups[g].first, firsts[g]) << g;
    EXPECT_EQ(one.groups[g].last, lasts[g]) << g;
  }
  ASSERT_EQ(two.groups.size(), 2u);
  EXPECT_EQ(two.groups[0].last, 34);
  EXPECT_EQ(two.groups[1].first, 35);
  EXPECT_EQ(two.groups[1].last, 48);
  EXPECT_TRUE(three.groups.empty());
}

}  // namespace
}  // namespace screen

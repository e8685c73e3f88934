#include "inventory/line_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace inventory {
namespace {

DuraentState Laid(std::array<int16_t, 7> levels, bool accounts) {
  DuraentState s;
  s.LevelLength = levels;
  for (int l = 1; l <= 5; ++l) s.LevelShortCaption[static_cast<size_t>(l)] = "LEVEL" + std::to_string(l) + "     ";
  s.AccountsOn = accounts;
  ReadLineFieldTable(s);
  LayOutLine(s);
  return s;
}

std::vector<int> Columns(const DuraentState& s) {
  std::vector<int> c;
  for (int n = 1; n <= s.FieldCount; ++n) c.push_back(s.Fields[static_cast<size_t>(n)].column);
  return c;
}

TEST(LineLayout, FiveLevelsWithAndWithoutAccounts) {
  const DuraentState on = Laid({20, 6, 4, 4, 4, 2, 2}, true);
  EXPECT_EQ(Columns(on), (std::vector<int>{1, 9, 12, 18, 26, 29, 32, 35, 42, 47, 52, 57, 60, 62, 67, 72, 77}));
  EXPECT_EQ(on.Fields[1].ShownWidth(), 7);
  EXPECT_EQ(on.Fields[2].ShownWidth(), 2);
  EXPECT_EQ(on.Fields[12].start, 88);
  EXPECT_EQ(on.DetailHeading.substr(0, 9), " ITEM K D");
  EXPECT_EQ(on.DetailHeading.substr(34, 7), "LEVEL1 ");
  EXPECT_EQ(on.DetailHeading.substr(59, 21), "TYPE   WIP ACCT  PRCH");  // cut at 80
  EXPECT_EQ(on.DetailGridMiddle.substr(0, 34), "       \xB3  \xB3     \xB3       \xB3  /  /  \xB3");

  const DuraentState off = Laid({20, 6, 4, 4, 4, 2, 2}, false);
  EXPECT_EQ(off.FieldCount, 13);
  EXPECT_EQ(Columns(off), (std::vector<int>{1, 20, 32, 38, 46, 49, 52, 55, 62, 67, 72, 77, 80}));
  EXPECT_EQ(off.Fields[1].ShownWidth(), 18);
  EXPECT_EQ(off.Fields[2].ShownWidth(), 11);
  EXPECT_EQ(off.Fields[1].cover_column, 0);
  EXPECT_EQ(off.Fields[2].cover_column, 31);
  EXPECT_EQ(off.DetailHeading.substr(54, 7), "LEVEL1 ");
  EXPECT_EQ(off.DetailHeading.substr(79), "T");
  EXPECT_TRUE(off.Fields[kWipFirstPart].IsHidden());
}

TEST(LineLayout, LevelFiveWithoutThreeAndFourTakesTheNextField) {
  const DuraentState s = Laid({20, 6, 4, 0, 0, 2, 2}, true);
  EXPECT_EQ(s.Fields[10].level, 5);
  EXPECT_EQ(s.Fields[10].start, 80);
  EXPECT_EQ(s.Fields[10].length, 2);
  EXPECT_TRUE(s.Fields[11].IsHidden());
  EXPECT_EQ(s.Fields[11].length, 8);
  EXPECT_EQ(s.Fields[11].start, 82);
  EXPECT_EQ(s.Fields[12].length, 0);
  // Fewer columns: the line is centred.
  EXPECT_GT(s.Margin, 0);
  EXPECT_EQ(s.Fields[1].column, 1 + s.Margin);
  EXPECT_EQ(s.DetailGridTop.substr(0, static_cast<size_t>(s.Margin)), std::string(static_cast<size_t>(s.Margin), '\xC4'));
}

TEST(LineLayout, FieldTextsByStart) {
  DuraentState s = Laid({20, 6, 4, 4, 4, 2, 2}, true);
  std::string line = BlankLine();
  SetFieldText(s, line, 3, "LOC01X");
  SetFieldText(s, line, kTypeField, "M");
  EXPECT_EQ(line.substr(48, 5), "LOC01");
  EXPECT_EQ(line[89], 'M');
  EXPECT_EQ(FieldText(s, line, 3), "LOC01");
  EXPECT_EQ(line.size(), 106u);
}

}  // namespace
}  // namespace inventory

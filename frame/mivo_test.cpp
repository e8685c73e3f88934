#include "frame/mivo.h"

#include <gtest/gtest.h>

namespace frame {
namespace {

TEST(MivoTail, FormulaTablesResetWithTheResultNames) {
  MivoTail t;
  t.formulas.BillingVarName[3] = "OLD";
  t.formulas.BillingConst[1] = 5;
  t.formulas.BillingFormulaCode[2] = "stale";
  t.formulas.FormulaConstCount = 9;
  PrepareMivoTail(t);
  for (int i = 1; i <= 34; ++i) EXPECT_EQ(t.formulas.BillingVarName[i], "") << i;
  EXPECT_EQ(t.formulas.BillingVarName[35], "LX1");
  EXPECT_EQ(t.formulas.BillingVarName[48], "LX14");
  EXPECT_EQ(t.formulas.BillingVarName[49], "");
  EXPECT_EQ(t.formulas.BillingFormulaCode[2], "");
  EXPECT_EQ(t.formulas.FormulaConstCount, 1);
  EXPECT_EQ(t.formulas.BillingConst[1], 0);
  EXPECT_EQ(t.CurrentScreen, 1);
}

TEST(MivoTail, TextsAndConstants) {
  MivoTail t;
  PrepareMivoTail(t);
  EXPECT_EQ(t.LineWidth, 80);
  EXPECT_EQ(t.RuleLine, std::string(79, '\xC4'));
  EXPECT_EQ(t.TypedNumberScale, 100000);
  EXPECT_EQ(t.StartOfKeyText, "   START OF KEY - '");
  EXPECT_EQ(t.EndOfKeyText, "   END OF KEY - '");
  EXPECT_EQ(t.EscToMenuText, "Press <ESC> to return to MENU");
  EXPECT_EQ(t.HeaderGridLineA.size(), 50u);
  EXPECT_EQ(t.HeaderGridLineA[49], '\xB3');
  EXPECT_EQ(t.HeaderGridLineA[12], '\xB3');
  EXPECT_EQ(t.HeaderGridLineA[39], '\xB3');
  EXPECT_EQ(t.HeaderGridLineB.size(), 63u);
  EXPECT_EQ(t.HeaderGridLineB[62], '\xB3');
  EXPECT_EQ(t.ActionCount, 8);
  EXPECT_EQ(t.DaysBeforeMonth[3], 59);
}

TEST(MivoTail, EntryRecordsStartBlank) {
  MivoTail t;
  PrepareEntryRecords(t);
  EXPECT_EQ(t.EntryRecord[1], std::string(317, ' '));
  EXPECT_EQ(t.EntryRecord[2], std::string(883, ' '));
  for (int r = 3; r <= 20; ++r) EXPECT_EQ(t.EntryRecord[r], std::string(89, ' '));
  EXPECT_EQ(t.HeaderPartOneLength, 317);
  EXPECT_EQ(t.LinePartLength, 89);
  EXPECT_EQ(t.ScreenPageCount[3], 1);
}

}  // namespace
}  // namespace frame

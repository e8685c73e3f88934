#include "frame/entry_field_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace frame {
namespace {

const char* const kCaptions[] = {"", "JOB-NUMBER", "PHASE-CODE", "AREA-CODES", "TASK-CODES", "CO"};

// The tail as MIVO leaves it for levels of these lengths and a billing level.
MivoTail Tables(std::vector<int> lengths, int billing_level) {
  MivoTail t;
  BuildEntryScreenTables(t);
  t.LevelLength[0] = 20;
  for (int i = 1; i <= 5; ++i) {
    t.LevelLength[i] = static_cast<int16_t>(lengths[static_cast<size_t>(i - 1)]);
    t.LevelShortCaption[i] = std::string(kCaptions[i]) + std::string(10 - std::string(kCaptions[i]).size(), ' ');
  }
  t.BillingLevel = static_cast<int16_t>(billing_level);
  FitHeaderJobFields(t);
  FitDetailColumns(t);
  return t;
}

int E(int s, int f) { return FieldIndex(s, f); }

// The columns of the middle grid line that hold `ch` (1-based).
std::vector<int> ColumnsOf(const std::string& line, char ch) {
  std::vector<int> cols;
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == ch) cols.push_back(static_cast<int>(i) + 1);
  return cols;
}

// The built-in header table as the layout lists it: field, label, row,
// label column, value column, length, type, key number, flag B, flag C,
// start.
struct HeaderRow {
  int f;
  const char* label;
  float row, label_col, value_col, length, type;
  int16_t key_no;
  float flag_b, flag_c, start;
};
const HeaderRow kHeaderRows[] = {
    {1, " Add  Change  Delete  Inquire  First  Last  Next  Prior ", 3, 12, 71, 1, 3, -1, 0, 0, 1},
    {7, "KEY    ", 6, 42, 51, 5, 3, -1, 0, 1, 22},
    {8, "NAME   ", 7, 42, 51, 30, 3, -1, 0, 1, 27},
    {11, "     3 ", 10, 42, 51, 30, 3, -1, 0, 0, 117},
    {13, "", 11, 74, 76, 2, 3, -1, 1, 0, 162},
    {15, "", 12, 74, 76, 3, 3, -1, 1, 0, 173},
    {16, "ATTN.  ", 13, 42, 51, 30, 3, -1, 0, 0, 176},
    {17, "TRANS    ", 15, 2, 13, 5, 3, 1, 0, 0, 206},
    {19, "INV  DATE", 17, 2, 13, 2, 5, -1, 0, 0, 213},
    {21, "", 17, 17, 19, 2, 3, -1, 1, 0, 217},
    {33, "", 21, 17, 19, 2, 3, -1, 1, 0, 241},
    {34, "CONT NO. ", 15, 23, 34, 15, 3, -1, 0, 0, 243},
    {37, "TERMS    ", 19, 23, 34, 1, 3, -1, 0, 1, 288},
    {40, "BILL FORMAT", 15, 51, 64, 2, 3, -1, 0, 1, 291},
    {43, "COMMENT    ", 19, 51, 64, 2, 3, -1, 0, 1, 303},
    {44, "CLASS      ", 20, 51, 64, 5, 3, -1, 0, 1, 305},
};

TEST(EntryTables, HeaderFieldsOutsideTheJobNumberAreBuiltIn) {
  MivoTail t = Tables({6, 4, 4, 4, 2}, 5);
  for (const HeaderRow& h : kHeaderRows) {
    const int e = E(1, h.f);
    EXPECT_EQ(t.FieldLabel[e], h.label) << h.f;
    EXPECT_EQ(t.FieldRow[e], h.row) << h.f;
    EXPECT_EQ(t.FieldLabelCol[e], h.label_col) << h.f;
    EXPECT_EQ(t.FieldValueCol[e], h.value_col) << h.f;
    EXPECT_EQ(t.FieldLength[e], h.length) << h.f;
    EXPECT_EQ(t.FieldType[e], h.type) << h.f;
    EXPECT_EQ(t.FieldKeyNo[e], h.key_no) << h.f;
    EXPECT_EQ(t.FieldFlagB[e], h.flag_b) << h.f;
    EXPECT_EQ(t.FieldFlagC[e], h.flag_c) << h.f;
    EXPECT_EQ(t.FieldStart[e], h.start) << h.f;
  }
  EXPECT_EQ(t.FieldKeyNo[E(1, 2)], 0);
  const float groups[] = {2, 7, 17, 34, 40};
  for (int g = 7; g <= 11; ++g) EXPECT_EQ(t.FieldGroupStart[g], groups[g - 7]);
  EXPECT_EQ(t.ScreenFirstField[1], 2);
  EXPECT_EQ(t.ScreenLastField[2], 48);
  EXPECT_EQ(t.ScreenGroupCount[2], 2);
  EXPECT_EQ(t.ScreenRows[3], 18);
  EXPECT_EQ(t.ScreenRecordBase[3], -1);
  EXPECT_EQ(t.EntryScreenTitle[2], "A/R -to- J/C INVOICE ENTRY - Screen 2 of 3");
  EXPECT_EQ(t.ActionText[4], " Inquire ");
  EXPECT_EQ(t.ActionColumn[8], 61);
  EXPECT_EQ(t.KeyHelpLine2, "<Alt-1>=Header Screen, <Alt-3>=Detail Screen, <PgUp>,<PgDn>,<Home>,<End>");
  EXPECT_EQ(t.DaysBeforeMonth[12], 334);
}

TEST(EntryTables, BillingScreenHasTwoAmountsARowAndFourteenDescriptions) {
  MivoTail t = Tables({6, 4, 4, 4, 2}, 5);
  struct {
    int f;
    float row, value_col, length, type, flag_b, extra_a, extra_b, start;
  } rows[] = {{1, 6, 14, 11, 4, 0, 21, 4, 1},     {2, 6, 22, 11, 4, 1, 29, 4, 12},
              {33, 22, 14, 11, 4, 0, 21, 4, 353}, {34, 22, 22, 11, 4, 1, 29, 4, 364},
              {35, 8, 30, 35, 3, 0, 0, 0, 375},   {48, 21, 30, 35, 3, 0, 0, 0, 830}};
  for (const auto& r : rows) {
    const int e = E(2, r.f);
    EXPECT_EQ(t.FieldRow[e], r.row) << r.f;
    EXPECT_EQ(t.FieldValueCol[e], r.value_col) << r.f;
    EXPECT_EQ(t.FieldLength[e], r.length) << r.f;
    EXPECT_EQ(t.FieldType[e], r.type) << r.f;
    EXPECT_EQ(t.FieldFlagB[e], r.flag_b) << r.f;
    EXPECT_EQ(t.FieldExtraA[e], r.extra_a) << r.f;
    EXPECT_EQ(t.FieldExtraB[e], r.extra_b) << r.f;
    EXPECT_EQ(t.FieldStart[e], r.start) << r.f;
    EXPECT_EQ(t.FieldKeyNo[e], -1) << r.f;
  }
  EXPECT_EQ(t.FieldLabel[E(2, 1)], std::string(12, ' '));
  EXPECT_EQ(t.FieldGroupStart[13], 1);
  EXPECT_EQ(t.FieldGroupStart[14], 35);
}

TEST(EntryTables, FiveLevelsBilledAtLevelFive) {
  MivoTail t = Tables({6, 4, 4, 4, 2}, 5);
  const float starts[] = {2, 8, 12, 16, 20}, lengths[] = {6, 4, 4, 4, 2};
  for (int f = 2; f <= 6; ++f) {
    EXPECT_EQ(t.FieldStart[E(1, f)], starts[f - 2]);
    EXPECT_EQ(t.FieldLength[E(1, f)], lengths[f - 2]);
    EXPECT_EQ(t.FieldValueCol[E(1, f)], 14);
    EXPECT_EQ(t.FieldFlagB[E(1, f)], 0);
    EXPECT_EQ(t.FieldFlagC[E(1, f)], f - 1);
    EXPECT_EQ(t.FieldRow[E(1, f)], f + 4);
  }
  EXPECT_EQ(t.FieldLabel[E(1, 3)], "PHASE-CODE");
  const float cols[] = {1, 8, 13, 18, 23, 26, 29, 32, 35, 37, 47, 54, 61, 72};
  for (int f = 1; f <= 14; ++f) EXPECT_EQ(t.FieldValueCol[E(3, f)], cols[f - 1]) << f;
  EXPECT_EQ(t.FieldLength[E(3, 10)] - t.FieldExtraB[E(3, 10)], 9);
  EXPECT_EQ(t.FieldExtraA[E(3, 10)], 46);
  EXPECT_EQ(ColumnsOf(t.DetailGridMiddle, '\xB3'),
            (std::vector<int>{7, 12, 17, 22, 25, 34, 36, 46, 53, 60, 71}));
  EXPECT_EQ(ColumnsOf(t.DetailGridMiddle, '/'), (std::vector<int>{28, 31}));
  EXPECT_EQ(t.DetailGridMiddle.size(), 80u);
  EXPECT_EQ(ColumnsOf(t.DetailGridTop, '\xC2'),
            (std::vector<int>{7, 12, 17, 22, 25, 34, 36, 46, 53, 60, 71}));
  EXPECT_EQ(t.DetailGridBottom.find_first_not_of("\xC4\xC1"), std::string::npos);
  EXPECT_EQ(t.DetailHeading[3],
            "JOB-NU PHAS AREA TASK CO    DATE   T DESCRIP   DOC    REF     UNITS     AMOUNT  ");
}

TEST(EntryTables, FourLevelsOfThreeBilledAtLevelThree) {
  MivoTail t = Tables({3, 3, 3, 3, 0}, 3);
  for (int f = 2; f <= 4; ++f) EXPECT_EQ(t.FieldFlagB[E(1, f)], 0);
  EXPECT_EQ(t.FieldFlagB[E(1, 5)], kHiddenField);
  EXPECT_EQ(t.FieldRow[E(1, 5)], 5);
  EXPECT_EQ(t.FieldValueCol[E(1, 5)], 1);
  EXPECT_EQ(t.FieldLength[E(1, 6)], 8);
  EXPECT_EQ(t.FieldRow[E(1, 6)], 5);
  EXPECT_EQ(t.FieldValueCol[E(1, 6)], 71);
  EXPECT_EQ(t.FieldFlagB[E(1, 6)], kHiddenField);
  EXPECT_EQ(t.FieldStart[E(1, 6)], 14);
  for (int f = 1; f <= 4; ++f) EXPECT_EQ(t.FieldValueCol[E(3, f)], 4 * f - 3);
  EXPECT_EQ(t.FieldLength[E(3, 5)], 8);
  EXPECT_EQ(t.FieldFlagB[E(3, 5)], kHiddenField);
  EXPECT_EQ(t.FieldStart[E(3, 5)], 13);
  EXPECT_EQ(t.FieldLength[E(3, 10)] - t.FieldExtraB[E(3, 10)], 17);
  EXPECT_EQ(t.DetailHeading[3], "JOB PHA ARE TAS    DATE   T     DESCRIP       DOC    REF     UNITS     AMOUNT   ");
}

TEST(EntryTables, LevelsBelowTheBillingLevelHiddenAndLevelFiveMovedUp) {
  MivoTail t = Tables({6, 4, 4, 4, 2}, 2);
  EXPECT_EQ(t.FieldFlagB[E(1, 4)], kHiddenField);
  EXPECT_EQ(t.FieldFlagB[E(1, 5)], kHiddenField);
  EXPECT_EQ(t.FieldRow[E(1, 4)], 5);
  EXPECT_EQ(t.FieldLabelCol[E(1, 5)], 1);
  EXPECT_EQ(t.FieldValueCol[E(1, 5)], 1);
  EXPECT_EQ(t.FieldFlagB[E(1, 6)], 0);
  EXPECT_EQ(t.FieldRow[E(1, 6)], 8);
  // The hidden levels keep their place in the job number.
  EXPECT_EQ(t.FieldStart[E(1, 4)], 12);
  EXPECT_EQ(t.FieldLength[E(1, 5)], 4);
}

TEST(EntryTables, LevelsCutToTwoPlusChangeOrdersBilledAtLevelOne) {
  MivoTail t = Tables({6, 4, 0, 0, 2}, 1);
  EXPECT_EQ(t.FieldRow[E(1, 2)], 6);
  EXPECT_EQ(t.FieldFlagB[E(1, 3)], kHiddenField);
  EXPECT_EQ(t.FieldRow[E(1, 3)], 5);
  EXPECT_EQ(t.FieldLength[E(1, 4)], 2);
  EXPECT_EQ(t.FieldFlagC[E(1, 4)], 5);
  EXPECT_EQ(t.FieldRow[E(1, 4)], 7);
  EXPECT_EQ(t.FieldLength[E(1, 5)], 8);
  EXPECT_EQ(t.FieldLength[E(1, 6)], 0);
  EXPECT_EQ(t.FieldRow[E(1, 6)], 5);
  EXPECT_EQ(t.FieldValueCol[E(1, 6)], 79);
  EXPECT_EQ(t.FieldStart[E(1, 5)], 14);
  EXPECT_EQ(t.FieldStart[E(1, 6)], 14);
}

}  // namespace
}  // namespace frame

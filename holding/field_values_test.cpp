/*
 * Checks the conversions between record, screen image and field values on field tables built in
 * memory, so no field-table file is needed. Table() puts four data entries of different types
 * behind a one-character entry 1, and the record, screen and display tests take their expected
 * offsets from its lengths. Records and images start filled with a marker character where it
 * matters what gets blanked or left alone. The choice-set test stands apart and works from a
 * filled-in job-cost configuration.
 */
#include "holding/field_values.h"

#include <gtest/gtest.h>

#include <string>

#include "records/record_fields.h"
#include "runtime/rt_error.h"

namespace holding {
namespace {

// Data entries 2-5 of types 3 (length 4), 1, 2 and 4, each 8 characters
// wide on the screen but for the text.
FieldTable Table() {
  FieldTable t;
  t.field_count = 5;
  t[1].length = 1;
  t[1].image_position = 1;
  const int types[] = {kText, kWholeNumber, kSingleNumber, kDoubleNumber};
  // The image positions run on from entry 1: entry 2 takes characters 2-5, entry 3 takes 6-13,
  // entry 4 takes 14-21 and entry 5 takes 22-29.
  int position = 2;
  for (int e = 2; e <= 5; ++e) {
    t[e].type = types[e - 2];
    t[e].length = e == 2 ? 4 : 8;
    t[e].image_position = position;
    position += t[e].length;
  }
  return t;
}

TEST(FieldValues, TheRecordTakesEachEntryByItsTypeBackToBack) {
  const FieldTable t = Table();
  FieldValues v;
  v.text[2] = "AB";
  v.number[3] = -7;
  v.number[4] = 12.34;
  v.number[5] = 0.1;
  // The entries fill 4 + 2 + 4 + 8 = 18 bytes of the 20; the x filling shows whether the last two
  // become blanks.
  std::string record(20, 'x');
  FieldValuesToRecord(t, v, record);
  ASSERT_EQ(record.size(), 20u);
  EXPECT_EQ(record.substr(0, 4), "AB  ");
  EXPECT_EQ(records::GetInt16(record, 5), -7);
  EXPECT_EQ(records::GetSingle(record, 7), 12.34f);
  EXPECT_EQ(records::GetReal(record, 11), 0.1);
  EXPECT_EQ(record.substr(18), "  ");  // after the last entry: blanks
  FieldValues back;
  RecordToFieldValues(t, record, back);
  EXPECT_EQ(back.text[2], "AB  ");
  EXPECT_EQ(back.number[3], -7);
  // The single is read through its decimal text: 12.34, not its neighbour.
  EXPECT_EQ(back.number[4], 12.34);
  EXPECT_EQ(back.number[5], 0.1);
}

TEST(FieldValues, AWholeNumberOutsideSixteenBitsIsAnOverflow) {
  const FieldTable t = Table();
  FieldValues v;
  v.number[3] = 40000;
  std::string record(20, ' ');
  try {
    FieldValuesToRecord(t, v, record);
    FAIL() << "no run-time error";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.code, 6);
  }
}

TEST(FieldValues, TheScreenImageGivesTextsAsTheyStandAndLeadingNumbers) {
  const FieldTable t = Table();
  // Cut at the table's positions this reads I, AB C, 12abc, -3.5 and 7 dogs, so entries 3 and 5
  // have letters behind their number.
  std::string image = "IAB C12abc   -3.5    7 dogs  ";
  image.resize(static_cast<size_t>(1 + 4 + 8 * 3), ' ');
  FieldValues v;
  ScreenToFieldValues(t, image, v);
  EXPECT_EQ(v.text[1], "I");
  EXPECT_EQ(v.text[2], "AB C");
  EXPECT_EQ(v.number[3], 12);
  EXPECT_EQ(v.number[4], -3.5);
  EXPECT_EQ(v.number[5], 7);
}

struct DisplayCase {
  double value;
  const char* shown;  // the entry's 8 characters
  double kept;
};

class FieldDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(FieldDisplay, NumbersRoundToThreeDecimalsFromTheFirstColumn) {
  const FieldTable t = Table();
  FieldValues v;
  v.number[5] = GetParam().value;
  // Entry 5 starts at character 22, so a # lost from the first 21 would mean that a neighbour was
  // overwritten.
  std::string image(29, '#');
  FormatFieldForDisplay(t, 5, v, image);
  EXPECT_EQ(EntryText(t, image, 5), GetParam().shown);
  EXPECT_EQ(v.number[5], GetParam().kept);
  EXPECT_EQ(image.substr(0, 21), std::string(21, '#'));
}

// The last case has an 11-character number text: the screen keeps its first 8 characters while the
// value stays whole.
INSTANTIATE_TEST_SUITE_P(Cases, FieldDisplay,
                         testing::Values(DisplayCase{0.0004, "0       ", 0}, DisplayCase{-5, "-5      ", -5},
                                         DisplayCase{12.5, "12.5    ", 12.5},
                                         DisplayCase{1.23456, "1.235   ", 1.235},
                                         DisplayCase{123456789.5, "12345678", 123456789.5}));

TEST(FieldValues, ATextIsStoredBlankPadded) {
  FieldTable t;
  t.field_count = 2;
  t[2].type = kText;
  t[2].length = 30;
  t[2].image_position = 2;
  FieldValues v;
  v.text[2] = "0123456789";
  std::string record(30, 'x');
  FieldValuesToRecord(t, v, record);
  EXPECT_EQ(record, "0123456789" + std::string(20, ' '));
}

TEST(ChoiceSets, CostTypesOfClassOneAreLeftOut) {
  frame::JobCostCommon c;
  c.AltForegroundA = 14;
  frame::JobCostConfig config;
  for (int k = 1; k <= frame::kCostTypeCount; ++k) {
    config.CostTypeCode[static_cast<size_t>(k)] = std::string(1, static_cast<char>('A' + k - 1));
    config.CostTypeName[static_cast<size_t>(k)] = "TYPE " + std::to_string(k);
    config.CostTypeClass[static_cast<size_t>(k)] = k <= 7 ? 1 : 0;
  }
  // Type 2 goes from class 1 to 2, so B is allowed again while A and C to G stay out; H to L have
  // class 0.
  config.CostTypeClass[2] = 2;
  ChoiceSets sets;
  SetupCostTypeChoices(sets, config, c);
  const ChoiceSet& s = sets.set[2];
  EXPECT_EQ(s.allowed, "BHIJKL");
  ASSERT_EQ(s.captions.size(), 7u);
  EXPECT_EQ(s.captions[0], "  TYPE 2         ");
  EXPECT_EQ(s.captions[6], "  << UNDEFINED >>");
  EXPECT_EQ(s.colour, 14);
  SetupCodeChoiceSets(sets, c);
  EXPECT_EQ(sets.set[1].allowed, "YN");
  EXPECT_EQ(sets.set[5].captions.size(), sets.set[5].allowed.size() + 1);
  // Neither setup function fills set 3, so it stays empty.
  EXPECT_EQ(sets.set[3].allowed, "");
}

}  // namespace
}  // namespace holding

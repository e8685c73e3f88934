#include "records/record_fields.h"

#include <gtest/gtest.h>

#include "runtime/text.h"

namespace records {
namespace {

TEST(RecordFields, EachFormStandsAtItsPositionLittleEndian) {
  std::string r(20, ' ');
  PutText(r, 2, 4, "ABCDEFG");
  PutInt16(r, 6, -2);
  PutSingle(r, 8, 1.0f);
  PutReal(r, 12, 2.0);
  EXPECT_EQ(r.substr(0, 5), " ABCD");
  EXPECT_EQ(r.substr(5, 2), std::string("\xFE\xFF", 2));
  EXPECT_EQ(r.substr(7, 4), std::string("\x00\x00\x80\x3F", 4));
  EXPECT_EQ(r.substr(11, 8), std::string("\x00\x00\x00\x00\x00\x00\x00\x40", 8));
  EXPECT_EQ(r.size(), 20u);
  EXPECT_EQ(GetText(r, 2, 4), "ABCD");
  EXPECT_EQ(GetInt16(r, 6), -2);
  EXPECT_EQ(GetSingle(r, 8), 1.0f);
  EXPECT_EQ(GetReal(r, 12), 2.0);
}

TEST(RecordFields, BytesAndWordsAreUnsigned) {
  std::string r(4, ' ');
  PutByte(r, 1, 0xFF);
  PutWord(r, 2, 0xFFFE);
  EXPECT_EQ(r, std::string("\xFF\xFE\xFF ", 4));
  EXPECT_EQ(GetByte(r, 1), 255);
  EXPECT_EQ(GetWord(r, 2), 0xFFFE);
  EXPECT_EQ(GetByte(r, 9), 0);  // past the end
  PutByte(r, 6, 7);               // grows the record with blanks
  EXPECT_EQ(r, std::string("\xFF\xFE\xFF  \x07", 6));
}

TEST(RecordFields, BlankRealIsZeroAndShortRecordsReadAsBlanks) {
  std::string r(10, ' ');
  EXPECT_EQ(GetReal(r, 1), 0.0);
  EXPECT_EQ(GetText(r, 8, 5), "     ");
  EXPECT_EQ(GetText(r, 30, 2), "  ");
  EXPECT_EQ(GetInt16(r, 10), 0x20);  // one blank, then nothing
  PutText(r, 9, 4, "XY");
  EXPECT_EQ(r, std::string(8, ' ') + "XY  ");
  }

TEST(Text, FitTrimAndBlankTest) {
  EXPECT_EQ(rt::Fit("ABC", 2), "AB");
  EXPECT_EQ(rt::Fit("A", 3), "A  ");
  EXPECT_EQ(rt::Fit("A", -1), "");
  EXPECT_EQ(rt::TrimRight("AB  "), "AB");
  EXPECT_EQ(rt::TrimRight(" A B "), " A B");
  EXPECT_EQ(rt::TrimRight("   "), "");
  EXPECT_TRUE(rt::IsBlank(""));
  EXPECT_TRUE(rt::IsBlank("   "));
  EXPECT_FALSE(rt::IsBlank("  x"));
}

}  // namespace
}  // namespace records

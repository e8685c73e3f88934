#include "holding/field_table_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace holding {
namespace {

// A small table of a file with two keys and a record of 40 bytes: a key
// text, a whole number, a single and a double.
std::vector<std::string> Small(const std::string& header = "\"TITLE\",5,0") {
  return {header,
          "\"CODE\",6,10,4,3,0,0,0",
          "\"COUNT\",7,10,6,1,-1,0,0",
          "\"RATE\",8,10,6,2,-1,0,0",
          "\"AMOUNT\",9,10,10,4,-1,0,0"};
}

TableLimits Limits() {
  TableLimits l;
  l.record_length = 40;
  l.key_count = 2;
  return l;
}

TEST(FieldTableFile, EntriesArePlacedOnTheScreenAndInTheRecord) {
  FieldTable t;
  ASSERT_FALSE(ReadFieldTable(Small(), Limits(), t));
  EXPECT_EQ(t.title, "TITLE");
  EXPECT_EQ(t.field_count, 5);
  EXPECT_EQ(t[2].image_position, 2);  // the action field stands at 1
  EXPECT_EQ(t[3].image_position, 6);
  EXPECT_EQ(t[5].image_position, 18);
  EXPECT_EQ(t[2].value_column, 10 + 4 + 3);
  EXPECT_EQ(t.ImageLength(), 4 + 6 + 6 + 10);  // entry 1 is the program's, still empty
  // Types 3 (length 4), 1, 2 and 4 take 4 + 2 + 4 + 8 bytes of the record.
  EXPECT_EQ(t.RecordLength(), 18);
}

TEST(FieldTableFile, AGroupCountOfMinusOneStillReadsOneBoxItem) {
  std::vector<std::string> lines = Small("\"TITLE\",5,-1");
  lines.insert(lines.begin() + 1, "\"IGNORED\",2,99");
  FieldTable t;
  ASSERT_FALSE(ReadFieldTable(lines, Limits(), t));
  EXPECT_EQ(t.boxes.size(), 1u);
  EXPECT_EQ(t.DrawnBoxes(), 0);
  EXPECT_EQ(t[2].label, "CODE");
}

TEST(FieldTableFile, ItemsMaySpreadOverLinesAndQuotesKeepCommasAndBlanks) {
  const std::vector<std::string> lines = {"\"A, B\"", "3", "0", "", "\" X \",6,10", "4,3,0,0,0",
                                          "PLAIN ,7,10,2,3,-1,0,0"};
  FieldTable t;
  ASSERT_FALSE(ReadFieldTable(lines, Limits(), t));
  EXPECT_EQ(t.title, "A, B");
  EXPECT_EQ(t[2].label, " X ");
  EXPECT_EQ(t[3].label, "PLAIN");
}

struct FaultCase {
  const char* name;
  int line;             // the line of the replaced item
  std::string text;     // what line `line` becomes
  int fault_line;       // the line the fault names
  const char* what;     // the start of the fault's text
};

class FieldTableFault : public testing::TestWithParam<FaultCase> {};

TEST_P(FieldTableFault, NamesTheLine) {
  const FaultCase& c = GetParam();
  std::vector<std::string> lines = Small();
  lines[static_cast<size_t>(c.line - 1)] = c.text;
  FieldTable t;
  const auto fault = ReadFieldTable(lines, Limits(), t);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->line, c.fault_line);
  EXPECT_EQ(fault->what.rfind(c.what, 0), 0u) << fault->what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTableFault,
    testing::Values(
        FaultCase{"TooManyEntries", 1, "\"T\",71,0", 1, "FIELD COUNT 71"},
        FaultCase{"TooManyBoxes", 1, "\"T\",5,11", 1, "GROUP COUNT 11"},
        FaultCase{"CountBelowTheFirstEntry", 1, "\"T\",1,0", 1, "FIELD COUNT 1"},
        FaultCase{"FractionalNumber", 3, "\"COUNT\",7.5,10,6,1,-1,0,0", 3, "AN ENTRY'S ROW \"7.5\""},
        // Numbers from outside: only decimal digits make a whole number.
        FaultCase{"WholeWithAPoint", 3, "\"COUNT\",17.0,10,6,1,-1,0,0", 3, "AN ENTRY'S ROW \"17.0\""},
        FaultCase{"Hexadecimal", 3, "\"COUNT\",0x11,10,6,1,-1,0,0", 3, "AN ENTRY'S ROW \"0x11\""},
        FaultCase{"Exponent", 3, "\"COUNT\",1e300,10,6,1,-1,0,0", 3, "AN ENTRY'S ROW \"1e300\""},
        FaultCase{"NotANumber", 3, "\"COUNT\",nan,10,6,1,-1,0,0", 3, "AN ENTRY'S ROW \"nan\""},
        FaultCase{"Infinity", 3, "\"COUNT\",-inf,10,6,1,-1,0,0", 3, "AN ENTRY'S ROW \"-inf\""},
        FaultCase{"TwentyDigits", 3, "\"COUNT\",99999999999999999999,10,6,1,-1,0,0", 3,
                  "AN ENTRY'S ROW \"99999999999999999999\""},
        FaultCase{"BeyondTwoBytes", 3, "\"COUNT\",32768,10,6,1,-1,0,0", 3, "AN ENTRY'S ROW \"32768\""},
        FaultCase{"RowOfThePromptLines", 3, "\"COUNT\",24,10,6,1,-1,0,0", 3, "ROW 24"},
        FaultCase{"RowOfTheTitleBox", 3, "\"COUNT\",4,10,6,1,-1,0,0", 3, "ROW 4"},
        FaultCase{"ColumnOne", 3, "\"COUNT\",7,1,6,1,-1,0,0", 3, "COLUMN 1"},
        FaultCase{"ZeroLength", 3, "\"COUNT\",7,10,0,1,-1,0,0", 3, "LENGTH 0"},
        FaultCase{"ValuePastColumn80", 3, "\"COUNT\",7,70,6,1,-1,0,0", 3, "THE VALUE PASSES"},
        FaultCase{"NoSuchType", 3, "\"COUNT\",7,10,6,0,-1,0,0", 3, "TYPE 0"},
        FaultCase{"NoSuchKey", 3, "\"COUNT\",7,10,6,1,2,0,0", 3, "KEY NUMBER 2"},
        FaultCase{"GroupCode", 3, "\"COUNT\",7,10,6,1,-1,100,0", 3, "GROUP CODE 100"},
        FaultCase{"PartWithoutALead", 2, "\"CODE\",6,10,4,3,0,1,0", 2, "A PART OF A FIELD"},
        FaultCase{"UndefinedLookUp", 3, "\"COUNT\",7,10,6,1,-1,0,64", 3, "LOOK-UP CODE 64"},
        FaultCase{"JobLookUpWithoutLevels", 3, "\"COUNT\",7,10,6,1,-1,0,1", 3, "A JOB LOOK-UP"},
        FaultCase{"WideChoice", 3, "\"COUNT\",7,10,6,3,-1,0,51", 3, "A CHOICE ENTRY"},
        FaultCase{"DateWithoutItsParts", 3, "\"COUNT\",7,10,2,5,-1,0,0", 3, "A DATE'S YEAR"},
        FaultCase{"DateOfANumberPart", 4, "\"RATE\",8,10,2,5,-1,0,0", 4, "A DATE'S PARTS"},
        FaultCase{"BeyondTheRecord", 5, "\"AMOUNT\",9,10,31,3,-1,0,0", 5, "THE ENTRIES TAKE 41 BYTES"},
        FaultCase{"FileEndsEarly", 5, "\"AMOUNT\",9,10", 5, "THE FILE ENDS BEFORE AN ENTRY'S LENGTH"},
        FaultCase{"ItemsLeftOver", 5, "\"AMOUNT\",9,10,10,4,-1,0,0,\"MORE\"", 5, "ITEMS AFTER"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(FieldTableFile, BoxesMustFitAndNameEntriesOfTheTable) {
  std::vector<std::string> lines = Small("\"TITLE\",5,1");
  lines.insert(lines.begin() + 1, "\"GROUP\",2,9");
  FieldTable t;
  auto fault = ReadFieldTable(lines, Limits(), t);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->line, 2);
  lines[1] = "\"GROUP\",2,5";
  lines[2] = "\"CODE\",7,10,4,3,0,0,0";
  EXPECT_FALSE(ReadFieldTable(lines, Limits(), t));
  lines[2] = "\"CODE\",6,10,4,3,0,0,0";  // the caption would stand in the title box
  fault = ReadFieldTable(lines, Limits(), t);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->what, "THE BOX CAPTION DOES NOT FIT ON THE SCREEN");
  lines[2] = "\"CODE\",5,10,4,3,0,0,0";  // the box itself would
  fault = ReadFieldTable(lines, Limits(), t);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->what, "THE BOX DOES NOT FIT ON THE SCREEN");
}

TEST(FieldTableFile, ASelectionWithJobLevelsNeedsItsFiveSlotsOfTwenty) {
  TableLimits limits = Limits();
  limits.record_length = 90;
  limits.first_job_entry = 3;
  std::vector<std::string> lines = {"\"T\",7,0", "\"DOC\",5,10,6,3,0,0,0"};
  for (int k = 0; k < 5; ++k) lines.push_back("\"L\"," + std::to_string(6 + k) + ",10,4,3,-1,0,0");
  FieldTable t;
  EXPECT_FALSE(ReadFieldTable(lines, limits, t));
  lines[2] = "\"L\",6,10,5,3,-1,0,0";
  const auto fault = ReadFieldTable(lines, limits, t);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->what, "THE JOB-LEVEL ENTRIES ADD UP TO 21, NOT 20");
  lines.pop_back();
  lines[0] = "\"T\",6,0";
  EXPECT_TRUE(ReadFieldTable(lines, limits, t));
}

TEST(FieldTableFile, TheMessageNamesTheFileAndTheLine) {
  EXPECT_EQ(TableFaultText("ARM001.DAT", {7, "ROW 40 IS NOT 5 TO 23"}),
            "FIELD TABLE ARM001.DAT CANNOT BE USED:~~  LINE 7: ROW 40 IS NOT 5 TO 23~");
}

}  // namespace
}  // namespace holding

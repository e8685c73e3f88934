#include "formslib/print_routines.h"

#include <gtest/gtest.h>

#include "formslib/forms_test_support.h"
#include "records/control_records.h"
#include "records/record_fields.h"
#include "runtime/text.h"

namespace forms {
namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new testing::FormsInstallation);

TEST(PrintRoutines, RightJustifyNumber) {
  struct Case {
    int value, width;
    const char* text;
  };
  for (const Case& c : {Case{7, 1, "7"}, Case{12, 1, "2"}, Case{12, 4, "  12"}, Case{-3, 4, "  -3"},
                        Case{0, 3, "  0"}, Case{5, 0, ""}}) {
    EXPECT_EQ(RightJustifyNumber(c.value, c.width), c.text) << c.value << " " << c.width;
  }
}

TEST(PrintRoutines, ZeroPadNumber) {
  struct Case {
    const char* text;
    int width;
    const char* padded;
  };
  for (const Case& c : {Case{"123", 5, "00123"}, Case{"", 5, "00000"}, Case{"  42", 6, "000042"},
                        Case{"123.6", 5, "00124"}, Case{"124.5", 5, "00125"}, Case{"99999.5", 5, "00000"},
                        Case{"1.2E2", 5, "00120"}, Case{"12AB", 3, "012"}, Case{"0x1F", 3, "000"},
                        Case{"nan", 2, "00"}, Case{"1234567", 6, "234567"}, Case{"7", 1, "7"}}) {
    EXPECT_EQ(ZeroPadNumber(c.text, c.width), c.padded) << c.text;
  }
}

TEST(PrintRoutines, CentreText) {
  EXPECT_EQ(CentreText("ABC", 8), "  ABC   ");
  EXPECT_EQ(CentreText("", 4), "    ");
  EXPECT_EQ(CentreText("ABCDEF", 4), "ABCD");
  EXPECT_EQ(CentreText("ABCD", 4), "ABCD");
}

TEST(PrintRoutines, TextBeforeDash) {
  struct Case {
    const char* text;
    const char* kind;
    const char* result;
  };
  for (const Case& c : {Case{"MIVOHDR-Invoice headers", "X ", "MIVOHDR"}, Case{"MIVOHDR", "X ", "MIVOHDR "},
                        Case{"ABCDEFGHIJ-more", "X ", "ABCDEFGH"}, Case{"ABCDEFGH-x", "X ", "ABCDEFGH"},
                        Case{"-LEAD", "X ", "-LEAD   "}, Case{"JC-X", "J", " JC"}, Case{"AB", "", "AB      "}}) {
    EXPECT_EQ(TextBeforeDash(c.text, c.kind), c.result) << c.text;
  }
}

TEST(PrintRoutines, FindFieldDescriptorByNameWithTrailingBlanksIgnored) {
  FormsCommon area;
  std::string desc(14, ' ');
  records::PutInt16(desc, 1, 2);
  records::PutInt16(desc, 3, 7);
  records::PutInt16(desc, 5, 9);
  desc[6] = 8;
  records::PutInt16(desc, 8, 40);
  records::PutInt16(desc, 10, 8);
  desc.replace(12, 2, "X ");
  area.FormFieldCount[2] = 2;
  area.FormFieldName[2][1] = "OTHER";
  area.FormFieldName[2][2] = "AMOUNT";
  area.FormFieldDesc[2][2] = desc;
  const FieldDescriptor d = FindFieldDescriptor(area, 2, "AMOUNT   ");
  EXPECT_EQ(d.start, 41);
  EXPECT_EQ(d.length, 8);
  EXPECT_EQ(d.kind, "X ");
  EXPECT_EQ(d.file_index, 1);
  EXPECT_EQ(d.type, 8);

  for (const auto& [window, name] : {std::pair{2, "AMOUNTS"}, std::pair{1, "AMOUNT"}, std::pair{3, "AMOUNT"}}) {
    const FieldDescriptor none = FindFieldDescriptor(area, window, name);
    EXPECT_EQ(none.start, 0);
    EXPECT_EQ(none.length, 0);
    EXPECT_EQ(none.kind, "");
    EXPECT_EQ(none.file_index, -1);
    EXPECT_EQ(none.type, 0);
  }
}

TEST(PrintRoutines, WaitLine) {
  testing::StartHeadless();
  ShowWaitLine("PRINTING");
  const std::string row = testing::ScreenText().substr(24 * 81, 80);
  EXPECT_EQ(row, rt::Fit("PRINTING", 76) + "WAIT");
  EXPECT_EQ(RtScreenFn(25, 77, 1), 0x4F);
  EXPECT_EQ(RtScreenFn(25, 1, 1), 0x1F);
  EXPECT_EQ(RtScreenFn(25, 40, 1), 0x17);
}

// Before any test here makes JCONE (each test starts on its own
// installation under ctest): without the file the built-in tables stand
// and no box is shown (the headless screen has no key for one).
TEST(PrintRoutines, AMissingConfigurationFileIsPassedOverQuietly) {
  testing::StartHeadless();
  FormsCommon area;
  LoadJobLevelLengths(area);
  LoadCostTypeNames(area);
  EXPECT_EQ(area.JobLevelLength[1], 20);
  EXPECT_EQ(area.CostTypeLabel[5], rt::Fit("SUBCONTRACT", 15));
  EXPECT_EQ(area.RmOpenFlag[1], 0);
}

// JCONE records are filled by field name, as the layout names them.
std::string ControlRecord(const std::string& code,
                          const std::vector<std::pair<std::string, std::string>>& texts,
                          const std::vector<std::pair<std::string, int>>& numbers = {}) {
  const auto& layout = records::JobCostControlLayout();
  std::string r(records::kControlRecordLength, ' ');
  records::PutText(r, 1, 2, code);
  for (const auto& [name, text] : texts) {
    const records::Field& f = *layout.Find(name);
    records::PutText(r, f.pos, f.width, text);
  }
  for (const auto& [name, value] : numbers) records::PutInt16(r, layout.Find(name)->pos, static_cast<int16_t>(value));
  return r;
}

class ConfigTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::StartHeadless("<Esc>"); }
  void MakeJcone(const std::vector<std::string>& records) {
    testing::MakeRmFile("C:\\SUITE\\DATA\\JCONE", "length 255 key 1+2", records);
  }
  FormsCommon area;
};

TEST_F(ConfigTablesTest, LevelsAfterALevelOfLengthZeroAreCutUpToLevelFour) {
  MakeJcone({ControlRecord("R2", {}, {{"level1_length", 6}, {"level2_length", 0}, {"level3_length", 4},
                                      {"level4_length", 3}, {"level5_length", 2}})});
  LoadJobLevelLengths(area);
  EXPECT_EQ((std::vector<int16_t>(area.JobLevelLength.begin() + 1, area.JobLevelLength.end())),
            (std::vector<int16_t>{6, 0, 0, 0, 2}));
  EXPECT_EQ(area.RmOpenFlag[1], 0);
}

TEST_F(ConfigTablesTest, MissingLevelRecordLeavesLevelOneOfTwenty) {
  MakeJcone({});
  area.JobLevelLength[3] = 9;
  LoadJobLevelLengths(area);
  EXPECT_EQ((std::vector<int16_t>(area.JobLevelLength.begin() + 1, area.JobLevelLength.end())),
            (std::vector<int16_t>{20, 0, 0, 0, 0}));
  EXPECT_EQ(area.RmOpenFlag[1], 0);
}

TEST_F(ConfigTablesTest, ThirteenCostTypesWithTheRecordsNamesWhereGiven) {
  MakeJcone({ControlRecord("R3", {{"type5_name", "SUB"}, {"type5_code", "U"}, {"type13_name", "MARGIN"},
                                  {"type13_code", "G"}, {"type2_code", "Q"}})});
  LoadCostTypeNames(area);
  struct Case {
    int type;
    const char* code;
    const char* name;
  };
  for (const Case& c : {Case{1, "L", "LABOR"}, Case{2, "M", "MATERIAL"}, Case{4, "A", "ADMINISTRATION"},
                        Case{5, "U", "SUB"}, Case{8, "1", "A/P RETENTION"}, Case{12, "5", "A/R PAYMENT"},
                        Case{13, "G", "MARGIN"}}) {
    EXPECT_EQ(area.CostTypeCode[static_cast<size_t>(c.type)], c.code) << c.type;
    EXPECT_EQ(area.CostTypeLabel[static_cast<size_t>(c.type)], rt::Fit(c.name, 15)) << c.type;
  }
}

TEST_F(ConfigTablesTest, MissingCostTypeRecordKeepsTheBuiltInTable) {
  MakeJcone({});
  LoadCostTypeNames(area);
  EXPECT_EQ(area.CostTypeLabel[5], rt::Fit("SUBCONTRACT", 15));
  EXPECT_EQ(area.CostTypeCode[13], "P");
  EXPECT_EQ(area.CostTypeLabel[13], rt::Fit("PROFIT", 15));
}

}  // namespace
}  // namespace forms

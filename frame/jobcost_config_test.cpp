#include "frame/jobcost_config.h"

#include <gtest/gtest.h>


#include "records/record_fixture.h"
#include "runtime/text.h"

namespace frame {
namespace {

using records::record_fixture::Piece;

// A JCONE record of 255 bytes: its code, then the pieces.
std::string Record(const std::string& code, std::vector<Piece> pieces) {
  pieces.insert(pieces.begin(), Piece{1, code});
  return records::record_fixture::RecordFromPieces(255, pieces);
}

std::string Int16(int v) {
  return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}

// "R2": level i's block at record byte 3 + 32(i - 1): length, short and
// long caption.
std::string LevelsRecord(std::vector<int> lengths) {
  std::vector<Piece> pieces;
  const char* shorts[] = {"JOB", "PHASE", "AREA", "TASK", "CHG ORDER"};
  for (size_t i = 0; i < lengths.size(); ++i) {
    const int block = 3 + 32 * static_cast<int>(i);
    pieces.push_back({block, Int16(lengths[i])});
    pieces.push_back({block + 2, shorts[i]});
    pieces.push_back({block + 12, std::string("LONG ") + shorts[i]});
  }
  return Record("R2", pieces);
}

JobCostConfig Levels(std::vector<int> lengths) {
  JobCostConfig c;
  LoadJobLevels(GetRecordBody(LevelsRecord(lengths), 0), c);
  return c;
}

TEST(JobLevels, FiveLevelsFillTheJobNumber) {
  JobCostConfig c = Levels({6, 4, 4, 4, 2});
  EXPECT_EQ(c.LevelLength, (std::array<int16_t, 7>{20, 6, 4, 4, 4, 2, 2}));
  EXPECT_EQ(c.LevelStart, (std::array<int16_t, 6>{0, 1, 7, 11, 15, 19}));
  EXPECT_EQ(c.JobKeyLength, 20);
  EXPECT_EQ(c.LevelShortCaption[2], "PHASE     ");
  EXPECT_EQ(c.LevelLongCaption[5], "LONG CHG ORDER      ");
  EXPECT_EQ(c.LevelShortCaption[6], "UNIT      ");
  EXPECT_EQ(c.LevelLongCaption[6], "UNIT" + std::string(26, ' '));
  EXPECT_EQ(JobLevelsFault(c), "");
}

TEST(JobLevels, ALevelOfLengthZeroCutsTheLevelsUpToFour) {
  JobCostConfig c = Levels({6, 4, 0, 4, 2});
  EXPECT_EQ(c.LevelLength, (std::array<int16_t, 7>{20, 6, 4, 0, 0, 2, 2}));
  EXPECT_EQ(c.LevelStart, (std::array<int16_t, 6>{0, 1, 7, 11, 11, 11}));
  EXPECT_EQ(c.JobKeyLength, 12);
  EXPECT_EQ(JobLevelsFault(c), "");
}

struct FaultCase {
  const char* name;
  std::string record;
  int16_t status;
  const char* says;
};

class JobLevelsFaultTest : public testing::TestWithParam<FaultCase> {};

// A missing record is told as missing in words, never as the number two
// blanks read as.
TEST_P(JobLevelsFaultTest, ADamagedOrMissingRecordIsRefusedInWords) {
  JobCostConfig c;
  LoadJobLevels(GetRecordBody(GetParam().record, GetParam().status), c);
  EXPECT_EQ(JobLevelsFault(c), GetParam().says);
}

constexpr const char* kMissing = "JOB LEVELS (JCONE R2) MISSING: NO JOB-NUMBER LEVELS ARE ENTERED";

INSTANTIATE_TEST_SUITE_P(
    Cases, JobLevelsFaultTest,
    testing::Values(FaultCase{"Missing", LevelsRecord({6, 4}), 4, kMissing},
                    FaultCase{"Blank", Record("R2", {}), 0, kMissing},
                    FaultCase{"Negative", LevelsRecord({6, -4, 4}), 0,
                              "JOB LEVELS (JCONE R2) DAMAGED: LEVEL 2 LENGTH IS NOT 0-20"},
                    FaultCase{"LongerThanTheKey", LevelsRecord({21}), 0,
                              "JOB LEVELS (JCONE R2) DAMAGED: LEVEL 1 LENGTH IS NOT 0-20"},
                    FaultCase{"SumOver20", LevelsRecord({10, 6, 4, 0, 2}), 0,
                              "JOB LEVELS (JCONE R2) DAMAGED: LEVELS ADD UP TO 22"},
                    FaultCase{"LevelOneEmpty", LevelsRecord({0, 4, 4, 0, 0}), 0,
                              "JOB LEVELS (JCONE R2) DAMAGED: LEVEL 1 HAS NO LENGTH"}),
    [](const testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

// "R3": types 1-3 in 19-byte blocks from byte 3 (flag, flag, name, code),
// types 4-7 in 18-byte blocks from byte 60 (flag, name, code).
std::vector<Piece> TypeBlock(int type, const std::string& flags, const std::string& name,
                             const std::string& code) {
  const int block = type <= 3 ? 3 + 19 * (type - 1) : 60 + 18 * (type - 4);
  const int name_at = block + static_cast<int>(flags.size());
  return {{block, flags}, {name_at, rt::Fit(name, 15)}, {name_at + 15, code}};
}

JobCostConfig CostTypes(const std::vector<std::vector<Piece>>& blocks, int16_t status = 0) {
  std::vector<Piece> all;
  for (const auto& b : blocks) all.insert(all.end(), b.begin(), b.end());
  JobCostConfig c;
  LoadCostTypes(GetRecordBody(Record("R3", all), status), c);
  return c;
}

TEST(CostTypes, CodesNamesAndClassesFromTheRecord) {
  JobCostConfig c = CostTypes({TypeBlock(1, "NY", "WAGES", "W"), TypeBlock(2, "YN", "", "L"),
                               TypeBlock(3, "YY", "PLANT", "P"), TypeBlock(4, "N", "ADMIN", "A"),
                               TypeBlock(5, "Y", "", "U"), TypeBlock(6, "n", "", "W"),
                               TypeBlock(7, "Y", "O/H", "O")});
  EXPECT_EQ(c.CostTypeCode[1], "W");
  EXPECT_EQ(c.CostTypeName[1], "WAGES          ");
  EXPECT_EQ(c.CostTypeClass[1], 0);  // no / yes
  // "L" is free again since type 1 took "W": taken, class from the flags.
  EXPECT_EQ(c.CostTypeCode[2], "L");
  EXPECT_EQ(c.CostTypeName[2], "MATERIAL       ");
  EXPECT_EQ(c.CostTypeClass[2], 2);
  EXPECT_EQ(c.CostTypeClass[3], 3);
  EXPECT_EQ(c.CostTypeClass[4], 1);
  EXPECT_EQ(c.CostTypeName[5], "SUB-CONTRACT   ");
  EXPECT_EQ(c.CostTypeCode[5], "U");
  EXPECT_EQ(c.CostTypeClass[5], 0);
  // "W" is type 1's: type 6 keeps "B" and gets class 1.
  EXPECT_EQ(c.CostTypeCode[6], "B");
  EXPECT_EQ(c.CostTypeClass[6], 1);
  EXPECT_EQ(c.CostTypeName[7], "O/H            ");
  EXPECT_EQ(c.CostTypeCode[12], "5");
  EXPECT_EQ(c.CostTypeName[12], "A/R PAYMENT    ");
  EXPECT_EQ(c.CostTypeClass[12], 1);
}

TEST(CostTypes, ACodeAlreadyTakenKeepsTheBuiltInOne) {
  JobCostConfig c = CostTypes({TypeBlock(1, "YY", "", "L"), TypeBlock(2, "YY", "", "L")});
  EXPECT_EQ(c.CostTypeCode[2], "M");
  EXPECT_EQ(c.CostTypeClass[2], 1);
  EXPECT_EQ(c.CostTypeClass[1], 3);
}

TEST(CostTypes, AMissingRecordKeepsBuiltInNamesWithClassOne) {
  JobCostConfig c = CostTypes({}, 4);
  const char* codes = "LMEASBO12345";
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(c.CostTypeCode[i], std::string(1, codes[i - 1]));
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(c.CostTypeClass[i], 1);
  EXPECT_EQ(c.CostTypeName[4], "ADMINISTRATION ");
}

TEST(JobCostOptions, BillingLevelFromByteThree) {
  JobCostConfig c = Levels({6, 4, 0, 0, 2});
  struct {
    std::string digit;
    int16_t status, level;
  } cases[] = {{"2", 0, 2}, {"5", 0, 5}, {"0", 0, 1}, {"7", 0, 1}, {"3", 0, 1}, {"X", 0, 1},
               {"2", 4, 1}};
  for (const auto& k : cases) {
    LoadJobCostOptions(GetRecordBody(Record("R9", {{3, k.digit}}), k.status), c);
    EXPECT_EQ(c.BillingLevel, k.level) << k.digit << " " << k.status;
  }
}

TEST(JobCostConfig, StoredIntoTheTailCodesFirst) {
  JobCostConfig c = Levels({6, 4, 4, 4, 2});
  LoadCostTypes(GetRecordBody("", 4), c);
  c.BillingLevel = 2;
  MivoTail t;
  StoreJobCostConfig(c, t);
  EXPECT_EQ(t.CostTypeText[1], "L");
  EXPECT_EQ(t.CostTypeText[1 + 16], "LABOR          ");
  EXPECT_EQ(t.LevelStart[5], 19);
  EXPECT_EQ(t.JobKeyLength, 20);
  EXPECT_EQ(t.BillingLevel, 2);
  EXPECT_EQ(t.LevelLength[6], 2);
}

}  // namespace
}  // namespace frame

#include "demo/company_description.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "records/file_layouts.h"
#include "records/record_fields.h"

namespace {

// Two levels (job 6, phase 4), one customer and one format.
constexpr const char* kBase = R"([[JCONE]]
code = "R2"
level1_length = 6
level2_length = 4

[[ARCUST]]
customer = "00001"
name = "FIRST CUSTOMER"

[[format]]
key = "PB"
description = "PROGRESS BILLING"
)";

class CompanyDescription : public testing::Test {
 protected:
  // Writes `text` as the description; its path.
  std::string Write(const std::string& text) {
    std::ofstream(path_) << text;
    return path_;
  }
  bool Read(const std::string& text, std::string& error) {
    return company::ReadDescription(Write(text), stored_, records_, error);
  }
  // The one record of `file` read.
  std::string Only(const std::string& file) const {
    std::string found;
    for (const company::Record& r : records_)
      if (r.file == file) found = r.bytes;
    return found;
  }
  std::string Field(const std::string& file, const std::string& field) const {
    const records::Field& f = *records::FindFileLayout(file)->Find(field);
    return records::GetText(Only(file), f.pos, f.width);
  }

  std::string path_ = (std::filesystem::temp_directory_path() /
                       ("company_" + std::to_string(::getpid()) + ".toml")).string();
  std::map<std::string, std::string> in_store_;  // "FILE key" -> record
  company::StoredRecord stored_ = [this](const std::string& file, int key_number,
                                         const std::string& key) -> std::optional<std::string> {
    auto it = in_store_.find(file + " " + std::to_string(key_number) + " " + key);
    if (it == in_store_.end()) return std::nullopt;
    return it->second;
  };
  std::vector<company::Record> records_;

  void TearDown() override { std::filesystem::remove(path_); }
};

struct Refused {
  const char* name;
  const char* records;  // appended to kBase after a blank line 13
  const char* says;     // what the error holds after the path
};

class RefusedDescription : public CompanyDescription, public testing::WithParamInterface<Refused> {};

TEST_P(RefusedDescription, IsRefusedWithItsLineAndReasonAndGivesNoRecords) {
  std::string error;
  ASSERT_FALSE(Read(std::string(kBase) + "\n" + GetParam().records, error));
  EXPECT_EQ(error, path_ + ":" + GetParam().says);
  EXPECT_TRUE(records_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDescription,
    testing::Values(
        Refused{"TextTooLong", "[[ARCUST]]\ncustomer = \"000002\"\n",
                "15: ARCUST: customer: \"000002\" is 6 characters, the field holds 5"},
        Refused{"NumberForText", "[[ARCUST]]\ncustomer = 2\n", "15: ARCUST: customer: a text in quotes is wanted"},
        Refused{"TextForNumber", "[[ARDEFLTS]]\nterms = \"T\"\ndays = \"ten\"\n",
                "16: ARDEFLTS: days: a number is wanted"},
        Refused{"FractionForAWholeNumber", "[[ARDEFLTS]]\nterms = \"T\"\ndays = 1.5\n",
                "16: ARDEFLTS: days: a whole number from -32768 to 32767 is wanted"},
        Refused{"UnknownFile", "[[ARCUSTOMERS]]\ncustomer = \"00002\"\n", "14: ARCUSTOMERS: no such file"},
        Refused{"UnknownField", "[[ARCUST]]\ncustomer = \"00002\"\nphone = \"555\"\n",
                "16: ARCUST: no field \"phone\""},
        Refused{"LevelPartTooLong", "[[JCJOBMST]]\njob = [\"JOB0001\"]\ncustomer = \"00001\"\n",
                "15: JCJOBMST: job: level 1 part \"JOB0001\" is longer than the level's 6 characters (JCONE R2)"},
        Refused{"PartOfALevelWithoutLength", "[[JCINCMST]]\njob = [\"JOB001\", \"GENL\", \"0100\"]\n",
                "15: JCINCMST: job: level 3 part \"0100\", but JCONE R2 gives level 3 no length"},
        Refused{"UnknownCustomer", "[[JCJOBMST]]\njob = [\"JOB001\"]\ncustomer = \"00009\"\n",
                "14: JCJOBMST: customer \"00009\" is no customer of ARCUST, neither described nor in the "
                "installation"},
        Refused{"UnknownFormat", "[[JCJOBMST]]\njob = [\"JOB001\"]\nbilling_key = \"XX\"\n",
                "14: JCJOBMST: billing_key \"XX\" is no billing format of MIVOBIL1, neither described nor in the "
                "installation"},
        Refused{"UnknownJob", "[[JCINCMST]]\njob = [\"JOB002\", \"GENL\"]\n",
                "14: JCINCMST: job \"JOB002\" is no job of JCJOBMST, neither described nor in the installation"},
        Refused{"DamagedLevels", "[[JCONE]]\ncode = \"R2\"\nlevel1_length = 30\n",
                "14: JOB LEVELS (JCONE R2) DAMAGED: LEVEL 1 LENGTH IS NOT 0-20"}),
    [](const testing::TestParamInfo<Refused>& i) { return std::string(i.param.name); });

TEST_F(CompanyDescription, AJobNumberNeedsTheLevels) {
  std::string error;
  ASSERT_FALSE(Read("[[JCJOBMST]]\njob = [\"JOB001\"]\n", error));
  EXPECT_EQ(error, path_ + ":2: JCJOBMST: job: a job number needs the job-number levels, and JCONE \"R2\" is "
                           "neither described nor in the installation");
}

// What the installation holds answers for the levels and the references.
TEST_F(CompanyDescription, LevelsAndReferencesMayBeInTheInstallation) {
  std::string error;
  ASSERT_TRUE(Read(kBase, error)) << error;
  in_store_["JCONE 0 R2"] = Only("JCONE");
  in_store_["ARCUST 0 00001"] = Only("ARCUST");
  in_store_["MIVOBIL1 0 PB"] = Only("MIVOBIL1");
  ASSERT_TRUE(Read("[[JCJOBMST]]\njob = [\"JOB001\"]\ncustomer = \"00001\"\nbilling_key = \"PB\"\n", error)) << error;
  EXPECT_EQ(Field("JCJOBMST", "job"), "JOB001" + std::string(14, ' '));
}

// Keys are kept as the programs give them: TRANS numbers as five digits.
TEST_F(CompanyDescription, TransNumbersGetLeadingZerosAndJobsTheirLevelLengths) {
  std::string error;
  ASSERT_TRUE(Read(std::string(kBase) +
                       "[[JCJOBMST]]\njob = [\"JOB1\"]\n"
                       "[[invoice]]\njob = [\"JOB1\", \"GL\"]\ntrans = 42\ncustomer_number = \"00001\"\n"
                       "lines = [[\"040196\", \"L\", \"CREW\", \"\", \"\", \"1\", \"100\"]]\n",
                   error))
      << error;
  EXPECT_EQ(Field("MIVOHDR", "trans"), "00042");
  EXPECT_EQ(Field("MIVOLIN", "trans"), "00042");
  EXPECT_EQ(Field("MIVOHDR", "job"), "JOB1  GL  " + std::string(10, ' '));
}

TEST_F(CompanyDescription, KeysGivenTwiceOrAlreadyStoredAreListed) {
  std::string error;
  ASSERT_TRUE(Read(std::string(kBase) + "[[ARCUST]]\ncustomer = \"00002\"\n[[ARCUST]]\ncustomer = \"00001\"\n", error))
      << error;
  in_store_["ARCUST 0 00002"] = "stored";
  const std::vector<std::string> conflicts =
      company::KeyConflicts(path_, records_, stored_, [](const std::string&, const std::string&) { return false; });
  EXPECT_EQ(conflicts, (std::vector<std::string>{
                           path_ + ":13: ARCUST key 1 \"00002\" is already in the installation",
                           path_ + ":15: ARCUST key 1 \"00001\" is described twice (first at line 6)",
                       }));
}

}  // namespace

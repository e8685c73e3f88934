// Owner names: required when a file has one, ignored when it has none,
// and never kept in the clear.
#include "recman/owner_name.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "recman/stat_buffer.h"
#include "recman/status_codes.h"
#include "recman/test_support.h"

namespace recman {
namespace {

const std::string kSecret = "Zq7Owner";

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class recman_OwnerName : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = dir_.path() + "/store.db";
    rm_ = std::make_unique<RecordManager>(testing::TestOptions(store_),
                                          testing::UpperCaseLocation);
    ASSERT_EQ(testing::MakeFile(*rm_, "FIELD.DDF", "length 10 key 1+4"), 0);
    ASSERT_EQ(testing::MakeFile(*rm_, "PLAIN", "length 10 key 1+4"), 0);
    ASSERT_EQ(rm_->SetOwnerName("FIELD.DDF", kSecret, ""), 0);
  }
  testing::TempDir dir_;
  std::string store_;
  std::unique_ptr<RecordManager> rm_;
};

TEST_F(recman_OwnerName, OpenNeedsTheRightName) {
  struct Try {
    std::string data;
    int status;
  };
  const std::vector<Try> tries = {
      {std::string(1, '\0'), status::kBadOwner},
      {"zq7owner" + std::string(1, '\0'), status::kBadOwner},
      {kSecret.substr(0, 7) + '\0', status::kBadOwner},
      {kSecret + " " + '\0', status::kBadOwner},
      {std::string(10, ' '), status::kBadOwner},
      {kSecret + '\0' + "trailing bytes", status::kOk},
      {kSecret, status::kOk},
  };
  for (const Try& t : tries) {
    std::string key = std::string("FIELD.DDF") + '\0';
    std::string data = t.data;
    EXPECT_EQ(rm_->Call(op::kOpen, key, 0, data, 3), t.status) << t.data;
  }
}

TEST_F(recman_OwnerName, FileWithoutOwnerIgnoresTheBuffer) {
  std::string key = std::string("PLAIN") + '\0';
  std::string data = "whatever the record buffer holds";
  EXPECT_EQ(rm_->Call(op::kOpen, key, 0, data, 3), 0);
}

TEST_F(recman_OwnerName, NameIsNeverStoredInTheClear) {
  rm_.reset();
  for (const char* suffix : {"", "-wal", "-shm", "-rmlock"})
    EXPECT_EQ(FileText(store_ + suffix).find(kSecret), std::string::npos) << suffix;
}

TEST_F(recman_OwnerName, CreateOverAnOwnedFileGives51) {
  FileLayout layout;
  layout.record_length = 10;
  layout.keys.push_back({{{1, 4}}});
  std::string key = std::string("FIELD.DDF") + '\0';
  std::string data = LayoutBuffer(layout);
  EXPECT_EQ(rm_->Call(op::kCreate, key, 0, data, 0), status::kBadOwner);
  EXPECT_EQ(rm_->SetOwnerName("FIELD.DDF", "", "wrong"), status::kBadOwner);
  EXPECT_EQ(rm_->SetOwnerName("FIELD.DDF", "", kSecret), 0);
  EXPECT_EQ(rm_->Call(op::kCreate, key, 0, data, 0), 0);
}

TEST_F(recman_OwnerName, DeleteAndRenameNeedTheName) {
  EXPECT_EQ(rm_->DeleteFile("FIELD.DDF", ""), status::kBadOwner);
  EXPECT_EQ(rm_->DeleteFile("FIELD.DDF", "wrong"), status::kBadOwner);
  EXPECT_EQ(rm_->SetOwnerName("FIELD.DDF", "other", ""), status::kBadOwner);
  EXPECT_EQ(rm_->SetOwnerName("FIELD.DDF", "other", kSecret), 0);
  EXPECT_EQ(rm_->DeleteFile("FIELD.DDF", kSecret), status::kBadOwner);
  EXPECT_EQ(rm_->DeleteFile("FIELD.DDF", "other"), 0);
  EXPECT_EQ(rm_->DeleteFile("PLAIN", ""), 0) << "a file without an owner name needs none";
}

TEST(recman_OwnerHash, MatchesOnlyItsName) {
  const std::string hash = HashOwnerName("abc");
  ASSERT_FALSE(hash.empty());
  EXPECT_EQ(hash.find("abc"), std::string::npos);
  EXPECT_NE(hash, HashOwnerName("abc")) << "salted";
  EXPECT_TRUE(OwnerNameMatches(hash, "abc"));
  EXPECT_FALSE(OwnerNameMatches(hash, "abd"));
  EXPECT_FALSE(OwnerNameMatches("", "abc"));
  EXPECT_EQ(OwnerNameInBuffer(std::string("ab\0cd", 5)), "ab");
}

}  // namespace
}  // namespace recman

// Open files survive a hand-over: the next program's RecordManager takes
// the open state the previous one saved.
#include "recman/open_state.h"

#include <gtest/gtest.h>

#include "recman/status_codes.h"
#include "recman/test_support.h"

namespace recman {
namespace {

const std::string kKey(30, ' ');
const std::string kBlanks(12, ' ');

class recman_HandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = dir_.path() + "/store.db";
    RecordManager rm(Options(), testing::UpperCaseLocation);
    ASSERT_EQ(testing::MakeFile(rm, "CUST", "length 12 key 1+4 key 5+3 dup mod"), 0);
    ASSERT_EQ(testing::OpenAs(rm, "CUST", 1), 0);
    ASSERT_EQ(testing::InsertAll(rm, 1, {"A001XYZhello", "A002ABCworld", "A003XYZthird"}), 0);
  }
  StoreOptions Options() const { return testing::TestOptions(store_); }

  testing::TempDir dir_;
  std::string store_;
};

TEST_F(recman_HandOver, FilesStayOpenWithTheirCurrency) {
  std::string blob;
  {
    RecordManager first(Options(), testing::UpperCaseLocation);
    ASSERT_EQ(testing::OpenAs(first, "CUST", 13), 0);
    ASSERT_EQ(testing::OpenAs(first, "cust", 45, kOpenReadOnly), 0);
    ASSERT_EQ(testing::Run(first, op::kGetEqual, "XYZ", 1, kBlanks, 13).status, 0);
    ASSERT_EQ(testing::Run(first, op::kGetLast, kKey, 0, kBlanks, 45).status, 0);
    ASSERT_EQ(testing::Run(first, op::kSetDirectory, std::string("C:\\SUITE") + '\0', 0, "", 0)
                  .status,
              0);
    blob = first.SaveOpenState();
  }
  RecordManager next(Options(), testing::UpperCaseLocation);
  ASSERT_TRUE(next.RestoreOpenState(blob));
  EXPECT_EQ(next.Directory(), "C:\\SUITE");
  const testing::Result r = testing::Run(next, op::kGetNext, kKey, 1, kBlanks, 13);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.data, "A003XYZthird") << "next goes on along key 1";
  EXPECT_EQ(testing::Run(next, op::kUpdate, kKey, 1, "A003XYZagain", 13).status, 0);
  EXPECT_EQ(testing::Run(next, op::kGetPrevious, kKey, 0, kBlanks, 45).data, "A002ABCworld");
  EXPECT_EQ(testing::Run(next, op::kInsert, kKey, 0, "A009ZZZz....", 45).status,
            status::kAccessDenied)
      << "the read-only mode came along";
}

TEST_F(recman_HandOver, DeletedCurrentRecordStillLeadsToItsFollower) {
  std::string blob;
  {
    RecordManager first(Options(), testing::UpperCaseLocation);
    ASSERT_EQ(testing::OpenAs(first, "CUST", 5), 0);
    ASSERT_EQ(testing::Run(first, op::kGetEqual, "A002", 0, kBlanks, 5).status, 0);
    ASSERT_EQ(testing::Run(first, op::kDelete, kKey, 0, kBlanks, 5).status, 0);
    blob = first.SaveOpenState();
  }
  RecordManager next(Options(), testing::UpperCaseLocation);
  ASSERT_TRUE(next.RestoreOpenState(blob));
  EXPECT_EQ(testing::Run(next, op::kGetNext, kKey, 0, kBlanks, 5).data, "A003XYZthird");
}

TEST_F(recman_HandOver, RecordLocksAreNotCarried) {
  RecordManager first(Options(), testing::UpperCaseLocation);
  ASSERT_EQ(testing::OpenAs(first, "CUST", 5), 0);
  ASSERT_EQ(testing::Run(first, 205, "A001", 0, kBlanks, 5).status, 0);
  const std::string blob = first.SaveOpenState();
  ASSERT_EQ(testing::Run(first, op::kClose, kKey, 0, kBlanks, 5).status, 0);
  RecordManager next(Options(), testing::UpperCaseLocation);
  ASSERT_TRUE(next.RestoreOpenState(blob));
  RecordManager other(Options(), testing::UpperCaseLocation);
  ASSERT_EQ(testing::OpenAs(other, "CUST", 1), 0);
  EXPECT_EQ(testing::Run(other, 205, "A001", 0, kBlanks, 1).status, 0);
}

TEST_F(recman_HandOver, DamagedBlobIsRefusedWhole) {
  RecordManager first(Options(), testing::UpperCaseLocation);
  ASSERT_EQ(testing::OpenAs(first, "CUST", 5), 0);
  const std::string blob = first.SaveOpenState();
  RecordManager next(Options(), testing::UpperCaseLocation);
  ASSERT_EQ(testing::OpenAs(next, "CUST", 7), 0);
  for (std::size_t at : {std::size_t{0}, blob.size() / 2, blob.size() - 1}) {
    std::string damaged = blob;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x40);
    EXPECT_FALSE(next.RestoreOpenState(damaged)) << "byte " << at;
  }
  EXPECT_FALSE(next.RestoreOpenState(blob.substr(0, blob.size() - 3)));
  EXPECT_FALSE(next.RestoreOpenState(""));
  EXPECT_EQ(testing::Run(next, op::kGetFirst, kKey, 0, kBlanks, 7).status, 0)
      << "what was open stays open";
  EXPECT_EQ(testing::Run(next, op::kGetFirst, kKey, 0, kBlanks, 5).status, status::kNotOpen);
}

TEST(recman_OpenStateBlob, RoundTrip) {
  SavedSession session;
  session.directory = "C:\\X";
  SavedHandle h;
  h.file_number = 45;
  h.location = "L";
  h.file_id = 9;
  h.mode = kOpenExclusive;
  h.currency.key_path = 1;
  h.currency.has_position = true;
  h.currency.position = 0xfffffffe;
  h.currency.data = std::string("a\0b", 3);
  session.handles.push_back(h);
  SavedSession back;
  ASSERT_TRUE(DecodeSession(EncodeSession(session), &back));
  ASSERT_EQ(back.handles.size(), 1u);
  EXPECT_EQ(back.directory, "C:\\X");
  EXPECT_EQ(back.handles[0].currency.position, 0xfffffffeu);
  EXPECT_EQ(back.handles[0].currency.data, std::string("a\0b", 3));
  EXPECT_EQ(back.handles[0].mode, kOpenExclusive);
}

}  // namespace
}  // namespace recman

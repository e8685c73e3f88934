// Stat then create gives an identical empty file; create buffers with
// faults give the status that names the fault.
#include "recman/stat_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "recman/file_description.h"
#include "recman/little_endian.h"
#include "recman/status_codes.h"
#include "recman/test_support.h"

namespace recman {
namespace {

const std::string kKey(30, ' ');
constexpr char kDescription[] =
    "length 40 page 2048 key 1+6 key 7+2:int,9+8:real:desc dup mod key 17+10 dup";

std::string Record(const std::string& id, short n, double x) {
  std::string r(40, ' ');
  r.replace(0, id.size(), id);
  std::memcpy(r.data() + 6, &n, 2);
  std::memcpy(r.data() + 8, &x, 8);
  return r;
}

TEST(recman_StatCreate, StatThenCreateGivesIdenticalEmptyFile) {
  testing::TempDir dir;
  RecordManager rm(testing::TestOptions(dir.path() + "/s.db"), testing::UpperCaseLocation);
  ASSERT_EQ(testing::MakeFile(rm, "DURA", kDescription), 0);
  ASSERT_EQ(testing::OpenAs(rm, "DURA", 1), 0);
  ASSERT_EQ(testing::InsertAll(rm, 1, {Record("a", 1, 2.5), Record("b", -1, 0), Record("c", 3, -1)}),
            0);
  const testing::Result before =
      testing::Run(rm, op::kStat, std::string(64, ' '), 0, std::string(400, ' '), 1);
  ASSERT_EQ(before.status, 0);
  EXPECT_EQ(GetU16(before.data.data()), 40);
  EXPECT_EQ(GetU32(before.data.data() + kStatRecordCountOffset), 3u);
  EXPECT_EQ(before.data.substr(16 + 16 * 4), std::string(400 - 16 - 16 * 4, ' '))
      << "bytes past the layout are left alone";

  ASSERT_EQ(testing::Run(rm, op::kClose, kKey, 0, "", 1).status, 0);
  ASSERT_EQ(testing::Run(rm, op::kCreate, std::string("DURA") + '\0', 0, before.data, 0).status, 0);
  ASSERT_EQ(testing::OpenAs(rm, "DURA", 1), 0);
  const testing::Result after =
      testing::Run(rm, op::kStat, std::string(64, ' '), 0, std::string(400, ' '), 1);
  std::string expected = before.data;
  PutU32(expected.data() + kStatRecordCountOffset, 0);
  EXPECT_EQ(after.data, expected);
  EXPECT_EQ(testing::Run(rm, op::kGetFirst, kKey, 0, std::string(40, ' '), 1).status,
            status::kEndOfFile);
  ASSERT_EQ(testing::InsertAll(rm, 1, {Record("d", 0, 0)}), 0);
  EXPECT_EQ(GetU32(testing::PositionOf(rm, 1).data()), 4u) << "positions are not reused";
}

TEST(recman_StatCreate, CreateWithKeyNumberMinusOneKeepsAnExistingFile) {
  testing::TempDir dir;
  RecordManager rm(testing::TestOptions(dir.path() + "/s.db"), testing::UpperCaseLocation);
  ASSERT_EQ(testing::MakeFile(rm, "F", "length 10 key 1+2"), 0);
  FileLayout layout;
  std::string error;
  ASSERT_TRUE(ParseFileDescription("length 10 key 1+2", &layout, &error));
  EXPECT_EQ(testing::Run(rm, op::kCreate, std::string("F") + '\0', -1, LayoutBuffer(layout), 0)
                .status,
            status::kFileExists);
  EXPECT_EQ(testing::Run(rm, op::kCreate, std::string("") + '\0', 0, LayoutBuffer(layout), 0)
                .status,
            status::kFileNotFound);
}

struct BadBuffer {
  const char* name;
  std::function<void(std::string&)> spoil;
  int status;
};

TEST(recman_StatCreate, FaultyCreateBuffers) {
  FileLayout layout;
  std::string error;
  ASSERT_TRUE(ParseFileDescription("length 20 key 1+4 key 5+2:int,7+4 dup", &layout, &error));
  const std::string good = LayoutBuffer(layout);
  const std::vector<BadBuffer> cases = {
      {"record length 0", [](std::string& b) { PutU16(b.data(), 0); }, status::kRecordLength},
      {"page size 100", [](std::string& b) { PutU16(b.data() + 2, 100); }, status::kPageSizeError},
      {"no keys", [](std::string& b) { PutU16(b.data() + 4, 0); }, status::kNumberOfKeys},
      {"key count disagrees", [](std::string& b) { PutU16(b.data() + 4, 3); }, status::kNumberOfKeys},
      {"too many segments", [](std::string& b) { PutU16(b.data() + 10, 25); }, status::kNumberOfKeys},
      {"segment past the record", [](std::string& b) { PutU16(b.data() + 16, 18); }, status::kKeyPosition},
      {"segment at 0", [](std::string& b) { PutU16(b.data() + 16, 0); }, status::kKeyPosition},
      {"int of 3 bytes", [](std::string& b) { PutU16(b.data() + 32 + 2, 3); }, status::kKeyLength},
      {"unknown type", [](std::string& b) { b[16 + 6] = 7; }, status::kKeyLength},
      {"last segment continues", [](std::string& b) { b[16 + 32 + 4] |= kSegmentContinues; }, status::kNumberOfKeys},
      {"cut short", [](std::string& b) { b.resize(40); }, status::kDataBufferShort},
      {"blanks", [](std::string& b) { b.assign(400, ' '); }, status::kNumberOfKeys},
  };
  for (const BadBuffer& c : cases) {
    std::string buffer = good;
    c.spoil(buffer);
    FileLayout read;
    EXPECT_EQ(ReadCreateBuffer(buffer, &read), c.status) << c.name;
  }
  FileLayout read;
  EXPECT_EQ(ReadCreateBuffer(good, &read), 0);
  EXPECT_EQ(DescribeLayout(read), DescribeLayout(layout));
}

}  // namespace
}  // namespace recman

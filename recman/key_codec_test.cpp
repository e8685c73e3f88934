// Sortable keys order as the values do, for every key type, and files
// walk their keys in that order.
#include "recman/key_codec.h"

#include <gtest/gtest.h>

#include <cstring>

#include "recman/test_support.h"

namespace recman {
namespace {

template <typename T>
std::string Bytes(T value) {
  std::string s(sizeof value, '\0');
  std::memcpy(s.data(), &value, sizeof value);
  return s;
}

KeySpec Key(KeyType type, int length, bool descending = false) {
  KeySpec key;
  key.segments.push_back({1, length, type, descending});
  return key;
}

struct Order {
  const char* name;
  KeySpec key;
  std::string low, high;  // low sorts before high
};

TEST(recman_KeyCodec, SortableFormsOrderAsTheValues) {
  const std::vector<Order> cases = {
      {"text bytes", Key(KeyType::kText, 3), "AB ", "ABC"},
      {"text high bytes", Key(KeyType::kText, 1), "z", "\xe9"},
      {"int8", Key(KeyType::kInteger, 1), Bytes<std::int8_t>(-1), Bytes<std::int8_t>(0)},
      {"int16 negative", Key(KeyType::kInteger, 2), Bytes<short>(-300), Bytes<short>(-2)},
      {"int16 sign", Key(KeyType::kInteger, 2), Bytes<short>(-1), Bytes<short>(1)},
      {"int16 bytes", Key(KeyType::kInteger, 2), Bytes<short>(255), Bytes<short>(256)},
      {"int32", Key(KeyType::kInteger, 4), Bytes<int>(-70000), Bytes<int>(70000)},
      {"int64", Key(KeyType::kInteger, 8), Bytes<long long>(-1LL << 40), Bytes<long long>(5)},
      {"float", Key(KeyType::kReal, 4), Bytes<float>(-1.5f), Bytes<float>(-0.5f)},
      {"double negatives", Key(KeyType::kReal, 8), Bytes(-10.0), Bytes(-0.25)},
      {"double sign", Key(KeyType::kReal, 8), Bytes(-0.001), Bytes(0.0)},
      {"double positives", Key(KeyType::kReal, 8), Bytes(0.25), Bytes(10.0)},
      {"descending text", Key(KeyType::kText, 1, true), "B", "A"},
      {"descending int", Key(KeyType::kInteger, 2, true), Bytes<short>(5), Bytes<short>(-5)},
  };
  for (const Order& c : cases) {
    EXPECT_LT(SortableKey(c.key, c.low), SortableKey(c.key, c.high)) << c.name;
  }
  const KeySpec real = Key(KeyType::kReal, 8);
  EXPECT_EQ(SortableKey(real, Bytes(-0.0)), SortableKey(real, Bytes(0.0)));
}

TEST(recman_KeyCodec, SegmentsJoinInOrder) {
  KeySpec key;
  key.segments = {{5, 2, KeyType::kText, false}, {1, 2, KeyType::kInteger, false}};
  const std::string record = Bytes<short>(-2) + "xyAB";
  EXPECT_EQ(RecordKey(key, record), "AB" + Bytes<short>(-2));
  EXPECT_EQ(BufferKey(key, "AB"), "AB  ");
  EXPECT_EQ(BufferKey(key, "ABCDEFG"), "ABCD");
  EXPECT_EQ(SortableRecordKey(key, record), SortableKey(key, RecordKey(key, record)));
}

TEST(recman_KeyCodec, FilesWalkNumericAndDescendingKeysInOrder) {
  testing::TempDir dir;
  RecordManager rm(testing::TestOptions(dir.path() + "/s.db"), testing::UpperCaseLocation);
  ASSERT_EQ(testing::MakeFile(rm, "N", "length 10 key 1+2:int key 3+8:real:desc dup"), 0);
  ASSERT_EQ(testing::OpenAs(rm, "N", 1), 0);
  const std::vector<std::string> records = {Bytes<short>(10) + Bytes(1.5),
                                            Bytes<short>(-3) + Bytes(-2.0),
                                            Bytes<short>(2) + Bytes(100.0)};
  ASSERT_EQ(testing::InsertAll(rm, 1, records), 0);
  EXPECT_EQ(testing::Walk(rm, 1, 0, 10),
            (std::vector<std::string>{records[1], records[2], records[0]}));
  EXPECT_EQ(testing::Walk(rm, 1, 1, 10),
            (std::vector<std::string>{records[2], records[0], records[1]}));
  std::string key = Bytes<short>(0) + std::string(28, ' ');
  std::string data(10, ' ');
  ASSERT_EQ(rm.Call(9, key, 0, data, 1), 0);
  EXPECT_EQ(data, records[2]) << "get greater or equal with an integer key value";
  EXPECT_EQ(key.substr(0, 2), Bytes<short>(2));
}

}  // namespace
}  // namespace recman

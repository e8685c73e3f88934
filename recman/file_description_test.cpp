#include "recman/file_description.h"

#include <gtest/gtest.h>

#include "recman/record_text.h"

namespace recman {
namespace {

TEST(recman_FileDescription, ReadsEveryPart) {
  FileLayout layout;
  std::string error;
  ASSERT_TRUE(ParseFileDescription("length 40; page 2048 key 1+6 key 7+2:int,9+8:real:desc dup mod",
                                   &layout, &error))
      << error;
  EXPECT_EQ(layout.record_length, 40);
  EXPECT_EQ(layout.page_size, 2048);
  ASSERT_EQ(layout.keys.size(), 2u);
  EXPECT_FALSE(layout.keys[0].duplicates);
  ASSERT_EQ(layout.keys[1].segments.size(), 2u);
  EXPECT_EQ(layout.keys[1].segments[0].type, KeyType::kInteger);
  EXPECT_TRUE(layout.keys[1].segments[1].descending);
  EXPECT_TRUE(layout.keys[1].duplicates);
  EXPECT_TRUE(layout.keys[1].modifiable);
  EXPECT_EQ(DescribeLayout(layout),
            "length 40 page 2048 key 1+6 key 7+2:int,9+8:real:desc dup mod");
}

TEST(recman_FileDescription, FaultsAreNamed) {
  struct Bad {
    const char* text;
    const char* message_part;
  };
  const std::vector<Bad> cases = {
      {"key 1+4", "no record length"},
      {"length x key 1+4", "number after 'length'"},
      {"length 10", "at least one key"},
      {"length 10 key", "segments after 'key'"},
      {"length 10 key 1-4", "POSITION+LENGTH"},
      {"length 10 key 1+4:float", "unknown word 'float'"},
      {"length 10 key 8+4", "outside the record"},
      {"length 10 key 1+3:int", "does not fit its type"},
      {"length 10 dup key 1+2", "unexpected word 'dup'"},
      {"length 10 page 700 key 1+2", "page size"},
      {"length 10 length 12 key 1+2", "'length' is given twice"},
      {"length 10 page 512 page 1024 key 1+2", "'page' is given twice"},
      {"length 10 key 1+2 dup dup", "'dup' is given twice"},
      {"length 10 key 1+2 mod mod", "'mod' is given twice"},
      {"length 10 key 1+2:int:int", "twice"},
      {"length 10 key 1+2:text:int", "twice"},
      {"length 10 key 1+2:desc:desc", "twice"},
      {"length 10 key 1+2,", "empty segment"},
      {"length 10 key 1+2,,3+1", "empty segment"},
      {"length 10 key 2147483647+1", "outside the record"},
      {"length 10 key 2+2147483647", "outside the record"},
  };
  for (const Bad& c : cases) {
    FileLayout layout;
    std::string error;
    EXPECT_FALSE(ParseFileDescription(c.text, &layout, &error)) << c.text;
    EXPECT_NE(error.find(c.message_part), std::string::npos) << c.text << ": " << error;
  }
}

TEST(recman_RecordText, EscapesRoundTrip) {
  const std::string record = std::string("A\\b\0\x01\xff~", 7);
  const std::string text = RecordToText(record);
  EXPECT_EQ(text, "A\\\\b\\x00\\x01\\xFF~");
  std::string back, error;
  ASSERT_TRUE(TextToRecord(text, &back, &error));
  EXPECT_EQ(back, record);
  ASSERT_TRUE(HexToRecord(RecordToHex(record), &back, &error));
  EXPECT_EQ(back, record);
  EXPECT_FALSE(TextToRecord("ab\\q", &back, &error));
  EXPECT_FALSE(TextToRecord("ab\\x4", &back, &error));
  EXPECT_FALSE(HexToRecord("41 4", &back, &error));
  ASSERT_TRUE(HexToRecord("41 42", &back, &error));
  EXPECT_EQ(back, "AB");
}

}  // namespace
}  // namespace recman

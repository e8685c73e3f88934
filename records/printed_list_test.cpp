#include "records/printed_list.h"

#include <gtest/gtest.h>

namespace records {
namespace {

TEST(PrintedList, HeadIsCountThenPostAsLetterThenBlanks) {
  EXPECT_EQ(EmptyPrintedListHead(), std::string("\0\0", 2) + std::string(8, ' '));
  const std::string head = Pack(PrintedListHeadLayout(), PrintedListHead{258, "I"});
  EXPECT_EQ(head, std::string("\x02\x01I", 3) + std::string(7, ' '));
  const PrintedListHead back = Unpack(PrintedListHeadLayout(), head);
  EXPECT_EQ(back.count, 258);
  EXPECT_EQ(back.post_as, "I");
  // A list never written reads as empty.
  EXPECT_EQ(Unpack(PrintedListHeadLayout(), std::string(10, ' ')).count, 0);
}

TEST(PrintedList, EntryKeepsThePositionBytesAsTheyAre) {
  const std::string position("\x00\x20\xff\x01", 4);
  const std::string entry = Pack(PrintedListEntryLayout(), PrintedListEntry{"00042", position, "P"});
  EXPECT_EQ(entry, "00042" + position + "P");
  const PrintedListEntry back = Unpack(PrintedListEntryLayout(), entry);
  EXPECT_EQ(back.invoice_number, "00042");
  EXPECT_EQ(back.position, position);
  EXPECT_EQ(back.mark, "P");
}

}  // namespace
}  // namespace records

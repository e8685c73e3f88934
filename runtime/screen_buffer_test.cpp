#include "runtime/screen_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rt {
namespace {

TEST(ScreenBuffer, OutputClipsAtColumn80AndRow25) {
  ScreenBuffer screen;
  screen.Clear(0x07);
  EXPECT_EQ(screen.Write(1, 78, "ABCDE", 0x1F), 5);
  EXPECT_EQ(screen.RowText(1).substr(77), "ABC");
  EXPECT_EQ(screen.Get(2, 1).ch, ' ');  // nothing wrapped

  screen.Write(25, 1, "last row", 0x07);
  screen.Write(26, 1, "below", 0x07);
  screen.Write(0, 1, "above", 0x07);
  screen.Write(3, -2, "XYZab", 0x07);
  EXPECT_EQ(screen.RowText(25).substr(0, 8), "last row");  // no scroll
  EXPECT_EQ(screen.RowText(1).substr(0, 5), std::string(5, ' '));
  EXPECT_EQ(screen.RowText(3).substr(0, 3), "ab ");
}

TEST(ScreenBuffer, ImageRoundTripIs4000Bytes) {
  ScreenBuffer screen;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      screen.Put(r, c, Cell{static_cast<std::uint8_t>(r * 7 + c),
                            static_cast<std::uint8_t>(r + c * 3)});
    }
  }
  const std::string image = screen.SaveImage();
  ASSERT_EQ(image.size(), 4000u);
  // Row 2, column 3: byte (1 * 80 + 2) * 2 is the character, next the
  // attribute.
  EXPECT_EQ(static_cast<std::uint8_t>(image[(80 + 2) * 2]), 2 * 7 + 3);
  EXPECT_EQ(static_cast<std::uint8_t>(image[(80 + 2) * 2 + 1]), 2 + 3 * 3);

  ScreenBuffer other;
  other.RestoreImage(image);
  EXPECT_EQ(other.SaveImage(), image);
}

TEST(ScreenBuffer, DamageCoversChangedColumnsOnly) {
  ScreenBuffer screen;
  screen.TakeDamage();
  screen.Write(4, 10, "abc", 0x07);
  screen.Put(4, 30, Cell{'x', 0x07});
  screen.Put(5, 1, screen.Get(5, 1));  // unchanged cell: no damage
  const auto damage = screen.TakeDamage();
  EXPECT_EQ(damage[3].first, 9);
  EXPECT_EQ(damage[3].last, 30);
  EXPECT_TRUE(damage[4].empty());
  EXPECT_TRUE(screen.TakeDamage()[3].empty());
}

TEST(ScreenBuffer, DumpIs25LinesOfUtf8) {
  ScreenBuffer screen;
  screen.Clear(0x07);
  screen.Write(1, 1, "\xDA\xC4\xBF", 0x07);
  const std::string dump = screen.DumpText();
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 25);
  EXPECT_EQ(dump.substr(0, 9), "┌─┐");
}

}  // namespace
}  // namespace rt

#include "runtime/cp437.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

struct GlyphCase {
  std::uint8_t byte;
  const char* utf8;
};

TEST(Cp437, BytesShowAsTheirGlyphs) {
  const GlyphCase cases[] = {
      {0x00, " "},      {0x01, "☺"},  {0x02, "☻"},  {0x03, "♥"},  {0x04, "♦"},
      {0x05, "♣"},      {0x06, "♠"},  {0x07, "•"},  {0x08, "◘"},  {0x09, "○"},
      {0x0A, "◙"},      {0x0B, "♂"},  {0x0C, "♀"},  {0x0D, "♪"},  {0x0E, "♫"},
      {0x0F, "☼"},      {0x10, "►"},  {0x11, "◄"},  {0x12, "↕"},  {0x13, "‼"},
      {0x14, "¶"},      {0x15, "§"},  {0x16, "▬"},  {0x17, "↨"},  {0x18, "↑"},
      {0x19, "↓"},      {0x1A, "→"},  {0x1B, "←"},  {0x1C, "∟"},  {0x1D, "↔"},
      {0x1E, "▲"},      {0x1F, "▼"},  {0x20, " "},  {'A', "A"},   {0x7E, "~"},
      {0x7F, "⌂"},      {0x80, "Ç"},  {0x81, "ü"},  {0x9B, "¢"},  {0xB0, "░"},
      {0xB1, "▒"},      {0xB2, "▓"},  {0xB3, "│"},  {0xB9, "╣"},  {0xBA, "║"},
      {0xBB, "╗"},      {0xBC, "╝"},  {0xBF, "┐"},  {0xC0, "└"},  {0xC4, "─"},
      {0xC8, "╚"},      {0xC9, "╔"},  {0xCC, "╠"},  {0xCD, "═"},  {0xD9, "┘"},
      {0xDA, "┌"},      {0xDB, "█"},  {0xE1, "ß"},  {0xF8, "°"},  {0xFE, "■"},
      {0xFF, "\u00A0"},
  };
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(c.byte), c.utf8) << "byte " << int(c.byte);
  }
}

TEST(Cp437, EveryGlyphMapsBackToItsByte) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x20) continue;
    const char32_t cp = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    // Below 0x20 a code point stands for the control character typed.
    if (cp < 0x20) continue;
    EXPECT_EQ(UnicodeToCp437(cp), b) << "byte " << b;
  }
  EXPECT_EQ(UnicodeToCp437(U'\r'), 13);
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
}

TEST(Cp437, TextConvertsBytewise) {
  EXPECT_EQ(Cp437TextToUtf8("\xC9\xCD\xBB Hi \x18\x19"), "╔═╗ Hi ↑↓");
}

}  // namespace
}  // namespace rt

/*
 * Decodes UTF-8 with a small state machine and builds two string readers on it. Feed keeps the
 * bits gathered, the bytes still due and the range allowed for the next one; DecodeUtf8 runs a
 * fresh decoder for each character, and IsUtf8 repeats that until the text ends or fails.
 */
#include "runtime/utf8.h"

namespace rt {

Utf8Decoder::Step Utf8Decoder::Feed(unsigned char byte) {
  starts_anew_ = false;
  if (needed_ > 0) {
    if (byte < low_ || byte > high_) {
      needed_ = 0;
      // A byte of the form 10xxxxxx cannot begin a character, so it is dropped with the malformed
      // ones.
      starts_anew_ = (byte & 0xC0) != 0x80;
      return Step::kMalformed;
    }
    // C3 A9: 0x03 shifted by 6, or 0x29, gives 0xE9.
    character_ = (character_ << 6) | (byte & 0x3F);
    // Only the second byte can have a narrowed range.
    low_ = 0x80;
    high_ = 0xBF;
    return --needed_ == 0 ? Step::kCharacter : Step::kMore;
  }
  low_ = 0x80;
  high_ = 0xBF;
  if (byte < 0x80) {
    character_ = byte;
    return Step::kCharacter;
  }
  if (byte >= 0xC2 && byte <= 0xDF) {
    character_ = byte & 0x1F;
    needed_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    character_ = byte & 0x0F;
    needed_ = 2;
    if (byte == 0xE0) low_ = 0xA0;   // shorter forms are overlong
    if (byte == 0xED) high_ = 0x9F;  // surrogates
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    character_ = byte & 0x07;
    needed_ = 3;
    if (byte == 0xF0) low_ = 0x90;   // overlong
    if (byte == 0xF4) high_ = 0x8F;  // above U+10FFFF
  } else {
    return Step::kMalformed;  // C0, C1, F5-FF, a stray continuation byte
  }
  return Step::kMore;
}

bool DecodeUtf8(std::string_view text, std::size_t& i, char32_t& cp) {
  Utf8Decoder decoder;
  const std::size_t start = i;
  while (i < text.size()) {
    const Utf8Decoder::Step step = decoder.Feed(static_cast<unsigned char>(text[i]));
    if (step == Utf8Decoder::Step::kMalformed) {
      // C3 78 leaves i on the 78; E0 80 moves past both.
      if (!decoder.byte_starts_anew() || i == start) ++i;
      return false;
    }
    ++i;
    if (step == Utf8Decoder::Step::kCharacter) {
      cp = decoder.character();
      return true;
    }
  }
  return false;
}

bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  char32_t cp = 0;
  while (i < text.size()) {
    if (!DecodeUtf8(text, i, cp)) return false;
  }
  return true;
}

}  // namespace rt

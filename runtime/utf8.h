// The one UTF-8 decoder of the suite: key scripts, zoom descriptions, the
// screens written as they look, the settings file and the bytes a terminal
// sends all go through it. It takes only the shortest form of each
// character: overlong forms (C0 80 is not a zero character), surrogates,
// code points above U+10FFFF, stray continuation bytes and bytes that can
// never begin a character (F5-FF) are malformed.
#pragma once

#include <cstddef>
#include <string_view>

namespace rt {

// Decodes a character a byte at a time, as a terminal delivers it.
class Utf8Decoder {
 public:
  enum class Step {
    kMore,       // the byte began or continued a character
    kCharacter,  // the byte ended a character: see character()
    kMalformed,  // the bytes so far are no character and are dropped
  };

  // Takes the next byte. After kMalformed, byte_starts_anew() tells whether
  // this byte was not part of the malformed bytes (a character began before
  // it and it does not continue it): it must be given again.
  Step Feed(unsigned char byte);

  char32_t character() const { return character_; }
  bool byte_starts_anew() const { return starts_anew_; }
  // True while a character has begun and is not complete.
  bool in_character() const { return needed_ > 0; }
  void Reset() { needed_ = 0; }

 private:
  char32_t character_ = 0;
  int needed_ = 0;               // continuation bytes still to come
  unsigned char low_ = 0x80;     // range of the next continuation byte
  unsigned char high_ = 0xBF;
  bool starts_anew_ = false;
};

// Decodes the character at text[i] and moves i past it. For a malformed or
// cut-off character returns false and moves i past the malformed bytes (at
// least one), so that a caller may skip them.
bool DecodeUtf8(std::string_view text, std::size_t& i, char32_t& cp);

// True when the whole of text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

}  // namespace rt

// Code page 437: the character set of the suite's screens, files and key
// texts. Every text the programs hold is a string of code page 437 bytes; the
// terminal and the screen dumps show them as the Unicode characters that the
// code page's glyphs stand for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Returns the Unicode code point shown for the code page 437 byte `ch`.
// 0x00-0x1F and 0x7F are the screen glyphs (☺ ☻ ♥ ... ▲ ▼, ⌂), not control
// characters; 0x00 and 0xFF show as a blank (U+0020, U+00A0).
char32_t Cp437ToUnicode(std::uint8_t ch);

// Returns the UTF-8 form of Cp437ToUnicode(ch).
std::string_view Cp437ToUtf8(std::uint8_t ch);

// Returns the UTF-8 form of a whole code page 437 text.
std::string Cp437TextToUtf8(std::string_view text);

// Returns the code page 437 byte that shows `cp`, or -1 when the code page has
// none. Printable ASCII maps to itself; U+0000-U+001F (control characters as
// typed) map to themselves too, so a typed key keeps its DOS code.
int UnicodeToCp437(char32_t cp);

// Appends the UTF-8 encoding of `cp` to `out`.
void AppendUtf8(char32_t cp, std::string& out);

}  // namespace rt

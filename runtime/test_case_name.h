// Names for the cases of parameterised tests, so that a case's name is the
// same in every build and can be picked out with `ctest -R`.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// The case's index (which keeps the names unique and in order) and, after
// it, `text` with letters and digits as they are and every other character
// as a word ("A+B" -> "Case3_APlusB"), cut at 60 characters.
inline std::string TestCaseName(std::size_t index, std::string_view text) {
  static constexpr struct {
    char ch;
    const char* word;
  } kWords[] = {{'+', "Plus"},  {'-', "Minus"}, {'*', "Times"}, {'/', "Over"},  {'(', "Open"},
                {')', "Close"}, {'.', "Point"}, {',', "Comma"}, {'#', "Hash"},  {'^', "Power"},
                {'$', "Dollar"}, {'%', "Percent"}, {'<', "Lt"},  {'>', "Gt"},    {'=', "Eq"}};
  std::string name = "Case" + std::to_string(index) + "_";
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      name += c;
      continue;
    }
    const char* word = "_";
    for (const auto& w : kWords)
      if (w.ch == c) word = w.word;
    name += word;
  }
  if (name.size() > 60) name.resize(60);
  return name;
}

}  // namespace rt

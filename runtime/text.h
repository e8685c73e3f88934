// Small helpers for the blank-filled texts of screens and records.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace rt {

// `text` cut or blank-padded to `width` (a width below 0 gives "").
inline std::string Fit(std::string_view text, int width) {
  const size_t n = static_cast<size_t>(std::max(width, 0));
  std::string out(text.substr(0, n));
  out.resize(n, ' ');
  return out;
}

// `text` without its trailing blanks.
inline std::string TrimRight(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

// True when `text` holds nothing but blanks (or nothing).
inline bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace rt

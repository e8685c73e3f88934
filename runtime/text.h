// Small helpers for the blank-filled texts of screens and records.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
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

// The part of `text` before its trailing blanks, without a copy. The
// blanks are passed eight at a time: a line of a page is mostly blanks.
inline std::string_view TrimmedRight(std::string_view text) {
  constexpr uint64_t kEightBlanks = 0x2020202020202020;
  size_t end = text.size();
  for (uint64_t eight = 0; end >= 8; end -= 8) {
    std::memcpy(&eight, text.data() + end - 8, 8);
    if (eight != kEightBlanks) break;
  }
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

// `text` without its trailing blanks.
inline std::string TrimRight(std::string_view text) { return std::string(TrimmedRight(text)); }

// True when `text` holds nothing but blanks (or nothing).
inline bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// A real from outside (a file, a record, the hand-over area) as a whole
// number: only when it is finite, has no fraction and lies within [low,
// high], all checked before the cast; nullopt otherwise (NaN, infinities,
// 1e300, 17.5).
inline std::optional<long long> WholeNumberOf(double value, long long low, long long high) {
  if (!std::isfinite(value) || value != std::trunc(value)) return std::nullopt;
  if (value < static_cast<double>(low) || value > static_cast<double>(high)) return std::nullopt;
  const long long n = static_cast<long long>(value);
  if (n < low || n > high) return std::nullopt;  // a bound a double cannot hold exactly
  return n;
}

// A whole number written in `text`: an optional sign and decimal digits,
// nothing else (no blanks, point, exponent or "0x"), within [low, high];
// nullopt otherwise. Long runs of digits never overflow.
inline std::optional<long long> WholeNumberOfText(std::string_view text, long long low,
                                                  long long high) {
  const bool minus = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  const size_t first = text.find_first_not_of('0');
  const std::string_view digits = first == std::string_view::npos ? "" : text.substr(first);
  if (digits.size() > 18) return std::nullopt;  // beyond any range of long long
  long long n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  if (minus) n = -n;
  if (n < low || n > high) return std::nullopt;
  return n;
}

}  // namespace rt

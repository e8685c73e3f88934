/*
 * Turns a double into plain decimal text and fits such text into "#" masks. FormatNumber adds half
 * a unit of the mask's last decimal, lets DoubleToString cut the sum to text, splits that at the
 * point and hands both parts to FillNumberMask. Digits are taken from the exact binary value with
 * integer arithmetic, so large numbers need no exponent form. A result equal to the mask signals a
 * value that does not fit.
 */
#include "screenlib/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace screen {

namespace {

// One character for the sign and up to 19 digits.
constexpr std::size_t kIntegerWidth = 20;
constexpr std::size_t kFractionDigits = 5;

// The decimal digits of a whole number held exactly in a double.
std::string WholeDigits(double whole) {
  // Splits the number into bits * 2^shift with a 53-bit `bits`. For 5, frexp gives 0.625 and
  // exponent 3, so shift is -50 and the right shifts bring `bits` back to 5. Zero would give no
  // digits.
  int exponent = 0;
  const double mantissa = std::frexp(whole, &exponent);
  auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  int shift = exponent - 53;
  while (shift < 0) {
    bits >>= 1;  // the bits shifted out are 0 for a whole number
    ++shift;
  }
  // Little-endian limbs of nine decimal digits, doubled `shift` times.
  constexpr std::uint32_t kLimb = 1000000000;
  std::vector<std::uint32_t> limbs;
  for (std::uint64_t rest = bits; rest != 0; rest /= kLimb) limbs.push_back(static_cast<std::uint32_t>(rest % kLimb));
  for (; shift > 0; --shift) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t twice = std::uint64_t{limb} * 2 + carry;
      limb = static_cast<std::uint32_t>(twice % kLimb);
      carry = static_cast<std::uint32_t>(twice / kLimb);
    }
    // A doubled limb plus carry stays below 2 * kLimb, so the carry is 0 or 1 and one new limb is
    // enough.
    if (carry != 0) limbs.push_back(carry);
  }
  std::string digits;
  for (std::size_t i = limbs.size(); i-- > 0;) {
    std::string limb = std::to_string(limbs[i]);
    // Limbs below the top one keep their leading zeros: 1000000005 is held as 5 and 1 and must not
    // become "15".
    if (i + 1 != limbs.size()) limb.insert(0, 9 - limb.size(), '0');
    digits += limb;
  }
  return digits;
}

// The first five decimals of a fraction (0 <= fraction < 1), cut from its
// exact binary value: floor(fraction * 100000).
unsigned FirstFiveDecimals(double fraction) {
  if (fraction == 0) return 0;
  int exponent = 0;
  const double mantissa = std::frexp(fraction, &exponent);
  const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  const int shift = 53 - exponent;  // fraction = bits / 2^shift, shift >= 53
  // The early return also keeps the shift below 128, past which it would be undefined.
  if (shift >= 80) return 0;        // bits * 100000 < 2^70
  const unsigned __int128 scaled = static_cast<unsigned __int128>(bits) * 100000u;
  return static_cast<unsigned>(scaled >> shift);
}

double PowerOfTen(int n) {
  double p = 1;
  // Stops at infinity, which makes FormatNumber's rounding term 0.
  for (int i = 0; i < n && std::isfinite(p); ++i) p *= 10;
  return p;
}

}  // namespace

std::string DoubleToString(double value) {
  if (!std::isfinite(value)) return value < 0 ? "-?" : " ?";
  if (value == 0) return " 0";
  // Without this, a value stored just below its decimal form would lose a digit: 0.29 would be cut
  // to .28999.
  const double nudged = value > 0 ? value + 0.000001 : value - 0.000001;
  const double magnitude = std::fabs(nudged);
  const double whole = std::floor(magnitude);
  std::string text(1, value > 0 ? ' ' : '-');
  if (whole >= 1) text += WholeDigits(whole);
  const unsigned decimals = FirstFiveDecimals(magnitude - whole);
  if (decimals != 0) {
    std::string digits = std::to_string(decimals);
    digits.insert(0, kFractionDigits - digits.size(), '0');
    digits.erase(digits.find_last_not_of('0') + 1);
    text += '.';
    text += digits;
  }
  if (text.size() == 1) text += '0';
  return text;
}

int CountMaskDecimals(std::string_view mask) {
  const std::size_t point = mask.find('.');
  if (point == std::string_view::npos) return 0;
  int count = 0;
  for (char c : mask.substr(point + 1)) count += c == '#';
  return count;
}

void FillNumberMask(std::string_view integer_text, std::string_view fraction_digits, std::string_view mask,
                    std::string& output) {
  if (mask.empty()) {
    output.clear();
    return;
  }
  const std::size_t point = mask.find('.');
  const std::string_view integer_part = mask.substr(0, point);
  const std::string_view fraction_part =
      point == std::string_view::npos ? std::string_view() : mask.substr(point + 1);

  std::string fraction(fraction_part.size(), ' ');
  std::size_t next_digit = 0;
  for (std::size_t j = 0; j < fraction_part.size(); ++j) {
    if (fraction_part[j] != '#') {
      fraction[j] = fraction_part[j];
    } else if (next_digit++ < std::min(kFractionDigits, fraction_digits.size())) {
      fraction[j] = fraction_digits[next_digit - 1];
    }
  }

  // k counts the characters of the integer text not yet placed.
  std::string integer(integer_part.size(), ' ');
  std::size_t k = integer_text.size();
  // Works from the right; a separator does not use up a digit. In "##,###", -1234 gives "-1,234",
  // while -123 gives "  -123" because the sign takes the comma's place.
  for (std::size_t j = integer_part.size(); j-- > 0 && k > 0;) {
    const char c = integer_text[k - 1];
    if (integer_part[j] == '#') {
      integer[j] = c;
      --k;
    } else if (c == '-') {
      integer[j] = '-';
      --k;
    } else if (c != ' ') {
      integer[j] = integer_part[j];
    }
  }

  if (!integer_part.empty() && k > 0 && integer_text[k - 1] != ' ') {
    output = mask;
    return;
  }
  output = integer;
  if (point != std::string_view::npos) {
    output += '.';
    output += fraction;
  }
}

void FormatNumber(double value, std::string_view mask, std::string& output) {
  if (mask.empty()) {
    output.clear();
    return;
  }
  if (!std::isfinite(value)) {
    output = mask;
    return;
  }
  const int decimals = CountMaskDecimals(mask);
  // Half a unit of the last decimal shown, so that cutting later rounds: 2.375 in "##.##" becomes
  // 2.38, and 1234.5 in "##,###" becomes " 1,235".
  const double half = 0.5 / PowerOfTen(decimals);
  const std::string text = DoubleToString(value >= 0 ? value + half : value - half);

  const std::size_t point = text.find('.');
  std::string fraction(kFractionDigits, '0');
  if (point != std::string::npos && point + 1 < text.size()) {
    fraction = text.substr(point + 1, kFractionDigits);
    fraction.resize(kFractionDigits, '0');
  }
  const std::string whole = text.substr(0, point);
  if (whole.size() > kIntegerWidth) {
    output = mask;
    return;
  }
  std::string integer = std::string(kIntegerWidth - whole.size(), ' ') + whole;
  // DoubleToString writes no integer digit below 1, so -0.3 in "##" arrives here as a bare "-".
  // With decimals in the mask no zero is added: 0.25 in "##.##" shows "  .25".
  if (decimals == 0 && integer.back() == '-') integer = std::string(kIntegerWidth - 2, ' ') + "-0";
  if (decimals == 0 && integer.back() == ' ') integer = std::string(kIntegerWidth - 1, ' ') + "0";

  FillNumberMask(integer, fraction, mask, output);
  // `output` is as long as the mask, which is not empty here, so its first character exists. A
  // digit there means the sign position was used up: 100 in "###" shows "###".
  if ((output[0] != ' ' && output[0] != '-') || (value < 0 && output.find('-') == std::string::npos)) {
    output = mask;
  }
}

}  // namespace screen

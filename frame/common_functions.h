// The frame's small pure functions: the suite's one money rounding,
// centring, numbers with leading zeros and number texts.
#pragma once

#include <string>

namespace frame {

// x rounded half away from zero to a multiple of 1/m: trunc(x*m +- 0.5)/m
// in 8-byte reals (m = 100 rounds to cents). Never through an integer type.
double RoundAmount(double x, double m);

// The columns to skip so that `s` stands centred in `w` columns:
// floor(|w - length of s| / 2).
int CentreOffset(double w, const std::string& s);

// The last n characters of the number text of (value of s + 10 000 000 000):
// a whole number 0 to 9 999 999 999 as its last n digits with leading zeros
// ("7", 2 gives "07"). A text that is no number counts as 0.
std::string ZeroPadNumber(const std::string& s, int n);

// The number text of a whole number as the programs show it: a leading
// blank for a number of 0 or more, "-" otherwise (13 gives " 13").
std::string NumberText(long long value);

// The busy pause of `count` steps (a lock retry's delay, the pause after a
// refused date): one millisecond a step, so that the installation's count
// means the same on every machine.
void BusyWait(int count);

}  // namespace frame

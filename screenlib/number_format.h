#pragma once

#include <string>
#include <string_view>

namespace screen {

// Numbers as text for screens, zoom lines and printed forms.
//
// A mask is a text of "#" digit positions and other characters. Its first
// "." splits it into an integer part and a fraction part; the "#" of the
// fraction part are its decimals. Other characters of the integer part are
// separators (shown only between digits, or taken by the minus sign);
// other characters of the fraction part are copied as they stand. The
// leftmost position of a mask stays free for the sign, so a mask of n
// integer "#" shows at most n - 1 integer digits.

// Returns the shortest plain decimal text of `value` with at most five
// decimals: a blank (or "-" when negative), the integer digits without
// leading zeros (none when the integer part is 0), then "." and the
// decimals without trailing zeros when any of the first five is not 0.
// 0.000001 is first added in the direction of the value's sign, and the
// decimals are then cut, never rounded, from the exact value. 0 is " 0";
// a value that is only its sign becomes " 0" or "-0" (-0.000003 is "-0").
// No exponent form is produced. A value that is not finite gives " ?" (or
// "-?" for minus infinity).
std::string DoubleToString(double value);

// Returns the number of "#" after the first "." of `mask` (0 without one).
int CountMaskDecimals(std::string_view mask);

// Places the integer text (the sign and digits right-aligned in 20
// characters) and the five fraction digits into `mask`. The fraction part
// takes the digits from the left (a sixth "#" and later stay blank); the
// integer part takes the integer text from the right, a separator staying
// blank left of the digits and taking a "-" that meets it. When characters
// of the integer text are left over, `output` is the mask itself; for an
// empty mask it is empty.
void FillNumberMask(std::string_view integer_text, std::string_view fraction_digits, std::string_view mask,
                    std::string& output);

// Puts `value` into `mask`, rounded half away from zero to the mask's
// decimals; `output` is as long as the mask (empty for an empty mask).
// A value that does not fit shows the mask itself: no free leftmost
// position, a mask without integer positions, a negative value whose sign
// has no room, or a value that is not finite or has more than 19 integer
// digits. With no decimals in the mask, a negative value that rounds to 0
// shows "-0".
void FormatNumber(double value, std::string_view mask, std::string& output);

}  // namespace screen

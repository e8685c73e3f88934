// The selection for correction: one criterion on a field of the DURA
// record, with a lower and an upper limit, over a walk along a key of
// DURA from the lower limit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "frame/jobcost_area.h"

namespace frame {
class Frame;
}

namespace inventory {

// Field types of a criterion.
inline constexpr int kCriterionInt16 = 1;
inline constexpr int kCriterionSingle = 2;
inline constexpr int kCriterionText = 3;
inline constexpr int kCriterionDouble = 4;
inline constexpr int kCriterionDate = 5;  // MMDDYY in the record, limits YYMMDD

// What SelectionFilter says of a record.
inline constexpr int kSelected = 0;
inline constexpr int kPassedOver = 1;
inline constexpr int kBeyondRange = 2;

struct Criterion {
  int type = kCriterionText;
  int pos = 1;  // 1-based in the record
  int len = 0;
  std::string lower;  // also the key pattern of the walk
  std::string upper;
  // False when the hand-over gave a type outside 1-5, or a position or
  // length that is no whole number of two bytes: such a criterion selects
  // no record.
  bool usable = true;
};

// Criterion c (1-3) of the hand-over tail: FilterType (c), FilterPos (c),
// FilterLen (c), FilterValue (2c - 1) and (2c). Text and date limits lose
// their trailing blanks. The reals of the area are checked before they are
// made whole numbers (see Criterion::usable).
Criterion CriterionOf(const frame::DuraentTail& tail, int c);

// The compared value: FilterLen characters of the record from FilterPos,
// never beyond the record; a date rearranged to YYMMDD.
std::string ComparedValue(const Criterion& c, std::string_view record);

// kSelected, kPassedOver or kBeyondRange for `record`. In a text or date
// limit "?" stands for any one character and "*" for any rest; a number
// limit holds the number in its stored form.
int SelectionFilter(const Criterion& c, std::string_view record);

// The walk along key `key_number` of DURA (the transaction file): from the
// first record when the lower limit holds a "?" or a text limit begins
// with "*", else from the lower limit (a text limit up to its first "*")
// followed by blanks. `visit` gets each selected record (in the record
// buffer) and says whether the walk goes on. The walk ends at the end of
// the file, at the first record beyond the range, when `visit` says so,
// or at any other status. Returns 0 for the first two, else the status
// (or the frame's conflict as 80); `visit` stopping gives -1.
int16_t SelectionWalk(frame::Frame& f, const Criterion& c, int16_t key_number,
                      const std::function<bool()>& visit);

}  // namespace inventory

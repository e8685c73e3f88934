#include "inventory/selection.h"

#include <gtest/gtest.h>

#include <limits>

#include "records/record_fields.h"

namespace inventory {
namespace {

struct FilterCase {
  const char* value;
  const char* lower;
  const char* upper;
  int result;
};

std::string RecordWith(int pos, const std::string& value) {
  std::string r(110, ' ');
  r.replace(static_cast<size_t>(pos - 1), value.size(), value);
  return r;
}

TEST(SelectionFilter, TextPatterns) {
  const FilterCase cases[] = {
      {"ABLE", "A*", "C*", kSelected},     {"CART", "A*", "C*", kSelected},
      {"DOVE", "A*", "C*", kBeyondRange},  {"DOVE", "A*", "C?*", kPassedOver},
      {"0001", "A*", "C*", kPassedOver},   {"BXYZ", "?X", "?X", kSelected},
      {"BYYZ", "?X", "?X", kPassedOver},
      {"BWYZ", "?X", "?X", kPassedOver},   {"ABLE", "ABLE", "ABLE", kSelected},
      {"AB  ", "ABC", "ABC", kPassedOver}, {"ABLE", "", "", kSelected},
  };
  for (const FilterCase& c : cases) {
    Criterion cr{kCriterionText, 1, 4, c.lower, c.upper};
    EXPECT_EQ(SelectionFilter(cr, RecordWith(1, c.value)), c.result) << c.value << " " << c.lower << " " << c.upper;
  }
}

TEST(SelectionFilter, DatesCompareAsYearMonthDay) {
  Criterion cr{kCriterionDate, 64, 6, "960101", "961231"};
  EXPECT_EQ(SelectionFilter(cr, RecordWith(64, "043096")), kSelected);
  EXPECT_EQ(SelectionFilter(cr, RecordWith(64, "123195")), kPassedOver);
  EXPECT_EQ(SelectionFilter(cr, RecordWith(64, "010197")), kBeyondRange);
}

TEST(SelectionFilter, NumbersInTheirStoredForm) {
  std::string lower(2, '\0'), upper(2, '\0'), value(2, '\0');
  records::PutInt16(lower, 1, 10);
  records::PutInt16(upper, 1, 20);
  for (auto [v, result] : {std::pair{15, kSelected}, {5, kPassedOver}, {25, kBeyondRange}}) {
    records::PutInt16(value, 1, static_cast<int16_t>(v));
    EXPECT_EQ(SelectionFilter({kCriterionInt16, 100, 2, lower, upper}, RecordWith(100, value)), result) << v;
  }
  std::string dl(8, '\0'), du(8, '\0'), dv(8, '\0');
  records::PutReal(dl, 1, 1.5);
  records::PutReal(du, 1, 2.5);
  records::PutReal(dv, 1, 3.0);
  EXPECT_EQ(SelectionFilter({kCriterionDouble, 101, 8, dl, du}, RecordWith(101, dv)), kBeyondRange);
  // Outside both limits (the lower above the upper): beyond the range.
  EXPECT_EQ(SelectionFilter({kCriterionDouble, 101, 8, du, dl}, RecordWith(101, dv)), kBeyondRange);
}

TEST(SelectionFilter, TheFieldIsBoundedByTheRecord) {
  Criterion cr{kCriterionText, 105, 500, "A", "Z"};
  EXPECT_EQ(ComparedValue(cr, RecordWith(105, "QRSTUV")).size(), 6u);
  cr.pos = 900;
  EXPECT_EQ(ComparedValue(cr, RecordWith(1, "Q")), "");
  cr.pos = -5;
  EXPECT_EQ(ComparedValue(cr, RecordWith(1, "Q")).size(), 110u);
}

// A criterion handed over with a type outside 1-5, or a position or length
// that is no whole two-byte number, selects nothing (it selected every
// record, or cast a huge real).
TEST(CriterionOf, RealsOfTheAreaAreCheckedBeforeTheyAreCast) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float type, pos, len;
    bool usable;
  };
  const Case cases[] = {{3, 1, 4, true},     {0, 1, 4, false},     {6, 1, 4, false},
                        {2.5f, 1, 4, false}, {nan, 1, 4, false},   {inf, 1, 4, false},
                        {3, 1e10f, 4, false}, {3, 1, -inf, false}, {3, nan, 4, false},
                        {3, 1, 1e30f, false}, {1, 100, 2, true}};
  for (const Case& c : cases) {
    frame::DuraentTail tail;
    tail.FilterType[1] = c.type;
    tail.FilterPos[1] = c.pos;
    tail.FilterLen[1] = c.len;
    tail.FilterValue[1] = "A";
    tail.FilterValue[2] = "Z";
    const Criterion cr = CriterionOf(tail, 1);
    EXPECT_EQ(cr.usable, c.usable) << c.type << " " << c.pos << " " << c.len;
    if (!c.usable) {
      EXPECT_EQ(SelectionFilter(cr, RecordWith(1, "MMMM")), kBeyondRange);
    }
  }
}

}  // namespace
}  // namespace inventory

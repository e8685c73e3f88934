#include "inventory/selection.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace inventory

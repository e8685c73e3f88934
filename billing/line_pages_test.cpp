#include "billing/line_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "billing/billing_engine.h"
#include "billing/entry_test_support.h"
#include "billing/invoice_lines.h"
#include "runtime/text.h"

namespace billing {
namespace {

class LinePageTest : public ::testing::Test, public testing::EntryFixture {
 protected:
  BillingEngine engine{f};
  // Line n's text: its number in the description.
  static std::string Line(int n) {
    return testing::LineText("1002000010", "010525", "L", "LINE " + std::to_string(n), "", "", "1",
                             "10");
  }
  // Lines 1 to count into the scratch file, page 1 on the screen.
  void PutLines(int count) {
    for (int n = 1; n <= count; ++n) PutScratchRecord(n, rt::Fit(Line(n), 100));
    area.mivo.ScreenPage[kDetailScreen] = 1;
    UpdateLinePages(f, count);
    LoadPageRows(f);
  }
  std::string Row(int r) const { return area.mivo.EntryRecord[static_cast<size_t>(2 + r)]; }
  int Pages() const { return static_cast<int>(area.mivo.ScreenPageCount[kDetailScreen]); }
  int Page() const { return static_cast<int>(area.mivo.ScreenPage[kDetailScreen]); }
  // Which line record n holds (0: blank).
  int LineIn(long n) const {
    const std::string r = ScratchRecord(n);
    if (rt::IsBlank(r)) return 0;
    return std::stoi(r.substr(32, 4));
  }
};

TEST_F(LinePageTest, PagesFollowTheLinesWhateverScreenIsShown) {
  area.mivo.CurrentScreen = kHeaderScreen;
  area.mivo.ScreenPageCount[kHeaderScreen] = 1;
  const std::pair<int, int> cases[] = {{18, 1}, {19, 2}, {36, 2}, {37, 3}, {0, 1}};
  for (const auto& [count, pages] : cases) {
    PutLines(count);
    EXPECT_EQ(Pages(), pages) << count;
    for (long n = count + 1; n <= 18L * pages; ++n) EXPECT_EQ(LineIn(n), 0) << count << " " << n;
  }
  EXPECT_EQ(area.mivo.ScreenPageCount[kHeaderScreen], 1);
  for (int r = 1; r <= 18; ++r) EXPECT_TRUE(rt::IsBlank(Row(r))) << r;  // 0 after 37
}

TEST_F(LinePageTest, MovingBetweenPagesKeepsTheShownRows) {
  PutLines(20);
  EXPECT_FALSE(GoToLinePage(f, state, engine, 0));
  EXPECT_EQ(Page(), 1);
  area.mivo.EntryRecord[5] = rt::Fit(Line(99), 89);  // row 3 edited on page 1
  ASSERT_TRUE(GoToLinePage(f, state, engine, 2));
  EXPECT_EQ(Row(1), rt::Fit(Line(19), 89));
  EXPECT_EQ(Row(2), rt::Fit(Line(20), 89));
  EXPECT_TRUE(rt::IsBlank(Row(3)));
  EXPECT_EQ(LineIn(3), 99);
  ASSERT_TRUE(GoToLinePage(f, state, engine, 3));  // past the last page: a blank page
  EXPECT_EQ(Pages(), 3);
  for (int r = 1; r <= 18; ++r) EXPECT_TRUE(rt::IsBlank(Row(r))) << r;
  ASSERT_TRUE(GoToLinePage(f, state, engine, 1));
  EXPECT_EQ(Row(3), rt::Fit(Line(99), 89));
  EXPECT_EQ(Row(18), rt::Fit(Line(18), 89));
}

struct InsertCase {
  const char* what;
  int lines;
  int page;      // where the insert is made
  int row;
  int pages;     // after it
};

TEST_F(LinePageTest, InsertedLineMovesTheLaterLinesOn) {
  const InsertCase cases[] = {
      {"full last line: a page is added", 36, 1, 5, 3},
      {"room on the last page", 20, 1, 5, 2},
      {"on the last page, row 18 blank", 20, 2, 1, 2},
      {"on the last page, row 18 in use", 36, 2, 5, 3},
      {"one page, row 18 blank", 10, 1, 5, 1},
  };
  for (const InsertCase& c : cases) {
    PutLines(c.lines);
    if (c.page > 1) {
      ASSERT_TRUE(GoToLinePage(f, state, engine, c.page));
    }
    InsertDetailLine(f, state, engine, c.row);
    EXPECT_EQ(Pages(), c.pages) << c.what;
    EXPECT_TRUE(rt::IsBlank(Row(c.row))) << c.what;
    StorePageRows(f);
    const int at = 18 * (c.page - 1) + c.row;  // the new blank line
    for (int n = 1; n <= c.lines + 1; ++n) {
      const int expected = n < at ? n : n == at ? 0 : n - 1;
      EXPECT_EQ(LineIn(n), expected) << c.what << " record " << n;
    }
    for (long n = c.lines + 2; n <= 18L * c.pages; ++n) EXPECT_EQ(LineIn(n), 0) << c.what << " " << n;
  }
}

TEST_F(LinePageTest, ClearingBlanksEveryPageUsed) {
  PutLines(30);
  ASSERT_TRUE(GoToLinePage(f, state, engine, 3));
  area.mivo.EntryRecord[3] = rt::Fit(Line(40), 89);
  StorePageRows(f);
  area.mivo.EntryRecord[1] = rt::Fit("AJOB", 317);
  area.mivo.EntryRecord[2] = rt::Fit("123.45", 883);
  state.InvoiceSign = -1;
  state.BillingComputed = true;
  state.CustomerBalance = 5;
  state.BillingResults[3] = 7;
  state.LoadedTrans = "00043";
  ClearInvoice(f, state, engine);
  for (long n = 1; n <= 54; ++n) EXPECT_EQ(LineIn(n), 0) << n;
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Pages(), 1);
  EXPECT_EQ(area.mivo.EntryRecord[1], std::string(317, ' '));
  EXPECT_EQ(area.mivo.EntryRecord[2], std::string(883, ' '));
  for (int r = 1; r <= 18; ++r) EXPECT_EQ(Row(r), std::string(89, ' ')) << r;
  EXPECT_EQ(state.InvoiceSign, 1);
  EXPECT_FALSE(state.BillingComputed);
  EXPECT_EQ(state.CustomerBalance, 0);
  EXPECT_EQ(state.BillingResults[3], 0);
  EXPECT_FALSE(engine.FormatLoaded());
  EXPECT_TRUE(state.LoadedTrans.empty());  // no invoice loaded any more
}

}  // namespace
}  // namespace billing

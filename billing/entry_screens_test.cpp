/*
 * Holds whole-screen pictures of invoice entry's three screens, characters in one literal and cell
 * colours in another, and compares the headless screen buffer with them after painting. The
 * fixture builds an example credit memo with its bill and detail lines, sets the current screen
 * and repaints; two readers then turn the buffer into text. The remaining tests read a few cells
 * to pin one rule each: number layout, the action bar, captions and page turns. Data must be
 * prepared before painting, because the pictures show computed results and loaded page rows.
 */
#include "billing/entry_screens.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "billing/billing_engine.h"
#include "billing/billing_screen.h"
#include "billing/entry_fields.h"
#include "billing/entry_test_support.h"
#include "billing/invoice_lines.h"
#include "billing/line_pages.h"
#include "frame/entry_field_tables.h"
#include "frame/mivo.h"
#include "runtime/cp437.h"
#include "runtime/rt.h"
#include "runtime/text.h"

namespace billing {
namespace {

// Expected screens: characters (trailing blanks dropped) and colours.
const char kScreen1[] = R"(
┌─────────────────────────────────────────────────────────────────────────────┐
│ CREDIT MEMO     A/R -to- J/C INVOICE ENTRY - Screen 1 of 3                  │
│           Add  Change  Delete  Inquire  First  Last  Next  Prior            │
└─────────────────────────────────────────────────────────────────────────────┘
────────────┬──────JOB:────────────────┬─────────┬─────────CUSTOMER:───────────
►JOB       ◄│100200                    │ KEY     │C1001
 AREA       │0010                      │ NAME    │BUILDERS INC
 CHG ORDER  │                          │ ADDR 1  │
            │                          │      2  │
            │                          │      3  │
            │                          │ CITY    │                   STATE:
            │                          │ ZIP     │                 COUNTRY:
            │                          │ ATTN.   │
───────────┬┴───────┬───────────┬──────┴────────┬┴────────────┬────────────────
►TRANS    ◄│00042   │ CONT NO.  │               │ BILL FORMAT │RT
 STATUS    │S       │ BUYER     │               │             │
 INV  DATE │03/15/25│ CUST P.O. │               │ TERRITORY   │
 AGE  DATE │  /  /  │           │               │ SALESPERSON │
 FROM DATE │01/01/25│ TERMS     │               │ COMMENT     │
 THRU DATE │01/31/25│ FOB       │               │ CLASS       │
 CONT DATE │  /  /  │ SHIP-VIA  │               │             │
───────────┴────────┴───────────┴───────────────┴─────────────┴────────────────
                                INVOICE TOTAL:    1,152.95
───────────────────────────────────────────────────────────────────────────────
   <F1>=Process, <F2>=Clear Screen, <Alt-2>=Line Items, <Esc>=Return to Menu
)";
// The colours of the same 25 rows, 80 letters a row and none trimmed, in the alphabet of
// Colours(). In row 3 the nine h cells at columns 33-41 are " Inquire ", the selected action. In
// the grid, n marks the cells of shown fields, so row 6 has six n for the job number and keeps the
// grid's h behind it.
const char kColours1[] = R"(
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrn
rrhhhhhhhhhhhrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrn
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrhhhhhhhhhrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrn
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrn
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhn
rrrrrrrrrrrrhnnnnnnhhhhhhhhhhhhhhhhhhhhhrrrrrrrrrhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
rrrrrrrrrrrrhnnnnhhhhhhhhhhhhhhhhhhhhhhhrrrrrrrrrhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
rrrrrrrrrrrrhnnhhhhhhhhhhhhhhhhhhhhhhhhhrrrrrrrrrhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
rrrrrrrrrrrrhhhhhhhhhhhhhhhhhhhhhhhhhhhhrrrrrrrrrhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
rrrrrrrrrrrrhhhhhhhhhhhhhhhhhhhhhhhhhhhhrrrrrrrrrhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
rrrrrrrrrrrrhhhhhhhhhhhhhhhhhhhhhhhhhhhhrrrrrrrrrhnnnnnnnnnnnnnnnnnnnhhhhhhnnnnn
rrrrrrrrrrrrhhhhhhhhhhhhhhhhhhhhhhhhhhhhrrrrrrrrrhnnnnnnnnnnnnnnnnnhhhhhhhhnnnnn
rrrrrrrrrrrrhhhhhhhhhhhhhhhhhhhhhhhhhhhhrrrrrrrrrhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhn
rrrrrrrrrrrhnnnnnhhhhrrrrrrrrrrrhnnnnnnnnnnnnnnnhrrrrrrrrrrrrrhnnnnnnnnnnnnnnnnn
rrrrrrrrrrrhnnhhhhhhhrrrrrrrrrrrhnnnnnnnnnnnnnnnhrrrrrrrrrrrrrhnnnnnnnnnnnnnnnnn
rrrrrrrrrrrhnnhnnhnnhrrrrrrrrrrrhnnnnnnnnnnnnnnnhrrrrrrrrrrrrrhnnnnnnnnnnnnnnnnn
rrrrrrrrrrrhnnhnnhnnhrrrrrrrrrrrhhhhhhhhhhhhhhhhhrrrrrrrrrrrrrhnnnnnnnnnnnnnnnnn
rrrrrrrrrrrhnnhnnhnnhrrrrrrrrrrrhnhhhhhhhhhhhhhhhrrrrrrrrrrrrrhnnnnnnnnnnnnnnnnn
rrrrrrrrrrrhnnhnnhnnhrrrrrrrrrrrhnhhhhhhhhhhhhhhhrrrrrrrrrrrrrhnnnnnnnnnnnnnnnnn
rrrrrrrrrrrhnnhnnhnnhrrrrrrrrrrrhnhhhhhhhhhhhhhhhrrrrrrrrrrrrrhnnnnnnnnnnnnnnnnn
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhn
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrn
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhn
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrn
)";
// The two amount columns stand left, the format's lines right, starting beside ROW 3. The results
// can be followed: 1,281.05 is 25621 times .05, and NET THIS BILLING is 1,281.05 less 128.10. The
// fourth format line, LX3/0, leaves its result cell blank.
const char kScreen2[] = R"(
┌─────────────────────────────────────────────────────────────────────────────┐
│                 A/R -to- J/C INVOICE ENTRY - Screen 2 of 3                  │
└─────────────────────────────────────────────────────────────────────────────┘

────────────┬─ORG───┬─CNG───┐
 ROW 1      │25621  │4500   │
 ROW 2      │.35    │.7     ├──────LINE DESCRIPTION─────────────╥─────($)──────╖
 ROW 3      │.05    │.35    │THIS PERIOD                        ║      1,281.05║
 ROW 4      │.1     │.1     │RETAINAGE                          ║        128.10║
 ROW 5      │7686.3 │1800   │NET THIS BILLING                   ║      1,152.95║
 ROW 6      │768.63 │90     │                                   ║              ║
 ROW 7      │400    │100    │                                   ║              ║
 ROW 8      │250.5  │75.25  │                                   ║              ║
 ROW 9      │0      │0      │                                   ║              ║
 ROW 10     │0      │0      │                                   ║              ║
 ROW 11     │0      │500    │                                   ║              ║
 ROW 12     │0      │0      │                                   ║              ║
 ROW 13     │8      │2      │                                   ║              ║
 ROW 14     │10     │5      │                                   ║              ║
 ROW 15     │0      │0      │                                   ║              ║
 ROW 16     │130    │0      │                                   ║              ║
 ROW 17     │.15    │0      ├───────────────────────────────────╨──────────────╜
────────────┴───────┴───────┘
───────────────────────────────────────────────────────────────────────────────
    <Alt-1>=Header Screen, <Alt-3>=Detail Screen, <PgUp>,<PgDn>,<Home>,<End>
)";
// The 14 u cells in row 9 are the RETAINAGE result, the one line inserted with the UNDR mark; the
// other result cells keep the grid's h. Each amount field takes seven n cells whether its text is
// long or short, as 25621 and 0 do.
const char kColours2[] = R"(
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrn
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrn
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrn
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhhhhhhhhhhhhhhhh
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhuuuuuuuuuuuuuuh
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhhhhhhhhhhhhhhhh
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhhhhhhhhhhhhhhhh
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhhhhhhhhhhhhhhhh
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhhhhhhhhhhhhhhhh
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhhhhhhhhhhhhhhhh
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhhhhhhhhhhhhhhhh
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhhhhhhhhhhhhhhhh
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhhhhhhhhhhhhhhhh
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhhhhhhhhhhhhhhhh
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhhhhhhhhhhhhhhhh
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhhhhhhhhhhhhhhhh
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhhhhhhhhhhhhhhhh
rrrrrrrrrrrrhnnnnnnnhnnnnnnnhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhn
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrn
)";
const char kScreen3[] = R"(
                   A/R -to- J/C INVOICE ENTRY - Screen 3 of 3          PAGE  2
────────────────────────────────────────────────────────────────────────────────
JOB    AREA CH    DATE   T     DESCRIP        DOC    REF     UNITS     AMOUNT
──────┬────┬──┬────────┬─┬──────────────────┬──────┬──────┬──────────┬──────────
100200│0010│  │01/15/25│L│LABOR WEEK 19     │D19   │R7    │8         │1900.5
100200│0010│  │01/15/25│L│LABOR WEEK 20     │D20   │R7    │8         │2000.5
      │    │  │  /  /  │L│                  │      │      │          │
      │    │  │  /  /  │ │                  │      │      │          │
      │    │  │  /  /  │ │                  │      │      │          │
      │    │  │  /  /  │ │                  │      │      │          │
      │    │  │  /  /  │ │                  │      │      │          │
      │    │  │  /  /  │ │                  │      │      │          │
      │    │  │  /  /  │ │                  │      │      │          │
      │    │  │  /  /  │ │                  │      │      │          │
      │    │  │  /  /  │ │                  │      │      │          │
      │    │  │  /  /  │ │                  │      │      │          │
      │    │  │  /  /  │ │                  │      │      │          │
      │    │  │  /  /  │ │                  │      │      │          │
      │    │  │  /  /  │ │                  │      │      │          │
      │    │  │  /  /  │ │                  │      │      │          │
      │    │  │  /  /  │ │                  │      │      │          │
      │    │  │  /  /  │ │                  │      │      │          │
──────┴────┴──┴────────┴─┴──────────────────┴──────┴──────┴──────────┴──────────
───────────────────────────────────────────────────────────────────────────────
                <Alt-1>=Header Screen, <Alt-2>=Line Item Screen
)";
// Rows 5-7 show n cells between the h grid lines because their records hold something. Rows 8-22
// are h throughout: a blank record leaves the painted grid untouched, which a comparison of
// characters alone would not reveal.
const char kColours3[] = R"(
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnhhhhhhhhn
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
nnnnnnhnnnnhnnhnnhnnhnnhnhnnnnnnnnnnnnnnnnnnhnnnnnnhnnnnnnhnnnnnnnnnnhnnnnnnnnnn
nnnnnnhnnnnhnnhnnhnnhnnhnhnnnnnnnnnnnnnnnnnnhnnnnnnhnnnnnnhnnnnnnnnnnhnnnnnnnnnn
nnnnnnhnnnnhnnhnnhnnhnnhnhnnnnnnnnnnnnnnnnnnhnnnnnnhnnnnnnhnnnnnnnnnnhnnnnnnnnnn
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh
hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhn
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrn
)";

// Adds colours and job level captions to the entry fixture, along with the example data and the
// screen readers that the tests share. Googletest builds a new instance for each test, so changes
// to the state or the tables do not carry over.
class EntryScreensTest : public ::testing::Test, public testing::EntryFixture {
 protected:
  // The four colour numbers differ so that normal, reverse, highlight and UNDR give four different
  // attributes; with equal numbers Colours() could not tell them apart. The base constructor has
  // already fitted the tables once, so the two Fit calls are repeated here after the captions are
  // set.
  EntryScreensTest() {
    area.common.NormalForeground = 7;
    area.common.NormalBackground = 1;
    area.common.AltForegroundA = 14;
    area.common.AltForegroundD = 4;
    frame::MivoTail& tail = area.mivo;
    frame::PrepareMivoTail(tail);
    // Levels 1, 2 and 5 get captions while 3 and 4 get none here, and the expected header
    // accordingly has three job rows: JOB, AREA and CHG ORDER.
    tail.LevelShortCaption[1] = "JOB";
    tail.LevelShortCaption[2] = "AREA";
    tail.LevelShortCaption[5] = "CHG ORDER";
    frame::FitHeaderJobFields(tail);
    frame::FitDetailColumns(tail);
  }

  // The screen's characters, one line a row, without trailing blanks.
  static std::string Dump() {
    // The buffer holds code page 437 bytes while the expected pictures are UTF-8 source text, so
    // each row is converted before it is compared. Every row ends in a newline, the 25th included,
    // which is why the literals close on a line of their own.
    std::string text;
    for (int row = 1; row <= 25; ++row) text += rt::TrimRight(rt::Cp437TextToUtf8(ScreenRow(row))) + "\n";
    return text;
  }
  // The screen's colours, one letter a cell: n normal, r reverse,
  // h highlight, u the UNDR pair, ? any other.
  std::string Colours() const {
    // An attribute is background times 16 plus foreground. Normal is 7 * 16 + 1 = 113, reverse 23,
    // highlight 126 and UNDR 4 on background 0. The 7 named NormalForeground thus lies in the
    // background half of a normal cell.
    const int normal = 7 * 16 + 1, reverse = 1 * 16 + 7, highlight = 7 * 16 + 14, undr = 4;
    std::string text;
    for (int row = 1; row <= 25; ++row) {
      for (int c = 1; c <= 80; ++c) {
        // The third argument selects what is read from the cell: 1 the attribute, 0 the character,
        // as ScreenRow uses it.
        const int a = RtScreenFn(row, c, 1);
        text += a == normal ? 'n' : a == reverse ? 'r' : a == highlight ? 'h' : a == undr ? 'u' : '?';
      }
      // With the newline a row takes 81 characters, so row r starts at offset (r - 1) * 81; the
      // tests that cut out a single row rely on this.
      text += "\n";
    }
    return text;
  }
  // Detail line n: a labour line of the example job with n in its
  // description and amount.
  static std::string DetailLine(int n) {
    // The amount is joined as text: n = 19 gives 1900 and ".5", thus "1900.5", with "LABOR WEEK
    // 19" and "D19" beside it. Each line can so be recognised wherever a page turn or an insertion
    // puts it.
    return testing::LineText(testing::kBaseJob, "011525", "L", "LABOR WEEK " + std::to_string(n), "D" + std::to_string(n),
                             "R7", "8", std::to_string(100 * n) + ".5");
  }

  // The example invoice: job 100200 area 0010, January's costs, the
  // retainage format with a line on the UNDR side and a line that divides
  // by zero; a credit memo; the bill computed (the formula error's message
  // waits for Enter).
  void PrepareInvoice() {
    // The order matters: the job and the format are stored first, then the header fields name
    // them, then the format is loaded, and the bill is computed last from all of these. The
    // example has a line marked "B", whose result becomes the invoice total.
    InsertExampleJob();
    InsertFormat("RT", "NNY", 0.15, 0,
                    {{"THIS PERIOD", "CONTR*INC"},
                     {"RETAINAGE", "LX1*RET", " ", "Y"},
                     {"NET THIS BILLING", "LX1-LX2", "B"},
                     {"", "LX3/0"}});
    // Dates are entered in parts: 19-21 give 03/15/25, 25-27 give 01/01/25 and 28-30 give
    // 01/31/25. Fields 22-24 stay blank, so AGE DATE shows only its slashes. Field 5 gets a text
    // that the expected header does not contain, which proves that a hidden field is not shown.
    const std::pair<int, const char*> fields[] = {
        {2, "100200"}, {3, "0010"}, {5, "HIDDEN"}, {7, "C1001"}, {8, "BUILDERS INC"}, {17, "00042"}, {18, "S"},
        {19, "03"},    {20, "15"},  {21, "25"},   {25, "01"},           {26, "01"},    {27, "25"},
        {28, "01"},    {29, "31"},  {30, "25"},   {40, "RT"}};
    for (const auto& [field, text] : fields) SetHeaderField(field, text);
    // The sign brings up the CREDIT MEMO caption; the expected total stays a positive 1,152.95 all
    // the same.
    state.InvoiceSign = -1;
    LoadInvoiceFormat(f, state, engine, false);
    std::string error;
    // The screen is started again because the one from the fixture's constructor has no key
    // waiting, and the computation below needs one. A failed assertion here returns from this
    // helper alone; the calling test goes on.
    ASSERT_TRUE(rt::InitHeadlessScreen("<Enter>", "", error)) << error;
    ComputeBilling(f, state, engine);
  }

  // PrepareInvoice with detail lines 1 to `count`, page 1 on the detail
  // screen.
  void PrepareInvoiceWithLines(int count) {
    // Lines are written as scratch records numbered from 1 and padded to 100 characters, then
    // counted into pages: with 18 rows a page, 18 lines fill one page and 20 lines need two.
    // LoadPageRows comes last since it takes the rows from those records.
    PrepareInvoice();
    for (int n = 1; n <= count; ++n) PutScratchRecord(n, rt::Fit(DetailLine(n), 100));
    UpdateLinePages(f, count);
    area.mivo.CurrentScreen = kDetailScreen;
    LoadPageRows(f);
  }

  // The screen number has to be set before the redraw, since painting, values and prompt lines all
  // go by CurrentScreen.
  void Paint(int screen) {
    area.mivo.CurrentScreen = static_cast<float>(screen);
    RedrawScreen(f, state, engine);
  }

  // Bound to the base fixture's frame, which exists by then because base classes are constructed
  // before members.
  BillingEngine engine{f};
};

// The action index is set before painting because the action bar is part of the painted screen.
// Adding 1 to a literal skips the newline that follows its opening bracket.
TEST_F(EntryScreensTest, HeaderScreenWithItsValues) {
  PrepareInvoice();
  area.mivo.ActionIndex = 4;
  Paint(kHeaderScreen);
  EXPECT_EQ(Dump(), kScreen1 + 1);
  EXPECT_EQ(Colours(), kColours1 + 1);
  EXPECT_EQ(area.mivo.EntryRecord[1][0], 'I');  // the selected action's letter
}

// Three sources meet in one picture: the amounts from the entry record, the descriptions from the
// loaded format and the results from the computed bill. The UNDR line differs from its neighbours
// in the colour picture alone.
TEST_F(EntryScreensTest, BillingPageWithItsAmountsDescriptionsAndResults) {
  PrepareInvoice();
  Paint(kBillingScreen);
  EXPECT_EQ(Dump(), kScreen2 + 1);
  EXPECT_EQ(Colours(), kColours2 + 1);
}

// There is no explicit repaint here: the expected frame, grid and page number have to come from
// GoToLinePage itself. ShowAllFields is called afterwards because the letter put into row 3
// changes the record and not the screen.
TEST_F(EntryScreensTest, DetailPageShowsTheRowsInUse) {
  PrepareInvoiceWithLines(20);
  ASSERT_TRUE(GoToLinePage(f, state, engine, 2));
  SetFieldText(area.mivo, kDetailScreen, 9, 3, "L");  // one character: the row shows all its fields
  ShowAllFields(f, state);
  EXPECT_EQ(Dump(), kScreen3 + 1);
  EXPECT_EQ(Colours(), kColours3 + 1);
}

// Each screen is given a filled field and painted without ShowAllFields, so its value cells must
// be blank.
TEST_F(EntryScreensTest, PaintingAloneShowsNoValues) {
  PrepareInvoiceWithLines(3);
  struct Cells {
    int screen, row, column, count;  // value cells of a field that holds a value
  };
  // The cells are those of the job number on screen 1, the first amount on screen 2 and the first
  // line's job on screen 3. Rows and columns count from 1, hence the 1 taken off for substr; the
  // screen number is printed when a case fails.
  for (const Cells& c : {Cells{1, 6, 14, 6}, Cells{2, 6, 14, 7}, Cells{3, 5, 1, 6}}) {
    area.mivo.CurrentScreen = static_cast<float>(c.screen);
    PaintScreen(f, state, engine);
    EXPECT_EQ(ScreenRow(c.row).substr(static_cast<size_t>(c.column - 1), static_cast<size_t>(c.count)),
              std::string(static_cast<size_t>(c.count), ' '))
        << c.screen;
  }
}

// One amount, the field it is printed in and the exact text expected, padding included.
struct NumberCase {
  double value;
  const char* field;
  const char* shown;
};

TEST(NumberInFieldTest, EveryPositionTakesADigitAndWhatDoesNotFitShowsStars) {
  // "#,###,###.##" has seven whole-number positions. 9999999.99 fills them and 10000000 needs an
  // eighth, so stars appear. The minus takes one of them: -999999.99 still fits with six digits,
  // -1000000 does not. 128.105 goes up to 128.11, and zero keeps the digit before the point.
  const NumberCase cases[] = {
      {1152.95, "#,###,###.##", "    1,152.95"}, {-1234.5, "#,###,###.##", "   -1,234.50"},
      {0, "#,###,###.##", "        0.00"},       {9999999.99, "#,###,###.##", "9,999,999.99"},
      {10000000, "#,###,###.##", "************"}, {-999999.99, "#,###,###.##", " -999,999.99"},
      {-1000000, "#,###,###.##", "************"}, {0.3, "###,###,###.##", "          0.30"},
      {-0.5, "###,###,###.##", "         -0.50"}, {128.105, "###,###,###.##", "        128.11"},
      {7, "##", " 7"},                             {12, "##", "12"},
      {100, "##", "**"},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(NumberInField(c.value, c.field), c.shown) << c.value;
}

TEST_F(EntryScreensTest, InvoiceTotalIsTheBillingLinesResult) {
  area.mivo.CurrentScreen = kHeaderScreen;
  ShowInvoiceTotal(f, state, engine);  // no billing line known yet
  EXPECT_EQ(ScreenRow(23).substr(32, 26), "INVOICE TOTAL:        0.00");
  InsertFormat("RT", "NNY", 0, 0, {{"A", "1"}, {"B", "2", "B"}});
  SetHeaderField(40, "RT");
  LoadInvoiceFormat(f, state, engine, false);
  state.BillingResults[2] = -1234.5;
  ShowInvoiceTotal(f, state, engine);
  EXPECT_EQ(ScreenRow(23).substr(32, 26), "INVOICE TOTAL:   -1,234.50");
}

// The index moves to 2 first and the old entry, 1, is handed over, so that the bar can put " Add "
// back to plain and highlight " Change ". The letter in the entry record must follow, because it
// is what the process key later reads as the action.
TEST_F(EntryScreensTest, ActionBarMovesTheHighlightAndTheLetter) {
  area.mivo.CurrentScreen = kHeaderScreen;
  PaintScreen(f, state, engine);
  area.mivo.ActionIndex = 2;
  ShowActionBar(f, 1);
  EXPECT_EQ(area.mivo.EntryRecord[1][0], 'C');
  const std::string colours = Colours().substr(2 * 81, 80);  // row 3
  EXPECT_EQ(colours.substr(11, 5), "rrrrr");     // " Add " at 12
  EXPECT_EQ(colours.substr(16, 8), "hhhhhhhh");  // " Change " at 17
}

// Going back to sign 1 has to write 11 blanks over the caption; merely not printing it would leave
// the old text standing.
TEST_F(EntryScreensTest, CreditMemoCaptionComesAndGoes) {
  area.mivo.CurrentScreen = kHeaderScreen;
  state.InvoiceSign = -1;
  ShowCreditMemoCaption(f, state);
  EXPECT_EQ(ScreenRow(2).substr(2, 11), "CREDIT MEMO");
  state.InvoiceSign = 1;
  ShowCreditMemoCaption(f, state);
  EXPECT_EQ(ScreenRow(2).substr(2, 11), std::string(11, ' '));
}

TEST_F(EntryScreensTest, InsertedLineIsShownAtOnce) {
  PrepareInvoiceWithLines(18);
  RedrawScreen(f, state, engine);
  InsertDetailLine(f, state, engine, 2);
  EXPECT_EQ(rt::TrimRight(rt::Cp437TextToUtf8(ScreenRow(6))), "      │    │  │  /  /  │ │                  │      │      │          │");
  EXPECT_EQ(ScreenRow(7).substr(26, 13), "LABOR WEEK 2 ");
  EXPECT_EQ(ScreenRow(1).substr(71, 7), "PAGE  1");
  ASSERT_TRUE(GoToLinePage(f, state, engine, 2));  // line 18 moved there
  EXPECT_EQ(ScreenRow(1).substr(71, 7), "PAGE  2");
  EXPECT_EQ(ScreenRow(5).substr(26, 13), "LABOR WEEK 18");
}

// Twenty lines make two pages, and asking for page 3 raises the page count to 3. Its first row has
// grid colours alone because no record there holds anything.
TEST_F(EntryScreensTest, APageAddedPastTheLastIsShownBlankWithItsNumber) {
  PrepareInvoiceWithLines(20);
  ASSERT_TRUE(GoToLinePage(f, state, engine, 2));
  ASSERT_TRUE(GoToLinePage(f, state, engine, 3));
  EXPECT_EQ(ScreenRow(1).substr(71, 7), "PAGE  3");
  EXPECT_EQ(area.mivo.ScreenPageCount[kDetailScreen], 3);
  EXPECT_EQ(Colours().substr(4 * 81, 80), std::string(80, 'h'));  // row 5: the grid alone
  // A marker is written over the page number; it would be lost if the refused call repainted the
  // title row.
  RtPrintAt(1, 72, "unchanged");
  EXPECT_FALSE(GoToLinePage(f, state, engine, 0));  // before page 1: nothing, not even the screen
  EXPECT_EQ(ScreenRow(1).substr(71, 9), "unchanged");
}

}  // namespace
}  // namespace billing

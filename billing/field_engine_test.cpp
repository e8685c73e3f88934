/*
 * Scripted key strings drive the field engine on a headless screen, and the tests then compare the
 * entry fields, the scratch file, the counter record and the painted rows with what the keys
 * should have done. Run performs one EditFields pass per script, so a script must end with a key
 * that ends the pass: Esc, a screen key or a process key that is accepted. Fields, page numbers,
 * action and sign live in the fixture and carry over from one Run to the next within a test, which
 * several tests rely on. Most tests use a painting that only counts calls; the last group runs the
 * engine with the real screen painting and reads the screen.
 */
#include "billing/field_engine.h"

#include <gtest/gtest.h>

#include "billing/after_field.h"
#include "billing/date_fields.h"
#include "billing/entry_painting.h"
#include "billing/entry_fields.h"
#include "billing/invoice_persistence.h"
#include "billing/line_pages.h"
#include "billing/lookup_test_support.h"
#include "frame/invoice_entry_files.h"
#include "frame/record_reads.h"
#include "outside/menu_area.h"
#include "recman/status_codes.h"
#include "records/control_records.h"
#include "records/file_layouts.h"
#include "records/record_fields.h"
#include "runtime/rt_screen.h"
#include "runtime/text.h"
#include "screenlib/screen_engine.h"

namespace billing {
namespace {

// Counts what the engine asks of the screens' painting.
class CountingPainting : public EntryPainting {
 public:
  // Three routines are counted; the caption, the prompt lines and the invoice total keep the empty
  // defaults of the base class.
  void RedrawScreen() override { ++redraws; }
  void ShowBillingResults() override { ++results; }
  void ShowActionBar(int) override { ++action_bars; }
  int redraws = 0;
  int results = 0;
  int action_bars = 0;
};

class FieldEngineTest : public ::testing::Test, public testing::LookUpFixture {
 protected:
  // A type of its own, so that Run catches the end of the script and nothing that the engine
  // itself might throw.
  struct ScriptEnded {};

  FieldEngineTest() {
    // The keys and colours as the receivables menu sets them.
    outside::FillCommonPart(area.common, rt::Settings{}, "AR");
    // The date that an empty invoice date takes on Enter; DatesInPartsAreCheckedOnLeavingTheYear
    // expects it as 031525.
    area.common.Today = "03/15/25";
    area.common.ErrorPauseCount = 0;
    area.mivo.EntryRecord[1][0] = 'A';
  }

  // One entry pass over the current screen with the keys of `script`
  // (through `engine`, the counting one unless given).
  void Run(const std::string& script, FieldEngine* engine = nullptr) {
    std::string error;
    // A fatal assertion here, like the FAIL below, returns from Run only; the calling test goes on
    // to its own checks.
    ASSERT_TRUE(rt::InitHeadlessScreen(script, "", error)) << error;
    // The throw unwinds out of EditFields, so a pass that wants more keys than the script holds
    // becomes a failure that names the script.
    rt::SetScriptEndHandler([] { throw ScriptEnded{}; });
    try {
      (engine ? *engine : fields).EditFields();
    } catch (const ScriptEnded&) {
      FAIL() << "the pass read past the script: " << script;
    }
  }

  // Writes the counter record under the key "R9", the one Counter reads back. The copy in
  // InvoiceCounterValue is separate, and a test that needs both to agree sets it too.
  void PutCounter(float next_trans) {
    records::ReceivablesControlRecord r{"R9", 7, next_trans};
    Insert(frame::kReceivablesControlFile, records::Pack(records::ReceivablesControlLayout(), r));
  }
  // Reads the record from the file and not the value in memory, so a test can tell whether a
  // number was really taken.
  float Counter() {
    const int16_t status = frame::ReadRecord(f, frame::kReceivablesControlFile, recman::op::kGetEqual, 0, "R9");
    EXPECT_EQ(status, 0);
    return records::Unpack(records::ReceivablesControlLayout(), f.RecordBuffer(frame::kReceivablesControlFile))
        .next_trans;
  }
  // A header that passes the process check: the example job looked up,
  // its customer's codes, a TRANS and valid dates.
  void ValidHeader(const std::string& trans) {
    // The look-up works on the field before the current one, so arriving at field 3 looks up the
    // job in field 2.
    SetHeaderField(2, testing::kJob);
    Arrive(3);
    // Each date is three fields of two characters: for the one that starts at 19, "010125" puts 01
    // in 19, 01 in 20 and 25 in 21.
    for (int first : {19, 22, 25, 28})
      for (int k = 0; k < 3; ++k) SetHeaderField(first + k, std::string("010125").substr(2 * k, 2));
    SetHeaderField(kTransField, trans);
  }
  // Takes the row first, while FieldText takes the field first.
  std::string Detail(int row, int field) const { return FieldText(area.mivo, kDetailScreen, field, row); }

  CountingPainting painting;
  FieldEngine fields{f, state, engine, painting};
};

// Z at position 1 replaces BUYER ONE. Coming back with Shift-Tab puts the cursor at position 1
// again; right, right, left ends at position 2, so Q is added after the Z instead of replacing it.
TEST_F(FieldEngineTest, TypingAtTheFirstPositionReplacesTheField) {
  SetHeaderField(35, "BUYER ONE");
  Run("<PgDn><PgDn><PgDn><Tab>Z<Tab><Shift-Tab><Right><Right><Left>Q<Esc>");
  EXPECT_EQ(rt::TrimRight(HeaderField(35)), "ZQ");
  EXPECT_EQ(state.LastKey, area.common.KeyEscape);
  EXPECT_FALSE(state.ScreenSwitched);
}

TEST_F(FieldEngineTest, InsertDeleteAndBackspaceEditInsideTheField) {
  SetHeaderField(35, "ABCD");
  Run("<PgDn><PgDn><PgDn><Tab><Right><Ins>X<Del><Right><Backspace><Esc>");
  // Insert X after A (AXBCD), delete B (AXCD), right, backspace the C.
  EXPECT_EQ(rt::TrimRight(HeaderField(35)), "AXD");
}

// The header has no rows to move through, so Down goes from field 2 to field 3 and Up goes back.
TEST_F(FieldEngineTest, DownAndUpMoveLikeEnterAndBackOnTheHeader) {
  Run("<Down>X<Up>Y<Esc>");
  EXPECT_EQ(rt::TrimRight(HeaderField(3)), "X");
  EXPECT_EQ(rt::TrimRight(HeaderField(2)), "Y");
}

TEST_F(FieldEngineTest, OnlyEnterAndTypingLeaveAFieldWithItsLookUp) {
  const std::pair<const char*, bool> cases[] = {
      {"<Enter>", true}, {"<Tab>", false}, {"<Down>", false}, {"<PgDn>", false}, {"<End>", false}};
  for (const auto& [key, looked_up] : cases) {
    // Without the clearing, the customer found in the Enter case would still stand in field 7 and
    // the Tab case would fail.
    ClearInvoice(f, state, engine);
    area.mivo.EntryRecord[1][0] = 'A';
    SetHeaderField(2, testing::kJob);
    Run(std::string(key) + "<Esc>");
    EXPECT_EQ(rt::TrimRight(HeaderField(7)), looked_up ? testing::kCustomer : "") << key;
  }
}

// Enter keeps the cursor in the header's last field; typing past its end
// goes on to the first.
TEST_F(FieldEngineTest, PastTheLastHeaderFieldTheCursorWraps) {
  // ABCDE fills the five positions of field 44, so the 9 no longer fits there and lands in field
  // 2.
  Run("<End><Enter>ABCDE9<Esc>");
  EXPECT_EQ(HeaderField(44), "ABCDE");
  EXPECT_EQ(rt::TrimRight(HeaderField(2)), "9");
}

// The second Enter brings the cursor back to position 1 of the same field, which is why 7 replaces
// 5 instead of following it. Esc on the detail page is a switch to the header, so ScreenSwitched
// is true here, while Esc on the header leaves it false.
TEST_F(FieldEngineTest, EnterOnTheLastFieldOfTheLastDetailRowStaysThere) {
  area.mivo.CurrentScreen = kDetailScreen;
  Run("<End><Enter>5<Enter>7<Esc>");
  EXPECT_EQ(rt::TrimRight(Detail(18, 14)), "7");
  EXPECT_TRUE(state.ScreenSwitched);
  EXPECT_EQ(area.mivo.CurrentScreen, kHeaderScreen);
}

TEST_F(FieldEngineTest, DetailRowsGoToTheScratchFileWhenTheScreenIsLeft) {
  area.mivo.CurrentScreen = kDetailScreen;
  Run("<Down>X<Alt-1>");
  // Page 1, row 2 is scratch record (1 - 1) * 18 + 2 = 2.
  EXPECT_EQ(ScratchRecord(2)[0], 'X');
  EXPECT_EQ(area.mivo.CurrentScreen, kHeaderScreen);
}

TEST_F(FieldEngineTest, GroupKeysTurnTheDetailPages) {
  area.mivo.CurrentScreen = kDetailScreen;
  Run("<PgDn><PgDn>P<PgUp><PgUp><PgUp>Q<Esc>");
  // Two PgDn lead to page 3 and two PgUp back to page 1; the third PgUp has no page to go to.
  // Turning back does not lower the page count. Page 3 starts at record (3 - 1) * 18 + 1 = 37.
  EXPECT_EQ(area.mivo.ScreenPageCount[kDetailScreen], 3);
  EXPECT_EQ(area.mivo.ScreenPage[kDetailScreen], 1);
  EXPECT_EQ(ScratchRecord(37)[0], 'P');  // row 1 of page 3
  EXPECT_EQ(ScratchRecord(1)[0], 'Q');
  // Four page turns need a redraw each. The bound is open upwards because other redraws are not
  // pinned down here.
  EXPECT_GE(painting.redraws, 4);
}

TEST_F(FieldEngineTest, InsertKeyOpensALineAtTheCursorRow) {
  area.mivo.CurrentScreen = kDetailScreen;
  area.mivo.EntryRecord[3] = rt::Fit("FIRST", 89);
  area.mivo.EntryRecord[4] = rt::Fit("SECOND", 89);
  // On the detail page F9 opens a line; on the header the same key steps the action bar back.
  // Detail row r is kept in EntryRecord[2 + r], so row 1 is entry 3 and the two old lines move to
  // entries 4 and 5.
  Run("<F9>N<Esc>");
  EXPECT_EQ(rt::TrimRight(area.mivo.EntryRecord[3]), "N");
  EXPECT_EQ(rt::TrimRight(area.mivo.EntryRecord[4]), "FIRST");
  EXPECT_EQ(rt::TrimRight(area.mivo.EntryRecord[5]), "SECOND");
}

TEST_F(FieldEngineTest, BillingPageNeedsAJobAndAFormat) {
  struct Case {
    const char* job;
    bool format;
    int screen;
  };
  const Case cases[] = {{"", true, kHeaderScreen}, {testing::kJob, false, kHeaderScreen},
                        {testing::kJob, true, kBillingScreen}};
  for (const Case& c : cases) {
    area.mivo.CurrentScreen = kHeaderScreen;
    SetHeaderField(2, c.job);
    if (c.format) engine.LoadBillingFormat("RT");
    else engine.ClearBillingResults();
    // A refused Alt-2 leaves the pass running on the header, so the script needs an Esc to end it.
    // An accepted one ends the pass by itself.
    Run(c.screen == kBillingScreen ? "<Alt-2>" : "<Alt-2><Esc>");
    EXPECT_EQ(area.mivo.CurrentScreen, c.screen) << c.job << " " << c.format;
    EXPECT_EQ(state.ScreenSwitched, c.screen == kBillingScreen) << c.job << " " << c.format;
  }
}

TEST_F(FieldEngineTest, AnEditedAmountIsRecomputedOnLeavingItADescriptionNever) {
  ASSERT_TRUE(engine.LoadBillingFormat("RT"));
  // A bill computed from an empty input table comes first, so the 100 expected in result 1 comes
  // from the amount typed below.
  engine.ComputeStoredBill(BillingInputTable{});
  state.BillingComputed = true;
  area.mivo.CurrentScreen = kBillingScreen;
  std::string to_field_13;
  // The cursor starts in field 1, so twelve Tabs reach field 13.
  for (int n = 1; n < 13; ++n) to_field_13 += "<Tab>";
  Run(to_field_13 + "50<Tab><Alt-1>");
  EXPECT_EQ(state.BillingAmounts[13], 50);
  EXPECT_EQ(state.BillingResults[1], 100);
  // Leaving field 13 after the edit recomputes once; Alt-1 then leaves a field that was not edited
  // and adds no second computation.
  EXPECT_EQ(painting.results, 1);

  area.mivo.CurrentScreen = kBillingScreen;
  // The description is given digits on purpose: even a text that reads as a number must not start
  // a computation.
  Run("<PgDn>150<Tab><Alt-1>");
  EXPECT_EQ(rt::TrimRight(FieldText(area.mivo, kBillingScreen, 35, 1)), "150");
  EXPECT_EQ(state.BillingResults[1], 100);
  EXPECT_EQ(painting.results, 1);
}

TEST_F(FieldEngineTest, AnAddWithTheProposedTransTakesTheCounter) {
  PutCounter(43);
  area.mivo.InvoiceCounterValue = 43;
  // TRANS starts blank, so the pass itself proposes 43. Taking that number moves the record, the
  // value in memory and the next proposal to 44 together.
  ValidHeader("");
  Run("<PgDn><PgDn><Enter><F1>");
  EXPECT_EQ(state.ActionLetter, "A");
  EXPECT_FALSE(state.CheckFailed);
  EXPECT_EQ(HeaderField(kTransField), "00043");
  EXPECT_EQ(Counter(), 44);
  EXPECT_EQ(area.mivo.InvoiceCounterValue, 44);
  EXPECT_EQ(state.ProposedTrans, "00044");
}

TEST_F(FieldEngineTest, ATransTypedByHandLeavesTheCounterAlone) {
  PutCounter(43);
  area.mivo.InvoiceCounterValue = 43;
  ValidHeader("00050");
  // 50 is not the proposed 43, so no number is used up.
  Run("<F1>");
  EXPECT_EQ(HeaderField(kTransField), "00050");
  EXPECT_EQ(Counter(), 43);
}

// One TRANS number is one key: typed short or with blanks, the number
// leaves the header pass right-justified with zeros; a blank TRANS stays
// blank, a text that is no number as typed.
TEST_F(FieldEngineTest, ATypedTransLeavesThePassInItsFiveDigitForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"100", "00100"}, {"  100", "00100"}, {"7", "00007"}, {"00100", "00100"},
      {"", "     "},    {"A1", "A1   "},
  };
  // The cases run under C so that they are not an Add's passes; A is set again below. Esc is the
  // only key, so TRANS takes its five-digit form at the end of the pass even when the cursor never
  // visited it.
  area.mivo.EntryRecord[1][0] = 'C';
  for (const auto& [typed, kept] : cases) {
    SetHeaderField(kTransField, typed);
    Run("<Esc>");
    EXPECT_EQ(HeaderField(kTransField), kept) << "[" << typed << "]";
  }
  // Typed by hand as the number proposed, the Add takes the counter.
  PutCounter(43);
  area.mivo.InvoiceCounterValue = 43;
  area.mivo.EntryRecord[1][0] = 'A';
  // "43" and the proposed "00043" must count as the same number, or the next Add would be offered
  // 43 again.
  ValidHeader("43");
  Run("<F1>");
  EXPECT_EQ(HeaderField(kTransField), "00043");
  EXPECT_EQ(Counter(), 44);
}

TEST_F(FieldEngineTest, AMissingCounterRecordIsMadeAndTheInvoiceGetsOne) {
  // No counter record is written first: the invoice gets the 1 held in memory, and the new record
  // already holds the 2 for the next one.
  area.mivo.InvoiceCounterValue = 1;
  ValidHeader("");
  Run("<PgDn><PgDn><Enter><F1>");
  EXPECT_EQ(HeaderField(kTransField), "00001");
  EXPECT_EQ(Counter(), 2);
}

TEST_F(FieldEngineTest, AReadOnlyUserIsRefusedAtTheProcessKey) {
  PutCounter(43);
  area.mivo.InvoiceCounterValue = 43;
  area.common.StatusText[0] = "R";
  ValidHeader("");
  // Enter answers the refusal and Esc ends the pass. Had F1 been accepted, it would be the last
  // key and the counter would be 44.
  Run("<PgDn><PgDn><Enter><F1><Enter><Esc>");
  EXPECT_EQ(Counter(), 43);
  EXPECT_EQ(state.LastKey, area.common.KeyEscape);
}

TEST_F(FieldEngineTest, AReadOnlyUserIsRefusedADeleteButMayRead) {
  area.common.StatusText[0] = "R";
  ValidHeader("00050");
  Run("<Alt-D><F1><Enter><Esc>");  // refused: Enter after the message, then Esc
  EXPECT_EQ(state.LastKey, area.common.KeyEscape);
  Run("<Alt-I><F1>");
  EXPECT_EQ(state.ActionLetter, "I");
  EXPECT_EQ(state.LastKey, area.common.FieldKeyTable[screen::field_key::kProcess]);
}

TEST_F(FieldEngineTest, TheProcessCheckStopsOnAFieldThatFails) {
  ValidHeader("00050");
  SetHeaderField(41, "WEST");
  // X replaces WEST because the check leaves the cursor at the start of the field that failed.
  Run("<F1>X<Esc>");  // typed where the check stopped
  EXPECT_EQ(ScreenText(17, 70, 9), "NOT FOUND");
  EXPECT_EQ(rt::TrimRight(HeaderField(41)), "X");

  // The codes are checked before the dates, so the X in field 41 would stop the check first; the
  // job's look-up fills in a valid code again. The bad day in field 29 then puts the cursor on the
  // month, field 28.
  ValidHeader("00050");
  SetHeaderField(29, "32");  // the thru date's day
  Run("<F1>1<Esc>");
  EXPECT_EQ(rt::TrimRight(HeaderField(28)), "1");
}

TEST_F(FieldEngineTest, AnotherActionEndsThePassAtTheProcessKey) {
  // The header is blank here: its check belongs to Add and Change, so another action passes the
  // process key without it.
  Run("<Alt-I><F1>");
  EXPECT_EQ(state.ActionLetter, "I");
  EXPECT_EQ(area.mivo.ActionIndex, 4);
  EXPECT_EQ(painting.action_bars, 1);
}

TEST_F(FieldEngineTest, TheActionKeysStepThroughTheBar) {
  Run("<F9><F10><F10><F10><F1>");  // from Add back to Prior, then on to Delete
  EXPECT_EQ(state.ActionLetter, "D");
  // Going back from the first entry wraps to the last. The three F10 then pass Add and Change and
  // stop at Delete, entry 3.
  EXPECT_EQ(area.mivo.ActionIndex, 3);
  EXPECT_EQ(area.mivo.EntryRecord[1][0], 'D');
}

TEST_F(FieldEngineTest, TheSignKeySwitchesInvoiceAndCreditMemo) {
  Run("<F3><Esc>");
  EXPECT_EQ(state.InvoiceSign, -1);
  Run("<F3><Esc>");
  EXPECT_EQ(state.InvoiceSign, 1);
}

TEST_F(FieldEngineTest, TheClearKeyEmptiesTheInvoice) {
  ValidHeader("00050");
  state.LoadedTrans = "00050";
  Run("<F2><Esc>");
  EXPECT_TRUE(rt::IsBlank(HeaderField(2)));
  EXPECT_TRUE(rt::IsBlank(HeaderField(7)));
  // LoadedTrans must go too, because DeleteInvoiceLines uses it to choose the lines it removes.
  EXPECT_TRUE(state.LoadedTrans.empty());
  EXPECT_EQ(area.mivo.EntryRecord[1][0], 'A');
  EXPECT_EQ(ScreenText(6, 22, 18), std::string(18, ' '));
}

TEST_F(FieldEngineTest, BrowseKeysShowTheNextCodeInTheField) {
  SetHeaderField(41, "NORTH");
  Run("<PgDn><PgDn><PgDn><PgDn><Tab><F8><Esc>");
  EXPECT_EQ(rt::TrimRight(HeaderField(41)), "SOUTH");
}

TEST_F(FieldEngineTest, BrowseKeysOnTheBillingPageOnlyWarn) {
  ASSERT_TRUE(engine.LoadBillingFormat("RT"));
  area.mivo.CurrentScreen = kBillingScreen;
  SetFieldText(area.mivo, kBillingScreen, 1, 1, "12");
  // The beep count is compared as a difference, since Run is not relied on to reset it; the two
  // browse keys add one beep each.
  const long beeps = rt::BeepCount();
  Run("<F7><F8><Alt-1>");
  EXPECT_EQ(rt::BeepCount(), beeps + 2);
  EXPECT_EQ(rt::TrimRight(FieldText(area.mivo, kBillingScreen, 1, 1)), "12");
  EXPECT_FALSE(state.BrowsePrevious || state.BrowseNext);
}

TEST_F(FieldEngineTest, KeysThatAreNoCharacterAreNotTyped) {
  const long beeps = rt::BeepCount();
  Run(std::string("<PgDn><PgDn><PgDn><Tab><#1><Esc>"));
  EXPECT_TRUE(rt::IsBlank(HeaderField(35)));
  EXPECT_GT(rt::BeepCount(), beeps);
}

// The invoice date typed in its three parts: a date that is no calendar
// date puts the cursor back to its month; Enter in an empty date takes
// Today.
TEST_F(FieldEngineTest, DatesInPartsAreCheckedOnLeavingTheYear) {
  const std::pair<const char*, const char*> cases[] = {
      {"130125" "01<Enter><Enter>", "010125"},
      {"<Enter>", "031525"},
  };
  for (const auto& [keys, date] : cases) {
    SetHeaderField(19, "");
    SetHeaderField(20, "");
    SetHeaderField(21, "");
    Run(std::string("<PgDn><PgDn><Enter><Enter>") + keys + "<Esc>");
    EXPECT_EQ(DateText(area.mivo, kHeaderScreen, 19, 1), date) << keys;
    // The next date must stay blank, which shows that no key spilled over into it.
    EXPECT_TRUE(rt::IsBlank(DateText(area.mivo, kHeaderScreen, 22, 1))) << keys;
  }
}

TEST_F(FieldEngineTest, FindFieldByKeyTakesTheFirstFilledField) {
  std::string key;
  EXPECT_EQ(fields.FindFieldByKey(key), 2);
  EXPECT_EQ(f.KeyNumber, 0);
  SetHeaderField(kTransField, "00043");
  EXPECT_EQ(fields.FindFieldByKey(key), kTransField);
  EXPECT_EQ(f.KeyNumber, 1);
  EXPECT_EQ(key, "00043");
  // Field 8 is filled last but lies before TRANS, so it wins, although it is no key and gives -1.
  SetHeaderField(8, "SMITH");
  EXPECT_EQ(fields.FindFieldByKey(key), 8);
  EXPECT_EQ(f.KeyNumber, -1);
}

// The engine with the entry screens' own painting.
class ScreenPaintingTest : public FieldEngineTest {
 protected:
  void RunPainted(const std::string& script) { Run(script, &painted); }
  // Declared before the engine that keeps a reference to it, so it is built first and destroyed
  // last.
  ScreenPainting screen_painting{f, state, engine};
  FieldEngine painted{f, state, engine, screen_painting};
};

TEST_F(ScreenPaintingTest, APageTurnedByTheFieldEngineIsPaintedWithItsNumber) {
  area.mivo.CurrentScreen = kDetailScreen;
  RunPainted("<PgDn>SECOND PAGE<Esc>");
  EXPECT_EQ(ScreenRow(1).substr(71, 7), "PAGE  2");
  area.mivo.CurrentScreen = kDetailScreen;  // Esc went back to the header
  // PgUp turns to page 1 because page 2 is still the current page from the pass before.
  RunPainted("<PgUp><Esc>");
  EXPECT_EQ(ScreenRow(1).substr(71, 7), "PAGE  1");
}

TEST_F(ScreenPaintingTest, TheSignKeyShowsTheCaptionAndTheKeyHelpIsDrawn) {
  RunPainted("<F3><Esc>");
  EXPECT_EQ(ScreenRow(2).substr(2, 11), "CREDIT MEMO");
  EXPECT_FALSE(rt::IsBlank(ScreenRow(25)));  // the key-help line of the pass
  RunPainted("<F3><Esc>");
  EXPECT_EQ(ScreenRow(2).substr(2, 11), std::string(11, ' '));
}

TEST_F(ScreenPaintingTest, StepsThroughTheActionBarAreShown) {
  area.mivo.ActionIndex = 1;
  RunPainted("<F10><Esc>");
  EXPECT_EQ(area.mivo.EntryRecord[1][0], 'C');
  // The rows are joined because the test asks only that the entry is shown, not where.
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += ScreenRow(row);
  EXPECT_NE(screen.find(" Change "), std::string::npos);
}

}  // namespace
}  // namespace billing

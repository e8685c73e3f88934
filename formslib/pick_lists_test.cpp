#include "formslib/pick_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formslib/edit_keys.h"
#include "runtime/rt.h"
#include "screenlib/boxes_test_support.h"

namespace forms {
namespace {

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> items;
  for (int i = 1; i <= n; ++i) items.push_back(std::string("ITEM ") + (i < 10 ? "0" : "") + std::to_string(i));
  return items;
}

int StateInt(const std::string& state, int n) {
  return static_cast<int16_t>(static_cast<unsigned char>(state[2 * n]) |
                              (static_cast<unsigned char>(state[2 * n + 1]) << 8));
}

class PickListTest : public screen::HeadlessScreenTest {
 protected:
  struct Run {
    int result = -1;
    long beeps = 0;
    bool script_ended = false;
  };

  Run Pick(const std::string& keys, const ItemTable& items, int rows = 8, const std::string& current = "",
           int colour_mode = 0, const std::string& title = "") {
    StartScreen(keys);
    Run run;
    const long before = rt::BeepCount();
    try {
      PickList(0, 0, rows, colour_mode, title, items, 1, 5, state_, current, run.result);
    } catch (const ScriptEnded&) {
      run.script_ended = true;
    }
    run.beeps = rt::BeepCount() - before;
    return run;
  }

  Run Menu(const std::string& keys, const std::string& list) {
    StartScreen(keys);
    Run run;
    try {
      CommaMenu(0, 0, 0, "", list, 5, "", run.result);
    } catch (const ScriptEnded&) {
      run.script_ended = true;
    }
    return run;
  }

  static std::string Screen() {
    std::string image;
    RtSaveScreen(image);
    return image;
  }

  std::string state_;
};

TEST_F(PickListTest, ACommaMenuShowsItsItemsAndGivesTheChosenNumber) {
  EXPECT_EQ(Menu("<Down><Enter>", "PRINT,EDIT PRINT PARAMETERS").result, 2);
  EXPECT_EQ(Row(12), std::string(80, ' '));
  EXPECT_EQ(Menu("<Esc>", "PRINT,EDIT PRINT PARAMETERS").result, 0);
  EXPECT_EQ(Menu("", "").result, 0);

  EXPECT_TRUE(Menu("", "PRINT,EDIT PRINT PARAMETERS").script_ended);
  EXPECT_EQ(Cells(11, 28, 54), "\xC9" + std::string(25, '\xCD') + "\xBB");
  EXPECT_EQ(Cells(12, 28, 54), "\xBA\x10" + std::string(9, ' ') + "PRINT" + std::string(9, ' ') + "\x11\xBA");
  EXPECT_EQ(Cells(13, 28, 54), "\xBA  EDIT PRINT PARAMETERS  \xBA");
  EXPECT_EQ(Cells(14, 28, 54), "\xC8" + std::string(25, '\xCD') + "\xBC");
  EXPECT_EQ(Attr(13, 30), 0x1F);
  EXPECT_EQ(Attr(12, 29), 0x1E);
}

TEST_F(PickListTest, ALongListScrollsWithMoreAndAThumb) {
  Run run = Pick("", {Numbered(20)});
  EXPECT_TRUE(run.script_ended);
  EXPECT_EQ(Cells(17, 38, 45), "\xB5More \x19\xC6");
  EXPECT_EQ(Cells(9, 48, 48), "\xB2");
  EXPECT_EQ(Cells(10, 48, 48), "\xBA");

  run = Pick("<End><End><Enter>", {Numbered(20)});
  EXPECT_EQ(run.result, 20);
  EXPECT_EQ(run.beeps, 0);
  ASSERT_EQ(state_.size(), 12u);
  const int expected[] = {20, 12, 10, 20, 8, -1};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(StateInt(state_, n), expected[n]) << n;

  run = Pick("<Enter>", {Numbered(20)});
  EXPECT_EQ(run.result, 20);
  state_.clear();
  run = Pick("<End><End>", {Numbered(20)});
  EXPECT_EQ(Cells(16, 48, 48), "\xB2");
  EXPECT_EQ(Cells(17, 44, 44), "\x18");
  EXPECT_NE(Cells(16, 34, 46).find("ITEM 20"), std::string::npos);
}

TEST_F(PickListTest, MovementKeys) {
  const struct {
    const char* keys;
    int result;
    long beeps;
  } cases[] = {
      {"<PgDn><Enter>", 9, 0},          {"<PgDn><PgDn><Enter>", 17, 0}, {"<PgDn><PgDn><PgDn><Enter>", 20, 0},
      {"<PgDn><PgDn><PgDn><PgDn><Enter>", 20, 1}, {"<PgDn><PgDn><PgUp><Enter>", 9, 0},
      {"<Up><Home><Enter>", 1, 2},      {"<Down><Down><Home><Enter>", 1, 0}, {"<End><Enter>", 8, 0},
      {"<End><Down><Home><Enter>", 2, 0}, {"<F3><Ins><Enter>", 1, 2},
  };
  for (const auto& c : cases) {
    state_.clear();
    const Run run = Pick(c.keys, {Numbered(20)});
    EXPECT_EQ(run.result, c.result) << c.keys;
    EXPECT_EQ(run.beeps, c.beeps) << c.keys;
  }
}

TEST_F(PickListTest, TypedCharactersSearch) {
  const ItemTable invoices = {{"ALL INVOICES", "SELECTED INVOICES"}};
  const ItemTable fruit = {{"APPLE", "APRICOT", "  BANANA", "AVOCADO"}};
  const struct {
    const char* keys;
    const ItemTable* items;
    int result;
    long beeps;
  } cases[] = {
      {"s<Enter>", &invoices, 2, 0}, {"x<Enter>", &invoices, 1, 1},      {"sS<Enter>", &invoices, 2, 1},
      {"b<Enter>", &fruit, 3, 0},    {"aa<Enter>", &fruit, 4, 0},        {"<Alt-A>PR<Enter>", &fruit, 2, 0},
      {"<Alt-A>V<Enter>", &fruit, 4, 0}, {"<Alt-A>X<Enter>", &fruit, 1, 1}, {"<Alt-A>X<Down><Enter>", &fruit, 2, 1},
  };
  for (const auto& c : cases) {
    state_ = "!";
    const Run run = Pick(c.keys, *c.items);
    EXPECT_EQ(run.result, c.result) << c.keys;
    EXPECT_EQ(run.beeps, c.beeps) << c.keys;
    EXPECT_EQ(state_, "!");
  }
}

TEST_F(PickListTest, TheCurrentTextSelectsItsItem) {
  Run run = Pick("<Enter>", {Numbered(20)}, 8, "ITEM 15");
  EXPECT_EQ(run.result, 15);
  EXPECT_EQ(StateInt(state_, 1), 7);
  run = Pick("<Enter>", {Numbered(20)}, 8, "ITEM 99");
  EXPECT_EQ(run.result, 15);
}

TEST_F(PickListTest, AListWithNoItemGivesZeroOnEnter) {
  for (const ItemTable& items : {ItemTable{}, ItemTable{{"", ""}}}) {
    state_.clear();
    const Run run = Pick("<Down><Enter>", items);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.beeps, 1);
  }
}

TEST_F(PickListTest, AnExtraExitKeyGivesMinusOneHundredAndItsNumber) {
  AddExitKey(std::string(1, '\0') + '\x3C');
  const Run run = Pick("<Down><F2>", {Numbered(3)});
  AddExitKey("");
  EXPECT_EQ(run.result, -101);
  EXPECT_EQ(StateInt(state_, 0), 2);
}

TEST_F(PickListTest, TheScreenComesBackUnlessTheColourModeIsNegative) {
  // Modes 98 and 0 draw in their own colours (message box, list).
  Pick("", {Numbered(3)}, 8, "", 98, "CHOOSE");
  EXPECT_EQ(Attr(14, 36), 0x70);
  StartScreen("");
  const std::string blank = Screen();
  Pick("<Enter>", {Numbered(3)}, 8, "", 0, "CHOOSE");
  EXPECT_EQ(Screen(), blank);
  Pick("<Enter>", {Numbered(3)}, 8, "", 98, "CHOOSE");
  EXPECT_EQ(Screen(), blank);
  Pick("<Enter>", {Numbered(3)}, 8, "", -1, "CHOOSE");
  EXPECT_EQ(Cells(11, 33, 48), "\xBA    CHOOSE    \xBA");
  EXPECT_EQ(Cells(14, 33, 48), "\xBA   ITEM 02    \xBA");
  EXPECT_EQ(Attr(14, 36), 0x1F);
}

TEST_F(PickListTest, RedrawShowsTheListAsItsStateLeftIt) {
  const ItemTable items = {Numbered(20)};
  state_.clear();
  Pick("<PgDn><Down><Enter>", items, 8, "", 0, "TITLE");
  const std::string state = state_;
  state_.clear();
  Pick("<PgDn><Down>", items, 8, "", 0, "TITLE");
  const std::string shown = Screen();
  StartScreen("");
  RedrawPickList(0, 0, 0, "TITLE", items, 1, state);
  EXPECT_EQ(Screen(), shown);
  StartScreen("");
  const std::string blank = Screen();
  RedrawPickList(0, 0, 0, "TITLE", items, 1, "short");
  EXPECT_EQ(Screen(), blank);
}

TEST(CommaLists, SplitAtEveryCommaUpToEightItems) {
  const struct {
    const char* list;
    std::vector<std::string> items;
  } cases[] = {
      {"", {}},
      {"A", {"A"}},
      {"A,,B", {"A", "", "B"}},
      {"A,", {"A", ""}},
      {"1,2,3,4,5,6,7,8,9,10", {"1", "2", "3", "4", "5", "6", "7", "8"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommaList(c.list), c.items) << c.list;
}

class ChoiceFieldTest : public screen::HeadlessScreenTest {
 protected:
  struct Run {
    std::string result;
    int index = -1;
    int exit = -1;
    long beeps = 0;
    bool script_ended = false;
  };

  Run Choose(const std::string& keys, const std::string& current,
             const std::vector<std::string>& items = {"INVOICE NUMBER", "ORDER NUMBER", "NEITHER"}) {
    StartScreen(keys);
    RtSetColours(15, 1);
    RtPrintAt(6, 20, std::string(14, ' '));
    Run run;
    const long before = rt::BeepCount();
    try {
      ChoiceField(6, 20, 14, 0, 0, 8, 0, "POST AS", current, items, 9, run.result, run.index, run.exit);
    } catch (const ScriptEnded&) {
      run.script_ended = true;
    }
    run.beeps = rt::BeepCount() - before;
    return run;
  }
};

TEST_F(ChoiceFieldTest, KeysStepThroughTheChoices) {
  const struct {
    const char* keys;
    const char* current;
    int index;
    int exit;
    long beeps;
  } cases[] = {
      {"<Enter>", "NEITHER", 3, 255, 0},        {"<F8><Enter>", "NEITHER", 1, 255, 0},
      {"<F7><Enter>", "", 3, 255, 0},           {"<F7><F7><Enter>", "INV", 2, 255, 0},
      {"<End><Home><Esc>", "ORDER", 1, 1, 0},   {"o", "", 2, 255, 0},
      {"n", "", 3, 255, 0},                     {"i", "INVOICE NUMBER", 1, 255, 0},
      {"x<PgDn><Up>", "UNKNOWN", 1, 2, 2},      {"<Left>", "", 1, 2, 0},
      {"<Down>", "", 1, 3, 0},                  {"<Right>", "", 1, 3, 0},
      {"<Alt-Z><Down><Enter>", "", 2, 255, 0},  {"<Alt-Z><Esc><Esc>", "NEITHER", 3, 1, 0},
  };
  for (const auto& c : cases) {
    const Run run = Choose(c.keys, c.current);
    EXPECT_FALSE(run.script_ended) << c.keys;
    EXPECT_EQ(run.index, c.index) << c.keys;
    EXPECT_EQ(run.exit, c.exit) << c.keys;
    EXPECT_EQ(run.beeps, c.beeps) << c.keys;
  }
  EXPECT_EQ(Choose("<F8><Enter>", "NEITHER").result, "INVOICE NUMBER");
  EXPECT_EQ(Choose("<Enter>", "NEITHER").result, "NEITHER       ");
}

TEST_F(ChoiceFieldTest, TheFirstCharacterStandsInSwappedColours) {
  EXPECT_TRUE(Choose("", "ORDER").script_ended);
  EXPECT_EQ(Cells(6, 20, 33), "ORDER NUMBER  ");
  EXPECT_EQ(Attr(6, 20), 0x71);
  EXPECT_EQ(Attr(6, 21), 0x1F);
  Choose("<Enter>", "ORDER");
  EXPECT_EQ(Attr(6, 20), 0x1F);
}

TEST_F(ChoiceFieldTest, AnExitKeyEndsTheFieldAndThePickList) {
  AddExitKey(std::string(1, '\0') + '\x44');
  EXPECT_EQ(Choose("<F10>", "").exit, 101);
  EXPECT_EQ(Choose("<Alt-Z><F10>", "").exit, 101);
  AddExitKey("");
}

TEST_F(ChoiceFieldTest, NoItemsReturnAtOnce) {
  const Run run = Choose("", "X", {});
  EXPECT_FALSE(run.script_ended);
  EXPECT_EQ(run.result, "");
  EXPECT_EQ(run.index, 0);
  EXPECT_EQ(run.exit, 255);
}

TEST_F(ChoiceFieldTest, AListStopsAtItsFirstEmptyItem) {
  StartScreen("<End><Enter>");
  std::string result;
  int index = 0;
  int exit = 0;
  ChoiceFieldFromList(6, 20, 5, 0, 0, 8, 0, "", "", "A,B,,C", 9, result, index, exit);
  EXPECT_EQ(result, "B    ");
  EXPECT_EQ(index, 2);
}

}  // namespace
}  // namespace forms

/*
 * Draws the zoom window on a headless screen, feeds it scripted keys and compares the cells,
 * colours, beeps and result with what is expected. A global environment first makes one
 * installation for the whole program; each test suite then writes the definition file and two data
 * files into it through the record manager. Run starts a zoom and returns its result and beep
 * count, while the screen stays in the runtime, where Cells, LineCode, MarkedLine and Codes read
 * it. A check therefore sees the screen of the latest Run and has to come before the next one.
 */
#include "screenlib/zoom_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "recman/file_description.h"
#include "recman/stat_buffer.h"
#include "runtime/cp437.h"
#include "runtime/rt.h"
#include "screenlib/zoom_description.h"
#include "screenlib/zoom_files.h"
#include "tests/e2e/harness.h"

namespace screen {

namespace {

// The test installation: a read-only user, so that a missing zoom shows
// its message instead of starting the zoom-definition program.
class ZoomInstallation : public ::testing::Environment {
 public:
  // GoogleTest sets up global environments before a suite's SetUpTestSuite, so SUITE_HOME already
  // names the installation when the fixture files are made.
  void SetUp() override {
    installation_ = std::make_unique<e2e::Installation>("[user]\nright = \"R\"\n");
    ::setenv("SUITE_HOME", installation_->home().c_str(), 1);
  }
  // Dropping the object runs the Installation destructor, which deletes the folder tree while the
  // program is still running normally.
  void TearDown() override { installation_.reset(); }

 private:
  std::unique_ptr<e2e::Installation> installation_;
};

// The variable exists for its initialiser: the environment has to be registered before the tests
// start. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ZoomInstallation);

// The file number passed with each fixture call, so that the open, the inserts and the close in
// MakeFile work on the same file.
constexpr int16_t kFixtureFile = 44;

// ASSERT_EQ needs a void function and leaves only this one: after a failed call the test is marked
// as failed, but MakeFile goes on with its next step.
void Call(int16_t op, std::string key, int16_t key_number, std::string& data) {
  int16_t status = 0;
  int16_t state = 1;
  RtRecordCall(op, status, key, key_number, data, kFixtureFile, state);
  ASSERT_EQ(status, 0) << "operation " << op;
}

// Makes (or makes again) a record-manager file with the records.
void MakeFile(const std::string& dos_path, const std::string& description, const std::vector<std::string>& records) {
  // The description, such as "length 40 key 1+6", is parsed into a layout that serves twice: as
  // the data buffer of the create call and as the record length for padding.
  recman::FileLayout layout;
  std::string error;
  ASSERT_TRUE(recman::ParseFileDescription(description, &layout, &error)) << error;
  std::string data = recman::LayoutBuffer(layout);
  // The operation numbers are Btrieve's: 14 creates, 0 opens, 2 inserts and 1 closes. The path
  // goes in the key argument with a NUL behind it, and a file has to be created before it can be
  // opened.
  Call(14, dos_path + std::string(1, '\0'), 0, data);
  std::string owner(1, '\0');
  Call(0, dos_path + std::string(1, '\0'), 0, owner);
  // Taken by value because the record is padded with blanks to the fixed length and then passed as
  // a non-const reference; the caller's list stays as it was.
  for (std::string r : records) {
    r.resize(static_cast<std::size_t>(layout.record_length), ' ');
    Call(2, std::string(64, ' '), 0, r);
  }
  std::string none;
  Call(1, std::string(64, ' '), 0, none);
}

// Gives the eight bytes of the double as they lie in memory, which is the form the "real 27 8"
// field of the definitions reads.
std::string Real(double v) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &v, 8);
  return s;
}

// Data record: code 1-6 (the group is 1-2), name 7-26, amount 27-34,
// region 35-36.
std::string Item(const std::string& code, const std::string& name, double amount, const std::string& region) {
  // The parts add up to the record length of 40 given for JCITEMS: 6 code, 20 name, 8 amount, 2
  // region and 4 blanks. Changing one width moves the fields behind it, and the column numbers in
  // the zoom definitions must follow.
  std::string r = code;
  r.resize(6, ' ');
  std::string n = name;
  n.resize(20, ' ');
  return r + n + Real(amount) + region + "    ";
}

// In code order, so a record's position here is its position in the window. The tables of moves
// count on eleven records and five window lines: the first page is records 1 to 5 and the last
// full page 7 to 11.
const std::vector<std::string> kItems = {
    Item("AA0001", "Alpha", 1, "NO"),    Item("AA0002", "Bravo", 2, "SO"),   Item("BB0001", "Charlie", 3, "NO"),
    Item("BB0002", "Delta", 4, "SO"),    Item("BB0003", "Echo", 5, "SO"),    Item("CC0001", "Foxtrot", 6, "NO"),
    Item("CC0002", "Golf", 7, "SO"),     Item("CC0003", "Hotel", 8, "SO"),   Item("DD0001", "India", 9, "WE"),
    Item("DD0002", "Juliet", 10, "NO"),  Item("DD0003", "Kilo", 11, "WE"),
};

// The definitions say what a zoom shows; the aliases give the name a test opens and where the
// window stands. "place 3 10 46 5" means row 3, column 10, 46 columns and 5 record lines. BADFIELD
// is wrong on purpose: a 20-byte field from column 30 ends at 49, beyond the 40-byte record.
// REGIONS restricts on columns 35-36, which lie outside the key, and so uses the filter mode.
const char kZoomDescription[] = R"(
definition ITEMS
  title "Items"
  place 2 5 50 4
  file JCITEMS
  key 0
  case-blind
  header "Code   │ Name                 ║ Amount"
  display
    text 1 6 sep bar
    text 7 20 sep double
    real 27 8 mask "####.##"
  result
    text 1 6
    literal "/"
    text 7 20
  restrict
    text 1 2
definition REGIONS
  title "Region @restrict"
  place 2 5 50 4
  file JCITEMS
  mode filter
  header "Code   │ Name"
  display
    text 1 6 sep bar
    text 7 20
  result
    text 1 6
  restrict
    text 35 2
definition BADFIELD
  file JCITEMS
  display
    text 30 20
definition ESCAPER
  file "..\\JCITEMS"
  display
    text 1 6
definition GROUPED
  file JCITEMS
  header "Code"
  display
    text 3 4 sep bar
    text 7 20
  result
    text 1 6
  restrict
    text 1 2
alias TESTZOOM ITEMS place 3 10 46 5
alias SHORTTITLE ITEMS place 3 10 46 5 title "Co"
alias GROUPED GROUPED place 3 10 46 5
alias FILTER REGIONS place 3 10 40 5
alias NODEFINITION MISSING place 3 10 40 5
alias BADFIELD BADFIELD place 3 10 40 5
alias ESCAPER ESCAPER place 3 10 40 5
alias EMPTY ITEMS place 3 10 40 5
)";

// Thrown by the script-end handler to get out of a window that still waits for a key; Run catches
// it.
struct ScriptEnded {};

struct Outcome {
  std::string result;
  long beeps = 0;
};

class ZoomWindowTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once per suite, so the two derived suites run it again in the same
  // installation. MakeFile therefore has to cope with files that exist already.
  static void SetUpTestSuite() {
    std::vector<std::string> records;
    std::string error;
    ASSERT_TRUE(ParseZoomDescription(kZoomDescription, records, error)) << error;
    MakeFile("C:\\SUITE\\RESOURCE\\FENDRO.ZDF", "length 1008 key 1+21", records);
    MakeFile("C:\\SUITE\\DATA\\JCITEMS", "length 40 key 1+6", kItems);
    MakeFile("C:\\SUITE\\DATA\\JCEMPTY", "length 40 key 1+6", {});
  }

  // Values unlike the 2 that an open window puts in the pop-up place, so that the closing test can
  // tell a restored state from one left behind.
  void SetUp() override {
    RtSharedPutInt(kZoomPopUpStatePlace, 7);
    RtSetHelpContext(12);
  }

  // Runs the window with the keys; when the script runs out inside the
  // window, the screen is left as it stood at that key wait and the file
  // the window held is closed.
  Outcome Run(const std::string& keys, const std::string& name = "TESTZOOM", const std::string& options = "",
              const std::string& start = "", bool expect_end = true) {
    std::string error;
    EXPECT_TRUE(rt::InitHeadlessScreen(keys, "", error)) << error;
    rt::SetScriptEndHandler([] { throw ScriptEnded{}; });
    RtSetColours(7, 0);
    RtClearScreen();
    RtPrintAt(20, 1, "under the window");
    const long beeps = rt::BeepCount();
    Outcome out;
    // A marker for "Zoom did not touch the result". Esc in an open window gives an empty result,
    // whereas a zoom that ends at a message leaves this text in place.
    out.result = "unchanged";
    int16_t unused = 0;
    bool ended = true;
    try {
      Zoom(name, start, out.result, options, unused);
    } catch (const ScriptEnded&) {
      // The exception skips the rest of Zoom, including its closing of the file, so that is done
      // here; otherwise the file would still be open in the next run.
      ended = false;
      ZoomFile file;
      ZoomRmCloseFile(file);
    }
    // Catches a script that is too short or too long: with expect_end the window must have closed
    // by itself, without it the keys must have run out inside.
    EXPECT_EQ(ended, expect_end);
    out.beeps = rt::BeepCount() - beeps;
    return out;
  }

  // Columns from-to of a row, as UTF-8.
  static std::string Cells(int row, int from, int to) {
    // The screen holds CP437 bytes. Converting them to UTF-8 lets a row be compared with the box
    // characters typed in this source.
    std::string text;
    for (int c = from; c <= to; ++c) text += static_cast<char>(RtScreenFn(row, c, 0));
    return rt::Cp437TextToUtf8(text);
  }
  // For a window placed at row 3 and column 10: title, header and rule take rows 3 to 5, so line k
  // is row 5 + k. Column 10 is the frame and 11 the marker, so the code starts at 12.
  static std::string LineCode(int k) { return Cells(5 + k, 12, 17); }
  // The line the marker stands on (0: none).
  static int MarkedLine() {
    // 0x10 is the right-pointing triangle of CP437. The result is a line of the window counted
    // from 1, not a record number.
    for (int k = 1; k <= 20; ++k)
      if (RtScreenFn(5 + k, 11, 0) == 0x10) return k;
    return 0;
  }
  static std::vector<std::string> Codes(int lines) {
    std::vector<std::string> codes;
    for (int k = 1; k <= lines; ++k) codes.push_back(LineCode(k));
    return codes;
  }
};

TEST_F(ZoomWindowTest, DrawsFrameTitleHeaderRuleLinesAndKeyLine) {
  Run("", "TESTZOOM", "", "", false);
  // The separator marks follow the columns below: a bar gets ╤ in the title row and ╧ in the
  // footer line, a double line gets ╦ and ╩. The bar stands in column 19, after the marker column,
  // six code characters and a blank.
  EXPECT_EQ(Cells(3, 10, 55), "╔ Items ═╤══════════════════════╦════════════╗");
  EXPECT_EQ(Cells(4, 10, 55), "║ Code   │ Name                 ║ Amount     ║");
  EXPECT_EQ(Cells(5, 10, 55), "║────────┼──────────────────────╫────────────║");
  EXPECT_EQ(Cells(6, 10, 55), "║►AA0001 │ Alpha                ║    1.00   ◄║");
  EXPECT_EQ(Cells(7, 10, 55), "║ AA0002 │ Bravo                ║    2.00    ║");
  EXPECT_EQ(Cells(10, 10, 55), "║ BB0003 │ Echo                 ║    5.00    ║");
  EXPECT_EQ(Cells(11, 10, 55), "╠════════╧══════════════════════╩════════════╣");
  EXPECT_EQ(Cells(12, 10, 55), "║   Enter=Select │ Esc=Cancel │ ↑↓ │ Search  ║");
  EXPECT_EQ(Cells(13, 10, 55), "╚════════════════════════════════════════════╝");
  EXPECT_EQ(RtScreenFn(6, 12, 1), 0x1F);  // the current line
  EXPECT_EQ(RtScreenFn(6, 11, 1), 0x1E);  // its markers
  EXPECT_EQ(RtScreenFn(7, 12, 1), 0x70);
  int16_t pop_up = 0;
  RtSharedGetInt(kZoomPopUpStatePlace, pop_up);
  EXPECT_EQ(pop_up, 2);
}

TEST_F(ZoomWindowTest, TitleThatCoversASeparatorGetsNoMarkAboveIt) {
  // Options are a letter, a length byte and the value; \x0C is 12, the length of the title. With a
  // blank on each side it covers columns 11 to 24, and with them the bar's column 19. "Co" ends at
  // column 14, so the mark stays.
  Run("", "TESTZOOM", std::string("T\x0C") + "Long Title X", "", false);
  EXPECT_EQ(Cells(3, 10, 30), "╔ Long Title X ══════");
  Run("", "SHORTTITLE", "", "", false);
  EXPECT_EQ(Cells(3, 10, 20), "╔ Co ════╤═");
}

TEST_F(ZoomWindowTest, ClosingPutsScreenPopUpStateAndHelpContextBack) {
  std::string before;
  Outcome out = Run("<Esc>");
  EXPECT_EQ(out.result, "");
  EXPECT_EQ(Cells(20, 1, 16), "under the window");
  EXPECT_EQ(Cells(6, 10, 20), "           ");
  int16_t pop_up = 0;
  RtSharedGetInt(kZoomPopUpStatePlace, pop_up);
  EXPECT_EQ(pop_up, 7);
  int context = 0;
  HelpContextGate(context);
  EXPECT_EQ(context, 12);
}

TEST_F(ZoomWindowTest, EnterGivesTheResultOfTheCurrentRecord) {
  // Two steps down from AA0001 is BB0001. The result joins the parts of the definition: six
  // characters of code, the literal slash and the name at its full 20 characters, blanks included.
  EXPECT_EQ(Run("<Down><Down><Enter>").result, "BB0001/Charlie             ");
}

struct MoveCase {
  const char* name;
  const char* keys;
  std::vector<std::string> lines;
  int marked;
  long beeps;
};

class ZoomMoveTest : public ZoomWindowTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ZoomMoveTest, ShowsThePage) {
  const MoveCase& c = GetParam();
  Outcome out = Run(c.keys, "TESTZOOM", "", "", false);
  EXPECT_EQ(Codes(5), c.lines);
  EXPECT_EQ(MarkedLine(), c.marked);
  EXPECT_EQ(out.beeps, c.beeps);
}

const MoveCase kMoves[] = {
    {"Open", "", {"AA0001", "AA0002", "BB0001", "BB0002", "BB0003"}, 1, 0},
    {"Down", "<Down><Down>", {"AA0001", "AA0002", "BB0001", "BB0002", "BB0003"}, 3, 0},
    {"DownScrolls", "<Down><Down><Down><Down><Down><Down>", {"BB0001", "BB0002", "BB0003", "CC0001", "CC0002"}, 5, 0},
    {"UpOnFirstLine", "<Up>", {"AA0001", "AA0002", "BB0001", "BB0002", "BB0003"}, 1, 0},
    {"UpScrolls", "<PgDn><Up><Up><Up><Up><Up>", {"AA0001", "AA0002", "BB0001", "BB0002", "BB0003"}, 1, 0},
    {"UpScrollsOnce", "<PgDn><Up>", {"BB0003", "CC0001", "CC0002", "CC0003", "DD0001"}, 1, 0},
    {"PgDn", "<Down><PgDn>", {"CC0001", "CC0002", "CC0003", "DD0001", "DD0002"}, 2, 0},
    {"PgDnNearEndShowsLastFullPage", "<PgDn><PgDn>", {"CC0002", "CC0003", "DD0001", "DD0002", "DD0003"}, 1, 0},
    {"PgUp", "<PgDn><PgDn><PgUp>", {"AA0002", "BB0001", "BB0002", "BB0003", "CC0001"}, 1, 0},
    {"PgUpNearStartShowsFirstPage", "<Down><PgUp>", {"AA0001", "AA0002", "BB0001", "BB0002", "BB0003"}, 2, 0},
    {"EndOnce", "<End>", {"AA0001", "AA0002", "BB0001", "BB0002", "BB0003"}, 5, 0},
    {"EndTwice", "<End><End>", {"CC0002", "CC0003", "DD0001", "DD0002", "DD0003"}, 5, 0},
    {"DownOnLastRecord", "<End><End><Down>", {"CC0002", "CC0003", "DD0001", "DD0002", "DD0003"}, 5, 0},
    {"HomeOnce", "<End><End><Up><Home>", {"CC0002", "CC0003", "DD0001", "DD0002", "DD0003"}, 1, 0},
    {"HomeTwice", "<End><End><Home><Home>", {"AA0001", "AA0002", "BB0001", "BB0002", "BB0003"}, 1, 0},
    {"TypedSearch", "cc0", {"CC0001", "CC0002", "CC0003", "DD0001", "DD0002"}, 1, 0},
    {"TypedSearchNearEnd", "dd0002", {"CC0002", "CC0003", "DD0001", "DD0002", "DD0003"}, 4, 0},
    {"TypedSearchNoMatch", "z", {"AA0001", "AA0002", "BB0001", "BB0002", "BB0003"}, 1, 1},
    {"Backspace", "cc00<Backspace><Backspace>", {"CC0001", "CC0002", "CC0003", "DD0001", "DD0002"}, 1, 0},
    {"BackspaceSearchesAgain", "dd<Backspace>", {"CC0002", "CC0003", "DD0001", "DD0002", "DD0003"}, 3, 0},
    {"BackspaceOnEmptyText", "<Backspace>", {"AA0001", "AA0002", "BB0001", "BB0002", "BB0003"}, 1, 1},
    {"OtherKey", "<F5>", {"AA0001", "AA0002", "BB0001", "BB0002", "BB0003"}, 1, 1},
};

// The case name becomes part of the test name, so it must be unique in the table and hold no
// blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Keys, ZoomMoveTest, ::testing::ValuesIn(kMoves),
                         [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST_F(ZoomWindowTest, TypedTextStandsInTheFooter) {
  Run("bb00", "TESTZOOM", "", "", false);
  EXPECT_EQ(MarkedLine(), 1);
  EXPECT_EQ(LineCode(1), "BB0001");
  // Typed text replaces the key line and is shown in capitals, as the definition is case-blind.
  // The Down of the second run ends the search and brings the key line back.
  EXPECT_EQ(Cells(12, 10, 55), "║  BB00                                      ║");
  EXPECT_EQ(RtScreenFn(12, 13, 1), 0x4E);
  EXPECT_EQ(RtScreenFn(12, 52, 1), 0x4E);
  Run("bb00<Down>", "TESTZOOM", "", "", false);
  EXPECT_EQ(Cells(12, 10, 55), "║   Enter=Select │ Esc=Cancel │ ↑↓ │ Search  ║");
}

TEST_F(ZoomWindowTest, StartValueSearches) {
  Run("", "TESTZOOM", "", "CC0002   ", false);
  EXPECT_EQ(LineCode(1), "CC0002");
  EXPECT_EQ(MarkedLine(), 1);
  // No record matches, so the window opens on the first page with one beep, and the footer shows
  // the key line rather than the value.
  Outcome out = Run("", "TESTZOOM", "", "ZZ", false);
  EXPECT_EQ(LineCode(1), "AA0001");
  EXPECT_EQ(out.beeps, 1);
  EXPECT_EQ(Cells(12, 14, 25), "Enter=Select");
}

TEST_F(ZoomWindowTest, ShiftsSideways) {
  Run("<Right><Right>", "TESTZOOM", "", "", false);
  // Two columns to the left turn "Code" into "de" and move the bar from column 19 to 17. The blank
  // after the title stands in 17, so no mark is drawn above the bar.
  EXPECT_EQ(Cells(4, 10, 55), "║ de   │ Name                 ║ Amount       ║");
  EXPECT_EQ(Cells(6, 12, 20), "0001 │ Al");
  EXPECT_EQ(Cells(5, 10, 20), "║──────┼───");
  EXPECT_EQ(Cells(3, 10, 20), "╔ Items ═══");  // the title reaches the separator
  Outcome out = Run("<Right><Left><Left>", "TESTZOOM", "", "", false);
  EXPECT_EQ(out.beeps, 1);
  EXPECT_EQ(Cells(6, 12, 17), "AA0001");
  Run("<Ctrl-Right><Ctrl-Left>", "TESTZOOM", "", "", false);
  EXPECT_EQ(Cells(6, 12, 17), "AA0001");
}

TEST_F(ZoomWindowTest, ShiftStopsAbove500) {
  std::string keys;
  // Each press shifts by five: 100 presses reach 500, the next is still taken and gives 505, and
  // only then is a shift refused.
  for (int i = 0; i < 101; ++i) keys += "<Ctrl-Right>";
  Outcome out = Run(keys + "<Right>", "TESTZOOM", "", "", false);
  EXPECT_EQ(out.beeps, 1);  // at 505 the next shift is refused
}

TEST_F(ZoomWindowTest, FewerRecordsThanLinesShrinkTheWindow) {
  Run("", "TESTZOOM", std::string("R\x02") + "AA", "", false);
  EXPECT_EQ(Codes(2), (std::vector<std::string>{"AA0001", "AA0002"}));
  // Two records instead of five lines: they take rows 6 and 7, and the footer and the frame move
  // up to rows 8 to 10.
  EXPECT_EQ(Cells(8, 10, 12), "╠══");
  EXPECT_EQ(Cells(9, 14, 25), "Enter=Select");
  EXPECT_EQ(Cells(10, 10, 12), "╚══");
  Outcome out = Run("<Down><Down><Up><Up>", "TESTZOOM", std::string("R\x02") + "AA", "", false);
  EXPECT_EQ(out.beeps, 0);
  EXPECT_EQ(MarkedLine(), 1);
}

TEST_F(ZoomWindowTest, NoMatchingRecordsShowsTheMessage) {
  // Two ways to an empty list: a restriction that matches nothing, and option f naming a file
  // without records. The value is a separate literal because hex digits after \x02 would be read
  // as part of the escape.
  for (const std::string& options : {std::string("R\x02") + "ZZ", std::string("f\x07") + "JCEMPTY"}) {
    Run("", "TESTZOOM", options, "", false);
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += Cells(row, 1, 80) + "\n";
    EXPECT_NE(screen.find("Zoom Window: No matching records on file."), std::string::npos) << screen;
    EXPECT_EQ(Run("<Esc>", "TESTZOOM", options).result, "unchanged");
  }
}

TEST_F(ZoomWindowTest, EmptyRestrictValueMeansNoRestriction) {
  Run("", "TESTZOOM", std::string("R\x00", 2), "", false);
  EXPECT_EQ(LineCode(5), "BB0003");
}

struct RestrictCase {
  const char* name;
  const char* zoom;
  const char* restrict;
  const char* keys;
  std::vector<std::string> lines;
};

class ZoomRestrictTest : public ZoomWindowTest, public ::testing::WithParamInterface<RestrictCase> {};

TEST_P(ZoomRestrictTest, ShowsOnlyRecordsInside) {
  const RestrictCase& c = GetParam();
  // The length byte is fixed at 2, so each restriction in the table has to be two characters long.
  Run(c.keys, c.zoom, std::string("R\x02") + c.restrict, "", false);
  EXPECT_EQ(Codes(static_cast<int>(c.lines.size())), c.lines);
  // The window holds exactly these lines: its footer separator follows.
  EXPECT_EQ(Cells(6 + static_cast<int>(c.lines.size()), 10, 10), "╠");
}

// The prefix rows restrict on the start of the key, the filter rows on the region, whose records
// lie scattered: NO picks records 1, 3, 6 and 10. The key rows try to leave the group at either
// end and must still show the same lines.
const RestrictCase kRestricts[] = {
    {"PrefixAtStart", "TESTZOOM", "AA", "", {"AA0001", "AA0002"}},
    {"PrefixInMiddle", "TESTZOOM", "BB", "", {"BB0001", "BB0002", "BB0003"}},
    {"PrefixAtEnd", "TESTZOOM", "DD", "", {"DD0001", "DD0002", "DD0003"}},
    {"PrefixEndKeys", "TESTZOOM", "BB", "<End><End><PgDn><Down>", {"BB0001", "BB0002", "BB0003"}},
    {"PrefixHomeKeys", "TESTZOOM", "DD", "<Home><Home><PgUp><Up>", {"DD0001", "DD0002", "DD0003"}},
    {"PrefixSearch", "TESTZOOM", "BB", "02", {"BB0001", "BB0002", "BB0003"}},
    {"FilterStartMiddleEnd", "FILTER", "NO", "", {"AA0001", "BB0001", "CC0001", "DD0002"}},
    {"FilterOnlyAtEnd", "FILTER", "WE", "", {"DD0001", "DD0003"}},
    {"FilterMiddle", "FILTER", "SO", "", {"AA0002", "BB0002", "BB0003", "CC0002", "CC0003"}},
    {"FilterPages", "FILTER", "SO", "<End><End><PgUp><PgDn>", {"AA0002", "BB0002", "BB0003", "CC0002", "CC0003"}},
};

INSTANTIATE_TEST_SUITE_P(Modes, ZoomRestrictTest, ::testing::ValuesIn(kRestricts),
                         [](const ::testing::TestParamInfo<RestrictCase>& info) { return info.param.name; });

TEST_F(ZoomWindowTest, PrefixSearchMovesToTheTypedRecord) {
  Run("0003", "GROUPED", std::string("R\x02") + "BB", "", false);
  // This definition shows the code from its third character, so typing 0003 within group BB finds
  // BB0003. The six cells that LineCode reads hold four digits, a blank and the bar.
  EXPECT_EQ(Codes(3), (std::vector<std::string>{"0001 │", "0002 │", "0003 │"}));
  EXPECT_EQ(MarkedLine(), 3);
}

TEST_F(ZoomWindowTest, FilterModeRefusesTypingAndTheStartValue) {
  Outcome out = Run("x", "FILTER", std::string("R\x02") + "NO", "DD", false);
  // The one beep is the total for both the typed x and the start value DD. The marker stays on the
  // first NO record, and the key line has no Search entry.
  EXPECT_EQ(out.beeps, 1);
  EXPECT_EQ(LineCode(1), "AA0001");
  EXPECT_EQ(Cells(3, 11, 21), " Region NO ");
  EXPECT_EQ(Cells(11, 10, 49), "║    Enter=Select │ Esc=Cancel │ ↑↓    ║");
}

TEST_F(ZoomWindowTest, FilterModeWalksAcrossRecordsOutside) {
  // From CC0001 the third Down has to pass CC0002, CC0003 and DD0001 before it meets the next NO
  // record.
  EXPECT_EQ(Run("<Down><Down><Down><Enter>", "FILTER", std::string("R\x02") + "NO").result, "DD0002");
  EXPECT_EQ(Run("<End><End><Up><Enter>", "FILTER", std::string("R\x02") + "WE").result, "DD0001");
}

TEST_F(ZoomWindowTest, OptionDTakesTheDefinition) {
  Run("", "ITEMS", "D", "", false);
  // The place now comes from the definition ITEMS itself, row 2 and column 5 with four lines, so
  // records start in row 5 and the footer line is row 9.
  EXPECT_EQ(Cells(2, 5, 12), "╔ Items ");
  EXPECT_EQ(Cells(5, 7, 12), "AA0001");
  EXPECT_EQ(Cells(9, 5, 5), "╠");
}

TEST_F(ZoomWindowTest, ZoomNotDefinedTellsAReadOnlyUser) {
  // Three causes, one message: no such alias, an alias whose definition is missing, and a
  // definition with a field beyond the record.
  for (const char* name : {"NOSUCHZOOM", "NODEFINITION", "BADFIELD"}) {
    Run("", name, "", "", false);
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += Cells(row, 1, 80) + "\n";
    EXPECT_NE(screen.find(std::string("Zoom not defined for \"") + name + "\"."), std::string::npos) << screen;
    EXPECT_EQ(Run("<Esc>", name).result, "unchanged");
  }
}

TEST_F(ZoomWindowTest, AltZRefusedForAReadOnlyUser) {
  Outcome out = Run("<Alt-Z><Esc>");
  EXPECT_EQ(out.beeps, 1);
  EXPECT_EQ(out.result, "");
}

TEST_F(ZoomWindowTest, IllegalOptionIsToldAndTheWindowOpens) {
  Run("", "TESTZOOM", "X", "", false);
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += Cells(row, 1, 80) + "\n";
  EXPECT_NE(screen.find("Illegal option passed to Zoom."), std::string::npos);
  // Esc answers the message, then the window opens and the script runs out there; hence the run
  // does not end by itself.
  Run("<Esc>", "TESTZOOM", "X", "", false);
  EXPECT_EQ(LineCode(1), "AA0001");
}

TEST_F(ZoomWindowTest, FileNamesWithPathsAreRefused) {
  // The path comes once from the definition and once from option f, so both sources of a file name
  // are covered.
  for (const std::string& options : {std::string(""), std::string("f\x0C") + "..\\DATA\\JCIT"}) {
    const std::string name = options.empty() ? "ESCAPER" : "TESTZOOM";
    Run("", name, options, "", false);
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += Cells(row, 1, 80) + "\n";
    EXPECT_NE(screen.find("Unable to open Btrieve file:"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Btrieve error number 12"), std::string::npos) << screen;
    EXPECT_EQ(Run("<Esc>", name, options).result, "unchanged");
  }
}

TEST_F(ZoomWindowTest, OtherDefinitionFileThroughPlace224) {
  SetZoomFile("NOFILE");
  std::string name;
  GetZoomFile(name);
  EXPECT_EQ(name, "NOFILE  ");
  Run("", "TESTZOOM", "", "", false);
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += Cells(row, 1, 80) + "\n";
  EXPECT_NE(screen.find("RESOURCE\\NOFILE.ZDF"), std::string::npos) << screen;
  Run("<Esc>");
  // The name set above lasts from one Run to the next, so it has to be put back before other tests
  // open a zoom; the last run shows that the window opens again.
  SetZoomFile("");
  EXPECT_EQ(Run("<Esc>").result, "");
}

}  // namespace

}  // namespace screen

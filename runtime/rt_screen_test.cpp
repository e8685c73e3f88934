#include "runtime/rt_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "recman/status_codes.h"

namespace {

struct ScriptEnded {};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string X(int scan_code) { return std::string(1, '\0') + char(scan_code); }

class RtScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("rt_screen_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    screen_ = (dir_ / "screen.txt").string();
    Start("");
    rt::SetScriptEndHandler([] { throw ScriptEnded{}; });
    RtSetColours(7, 0);
    RtClearScreen();
    RtPlaceCursor(1, 1, 1, 6, 7);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Start(const std::string& script) {
    std::string error;
    ASSERT_TRUE(rt::InitHeadlessScreen(script, screen_, error)) << error;
  }
  // Row `row` of the screen as UTF-8, trailing blanks removed.
  std::string Row(int row) const {
    std::string text;
    for (int c = 1; c <= 80; ++c) text += char(RtScreenFn(row, c, 0));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  std::string Dump() const { return ReadFile(screen_); }

  std::filesystem::path dir_;
  std::string screen_;
};

TEST_F(RtScreenTest, PrintTextFollowsTheOutputPosition) {
  RtCursorAt(3, 5);
  RtPrintText("AB", 1);
  RtPrintText("CD", 0);
  RtPrintText("", 1);
  RtPrintText("EF", 1);
  RtPrintAt(10, 79, "XYZ");  // clipped; the position stays
  RtPrintText("G", 1);
  EXPECT_EQ(Row(3), "    ABCD");
  EXPECT_EQ(Row(4), "EFG");
  EXPECT_EQ(Row(10), std::string(78, ' ') + "XY");

  RtCursorAt(25, 1);
  RtPrintText("bottom", 0);
  RtPrintText("again", 1);  // row 25 stays row 25: no scroll
  EXPECT_EQ(Row(25), "againm");
  EXPECT_EQ(Row(24), "");
}

TEST_F(RtScreenTest, ColoursAreBackgroundTimes16PlusForeground) {
  RtSetColours(14, 1);
  RtPrintAt(1, 1, "a");
  EXPECT_EQ(RtScreenFn(1, 1, 1), 0x1E);
  RtTextColours(15, 4);
  RtPrintAtCursor("b");
  EXPECT_EQ(RtScreenFn(1, 1, 0), 'b');  // cursor was at (1, 1)
  EXPECT_EQ(RtScreenFn(1, 1, 1), 0x4F);
  RtColourSet4D();
  RtPrintAt(2, 1, "c");
  EXPECT_EQ(RtScreenFn(2, 1, 1), 0x70);
}

TEST_F(RtScreenTest, ShadowCellsKeepCharactersAndTakeTheColours) {
  RtColourSet4D();
  RtPrintAt(5, 10, "SHADOW");
  RtExt51();
  RtExt4E();
  RtCursorAt(5, 11);
  RtShadowCells(3);
  RtExt52();
  EXPECT_EQ(Row(5), std::string(9, ' ') + "SHADOW");
  EXPECT_EQ(RtScreenFn(5, 10, 1), 0x70);
  EXPECT_EQ(RtScreenFn(5, 11, 1), 0x08);
  EXPECT_EQ(RtScreenFn(5, 13, 1), 0x08);
  EXPECT_EQ(RtScreenFn(5, 14, 1), 0x70);
  // The colours after RtExt52 are those before RtExt51.
  RtPrintAt(6, 1, "n");
  EXPECT_EQ(RtScreenFn(6, 1, 1), 0x70);

  // A pick list marks its selected row with RtExt49 + RtShadowCells.
  RtExt49();
  RtCursorAt(5, 10);
  RtShadowCells(6);
  EXPECT_NE(RtScreenFn(5, 12, 1), 0x70);
  EXPECT_NE(RtScreenFn(5, 12, 1), 0x08);
}

TEST_F(RtScreenTest, SaveAndRestoreTheWholeScreen) {
  RtSetColours(2, 3);
  RtDrawBox(2, 2, 10, 4);
  std::string image;
  RtSaveScreen(image);
  ASSERT_EQ(image.size(), 4000u);
  EXPECT_EQ(image.substr((80 + 1) * 2, 4), "\xDA\x32\xC4\x32");
  RtClearScreen();
  RtRestoreScreen(image);
  EXPECT_EQ(Row(2), " \xDA" + std::string(8, '\xC4') + "\xBF");
  EXPECT_EQ(Row(3), " \xB3        \xB3");
  EXPECT_EQ(Row(5), " \xC0" + std::string(8, '\xC4') + "\xD9");
}

TEST_F(RtScreenTest, CentreInPadsToTheWidth) {
  const struct {
    int width;
    const char* text;
    const char* line;
  } cases[] = {
      {10, "ab", "    ab    "}, {9, "ab", "   ab    "}, {4, "abcdef", "abcd"},
      {3, "", "   "},           {0, "x", ""},
  };
  for (const auto& c : cases) {
    std::string line;
    RtCentreIn(c.width, c.text, line);
    EXPECT_EQ(line, c.line);
  }
}

TEST_F(RtScreenTest, KeyReadersGiveAltKeysInTheirForms) {
  Start("<Alt-A><Alt-Z><Alt-Q>x<F2><Alt-A><Enter>");
  float action = 9;
  std::string key;
  RtGetKey(0, 0, "", action, key);
  EXPECT_EQ(key, "\xDB");
  EXPECT_EQ(action, 1);
  RtGetKey(1, 0, "", action, key);
  EXPECT_EQ(key, "\xE9");
  EXPECT_EQ(action, 0);
  RtGetKey(0, 0, "", action, key);
  EXPECT_EQ(key, "\xCD");
  RtGetKey(0, 0, "", action, key);
  EXPECT_EQ(key, "x");
  RtGetKey(0, 0, "", action, key);
  EXPECT_EQ(key, X(60));
  RtExt15(key);
  EXPECT_EQ(key, X(30));
  RtExt15(key);
  EXPECT_EQ(key, "\r");
  EXPECT_THROW(RtExt15(key), ScriptEnded);
}

// The test for a waiting Esc takes the next scripted key only when it is
// Esc, and never ends the program when the script has run out.
TEST_F(RtScreenTest, AWaitingEscIsTakenWithoutWaiting) {
  Start("a<Esc><Esc>");
  std::string key;
  EXPECT_FALSE(RtEscWaiting());
  RtExt15(key);
  EXPECT_EQ(key, "a");
  EXPECT_TRUE(RtEscWaiting());
  RtExt15(key);
  EXPECT_EQ(key, "\x1b");
  EXPECT_FALSE(RtEscWaiting());
  EXPECT_THROW(RtExt15(key), ScriptEnded);
}

TEST_F(RtScreenTest, StateCarriesScreenAndScriptPositionOverAHandOver) {
  Start("ab<Enter>");
  RtSetColours(15, 1);
  RtPrintAt(7, 7, "kept");
  RtPlaceCursor(8, 9, 0, 0, 7);
  std::string key;
  RtExt15(key);
  const std::string state = rt::SaveScreenState();

  // The next program: the same script, the saved state.
  Start("ab<Enter>");
  RtClearScreen();
  ASSERT_TRUE(rt::RestoreScreenState(state));
  EXPECT_EQ(Row(7), "      kept");
  EXPECT_EQ(RtScreenFn(7, 7, 1), 0x1F);
  RtPrintText("!", 1);  // cursor and colours came along
  EXPECT_EQ(RtScreenFn(8, 9, 0), '!');
  EXPECT_EQ(RtScreenFn(8, 9, 1), 0x1F);
  RtExt15(key);
  EXPECT_EQ(key, "b");
  EXPECT_FALSE(rt::RestoreScreenState("not a state"));
}

TEST_F(RtScreenTest, MessageWindowWaitsForEnterOrEscAndPutsTheScreenBack) {
  Start("x<Enter>");
  RtPrintAt(12, 1, std::string(80, '.'));
  std::string answer, key_answer;
  RtMessageWindow(0, 0, "Nothing to print", 0, 0, 0, 0, 0, "", "MIVOIVPT", "",
                  {}, "\r", "\x1b", answer, key_answer);
  EXPECT_EQ(key_answer, "\r");
  EXPECT_EQ(Row(12), std::string(80, '.'));
  const std::string dump = Dump();
  EXPECT_NE(dump.find("│ Nothing to print"), std::string::npos);
  EXPECT_NE(dump.find(" MIVOIVPT "), std::string::npos);
}

TEST_F(RtScreenTest, MessageWindowHoldStaysUntilCleared) {
  RtPrintAt(11, 1, std::string(80, '.'));
  std::string answer, key_answer;
  RtMessageWindow(0, 1, "TRANSFERRING CONTROL", 0, 0, 0, 0, 0, "", "", "", {},
                  "", "", answer, key_answer);
  EXPECT_NE(Row(12).find("TRANSFERRING CONTROL"), std::string::npos);
  RtMessageWindow(0, 0, "", 0, 0, 1, 0, 1, "", "", "", {}, "", "", answer,
                  key_answer);
  EXPECT_EQ(Row(12), "");
  EXPECT_EQ(Row(11), std::string(80, '.'));
}

TEST_F(RtScreenTest, MessageWindowReadsATypedAnswer) {
  const struct {
    const char* script;
    const char* answer;
    const char* key;
  } cases[] = {
      {"<Enter>", "N", "\r"},
      {"y<Backspace>Y<Enter>", "Y", "\r"},
      {"Q<Esc>", "N", "\x1b"},
  };
  for (const auto& c : cases) {
    Start(c.script);
    std::string answer, key_answer;
    RtMessageWindow(25, 1, "Abort without processing entries (Y/N)? ", 1, 0, 0,
                    0, 0, "N", "DURAENT", "", {}, "\r", "\x1b", answer,
                    key_answer);
    EXPECT_EQ(answer, c.answer) << c.script;
    EXPECT_EQ(key_answer, c.key) << c.script;
    EXPECT_EQ(Row(25).substr(0, 40), "Abort without processing entries (Y/N)? ");
  }
}

TEST_F(RtScreenTest, ErrorWindowShowsCodeTextPlaceAndTitle) {
  Start("x<Esc>");
  RtPrintAt(12, 1, std::string(80, '.'));
  std::string key_answer;
  RtErrorWindow(53, 1234, "MIVOHOLD", "INVOICE ENTRY", "\r", "\x1b", key_answer);
  EXPECT_EQ(key_answer, "\x1b");
  EXPECT_EQ(Row(12), std::string(80, '.'));
  const std::string dump = Dump();
  for (const char* text : {"RUN-TIME ERROR", "Error 53: File not found",
                           "At: 1234", "File: MIVOHOLD",
                           "Program: INVOICE ENTRY"}) {
    EXPECT_NE(dump.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(rt::RunTimeErrorText(6), "Overflow");
  EXPECT_EQ(rt::RunTimeErrorText(11), "Division by zero");
  EXPECT_EQ(rt::RunTimeErrorText(76), "Path not found");
  EXPECT_EQ(rt::RunTimeErrorText(39), "CASE ELSE expected");
  EXPECT_EQ(rt::RunTimeErrorText(1), "Unknown error");
}

TEST_F(RtScreenTest, FatalFileErrorReturnsAfterEscOnly) {
  Start("<Enter>x<Esc>y");
  RtFatalFileError(13, 5, 0, "JOB1      ", "JCJOBMST", "MIVO", "Key value not found",
                   4, "\x1b");
  const std::string dump = Dump();
  for (const char* text : {"FATAL FILE ERROR", "File number: 13", "Operation: 5",
                           "Key number: 0", "Key: JOB1", "File name: JCJOBMST",
                           "Program: MIVO", "Status 4: Key value not found"}) {
    EXPECT_NE(dump.find(text), std::string::npos) << text;
  }
  std::string key;
  RtExt15(key);
  EXPECT_EQ(key, "y");
}

TEST_F(RtScreenTest, MessageLineModesAndClearing) {
  RtSetColours(0, 7);
  RtMessageLine(1, "READY");
  EXPECT_EQ(Row(25), "READY");
  EXPECT_EQ(RtScreenFn(25, 80, 1), 0x70);
  RtMessageLine(3, "Access Denied  -  Press <Enter> to continue");
  EXPECT_EQ(RtScreenFn(25, 1, 1), 0x4F);
  RtMessageLine(1, "");
  EXPECT_EQ(Row(25), "");
}

TEST_F(RtScreenTest, BeepsAreCounted) {
  const long before = rt::BeepCount();
  RtBeep();
  RtExt3D();
  EXPECT_EQ(rt::BeepCount(), before + 2);
  EXPECT_EQ(ReadFile(screen_ + ".beeps"), std::to_string(before + 2) + "\n");
}

TEST_F(RtScreenTest, KeyAndWorkTextNormalisers) {
  struct Case { std::string in, key, work; };
  const Case cases[] = {
      {"     ", "00000", ""},
      {"job-12a  ", "job-12a  ", "job-12a"},
      {" 12", " 12", " 12"},
      {"", "", ""},
      {"A B ", "A B ", "A B"},
  };
  for (const auto& c : cases) {
    std::string key = c.in, work = c.in;
    RtEditKey(key);
    RtExt05(work);
    EXPECT_EQ(key, c.key) << "[" << c.in << "]";
    EXPECT_EQ(work, c.work) << "[" << c.in << "]";
  }
}

TEST_F(RtScreenTest, RecordStatusTexts) {
  namespace st = recman::status;
  // Every status the record manager names, each with a text of its own.
  const int named[] = {st::kOk, st::kInvalidOperation, st::kIoError, st::kNotOpen, st::kKeyNotFound,
                       st::kDuplicateKey, st::kBadKeyNumber, st::kInvalidPositioning, st::kEndOfFile,
                       st::kKeyNotModifiable, st::kFileNotFound, st::kDataBufferShort, st::kPageSizeError,
                       st::kCreateError, st::kNumberOfKeys, st::kKeyPosition, st::kRecordLength,
                       st::kKeyLength, st::kTransactionActive, st::kNoTransaction,
                       st::kInvalidRecordAddress, st::kAccessDenied, st::kBadOwner, st::kFileExists,
                       st::kConflict, st::kRecordInUse, st::kFileInUse, st::kServerLost, st::kFatal};
  std::set<std::string> texts;
  for (int status : named) {
    std::string text;
    RtRecordStatusText(status, text);
    EXPECT_NE(text, "Unknown status") << status;
    EXPECT_EQ(text, recman::StatusText(status)) << status;
    EXPECT_TRUE(texts.insert(text).second) << status << " says what another status says: " << text;
  }
  std::string text;
  RtRecordStatusText(7, text);
  EXPECT_EQ(text, "Unknown status");
  EXPECT_EQ(rt::RecordStatusText(4), "Key value not found");
}

}  // namespace

namespace {

TEST(RtScreenStart, KeyScriptFromTheEnvironmentAndFinalDump) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("rt_screen_env_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string keys = (dir / "keys.txt").string();
  const std::string screen = (dir / "screen.txt").string();
  std::ofstream(keys) << "<F2>\nab";
  setenv("SUITE_KEYS", keys.c_str(), 1);
  setenv("SUITE_SCREEN", screen.c_str(), 1);
  std::string error;
  ASSERT_TRUE(rt::InitScreen("", error)) << error;
  RtSetColours(7, 0);
  RtClearScreen();
  std::string key;
  RtExt15(key);
  EXPECT_EQ(key, X(60));
  RtPrintAt(1, 1, "the end \x18");
  rt::ShutdownScreen();
  EXPECT_EQ(ReadFile(screen).substr(0, 11), "the end ↑");

  std::ofstream(keys) << "<Nope>";
  EXPECT_FALSE(rt::InitScreen("", error));
  EXPECT_NE(error.find("unknown key <Nope>"), std::string::npos);
  unsetenv("SUITE_KEYS");
  unsetenv("SUITE_SCREEN");
  std::filesystem::remove_all(dir);
}

TEST(RtScreenStart, ScriptEndEndsTheProgramWithCode3) {
  EXPECT_EXIT(
      {
        std::string error;
        rt::InitHeadlessScreen("x", "", error);
        rt::SetScriptEndHandler(nullptr);
        std::string key;
        RtExt15(key);
        RtExt15(key);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace

TEST_F(RtScreenTest, WhatAClearWipesReachesTheHeadlessLog) {
  RtPrintAt(25, 1, "RETURNING TO MENU");
  RtClearScreen();
  RtClearScreen();  // a blank screen adds no dump
  const std::string log = ReadFile(screen_ + ".log");
  EXPECT_NE(log.find("RETURNING TO MENU"), std::string::npos);
  EXPECT_EQ(log.find("--- screen", log.find("RETURNING TO MENU")), std::string::npos);
}

#include "runtime/display_terminal.h"

#include <gtest/gtest.h>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

#include <cstdlib>
#include <regex>

#include "runtime/display_test_terminal.h"
#include "runtime/keyboard.h"

namespace rt {
namespace {

class TerminalDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(terminal_.ok());
    display_ = std::make_unique<TerminalDisplay>(terminal_.in(), terminal_.out(),
                                                 "xterm-256color");
    std::string error;
    ASSERT_TRUE(display_->Start(error)) << error;
    screen_.Clear(0x07);
  }
  void TearDown() override { display_.reset(); }

  void Present() { display_->Present(screen_, CursorState{}, PresentReason::kUpdate); }

  TestTerminal terminal_;
  std::unique_ptr<TerminalDisplay> display_;
  ScreenBuffer screen_;
};

TEST_F(TerminalDisplayTest, CodePageCharactersReachTheTerminalAsUnicode) {
  screen_.Write(2, 3, "\xC9\xCD\xBB\xBA\xC8\xBC", 0x1F);
  screen_.Write(3, 3, "\xDA\xC4\xBF\xB3\xC0\xD9", 0x07);
  screen_.Write(4, 3, "\x01\x02\x03\x10\x11\x18\x19\x1A\x1B\x1E\x1F", 0x07);
  screen_.Write(5, 3, "\xB0\xB1\xB2\xDB", 0x07);
  Present();
  const std::string out = terminal_.Output();
  for (const char* glyph : {"╔", "═", "╗", "║", "╚", "╝", "┌", "─", "┐", "│", "└",
                            "┘", "☺", "☻", "♥", "►", "◄", "↑", "↓", "→", "←",
                            "▲", "▼", "░", "▒", "▓", "█"}) {
    EXPECT_NE(out.find(glyph), std::string::npos) << glyph;
  }
  // The raw code page bytes never reach the terminal.
  EXPECT_EQ(out.find("\xC9\xCD"), std::string::npos);
}

TEST_F(TerminalDisplayTest, OnlyChangedCellsAreWritten) {
  screen_.Write(10, 20, "CUSTOMER NAME: ACME WIDGETS", 0x1F);
  Present();
  const std::size_t before = terminal_.OutputSize();
  Present();  // nothing changed
  EXPECT_LE(terminal_.OutputSize() - before, 8u);

  const std::size_t start = terminal_.OutputSize();
  screen_.Write(10, 35, "Q", 0x1F);
  Present();
  const std::string out = terminal_.Output().substr(start);
  EXPECT_NE(out.find('Q'), std::string::npos);
  EXPECT_EQ(out.find("WIDGETS"), std::string::npos);
  EXPECT_LT(out.size(), 64u);
}

TEST_F(TerminalDisplayTest, EscapeSequencesDecodeToDosKeys) {
  const std::pair<const char*, std::string> cases[] = {
      {"\x1b[A", ExtendedKey(72)},    {"\x1b[B", ExtendedKey(80)},
      {"\x1b[D", ExtendedKey(75)},    {"\x1b[C", ExtendedKey(77)},
      {"\x1bOP", ExtendedKey(59)},    {"\x1b[21~", ExtendedKey(68)},
      {"\x1b[5~", ExtendedKey(73)},   {"\x1b[6~", ExtendedKey(81)},
      {"\x1b[2~", ExtendedKey(82)},   {"\x1b[3~", ExtendedKey(83)},
      {"\x1b[H", ExtendedKey(71)},    {"\x1b[F", ExtendedKey(79)},
      {"\x1b[Z", ExtendedKey(15)},    {"\x1b[1;5D", ExtendedKey(115)},
      {"\x1b[1;5C", ExtendedKey(116)}, {"\x1b[1;5F", ExtendedKey(117)},
      {"\x1b[6;5~", ExtendedKey(118)}, {"\x1b[1;5H", ExtendedKey(119)},
      {"\x1b[5;5~", ExtendedKey(132)}, {"\x1b" "a", ExtendedKey(30)},
      {"\x1b" "z", ExtendedKey(44)},  {"\x1b" "5", ExtendedKey(124)},
      {"\r", "\r"},                   {"\x7f", "\x08"},
      {"\t", "\t"},                   {"\xC3\xA9", "\x82"},
      {"x", "x"},                     {"\x1b", "\x1b"},
  };
  for (const auto& [bytes, key] : cases) {
    terminal_.Type(bytes);
    std::string got;
    ASSERT_TRUE(display_->ReadKey(got));
    EXPECT_EQ(got, key) << "typed bytes: " << testing::PrintToString(std::string(bytes));
  }
}

TEST_F(TerminalDisplayTest, KeysWithNoMeaningAreDroppedWithABeepAndTheNextKeyArrives) {
  const std::pair<const char*, std::string> cases[] = {
      {"Latin-1 byte", "\xE9"},      {"stray lead byte", "\xC3"},
      {"never a lead byte", "\xFF"}, {"overlong zero", "\xC0\x80"},
      {"F11", "\x1b[23~"},          {"F12", "\x1b[24~"},
      {"Shift+F1", "\x1b[1;2P"},    {"Ctrl+C", "\x03"},
      {"Ctrl+@", std::string(1, '\0')},
      {"Alt+Enter", "\x1b\r"},      {"Alt+Backspace", "\x1b\x7f"},
  };
  for (const auto& [what, typed] : cases) {
    const std::size_t before = terminal_.OutputSize();
    terminal_.Type(typed + "ab");
    std::string first, second;
    ASSERT_TRUE(display_->ReadKey(first));
    ASSERT_TRUE(display_->ReadKey(second));
    EXPECT_EQ(first + second, "ab") << what;
    EXPECT_NE(terminal_.Output().substr(before).find('\a'), std::string::npos) << what;
  }
}

TEST(TerminalDisplaySize, SmallTerminalAsksToBeEnlargedUntilResized) {
  TestTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  setenv("LINES", "20", 1);
  TerminalDisplay display(terminal.in(), terminal.out(), "xterm-256color");
  std::string error;
  ASSERT_TRUE(display.Start(error)) << error;
  ScreenBuffer screen;
  screen.Write(1, 1, "HELLO", 0x07);
  display.Present(screen, CursorState{}, PresentReason::kUpdate);
  EXPECT_NE(terminal.Output().find("Please enlarge"), std::string::npos);
  EXPECT_EQ(terminal.Output().find("HELLO"), std::string::npos);

  const std::size_t before = terminal.OutputSize();
  resizeterm(25, 80);  // queues KEY_RESIZE, as a window change does
  terminal.Type("k");
  std::string key;
  ASSERT_TRUE(display.ReadKey(key));
  EXPECT_EQ(key, "k");
  EXPECT_NE(terminal.Output().substr(before).find("HELLO"), std::string::npos);
  setenv("LINES", "25", 1);
}

// The screen that asks for a larger window says so in lines that fit 80
// columns, and Esc or Ctrl+C leaves it: the read gives no key and tells
// that the user asked to leave; other keys do nothing.
TEST(TerminalDisplaySize, EscOrCtrlCLeavesTheScreenThatAsksForALargerWindow) {
  for (const char* leave : {"\x1b", "\x03"}) {
    TestTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    setenv("LINES", "24", 1);
    TerminalDisplay display(terminal.in(), terminal.out(), "xterm-256color");
    std::string error;
    ASSERT_TRUE(display.Start(error)) << error;
    ScreenBuffer screen;
    display.Present(screen, CursorState{}, PresentReason::kUpdate);
    const std::string out = terminal.Output();
    for (const char* line : {"This program needs a screen of 80 columns and 25 rows.",
                             "Please enlarge the window, or press Esc to leave."}) {
      EXPECT_NE(out.find(line), std::string::npos) << out;
      EXPECT_LE(std::string(line).size(), 80u);
    }
    terminal.Type(std::string("ab\r") + leave);
    std::string key;
    EXPECT_FALSE(display.ReadKey(key)) << key;
    EXPECT_TRUE(display.LeaveAsked());
  }
  setenv("LINES", "25", 1);
}

// The cells the screens draw, and how each shows without colours: the
// menu's lines (grey on blue), its title (white on blue) and selection
// (blue on grey); a screen's body (blue on grey), its field areas (grey on
// blue), highlights (yellow on blue) and key marks (black on grey).
TEST(MonochromeLook, EveryHighlightOfTheColourScreenStaysApart) {
  struct Case {
    std::uint8_t attribute;
    MonochromeLook look;
  };
  const Case cases[] = {
      {0x17, {false, false, false}}, {0x1F, {false, true, false}}, {0x71, {true, false, false}},
      {0x1E, {false, true, false}},  {0x70, {true, false, false}}, {0x07, {false, false, false}},
      {0x0F, {false, true, false}},  {0x01, {false, false, true}}, {0x7F, {false, true, false}},
  };
  for (const Case& c : cases) {
    const MonochromeLook got = MonochromeLookOf(c.attribute);
    EXPECT_EQ(got, c.look) << "attribute " << static_cast<int>(c.attribute) << ": reverse " << got.reverse
                           << " bold " << got.bold << " underline " << got.underline;
  }
}

// The attributes (SGR parameters) in force where `word` is written.
std::string AttributesBefore(const std::string& out, const std::string& word) {
  const std::size_t at = out.find(word);
  if (at == std::string::npos) return "<" + word + " not written>";
  static const std::regex sgr("\x1b\\[([0-9;]*)m");
  std::string last = "<none>";
  const std::string head = out.substr(0, at);
  for (auto it = std::sregex_iterator(head.begin(), head.end(), sgr); it != std::sregex_iterator(); ++it)
    last = (*it)[1];
  return last;
}

bool HasReverse(const std::string& parameters) {
  return parameters == "7" || std::regex_search(parameters, std::regex("(^|;)7(;|$)"));
}

// A terminal without colours, and one with colours when NO_COLOR is set:
// the menu's selection is reverse video, its other lines are not, and no
// colour is sent.
TEST(TerminalDisplayColours, WithoutColoursTheSelectionIsReverseVideoAndTheRestIsNot) {
  const struct {
    const char* term;
    const char* no_colour;
  } cases[] = {{"vt100", nullptr}, {"xterm-256color", "1"}};
  for (const auto& c : cases) {
    if (c.no_colour) setenv("NO_COLOR", c.no_colour, 1);
    TestTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    TerminalDisplay display(terminal.in(), terminal.out(), c.term);
    std::string error;
    ASSERT_TRUE(display.Start(error)) << error;
    ScreenBuffer screen;
    screen.Clear(0x17);
    screen.Write(1, 20, "MENUTITLE", 0x1F);
    screen.Write(5, 20, "FIRSTENTRY", 0x17);
    screen.Write(6, 20, "SELECTEDENTRY", 0x71);
    screen.Write(7, 20, "LASTENTRY", 0x17);
    display.Present(screen, CursorState{}, PresentReason::kUpdate);
    const std::string out = terminal.Output();
    unsetenv("NO_COLOR");
    EXPECT_TRUE(HasReverse(AttributesBefore(out, "SELECTEDENTRY"))) << c.term << ": " << AttributesBefore(out, "SELECTEDENTRY");
    for (const char* word : {"FIRSTENTRY", "LASTENTRY", "MENUTITLE"})
      EXPECT_FALSE(HasReverse(AttributesBefore(out, word))) << c.term << " " << word << ": " << AttributesBefore(out, word);
    EXPECT_FALSE(std::regex_search(out, std::regex("\x1b\\[([0-9;]*;)?(3[0-7]|4[0-7]|38;5;[0-9]+|48;5;[0-9]+)(;[0-9;]*)?m")))
        << c.term << ": colours sent";
  }
}

// A terminal that cannot be used is refused with a reason naming its type.
TEST(TerminalDisplayType, UnknownOrCursorlessTerminalIsRefusedNamingItsType) {
  const struct {
    const char* term;
    const char* reason;
  } cases[] = {{"no-such-terminal", "is not known"}, {"dumb", "cannot move the cursor"}};
  for (const auto& c : cases) {
    TestTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    TerminalDisplay display(terminal.in(), terminal.out(), c.term);
    std::string error;
    EXPECT_FALSE(display.Start(error)) << c.term;
    EXPECT_NE(error.find(std::string("\"") + c.term + "\""), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// A terminal of eight colours and 64 colour pairs (the Linux console,
// screen) shows the colours it has rather than none.
TEST(TerminalDisplayColours, EightColoursAndSixtyFourPairsAreUsed) {
  for (const char* term : {"linux", "screen"}) {
    TestTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    TerminalDisplay display(terminal.in(), terminal.out(), term);
    std::string error;
    ASSERT_TRUE(display.Start(error)) << error;
    ASSERT_LE(COLOR_PAIRS, 64) << term;
    ScreenBuffer screen;
    // Every combination of the eight colours, each on a cell of its own.
    for (int a = 0; a < 128; ++a) screen.Write(1 + a / 64, 1 + a % 64, "X", static_cast<std::uint8_t>(a));
    display.Present(screen, CursorState{}, PresentReason::kUpdate);
    const std::string out = terminal.Output();
    for (const char* colour : {"3[0-7]", "4[0-7]"})
      EXPECT_TRUE(std::regex_search(out, std::regex(std::string("\x1b\\[([0-9;]*;)?") + colour + "(;[0-9;]*)?m")))
          << term << ": no colour " << colour << " sent";
  }
}

// Only a key that is already there is looked at; one that is not the key
// asked for is kept for the next read.
TEST_F(TerminalDisplayTest, AWaitingKeyIsTakenOnlyWhenItIsTheOneAskedFor) {
  std::string key;
  EXPECT_FALSE(display_->TakeWaitingKey("\x1b"));
  terminal_.Type("ab");
  ASSERT_TRUE(display_->ReadKey(key));
  EXPECT_EQ(key, "a");
  EXPECT_FALSE(display_->TakeWaitingKey("\x1b"));
  ASSERT_TRUE(display_->ReadKey(key));
  EXPECT_EQ(key, "b");
  terminal_.Type("c\x1b");
  ASSERT_TRUE(display_->ReadKey(key));
  EXPECT_TRUE(display_->TakeWaitingKey("\x1b"));
  EXPECT_FALSE(display_->TakeWaitingKey("\x1b"));
}

// Input that has ended (end of file, a hang-up) ends the key reads, as a
// key script that has run out does, rather than asking again forever.
TEST(TerminalDisplayInput, InputThatHasEndedGivesNoKey) {
  std::FILE* in = std::fopen("/dev/null", "r");
  std::FILE* out = std::tmpfile();
  ASSERT_TRUE(in && out);
  {
    TerminalDisplay display(in, out, "xterm-256color");
    std::string error;
    ASSERT_TRUE(display.Start(error)) << error;
    std::string key;
    EXPECT_FALSE(display.ReadKey(key));
    EXPECT_FALSE(display.TakeWaitingKey("\x1b"));
  }
  std::fclose(in);
  std::fclose(out);
}

}  // namespace
}  // namespace rt

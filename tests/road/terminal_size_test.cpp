// The menus in a terminal of the wrong size (tmux): a window too small
// shows a screen that asks for a larger one, and Esc leaves it, from a
// program back to the menu and from the menu out of the suite; with the
// output piped into a log, the size is the terminal's.
#include <gtest/gtest.h>

#include <string>

#include "tests/mivo/demo_installation.h"
#include "tests/road/road_support.h"

namespace {

const char* const kMenu = "Invoice Entry";
const char* const kTooSmall = "Please enlarge the window, or press Esc to leave.";

TEST(TerminalSize, EscLeavesTheScreenThatAsksForALargerWindow) {
  if (!road::HaveTmux()) GTEST_SKIP() << "tmux is not here";
  e2e::DemoInstallation demo;
  road::Terminal t(demo.inst(), "TOLVIN");
  t.WaitFor(kMenu);
  t.Keys("1");
  t.WaitFor("<F1>=Process");
  // Invoice entry (MIVOBILL, after MIVO's hand-over) in 80 x 24: Esc hands
  // control back to the menu, which asks for the larger window too.
  t.Resize(80, 24);
  t.WaitFor(kTooSmall);
  t.Keys("Escape");
  ASSERT_TRUE(road::WaitUntil([&] { return t.Pane().find("A/R -to- J/C") == std::string::npos; }));
  t.Resize(90, 28);
  t.WaitFor(kMenu, "<F1>=Process");
  // The menu's own size screen: Esc ends the menu.
  t.Resize(80, 24);
  t.WaitFor(kTooSmall);
  t.Keys("Escape");
  EXPECT_TRUE(t.Ended()) << t.Pane();
}

TEST(TerminalSize, OutputPipedIntoALogTakesTheTerminalsSize) {
  if (!road::HaveTmux()) GTEST_SKIP() << "tmux is not here";
  e2e::DemoInstallation demo;
  road::Terminal t(demo.inst(), "TOLVIN 2>&1 | cat");
  const std::string pane = t.WaitFor(kMenu);
  EXPECT_EQ(pane.find(kTooSmall), std::string::npos) << pane;
  t.Keys("Escape");
  EXPECT_TRUE(t.Ended()) << t.Pane();
}

}  // namespace

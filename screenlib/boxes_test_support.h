#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/rt_screen.h"

namespace screen {

// A headless screen for the box, key-line and message-box tests: cleared
// to blanks in grey on black, keys from `script`, and a key read past the
// script's end throws ScriptEnded instead of ending the test program.
class HeadlessScreenTest : public ::testing::Test {
 protected:
  struct ScriptEnded {};

  void SetUp() override { StartScreen(""); }

  void StartScreen(const std::string& script, const std::string& dump_path = "") {
    std::string error;
    ASSERT_TRUE(rt::InitHeadlessScreen(script, dump_path, error)) << error;
    rt::SetScriptEndHandler([] { throw ScriptEnded{}; });
    RtSetColours(7, 0);
    RtClearScreen();
  }

  // Columns `from` to `to` of `row` as code page 437 bytes.
  static std::string Cells(int row, int from, int to) {
    std::string text;
    for (int c = from; c <= to; ++c) text += static_cast<char>(RtScreenFn(row, c, 0));
    return text;
  }
  static std::string Row(int row) { return Cells(row, 1, 80); }
  static int Attr(int row, int column) { return RtScreenFn(row, column, 1); }
};

}  // namespace screen

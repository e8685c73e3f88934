// Fixtures for the forms library's tests: a throw-away installation for
// the whole test program (with the printer ports LPT1, COM3 and COM4), record-manager files made from descriptions,
// and a headless screen whose key wait past the script's end throws, so
// that a test reads a message box as it stands.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "recman/file_description.h"
#include "recman/stat_buffer.h"
#include "runtime/rt.h"
#include "tests/e2e/harness.h"

namespace forms::testing {

class FormsInstallation : public ::testing::Environment {
 public:
  void SetUp() override {
    installation_ = std::make_unique<e2e::Installation>(
        "[printers]\nports = { LPT1 = \"LPT1.PRN\", COM3 = \"COM3.PRN\", COM4 = \"COM4.PRN\" }\n");
    ::setenv("SUITE_HOME", installation_->home().c_str(), 1);
  }
  void TearDown() override { installation_.reset(); }

 private:
  std::unique_ptr<e2e::Installation> installation_;
};

struct ScriptEnded {};

inline void StartHeadless(const std::string& script = "") {
  std::string error;
  ASSERT_TRUE(rt::InitHeadlessScreen(script, "", error)) << error;
  rt::SetScriptEndHandler([] { throw ScriptEnded{}; });
  RtSetColours(7, 0);
  RtClearScreen();
}

// The screen's rows as one text, a "\n" after each.
inline std::string ScreenText() {
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    for (int c = 1; c <= 80; ++c) text += static_cast<char>(RtScreenFn(row, c, 0));
    text += '\n';
  }
  return text;
}

// Makes (or makes again) the record-manager file at `dos_path` with the
// records, through a spare file number.
inline void MakeRmFile(const std::string& dos_path, const std::string& description,
                       const std::vector<std::string>& records) {
  constexpr int16_t kSpare = 99;
  recman::FileLayout layout;
  std::string error;
  ASSERT_TRUE(recman::ParseFileDescription(description, &layout, &error)) << error;
  auto call = [](int16_t op, std::string key, std::string& data) {
    int16_t status = 0, state = 1;
    RtRecordCall(op, status, key, 0, data, kSpare, state);
    ASSERT_EQ(status, 0) << "operation " << op;
  };
  std::string data = recman::LayoutBuffer(layout);
  call(14, dos_path + std::string(1, '\0'), data);
  std::string owner(1, '\0');
  call(0, dos_path + std::string(1, '\0'), owner);
  for (std::string r : records) {
    r.resize(static_cast<std::size_t>(layout.record_length), ' ');
    call(2, std::string(64, ' '), r);
  }
  std::string none;
  call(1, std::string(64, ' '), none);
}

}  // namespace forms::testing

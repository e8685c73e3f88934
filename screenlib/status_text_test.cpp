#include "screenlib/status_text.h"

#include <gtest/gtest.h>

#include "runtime/rt_screen.h"

namespace screen {

namespace {

TEST(StatusTextTest, TheRunTimesTextOfEachStatus) {
  for (int status : {0, 4, 12, 80, 84, 91, 99, 1234, -1}) {
    EXPECT_EQ(RecordManagerStatusText(status), rt::RecordStatusText(status)) << status;
  }
  EXPECT_EQ(RecordManagerStatusText(1234), "Unknown status");
  EXPECT_NE(RecordManagerStatusText(4), "Unknown status");
}

}  // namespace

}  // namespace screen

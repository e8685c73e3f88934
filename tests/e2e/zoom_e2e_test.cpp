// A zoom window over a name its definition file does not know starts the
// zoom-definition program through the program table, and only for a user
// who may.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/harness.h"

namespace {

const std::string kProbe = SUITE_TEST_BIN_DIR "/ZOOMPROBE";

void MakeEmptyZoomFile(const e2e::Installation& inst) {
  ASSERT_EQ(inst.RecutilStatus("create " + inst.Path("c/SUITE/RESOURCE/PROBE.ZDF") + " length 1008 key 1+21"), 0);
}

TEST(ZoomNotDefined, StartsTheZoomDefinitionProgramWithTheZoomName) {
  e2e::Installation inst;
  MakeEmptyZoomFile(inst);
  auto r = inst.Run(kProbe, "<Enter><Enter>");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_NE(r.log.find("GALVER - program of another module"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("Started with: /HDL:MIVOMNT 000003002"), std::string::npos);
  EXPECT_NE(r.log.find("RESULT=[UNCHANGED]"), std::string::npos);
}

TEST(ZoomNotDefined, ReadOnlyUserGetsTheMessageInstead) {
  e2e::Installation inst("[user]\nright = \"R\"\n");
  MakeEmptyZoomFile(inst);
  auto r = inst.Run(kProbe, "<Esc><Enter>");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_NE(r.log.find("Zoom not defined for \"MIVOMNT 000003002\"."), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("GALVER - program"), std::string::npos);
}

}  // namespace

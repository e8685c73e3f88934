/*
 * Checks that the hand-over area comes back from its saved form with values from each part intact,
 * and that a blob of another shape is refused while the old values stay.
 */
#include "frame/jobcost_area.h"

#include <gtest/gtest.h>

#include "runtime/archive.h"

namespace frame {
namespace {

TEST(JobCostArea, SaveAndLoadKeepEveryPart) {
  JobCostArea area;
  area.common.StatusText[0] = "R";
  area.common.FilePath[13] = "C:\\SUITE\\DATA";
  area.common.FileStatus[13] = 2;
  // A zero byte and a byte above 127 show that buffers are stored by length. The explicit 3 is
  // needed, as the literal alone would end at the zero.
  area.common.RecordBuffer[13] = std::string("\0\x01\xff", 3);
  area.mivo.formulas.BillingVarName[35] = "LX1";
  area.mivo.formulas.BillingVarValue[35] = -0.125;
  area.duraent.FilterValue[1] = "K*";

  JobCostArea back;
  ASSERT_TRUE(back.Load(area.Save()));
  EXPECT_EQ(back.family(), rt::Family::kJobCost);
  EXPECT_EQ(back.common.StatusText[0], "R");
  EXPECT_EQ(back.common.FilePath[13], "C:\\SUITE\\DATA");
  EXPECT_EQ(back.common.FileStatus[13], 2);
  EXPECT_EQ(back.common.RecordBuffer[13], std::string("\0\x01\xff", 3));
  EXPECT_EQ(back.mivo.formulas.BillingVarName[35], "LX1");
  EXPECT_EQ(back.mivo.formulas.BillingVarValue[35], -0.125);
  EXPECT_EQ(back.duraent.FilterValue[1], "K*");
}

TEST(JobCostArea, LoadRefusesOtherLayoutsAndKeepsOldValues) {
  JobCostArea area;
  area.common.Today = "12/27/26";
  const std::string whole = area.Save();
  // Four misfits: no image at all, the image of one part alone, one byte too few and one too many.
  // Load must use up the blob exactly.
  for (const std::string& blob : {std::string("short"), rt::SaveFields(area.duraent),
                                  whole.substr(0, whole.size() - 1), whole + "x"}) {
    JobCostArea other;
    other.common.Today = "01/02/03";
    EXPECT_FALSE(other.Load(blob));
    EXPECT_EQ(other.common.Today, "01/02/03");
  }
}

}  // namespace
}  // namespace frame

#include "formslib/forms_area.h"

#include <gtest/gtest.h>

namespace forms {
namespace {

TEST(FormsCommon, SaveAndLoadKeepEveryVariable) {
  FormsCommon area;
  area.RmData[14] = std::string("\0\x01\xff", 3);
  area.RmKey[30] = "HILL01";
  area.RmRecLen[14] = 1200;
  area.RmOpenFlag[14] = -1;
  area.RmKeyNum[19] = 2;
  area.ActionCode = 2;
  area.FormText[3][67] = "last line";
  area.JoinLink[2][4][5] = 7;
  area.FormulaConst[2][100] = 1.5;
  area.PrinterControl[0] = "QUEUE1";

  FormsCommon back;
  ASSERT_TRUE(back.Load(area.Save()));
  EXPECT_EQ(back.family(), rt::Family::kPrint);
  EXPECT_EQ(back.RmData[14], std::string("\0\x01\xff", 3));
  EXPECT_EQ(back.RmKey[30], "HILL01");
  EXPECT_EQ(back.RmRecLen[14], 1200);
  EXPECT_EQ(back.RmOpenFlag[14], -1);
  EXPECT_EQ(back.RmKeyNum[19], 2);
  EXPECT_EQ(back.ActionCode, 2);
  EXPECT_EQ(back.FormText[3][67], "last line");
  EXPECT_EQ(back.JoinLink[2][4][5], 7);
  EXPECT_EQ(back.FormulaConst[2][100], 1.5);
  EXPECT_EQ(back.PrinterControl[0], "QUEUE1");
}

TEST(FormsCommon, LoadRefusesOtherLayoutsAndKeepsOldValues) {
  FormsCommon area;
  const std::string whole = area.Save();
  for (const std::string& blob : {std::string("short"), whole.substr(0, whole.size() - 1),
                                  whole + "x"}) {
    FormsCommon other;
    other.ActionCode = 3;
    EXPECT_FALSE(other.Load(blob));
    EXPECT_EQ(other.ActionCode, 3);
  }
}

}  // namespace
}  // namespace forms

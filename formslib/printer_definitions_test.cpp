#include "formslib/printer_definitions.h"

#include <gtest/gtest.h>

#include "formslib/forms_test_support.h"
#include "records/forms_records.h"

namespace forms {
namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new testing::FormsInstallation);

TEST(ControlStrings, Parse) {
  struct Case {
    const char* text;
    std::string bytes;
    int error;
  };
  const Case cases[] = {
      {"27,69", "\x1B\x45", 0},
      {"H1B45", "\x1B\x45", 0},
      {"h1b45", "\x1B\x45", 0},
      {"'AB',13,10", "AB\r\n", 0},
      {"\"AB\",27", "AB\x1B", 0},
      {"'A,B'", "A,B", 0},
      {"'say \"x\"'", "say \"x\"", 0},
      {"H", "", 0},
      {"", "", 0},
      {"0,255", std::string("\0\xFF", 2), 0},
      {"27, 69", "\x1B", 3},
      {"27,", "\x1B", 8},
      {",27", "", 8},
      {"27,,69", "\x1B", 8},
      {"'A',", "A", 8},
      {"256", "", 4},
      {"0255", "", 4},
      {"2X", "", 3},
      {"H1B4", "", 6},
      {"H1G", "", 5},
      {"A'B'", "", 1},
      {"A\"B\"", "", 2},
      {"''", "", 7},
      {"'A", "", 7},
      {"'AB", "", 9},
      {"'AB'C", "", 9},
  };
  for (const Case& c : cases) {
    std::string bytes = "old";
    int error = -1;
    ParseControlCodeList(c.text, bytes, error);
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(bytes, c.bytes) << c.text;
  }
}

TEST(ControlStrings, TokenRoutines) {
  std::string bytes;
  int error = -1;
  ParseDecimalCode("", bytes, error);
  EXPECT_EQ(error, 3);
  std::string token = "H0D0A";
  ParseControlToken(token, bytes, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(bytes, "\r\n");
  EXPECT_EQ(token, "");
  EXPECT_EQ(HexPairToChar("7F"), '\x7F');
}

TEST(PrinterNames, NetworkNamesAndPorts) {
  for (const char* good : {"SERVER1", "print_q", "Q-2", "abcdefghijklmnop", "ACCT.SRV", "q.1_a-b"})
    EXPECT_TRUE(IsNetworkName(good)) << good;
  for (const char* bad : {"", "a b", "srv;rm", "..\\q", "q/x", "a$", "abcdefghijklmnopq", "\xE9t\xE9", "a:b"})
    EXPECT_FALSE(IsNetworkName(bad)) << bad;
  for (const char* good : {"LPT1:", "lpt1", "LPT1", "COM3:", "com4"}) EXPECT_TRUE(IsPrinterPort(good)) << good;
  for (const char* bad : {"LPT2:", "", "C:\\OUT.TXT", "/dev/lp0", "LPT1::", "PRN"}) EXPECT_FALSE(IsPrinterPort(bad)) << bad;
}

std::string Printer(const std::string& code, const std::string& name, const std::string& port,
                    const std::string& server, const std::string& queue) {
  return records::Pack(records::PrinterLayout(), {code, name, port, server, queue});
}

class PrinterDefinitionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string hobscan = records::Describe(records::PrinterLayout()).Description();
    testing::MakeRmFile("C:\\SUITE\\UTIL\\HOBSCAN", hobscan,
                        {Printer("01", "LASER", "LPT1:", "SERVER_1", "QUEUE-A"),
                         Printer("02", "ODD ONE", "..\\OUT", "a;reboot", "q q")});
    records::ControlStringRecord c{"01", {}};
    c.strings[1] = "27,69";
    c.strings[2] = "27, 69";
    c.strings[19] = "'AB',13,10";
    testing::MakeRmFile("C:\\SUITE\\UTIL\\NIRVOSTE", records::Describe(records::ControlStringLayout()).Description(),
                        {records::Pack(records::ControlStringLayout(), c)});
  }
  void SetUp() override { testing::StartHeadless("<Esc>"); }
  FormsCommon area;
};

TEST_F(PrinterDefinitionTest, ListInKeyOrder) {
  const std::vector<PrinterEntry> list = LoadPrinterList(area);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "LASER");
  EXPECT_EQ(list[0].code, "01");
  EXPECT_EQ(list[1].name, "ODD ONE");
  EXPECT_EQ(area.RmOpenFlag[30], 0);
}

TEST_F(PrinterDefinitionTest, DefinitionGivesDeviceNetworkAndControlBytes) {
  area.PrinterControl[5] = "old";
  int16_t status = -1;
  LoadPrinterDefinition(area, "01", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(area.PrinterPort, "LPT1:");
  EXPECT_EQ(area.NetServer, "SERVER_1");
  EXPECT_EQ(area.PrinterControl[0], "QUEUE-A");
  EXPECT_EQ(area.PrinterControl[1], "\x1B\x45");
  EXPECT_EQ(area.PrinterControl[2], "");
  EXPECT_EQ(area.PrinterControl[5], "");
  EXPECT_EQ(area.PrinterControl[19], "AB\r\n");
  EXPECT_EQ(area.RmOpenFlag[30], 0);
}

TEST_F(PrinterDefinitionTest, UnsafePortsAndNetworkNamesAreRefused) {
  area.PrinterControl[1] = "old";
  int16_t status = -1;
  LoadPrinterDefinition(area, "02", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(area.PrinterPort, "");
  EXPECT_EQ(area.NetServer, "");
  EXPECT_EQ(area.PrinterControl[0], "");
  EXPECT_EQ(area.PrinterControl[1], "");  // no NIRVOSTE record: all cleared
}

TEST_F(PrinterDefinitionTest, UnknownPrinterGivesEmptyDevice) {
  area.PrinterPort = "LPT1:";
  int16_t status = -1;
  LoadPrinterDefinition(area, "77", status);
  EXPECT_EQ(area.PrinterPort, "");
  EXPECT_EQ(area.NetServer, "");
}

}  // namespace
}  // namespace forms

// The print engine's exact rules on small hand-made form pages: masks,
// combines, sums, printer lines and their control strings.
#include <gtest/gtest.h>

#include "formslib/form_stream.h"
#include "formslib/forms_test_support.h"
#include "printrun/print_engine.h"
#include "printrun/print_runs.h"
#include "records/record_fields.h"
#include "runtime/text.h"
#include "tests/printrun/print_fixture.h"

namespace printrun {
namespace {

using testing::PrintFixture;

// A '#' in the mask takes the next character of the value and other characters are copied, so
// "ABCDE" in "##-###" gives "AB-CDE". A short value is filled out with blanks to the mask's
// length; kFlagTrim also blanks the dash that no character follows, kFlagKeep leaves it.
// Characters beyond the last '#' are dropped, and an empty mask or one without '#' gives the value
// back unchanged.
TEST(MaskText, PlacesTheValueIntoTheMask) {
  struct Case {
    const char* value;
    const char* mask;
    char flag;
    const char* result;
  };
  for (const Case& c : {Case{"ABCDE", "##-###", kFlagKeep, "AB-CDE"}, Case{"AB", "##-###", kFlagTrim, "AB    "},
                        Case{"AB", "##-###", kFlagKeep, "AB-   "}, Case{"AB  ", "", kFlagTrim, "AB  "},
                        Case{"AB", "constant", kFlagKeep, "AB"}, Case{"ABCDEFG", "###", kFlagKeep, "ABC"}})
    EXPECT_EQ(MaskText(c.value, c.mask, c.flag), c.result) << c.value << " " << c.mask;
}

// The invoice date is MMDDYY and the billing date YYMMDD, so the parts are reordered before they
// are compared; an invoice of the billing date itself is due. The window's edge lies between 49
// and 50: 49 reads as 2049 and 50 as 1950, so 060149 is not due by 501231 while 060150 is due by
// 491231. A blank invoice date counts as due, one with letters does not.
TEST(DueByBillingDate, ComparesYearMonthDayWithACenturyWindow) {
  struct Case {
    const char* invoice;
    const char* billing;
    bool due;
  };
  for (const Case& c : {Case{"013195", "950130", false}, Case{"013095", "950130", true},
                        Case{"012995", "950130", true}, Case{"010100", "991231", false},
                        Case{"123199", "000101", true}, Case{"060149", "491231", true},
                        Case{"060150", "491231", true}, Case{"060149", "501231", false}, Case{"      ", "950130", true},
                        Case{"0130AB", "950130", false}})
    EXPECT_EQ(DueByBillingDate(c.invoice, c.billing), c.due) << c.invoice << " " << c.billing;
}

// An element of a combine definition: start, width, flag, name, mask.
std::string Element(const std::string& name, int width, char flag = ' ', const std::string& mask = "") {
  // Four 16-bit numbers at 1-based positions fill the first 8 of these 12 bytes; the rest stays
  // blank. Name and mask follow the flag with nothing between them, so only their two lengths tell
  // where one ends and the other begins.
  std::string e(12, ' ');
  records::PutInt16(e, 1, 1);
  records::PutInt16(e, 3, static_cast<int16_t>(width));
  records::PutInt16(e, 5, static_cast<int16_t>(name.size()));
  records::PutInt16(e, 7, static_cast<int16_t>(mask.size()));
  e += flag;
  e += name + mask;
  // The leading count leaves out its own two bytes: CITY without a mask gives 12 + 1 + 4 = 17, and
  // 19 bytes in all.
  std::string out(2, ' ');
  records::PutInt16(out, 1, static_cast<int16_t>(e.size()));
  return out + e;
}

// Type 1 is a horizontal combine, type 2 a vertical one. The elements begin after 27 bytes, and
// the two zero bytes stand where the next element's length would be, as an end mark.
std::string Combine(char type, const std::vector<std::string>& elements) {
  std::string d(1, type);
  d.resize(27, ' ');
  for (const std::string& e : elements) d += e;
  return d + std::string(2, '\0');
}

// The tests fill the area's tables and record buffers by hand, without loading a form or opening a
// file. The engine is constructed before SetUp runs, so the tests rely on it seeing what is put
// into the area afterwards.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    forms::testing::StartHeadless();
    area.MasterFile = 14;
    area.JoinFileBase = 19;
    const struct {
      const char* name;
      int offset, length;
    } fields[] = {{"CITY", 0, 10}, {"STATE", 10, 2}, {"ADDR1", 12, 10}, {"ADDR2", 22, 10}, {"ADDR3", 32, 10}};
    int n = 0;
    for (const auto& f : fields) {
      ++n;
      area.FormFieldName[1][static_cast<size_t>(n)] = f.name;
      // Offsets count from 0 here but positions count from 1 in Record: STATE has offset 10 and is
      // written at 11. Change both together, or the fields read shifted text.
      area.FormFieldDesc[1][static_cast<size_t>(n)] = forms::FieldDescriptorData(1, n, 1, 0, f.offset, f.length, 0, "X ");
    }
    area.FormFieldCount[1] = static_cast<int16_t>(n);
  }
  void Record(const std::string& city, const std::string& addr2) {
    std::string r(100, ' ');
    records::PutText(r, 1, 10, city);
    records::PutText(r, 11, 2, "ME");
    records::PutText(r, 13, 10, "LINE ONE");
    records::PutText(r, 23, 10, addr2);
    records::PutText(r, 33, 10, "LINE THREE");
    // Window 1 reads its fields from the buffer of file 14, the MasterFile, so this assignment
    // takes the place of reading a record.
    area.RmData[14] = r;
  }
  void Combines(const std::vector<std::string>& definitions) {
    int k = 0;
    for (const std::string& d : definitions) {
      ++k;
      // The name and its definition share a column, numbered from 1, so the first definition given
      // is COMB1.
      area.FormCombine[1][static_cast<size_t>(k)] = "COMB" + std::to_string(k);
      area.FormCombine[3][static_cast<size_t>(k)] = d;
    }
    area.FormCombineCount[1] = static_cast<int16_t>(k);
  }

  // The area stays declared ahead of the engine: members are constructed in this order, and the
  // engine is given the area.
  forms::FormsCommon area;
  PrintEngine e{area, false};
};

// Both combines flag the separator; only the flag on CITY differs. A flagged blank city shrinks to
// nothing and takes ", " with it, leaving "ME". Without the flag the city keeps its ten columns,
// so the separator stays even after ten blanks.
TEST_F(EngineTest, HorizontalCombineDropsTheSeparatorOfAnEmptyField) {
  Combines({Combine('\x01', {Element("CITY", 10, kFlagTrim), Element("', '", 0, kFlagTrim), Element("STATE", 2)}),
            Combine('\x01', {Element("CITY", 10), Element("', '", 0, kFlagTrim), Element("STATE", 2)})});
  struct Case {
    const char* city;
    const char* trimmed;
    const char* untrimmed;
  };
  for (const Case& c : {Case{"", "ME", "          , ME"}, Case{"PORTSIDE", "PORTSIDE, ME", "PORTSIDE  , ME"}}) {
    Record(c.city, "");
    EvaluateCombines(e, 1);
    EXPECT_EQ(e.MultiLine[1][1][1], c.trimmed);
    EXPECT_EQ(e.MultiLine[1][2][1], c.untrimmed);
  }
  Record("", "");
  // Asked for by name, the same combine keeps its separator after a blank city, unlike the line
  // EvaluateCombines stores. An unknown name gives an empty value.
  EXPECT_EQ(HorizontalCombineValue(e, 1, "COMB1"), ", ME");
  EXPECT_EQ(HorizontalCombineValue(e, 1, "NOPE"), "");
}

TEST_F(EngineTest, VerticalCombineMovesLinesUpOverAFlaggedBlankLine) {
  Combines({Combine('\x02', {Element("ADDR1", 10), Element("ADDR2", 10, kFlagTrim), Element("ADDR3", 10)}),
            Combine('\x02', {Element("ADDR1", 10), Element("ADDR2", 10), Element("ADDR3", 10)})});
  Record("", "");
  EvaluateCombines(e, 1);
  EXPECT_EQ(e.MultiLine[1][1][1], "LINE ONE  ");
  EXPECT_EQ(e.MultiLine[1][1][2], "LINE THREE");
  EXPECT_EQ(e.MultiLine[1][1][3], "");
  EXPECT_EQ(e.MultiLine[1][2][2], std::string(10, ' '));
  EXPECT_EQ(e.MultiLine[1][2][3], "LINE THREE");
}

TEST_F(EngineTest, AbsentFormulasAndCombinesGiveEmptyValues) {
  area.FormFieldName[1][6] = "GHOST";
  // Slots 6 and 7 follow the five fields of SetUp. The descriptors exist but no formula or combine
  // stands behind them, and the count must rise to 7 for the lookup to reach them. UNKNOWN has no
  // descriptor at all.
  area.FormFieldDesc[1][6] = forms::FieldDescriptorData(0, 0, 0, 0, 0, 10, 0, "F ");
  area.FormFieldName[1][7] = "PHANTOM";
  area.FormFieldDesc[1][7] = forms::FieldDescriptorData(0, 0, 0, 0, 0, 10, 0, "CV");
  area.FormFieldCount[1] = 7;
  EXPECT_EQ(FieldValue(e, 1, "GHOST", "###.##"), "");
  EXPECT_EQ(FieldValue(e, 1, "PHANTOM", ""), "");
  EXPECT_EQ(FieldValue(e, 1, "UNKNOWN", ""), "");
}

TEST_F(EngineTest, SumsAddValuesThatDoNotFitTheirMaskRounded) {
  area.FormFieldName[2][1] = "AMOUNT";
  area.FormFieldDesc[2][1] = forms::FieldDescriptorData(1, 1, 2, 9, 0, 8, 2, "X ");
  area.FormFieldCount[2] = 1;
  area.FormPlacement[2][1] = forms::FieldPlacementData(1, 1, 6, 0, 'X', "AMOUNT", "###.##");
  area.FormPlacementCount[2] = 1;
  // Each of these placements asks for the sum of the field named after the \xE4 sign. Only AMOUNT
  // is also placed by itself, in window 2.
  for (int i = 1; i <= 26; ++i)
    area.FormPlacement[3][static_cast<size_t>(i)] =
        forms::FieldPlacementData(1, 1, 10, 0, 'X', std::string("\xE4 ") + (i == 1 ? "AMOUNT" : "N" + std::to_string(i)) + " ");
  area.FormPlacementCount[3] = 26;
  // The sum slots are built from the placements, so this comes after the tables are filled and
  // before the first record is added. A sum takes the mask of its field's own placement; N2 has
  // none and gets the wide default mask.
  SetUpSumFields(e);
  EXPECT_EQ(e.SumFieldName[1], "AMOUNT");
  EXPECT_EQ(e.SumMask[1], "###.##");
  EXPECT_EQ(e.SumMask[2], "#########.####");
  EXPECT_EQ(e.SumFieldName[25], "N25");
  for (double amount : {12345.678, 1.5}) {
    std::string r(8, ' ');
    records::PutReal(r, 1, amount);
    area.RmData[19] = r;
    // Each call adds the record now in buffer 19, so the buffer is filled anew before it.
    ComputeSumFields(e);
  }
  // 12345.678 is too wide for "###.##" but is still added, rounded to the mask's two decimals:
  // 12345.68 + 1.5 = 12347.18. Added unrounded, the total would be 12347.178.
  EXPECT_DOUBLE_EQ(e.SumTotal[1], 12347.18);
  EXPECT_EQ(FieldValue(e, 1, "\xE4 AMOUNT ", "######.##"), " 12347.18");
  EXPECT_EQ(FieldValue(e, 1, "\xE4 OTHER ", "#####.##"), "");
}

class LevelTest : public PrintFixture {};

// Level 2 is ELEC ("ELECTRIC", "ELECTRICAL WORK"), level 3 0100 ("AREA
// 100", "NORTH WING"); a blank level has no description, though the level-2
// record's blank level-3 code would match it.
TEST_F(LevelTest, ABlankLevelNamesNoDescription) {
  PrepareRun(1, 1, 3);
  PrintEngine e(area, true);
  struct Case {
    const char* job;
    const char* level3_short;
    const char* level3_long;
  };
  for (const Case& c : {Case{"HILL01ELEC0100", "AREA 100", "NORTH WING"}, Case{"HILL01ELEC", "", ""}}) {
    // The result is 160 characters: four short descriptions of 10, then four long ones of 30.
    // Level 2 therefore lies at 0 and 40, level 3 at 10 and 70. The job number splits 6, 4, 4 into
    // HILL01, ELEC and 0100.
    const std::string d = LevelDescriptions(e, c.job);
    EXPECT_EQ(d.substr(0, 10), rt::Fit("ELECTRIC", 10)) << c.job;
    EXPECT_EQ(d.substr(10, 10), rt::Fit(c.level3_short, 10)) << c.job;
    EXPECT_EQ(d.substr(40, 30), rt::Fit("ELECTRICAL WORK", 30)) << c.job;
    EXPECT_EQ(d.substr(70, 30), rt::Fit(c.level3_long, 30)) << c.job;
    EXPECT_EQ(d.substr(20, 20) + d.substr(100), std::string(80, ' ')) << c.job;
  }
}

class PrinterLineTest : public PrintFixture {};

// The line is pairs of a character and its attribute byte. The attribute's units choose strings 4
// and 5 or 6 and 7, its tens 12 and 13 or 14 and 15, the first of each pair to begin and the
// second to end. Only the half that changes is sent: from 0 to 1 sends <5><6> and leaves 12 on,
// from 1 to 11 sends <13><14> and leaves 6 on.
TEST_F(PrinterLineTest, AttributesSendTheirControlStrings) {
  area.OutputDevice = kPrinter;
  area.PrinterPort = "LPT1";
  for (int i = 1; i <= 19; ++i) area.PrinterControl[static_cast<size_t>(i)] = "<" + std::to_string(i) + ">";
  PrintEngine e(area, true);
  ASSERT_EQ(e.channel.Open(area), 0);
  const int attributes[] = {0, 0, 1, 11, 11, 0};
  std::string line;
  for (int c = 0; c < 6; ++c) line += std::string(1, static_cast<char>('a' + c)) + static_cast<char>(attributes[c]);
  // Trailing blanks are dropped with their attributes, so attribute 5 sends nothing, and the
  // all-blank line below prints as a bare line end.
  EXPECT_EQ(PrintAttributedLine(e, line + std::string(" \x05 \x05", 4)), 0);
  EXPECT_EQ(PrintAttributedLine(e, std::string(" \x01 \x02", 4)), 0);
  EXPECT_EQ(PrintAttributedLine(e, ""), 0);
  EXPECT_EQ(e.channel.Close(), 0);
  EXPECT_EQ(PrinterFile("LPT1.PRN"), "<4><12>ab<5><6>c<13><14>de<15><7><4><12>f<13><5>\r\n\r\n\r\n");
}

// A field placed with attribute 1 and a vertical combine of two lines
// placed with attribute 10 send the control strings of their own
// attributes, the window's text those of attribute 0.
TEST_F(PrinterLineTest, PlacedFieldsAndCombinesPrintWithTheirOwnAttributes) {
  area.OutputDevice = kPrinter;
  area.PrinterPort = "LPT1";
  for (int i = 1; i <= 19; ++i) area.PrinterControl[static_cast<size_t>(i)] = "<" + std::to_string(i) + ">";
  area.MasterFile = 14;
  area.FormFieldName[1][1] = "CITY";
  area.FormFieldDesc[1][1] = forms::FieldDescriptorData(1, 1, 1, 0, 0, 10, 0, "X ");
  area.FormFieldName[1][2] = "WINGS";
  area.FormFieldDesc[1][2] = forms::FieldDescriptorData(0, 0, 0, 0, 0, 5, 0, "CV");
  area.FormFieldCount[1] = 2;
  // A combine needs both a field entry and a definition under the same name. The quoted element
  // names are literal text, so no record field is read for them.
  area.FormCombine[1][1] = "WINGS";
  area.FormCombine[3][1] = Combine('\x02', {Element("'NORTH'", 5), Element("'SOUTH'", 5)});
  area.FormCombineCount[1] = 1;
  area.FormText[1][2] = "City:";
  area.FormPlacement[1][1] = forms::FieldPlacementData(1, 7, 8, 1, 'X', "CITY");
  area.FormPlacement[1][2] = forms::FieldPlacementData(1, 20, 5, 10, 'C', "WINGS");
  area.FormPlacementCount[1] = 2;
  area.RmData[14] = rt::Fit("PORTSIDE", 100);
  PrintEngine e(area, true);
  ASSERT_EQ(e.channel.Open(area), 0);
  // This fills the lines of WINGS that the window then prints, so it comes first.
  EvaluateCombines(e, 1);
  EXPECT_EQ(PrintWindow(e, "HEADER", 2, 1, 1, true), 0);
  EXPECT_EQ(e.channel.Close(), 0);
  // CITY starts at column 7, after "City:" and one blank, and ends at 14; five blanks lead to
  // NORTH at column 20. Attribute 10 shares its units with 0, so string 4 stays on and only
  // <13><14> is sent.
  EXPECT_EQ(PrinterFile("LPT1.PRN"),
            "<4><12>City: <5><6>PORTSIDE<7><4>     <13><14>NORTH<15><5>\r\n"
            "<4><12>" + std::string(19, ' ') + "<13><14>SOUTH<15><5>\r\n");
}

// A window's placed fields are those of the data window it prints from:
// the same window printed from the items shows the item's field, which
// lies elsewhere in its record.
TEST_F(PrinterLineTest, AWindowShowsTheFieldsOfTheDataWindowItPrintsFrom) {
  area.OutputDevice = kPrinter;
  area.PrinterPort = "LPT1";
  area.MasterFile = 14;
  area.JoinFileBase = 19;
  for (int w = 1; w <= 2; ++w) {
    area.FormFieldName[static_cast<size_t>(w)][1] = "CITY";
    area.FormFieldCount[static_cast<size_t>(w)] = 1;
  }
  area.FormFieldDesc[1][1] = forms::FieldDescriptorData(1, 1, 1, 0, 0, 8, 0, "X ");
  area.FormFieldDesc[2][1] = forms::FieldDescriptorData(1, 1, 1, 0, 4, 6, 0, "X ");
  area.FormPlacement[1][1] = forms::FieldPlacementData(1, 1, 8, 0, 'X', "CITY");
  area.FormPlacementCount[1] = 1;
  area.RmData[14] = rt::Fit("PORTSIDE", 100);
  area.RmData[19] = rt::Fit("HARBOURTOWN", 100);
  PrintEngine e(area, true);
  ASSERT_EQ(e.channel.Open(area), 0);
  // The last pass returns to window 1 to show that nothing of window 2's field is carried over.
  // Offset 4 and length 6 cut "OURTOW" out of "HARBOURTOWN".
  for (int data_window : {1, 2, 1}) EXPECT_EQ(PrintWindow(e, "HEADER", 1, 1, data_window, true), 0);
  EXPECT_EQ(e.channel.Close(), 0);
  EXPECT_EQ(PrinterFile("LPT1.PRN"), "PORTSIDE\r\nOURTOW\r\nPORTSIDE\r\n");
}

// Devices 3 and 4 add .OUT and .TXT to a name in OutputDir. Device 2 takes only SCREEN.TMP and
// puts it in the folder of PrintListPath, not in OutputDir. A name with a path in it, an overlong
// one or an empty one gives an empty path, as does device 1.
TEST_F(PrinterLineTest, OutputNamesAreCheckedBeforeAPathIsBuilt) {
  struct Case {
    int device;
    const char* file;
    const char* path;
  };
  area.OutputDir = "C:\\OUT\\";
  area.PrintListPath = "W:\\SUITE\\UTIL\\MIVOIVPP.TMP";
  for (const Case& c : {Case{3, "INV-1", "C:\\OUT\\INV-1.OUT"}, Case{4, "INV", "C:\\OUT\\INV.TXT"},
                        Case{3, "..\\X", ""}, Case{4, "TOOLONGNAME", ""}, Case{3, "", ""},
                        Case{2, "SCREEN.TMP", "W:\\SUITE\\UTIL\\SCREEN.TMP"}, Case{2, "OTHER.TMP", ""},
                        Case{1, "INV", ""}}) {
    area.OutputDevice = static_cast<int16_t>(c.device);
    area.OutputFile = c.file;
    EXPECT_EQ(OutputFilePath(area), c.path) << c.file;
  }
  // A printer port opens only when the settings name it ("LPT1:" as "lpt1").
  area.OutputDevice = kPrinter;
  OutputChannel channel;
  area.PrinterPort = "lpt2";
  EXPECT_NE(channel.Open(area), 0);
  area.PrinterPort = "lpt1:";
  EXPECT_EQ(channel.Open(area), 0);
  EXPECT_EQ(channel.Close(), 0);
}

}  // namespace
}  // namespace printrun

#include "formslib/form_loader.h"

#include <gtest/gtest.h>

#include "formslib/form_preparation.h"
#include "formslib/form_stream.h"
#include "formslib/forms_test_support.h"
#include "formslib/print_routines.h"
#include "formslib/record_layer.h"
#include "records/forms_records.h"
#include "runtime/text.h"

namespace forms {
namespace {

using testing::ScriptEnded;

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new testing::FormsInstallation);

constexpr int kForm = 7;

std::string Description(const records::FileLayout& layout) { return layout.Description(); }

// The dictionary: MIVOHDR (id 1) with three fields, MIVOLIN (id 2) with
// two, and a file whose disk name is no DOS name.
void MakeDictionary() {
  using records::DictionaryFieldRecord;
  using records::DictionaryFileRecord;
  auto file = [](int id, const std::string& name) {
    return records::Pack(records::DictionaryFileLayout(), DictionaryFileRecord{static_cast<int16_t>(id), name, ""});
  };
  auto field = [](int id, int file_id, const std::string& name, int type, int offset, int size) {
    return records::Pack(records::DictionaryFieldLayout(),
                         DictionaryFieldRecord{static_cast<int16_t>(id), static_cast<int16_t>(file_id), name,
                                               std::string(1, static_cast<char>(type)), static_cast<int16_t>(offset),
                                               static_cast<int16_t>(size), std::string(1, '\0')});
  };
  testing::MakeRmFile("C:\\SUITE\\RESOURCE\\FILE.DDF", Description(records::Describe(records::DictionaryFileLayout())),
                      {file(1, "MIVOHDR-Invoices"), file(2, "MIVOLIN"), file(3, "..\\ETC-X")});
  testing::MakeRmFile("C:\\SUITE\\RESOURCE\\FIELD.DDF", Description(records::Describe(records::DictionaryFieldLayout())),
                      {field(10, 1, "JOB", 0, 0, 20), field(11, 1, "TRANS", 0, 189, 5), field(12, 1, "RESULT1", 9, 800, 8),
                       field(20, 2, "TRANS", 0, 0, 5), field(21, 2, "AMOUNT", 0, 90, 10)});
}

void MakeDefinition(const std::string& stream, int page = 1) {
  std::vector<std::string> records;
  int n = 0;
  for (const std::string& chunk : SplitFormStream(stream))
    records.push_back(records::Pack(records::FormDefinitionLayout(),
                                    records::FormDefinitionRecord{kForm, static_cast<int16_t>(1000 * (page - 1) + ++n), chunk}));
  testing::MakeRmFile("C:\\SUITE\\DATA\\ARKQDEFN", Description(records::Describe(records::FormDefinitionLayout())), records);
}

class FormLoaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { MakeDictionary(); }
  void SetUp() override {
    testing::StartHeadless();
    area.AppCode = "AR";
    area.ProgramName = "MIVOIVPT";
    area.FormTitleFile = "ARKQTITL";
    area.FormDefnFile = "ARKQDEFN";
    area.FormTextWidth = 140;
    area.FormPage = 1;
  }
  void Load(const std::string& entries, int header = 2, int footer = 1, int body = 1, int page = 10) {
    MakeDefinition(FormStreamHead(header, footer, body, page) + entries + kFormStreamEnd);
    int16_t status = -1;
    LoadFormPage(area, kForm, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(area.RmOpenFlag[kFormFile], 0);
  }
  FormsCommon area;
};

TEST_F(FormLoaderTest, EveryEntryTypeLandsInItsTable) {
  const std::string entries =
      FormStreamEntry(1, 'U', 2, "INVOICE") + FormStreamEntry(1, 'U', 2, "INVOICE AGAIN") +
      FormStreamEntry(3, 'U', 3, "TOTAL") +
      FormStreamEntry(1, 'D', 1, FieldPlacementData(1, 60, 5, 0, 'X', "TRANS")) +
      FormStreamEntry(2, 'D', 1, FieldPlacementData(1, 70, 12, 0, 'F', "EXT", "###.##")) +
      FormStreamEntry(1, 'F', 0, "MIVOHDR-Invoices") + FormStreamEntry(2, 'F', 0, "MIVOLIN") +
      FormStreamEntry(2, 'J', 1, JoinSpecData(0, "TRANS")) +
      FormStreamEntry(2, 'S', 0, FieldDescriptorData(0, 0, 0, 0, 0, 8, 2, "F ")) + FormStreamEntry(2, 's', 0, "EXT") +
      FormStreamEntry(2, 'A', 1, "EXT") + FormStreamEntry(4, 'A', 1, FormulaDefinitionData("[AMOUNT]*2")) +
      FormStreamEntry(1, 'C', 1, "ADDR") + FormStreamEntry(3, 'C', 1, std::string(1, '\x01')) +
      FormStreamEntry(2, 'P', 0, WindowAttributeData(3, "Item")) + FormStreamEntry(1, 'B', 0, "\x01") +
      FormStreamEntry(1, 'R', 0, "rr") + FormStreamEntry(1, 'V', 0, "vv") + FormStreamEntry(1, 'Z', 0, "skip me");
  Load(entries);
  EXPECT_EQ(area.FormHeaderLines, 2);
  EXPECT_EQ(area.FormPageLength, 10);
  EXPECT_EQ(area.FormText[1][2], rt::Fit("INVOICE AGAIN", 140));
  EXPECT_EQ(area.FormText[1][3], std::string(140, ' '));
  EXPECT_EQ(area.FormText[1][4], "");
  EXPECT_EQ(area.FormText[3][3], rt::Fit("TOTAL", 140));
  EXPECT_EQ(area.FormPlacementCount[1], 1);
  EXPECT_EQ(area.FormPlacementCount[2], 1);
  // Data window 1: 13 system fields, then MIVOHDR's three.
  EXPECT_EQ(area.FormFieldCount[1], 16);
  EXPECT_EQ(area.FormFile[1][1], rt::Fit("MIVOHDR-Invoices", 20));
  EXPECT_EQ(area.FormFieldName[1][14], "JOB");
  const FieldDescriptor result = FindFieldDescriptor(area, 1, "RESULT1");
  EXPECT_EQ(result.start, 801);
  EXPECT_EQ(result.length, 8);
  EXPECT_EQ(result.type, 9);
  EXPECT_EQ(result.kind, "X ");
  EXPECT_EQ(result.file_index, 0);
  const FieldDescriptor pg = FindFieldDescriptor(area, 1, "@PgNo");
  EXPECT_EQ(pg.start, 8);
  EXPECT_EQ(pg.kind, "S ");
  // Data window 2: 10 system fields, MIVOLIN's two, the formula field.
  EXPECT_EQ(area.FormFieldCount[2], 13);
  EXPECT_EQ(area.FormFieldName[2][13], "EXT");
  EXPECT_EQ(FindFieldDescriptor(area, 2, "EXT").kind, "F ");
  EXPECT_EQ(area.FormFormulaCount[2], 1);
  EXPECT_EQ(FormulaDefinitionText(area.FormFormula[4][1]), "[AMOUNT]*2");
  EXPECT_EQ(area.FormCombineCount[1], 1);
  EXPECT_EQ(area.FormCombine[3][1], "\x01");
  EXPECT_EQ(area.WindowAttribute[2], 3);
  EXPECT_EQ(area.WindowTag[2], "Item");
  EXPECT_EQ(area.WindowTag[1], "Body Text");
  EXPECT_EQ(area.PageEndMode, "\x01");
  EXPECT_EQ(area.FormEntryR, FormStreamEntry(1, 'R', 0, "rr"));
  EXPECT_EQ(area.FormEntryV, FormStreamEntry(1, 'V', 0, "vv"));
  // The formula placement is bound to formula 1 of its window.
  EXPECT_EQ(records::GetInt16(area.FormPlacement[2][1], 15), 1);
}

TEST_F(FormLoaderTest, EntriesOutsideTheTablesAreSkipped) {
  std::string entries = FormStreamEntry(4, 'U', 2, "window 4") + FormStreamEntry(1, 'U', 68, "line 67") +
                        FormStreamEntry(1, 'U', 1, "element 1") + FormStreamEntry(1, 'U', 67, "line 66") +
                        FormStreamEntry(1, 'D', 51, "x") + FormStreamEntry(1, 'D', 0, "x") +
                        FormStreamEntry(3, 'J', 1, "x") + FormStreamEntry(1, 'J', 6, "x") +
                        FormStreamEntry(1, 'A', 11, "x") + FormStreamEntry(3, 'S', 0, "x");
  for (int i = 1; i <= 11; ++i) entries += FormStreamEntry(2, 'C', 1 + (i - 1) % 10, "C" + std::to_string(i));
  Load(entries, 70, 0, 0, 80);
  EXPECT_EQ(area.FormHeaderLines, 70);
  EXPECT_EQ(area.FormText[1][67], rt::Fit("line 66", 140));
  EXPECT_EQ(area.FormText[1][1], "");
  EXPECT_EQ(area.FormText[1][66], std::string(140, ' '));
  EXPECT_EQ(area.FormPlacementCount[1], 0);
  EXPECT_EQ(area.FormJoin[1][1], "");
  EXPECT_EQ(area.FormFormulaCount[1], 0);
  EXPECT_EQ(area.FormFieldCount[2], 10);
  EXPECT_EQ(area.FormCombineCount[2], 10);
  EXPECT_EQ(area.FormCombine[2][1], "C1");
}

TEST_F(FormLoaderTest, LongEntriesAreReadWholeAcrossChunks) {
  const std::string filler = FormStreamEntry(1, 'R', 0, std::string(480, 'r'));
  const std::string long_entry = FormStreamEntry(1, 'V', 0, std::string(1500, 'v'));
  Load(filler + long_entry + FormStreamEntry(1, 'U', 2, "after"));
  EXPECT_EQ(area.FormEntryV, long_entry);
  EXPECT_EQ(area.FormText[1][2], rt::Fit("after", 140));
}

TEST_F(FormLoaderTest, ABadLengthEndsTheStream) {
  for (int length : {-1, kEntryLengthLimit + 1}) {
    std::string bad = FormStreamEntry(1, 'U', 2, "x");
    records::PutInt16(bad, 5, static_cast<int16_t>(length));
    Load(FormStreamEntry(1, 'U', 2, "before") + bad + FormStreamEntry(1, 'U', 3, "after"));
    EXPECT_EQ(area.FormText[1][2], rt::Fit("before", 140));
    EXPECT_EQ(area.FormText[1][3], std::string(140, ' ')) << length;
  }
}

TEST_F(FormLoaderTest, AStreamEndingAtARecordBoundaryEndsAtTheBlanksAfterIt) {
  const std::string head = FormStreamHead(1, 0, 0, 10);
  const std::string entry = FormStreamEntry(1, 'U', 2, std::string(506 - head.size() - 6, 'x'));
  MakeDefinition(head + entry);
  int16_t status = -1;
  LoadFormPage(area, kForm, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(area.FormText[1][2].substr(0, 3), "xxx");
}

TEST_F(FormLoaderTest, AnUnknownOrBadDictionaryFileIsRefusedWithItsMessage) {
  testing::StartHeadless("<Esc><Esc>");
  Load(FormStreamEntry(1, 'F', 0, "NOSUCH") + FormStreamEntry(1, 'F', 0, "..\\ETC-X") +
       FormStreamEntry(1, 'F', 0, "MIVOLIN"));
  EXPECT_EQ(area.FormFileCount[1], 1);
  EXPECT_EQ(area.FormFile[1][1], rt::Fit("MIVOLIN", 20));
  EXPECT_EQ(area.RmOpenFlag[1], 0);
}

TEST_F(FormLoaderTest, TheMessageOfAnUnknownDictionaryFile) {
  EXPECT_THROW(Load(FormStreamEntry(1, 'F', 0, "NOSUCH")), ScriptEnded);
  const std::string screen = testing::ScreenText();
  EXPECT_NE(screen.find("Unable to find file:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  Please join the file again."), std::string::npos) << screen;
  int16_t ignored = 0;
  RmClose(area, 1, ignored);
  RmClose(area, kFormFile, ignored);
}

TEST_F(FormLoaderTest, APageWithoutItsFileIsClearedSoTheOldLayoutIsGone) {
  Load(FormStreamEntry(1, 'F', 0, "MIVOHDR-Invoices") + FormStreamEntry(1, 'U', 2, "OLD"));
  ASSERT_EQ(area.FormFileCount[1], 1);
  testing::StartHeadless("<Esc>");
  area.FormDefnFile = "ARKQNONE";
  int16_t status = 0;
  LoadFormPage(area, kForm + 1, status);
  EXPECT_EQ(status, 12);
  EXPECT_EQ(area.FormFileCount[1], 0);
  EXPECT_EQ(area.FormFile[1][1], "");
  EXPECT_EQ(area.FormText[1][2], std::string(140, ' '));
  EXPECT_EQ(area.FormFieldCount[1], 13);
}

TEST_F(FormLoaderTest, APageWithoutItsHeadKeepsThePreviousCounts) {
  Load("", 5, 4, 3, 60);
  MakeDefinition("2.0");
  int16_t status = -1;
  LoadFormPage(area, kForm, status);
  EXPECT_EQ(area.FormHeaderLines, 5);
  EXPECT_EQ(area.FormFieldCount[2], 10);
}

TEST_F(FormLoaderTest, TitlesAndTheLookUpByKey) {
  auto title = [](const std::string& app, const std::string& program, const std::string& text, int number) {
    return records::Pack(records::FormTitleLayout(), records::FormTitleRecord{app, program, text, static_cast<int16_t>(number)});
  };
  testing::MakeRmFile("C:\\SUITE\\DATA\\ARKQTITL", Description(records::Describe(records::FormTitleLayout())),
                      {title("AR", "MIVOIVPT", "DEFAULT INVOICE", 1), title("AR", "OTHER", "FOREIGN", 2)});
  int16_t status = -1;
  EXPECT_EQ(ReadFormTitles(area, status), (std::vector<std::string>{"DEFAULT INVOICE", "FOREIGN"}));
  EXPECT_EQ(area.RmOpenFlag[kFormFile], 0);
  std::string found;
  EXPECT_EQ(LookUpFormTitle(area, "DEFAULT INVOICE", found), 1);
  EXPECT_EQ(found, "DEFAULT INVOICE");
  EXPECT_EQ(area.RmOpenFlag[kFormFile], 0);
  EXPECT_THROW(LookUpFormTitle(area, "FOREIGN", found), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("Can not load Form ... probably already in use."), std::string::npos);
  int16_t ignored = 0;
  RmClose(area, kFormFile, ignored);
  testing::StartHeadless("<Esc>");
  EXPECT_EQ(LookUpFormTitle(area, "FOREIGN", found), 0);
  EXPECT_EQ(area.RmOpenFlag[kFormFile], 0);
}

TEST_F(FormLoaderTest, AFiftyFirstTitleIsNotListed) {
  std::vector<std::string> titles;
  for (int i = 1; i <= 51; ++i)
    titles.push_back(records::Pack(records::FormTitleLayout(),
                                   records::FormTitleRecord{"AR", "MIVOIVPT", "FORM " + std::to_string(100 + i),
                                                            static_cast<int16_t>(i)}));
  testing::MakeRmFile("C:\\SUITE\\DATA\\ARKQTITL", Description(records::Describe(records::FormTitleLayout())), titles);
  int16_t status = -1;
  const std::vector<std::string> listed = ReadFormTitles(area, status);
  ASSERT_EQ(listed.size(), 50u);
  EXPECT_EQ(listed.back(), "FORM 150");
  EXPECT_EQ(area.RmOpenFlag[kFormFile], 0);
}

}  // namespace
}  // namespace forms

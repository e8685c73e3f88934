// The print runs on the demo's default form over stored invoices: the
// output of every device against expected pages, the printed-invoice list
// and "R9" after print and reprint, the detail pages and the viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "formslib/forms_test_support.h"
#include "formslib/print_routines.h"
#include "formslib/record_layer.h"
#include "printrun/print_engine.h"
#include "printrun/print_runs.h"
#include "records/printed_list.h"
#include "records/record_fields.h"
#include "runtime/rt.h"
#include "runtime/settings.h"
#include "tests/printrun/print_fixture.h"

namespace printrun {
namespace {

using forms::testing::ScriptEnded;
using testing::MakeInvoice;
using testing::PrintFixture;
using testing::TestInvoice;

std::string Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return std::to_string(n);
}

// The figure after each "Total:" of the output.
std::vector<std::string> Totals(const std::string& out) {
  std::vector<std::string> totals;
  for (size_t at = out.find("Total:"); at != std::string::npos; at = out.find("Total:", at + 1)) {
    const size_t from = out.find_first_not_of(' ', at + 6);
    totals.push_back(out.substr(from, out.find("\r\n", from) - from));
  }
  return totals;
}

class RunsTest : public PrintFixture {
 protected:
  // Two due invoices (one selected), one held, one dated after the
  // billing date.
  void StoreDemoInvoices(float next_invoice = 1001) {
    StoreInvoices({MakeInvoice("00042", " ", "012996", "HILLTOP SCHOOL DISTRICT", 2),
                   MakeInvoice("00043", "H", "012996", "HELD BACK LTD", 1),
                   MakeInvoice("00044", "S", "013196", "RIVERSIDE PARTNERS", 1),
                   MakeInvoice("00045", " ", "020196", "LATE DATE INC", 1)},
                  next_invoice);
  }
  std::string Entry(const std::string& number, const std::string& mark) { return number + "...." + mark; }
  // The list's records with the positions shown as "....".
  std::vector<std::string> List() {
    std::vector<std::string> out = ListRecords();
    if (out.empty()) return out;
    out.resize(std::min(out.size(), static_cast<size_t>(records::GetInt16(out[0], 1) + 1)));
    for (size_t i = 1; i < out.size(); ++i) out[i].replace(5, 4, "....");
    return out;
  }
  std::string Head(int count, char letter) {
    std::string head(10, ' ');
    records::PutInt16(head, 1, static_cast<int16_t>(count));
    head[2] = letter;
    return head;
  }
};

struct DeviceCase {
  const char* name;
  int page;
  int device;
  const char* file;  // output file in the work folder ("" the printer's)
};

class DeviceOutput : public RunsTest, public ::testing::WithParamInterface<DeviceCase> {};

// The default form printed for the demo invoices, byte for byte. With
// PRINTRUN_WRITE_GOLDEN set the expected files are written instead.
TEST_P(DeviceOutput, MatchesTheExpectedPages) {
  const DeviceCase& c = GetParam();
  StoreDemoInvoices();
  PrepareRun(1, 1, c.device);
  area.PrinterControl[1] = "<RESET>";
  area.PrinterControl[2] = "<END>";
  area.PrinterControl[3] = "<FF>";
  area.PrinterControl[4] = "<B>";
  area.PrinterControl[5] = "<b>";
  area.PageEndMode = "\x01";
  ASSERT_EQ(RunSummaryPrint(area), c.device == kPrinter ? "MIVOIVPT.EXE" : "MIVOIVP3.EXE");
  if (c.page == 2) {
    PrepareRun(3, 2, c.device);
    area.PrinterControl[1] = "<RESET>";
    area.PrinterControl[4] = "<B>";
    area.PageEndMode = "\x01";
    area.PrinterControl[3] = "<FF>";
    ASSERT_EQ(RunDetailPrint(area), c.device == kPrinter ? "MIVOIVPT.EXE" : "MIVOIVP3.EXE");
  }
  const std::string got = testing::WithoutToday(*c.file ? WorkFile(c.file) : PrinterFile("LPT1.PRN"));
  const std::string golden = std::string(c.name) + ".txt";
  if (std::getenv("PRINTRUN_WRITE_GOLDEN")) {
    std::ofstream(std::string(PRINTRUN_GOLDEN "/") + golden, std::ios::binary) << got;
    return;
  }
  EXPECT_EQ(got, testing::Golden(golden));
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceOutput,
                         ::testing::Values(DeviceCase{"summary_printer", 1, 1, ""},
                                           DeviceCase{"summary_screen", 1, 2, "SCREEN.TMP"},
                                           DeviceCase{"summary_disk", 1, 3, "INV.OUT"},
                                           DeviceCase{"summary_desktop", 1, 4, "INV.TXT"},
                                           DeviceCase{"detail_printer", 2, 1, ""},
                                           DeviceCase{"detail_screen", 2, 2, "SCREEN.TMP"},
                                           DeviceCase{"detail_disk", 2, 3, "INV.OUT"},
                                           DeviceCase{"detail_desktop", 2, 4, "INV.TXT"}),
                         [](const ::testing::TestParamInfo<DeviceCase>& i) { return std::string(i.param.name); });

TEST_F(RunsTest, PrintNumbersAndListsTheDueInvoices) {
  struct Case {
    const char* name;
    const char* which;
    const char* post_as;
    int device;
    std::vector<std::string> list;
    const char* next;
    float stored;
    const char* number42;
  };
  const Case cases[] = {
      {"All", "ALL INVOICES", "NEITHER", 3, {Head(2, 'N'), Entry("01001", "P"), Entry("01002", "P")}, "01003", 1003, "01001"},
      {"Selected", "SELECTED INVOICES", "ORDER NUMBER", 3, {Head(1, 'O'), Entry("01001", "P")}, "01002", 1002, ""},
      {"ByTrans", "ALL INVOICES", "INVOICE NUMBER", 3, {Head(2, 'I'), Entry("00042", "P"), Entry("00044", "P")}, "01001", 1001, "00042"},
      {"Screen", "ALL INVOICES", "NEITHER", 2, {Head(2, 'N'), Entry("01001", "S"), Entry("01002", "S")}, "01003", 1003, "01001"},
  };
  for (const Case& c : cases) {
    StoreDemoInvoices();
    PrepareRun(1, 1, c.device);
    area.PrintWhich = c.which;
    area.PostTransAs = c.post_as;
    EXPECT_EQ(RunSummaryPrint(area), "MIVOIVP3.EXE") << c.name;
    EXPECT_EQ(List(), c.list) << c.name;
    EXPECT_EQ(area.NextInvoiceNo, c.next) << c.name;
    EXPECT_EQ(StoredNextInvoice(), c.stored) << c.name;
    EXPECT_EQ(StoredInvoiceNumber("00042"), std::string(c.number42).empty() ? "     " : c.number42) << c.name;
    EXPECT_EQ(StoredInvoiceNumber("00043"), "     ") << c.name;
    EXPECT_EQ(StoredInvoiceNumber("00045"), "     ") << c.name;
    EXPECT_EQ(area.InvoicesPrinted, -1) << c.name;
  }
}

// An Esc typed while the invoices print ends the walk after the invoice
// being printed; the rest keep no number and stay off the list.
TEST_F(RunsTest, AnEscWaitingBetweenHeadersEndsTheWalk) {
  StoreDemoInvoices();
  PrepareRun(1, 1, 3);
  Keys("<Esc>");
  EXPECT_EQ(RunSummaryPrint(area), "MIVOIVP3.EXE");
  EXPECT_EQ(List(), (std::vector<std::string>{Head(1, 'N'), Entry("01001", "P")}));
  EXPECT_EQ(StoredInvoiceNumber("00042"), "01001");
  EXPECT_EQ(StoredInvoiceNumber("00044"), "     ");
  EXPECT_EQ(area.NextInvoiceNo, "01002");
}

// Each number is taken from "R9" as it is given: the higher of the typed
// next number and the stored counter, which moves past it.
TEST_F(RunsTest, EachNumberComesFromTheCounterOrTheTypedNumberWhenHigher) {
  struct Case {
    float stored;  // 0: no "R9"
    const char* typed;
    const char* first;
    const char* second;
    float after;
  };
  for (const Case& c : {Case{50, "00041", "00050", "00051", 52}, Case{40, "00041", "00041", "00042", 43},
                        Case{0, "00041", "00041", "00042", 43}, Case{0, "00000", "00001", "00002", 3},
                        Case{99999, "00001", "99999", "00001", 2}}) {
    StoreDemoInvoices(c.stored);
    PrepareRun(1, 1, 3);
    area.NextInvoiceNo = c.typed;
    EXPECT_EQ(RunSummaryPrint(area), "MIVOIVP3.EXE");
    EXPECT_EQ(StoredInvoiceNumber("00042"), c.first) << c.stored << " " << c.typed;
    EXPECT_EQ(StoredInvoiceNumber("00044"), c.second) << c.stored << " " << c.typed;
    EXPECT_EQ(StoredNextInvoice(), c.after) << c.stored << " " << c.typed;
    EXPECT_EQ(area.NextInvoiceNo, forms::ZeroPadNumber(std::to_string(static_cast<int>(c.after)), 5));
  }
}

// Another user's number taken between two invoices of the run is not given
// again.
TEST_F(RunsTest, ANumberTakenElsewhereMeanwhileIsNotGivenAgain) {
  StoreDemoInvoices(1001);
  area.NextInvoiceNo = "01001";
  std::string number;
  bool held_elsewhere = false;
  ASSERT_EQ(TakeNextInvoiceNumber(area, number, held_elsewhere), "");
  EXPECT_EQ(number, "01001");
  // Posting numbered a retention invoice 01002: the counter says 1003.
  int16_t status = 0;
  forms::RmGetEqual(area, area.ArOneFile, "R9", 0, status);
  records::PutSingle(area.RmData[area.ArOneFile], 9, 1003);
  forms::RmUpdate(area, area.ArOneFile, status);
  ASSERT_EQ(TakeNextInvoiceNumber(area, number, held_elsewhere), "");
  EXPECT_EQ(number, "01003");
  EXPECT_EQ(area.NextInvoiceNo, "01004");
  EXPECT_EQ(StoredNextInvoice(), 1004);
}

// "R9" held by another user gives no number: the run tries again up to the
// retry limit, then ends with the invoice unnumbered. Another failure of
// the read says its status.
TEST_F(RunsTest, TheCounterHeldByAnotherUserGivesNoNumber) {
  constexpr int kGetEqual = 5;
  constexpr int kOther = 28;  // the other user's handle
  StoreDemoInvoices(1001);
  area.NextInvoiceNo = "01001";
  std::string number;
  bool held_elsewhere = false;
  ArmFault("ARONE", kGetEqual, 2, 1);
  EXPECT_NE(TakeNextInvoiceNumber(area, number, held_elsewhere).find("Btrieve error number 2"), std::string::npos);
  EXPECT_FALSE(held_elsewhere);
  forms::FormsCommon other;
  int16_t status = 0;
  forms::RmOpen(other, kOther, 0, "ARONE", "", status);
  forms::RmGetEqual(other, kOther, "R9", kNoWaitLock, status);
  ASSERT_EQ(status, 0);
  EXPECT_NE(TakeNextInvoiceNumber(area, number, held_elsewhere).find("Btrieve error number 84"), std::string::npos);
  EXPECT_TRUE(held_elsewhere);
  PrepareRun(1, 1, 3);
  Keys("");
  EXPECT_THROW(RunSummaryPrint(area), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("Btrieve error number 84"), std::string::npos) << testing::ScreenText();
  forms::RmClose(other, kOther, status);
  EXPECT_EQ(StoredInvoiceNumber("00042"), "     ");
  EXPECT_EQ(StoredNextInvoice(), 1001);
  EXPECT_EQ(area.NextInvoiceNo, "01001");
}

TEST_F(RunsTest, ReprintRenumbersTheRangeOrKeepsTheTransNumber) {
  struct Case {
    const char* name;
    const char* post_as;
    int first_device, reprint_device;
    const char* from;
    std::vector<std::string> list;
    const char* next;
  };
  const Case cases[] = {
      {"Neither", "NEITHER", 3, 3, "01001", {Head(2, 'N'), Entry("01003", "P"), Entry("01002", "P")}, "01004"},
      {"Order", "ORDER NUMBER", 3, 2, "     ", {Head(2, 'O'), Entry("01003", "S"), Entry("01004", "S")}, "01005"},
      {"InvoicePreviewed", "INVOICE NUMBER", 2, 3, "     ", {Head(2, 'I'), Entry("00042", "P"), Entry("00044", "P")}, "01001"},
      {"InvoiceOnScreen", "INVOICE NUMBER", 2, 2, "     ", {Head(2, 'I'), Entry("00042", "S"), Entry("00044", "S")}, "01001"},
  };
  for (const Case& c : cases) {
    StoreDemoInvoices();
    PrepareRun(1, 1, c.first_device);
    area.PostTransAs = c.post_as;
    ASSERT_EQ(RunSummaryPrint(area), "MIVOIVP3.EXE");
    area.ActionCode = 2;
    area.OutputDevice = static_cast<int16_t>(c.reprint_device);
    area.OutputFile = c.reprint_device == 2 ? "SCREEN.TMP" : "INV";
    area.ReprintFrom = c.from;
    area.ReprintTo = c.from;
    EXPECT_EQ(RunSummaryPrint(area), "MIVOIVP3.EXE") << c.name;
    EXPECT_EQ(List(), c.list) << c.name;
    EXPECT_EQ(area.NextInvoiceNo, c.next) << c.name;
  }
}

TEST_F(RunsTest, NothingDueShowsItsMessage) {
  StoreInvoices({MakeInvoice("00043", "H", "012996", "HELD BACK LTD", 1)});
  PrepareRun(1, 1, 3);
  EXPECT_THROW(RunSummaryPrint(area), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("NO INVOICES ON FILE DUE FOR BILLING"), std::string::npos);
  // An Esc typed ahead would end the walk; Enter is only refused by the box.
  Keys("<Enter><Esc>");
  EXPECT_EQ(RunSummaryPrint(area), "MIVOIVPT.EXE");
  EXPECT_EQ(List(), (std::vector<std::string>{Head(0, 'N')}));
  area.ActionCode = 2;
  area.ReprintFrom = "99990";
  Keys("");
  EXPECT_THROW(RunSummaryPrint(area), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("NO INVOICES IN SELECTED RANGE DUE FOR BILLING"), std::string::npos);
}

TEST_F(RunsTest, AnIllegalActionCodeEndsWithoutHandingOn) {
  PrepareRun(3, 1, 3);
  EXPECT_EQ(RunSummaryPrint(area), "");
  EXPECT_NE(testing::ScreenText().find("Illegal action code:3"), std::string::npos);
  area.ActionCode = 1;
  EXPECT_EQ(RunDetailPrint(area), "");
  EXPECT_NE(testing::ScreenText().find("Illegal action code:1"), std::string::npos);
}

TEST_F(RunsTest, AFormFileThatCannotBeOpenedHandsBackAtOnce) {
  StoreDemoInvoices();
  PrepareRun(1, 1, 3);
  area.FormFile[1][2] = "NOSUCH-Missing file";
  EXPECT_THROW(RunSummaryPrint(area), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("NOSUCH"), std::string::npos) << testing::ScreenText();
  RtCloseRandom(kPrintListFile);
  Keys("<Esc>");
  EXPECT_EQ(RunSummaryPrint(area), "MIVOIVPT.EXE");
  EXPECT_EQ(List(), (std::vector<std::string>{Head(0, ' ')}));
  EXPECT_EQ(StoredInvoiceNumber("00042"), "     ");
}

TEST_F(RunsTest, AMissingOutputPathListsNothing) {
  StoreDemoInvoices();
  PrepareRun(1, 1, 3);
  area.OutputDir = "C:\\SUITE\\NOSUCH\\";
  EXPECT_THROW(RunSummaryPrint(area), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("Output path not found."), std::string::npos);
  area.OutputDir = testing::kWorkDir;
  area.OutputFile = "..\\X";
  Keys("");
  EXPECT_THROW(RunSummaryPrint(area), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("The printer has indicated an error condition."), std::string::npos);
  // A folder (as a FIFO or a file the user may not write) where the disk
  // output goes is an access error, not the printer's.
  area.OutputFile = "BLOCKED";
  std::string blocked;
  ASSERT_TRUE(rt::MapDosPath(area.OutputDir + "BLOCKED.OUT", blocked));
  std::filesystem::create_directories(blocked);
  Keys("");
  EXPECT_THROW(RunSummaryPrint(area), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("Output file access denied."), std::string::npos) << testing::ScreenText();
  std::filesystem::remove(blocked);
  EXPECT_EQ(StoredInvoiceNumber("00042"), "     ");
}

// The list path comes with the hand-over: a run writes no file but the
// user's own list, whatever the area names.
TEST_F(RunsTest, OnlyTheUsersOwnListIsWritten) {
  StoreDemoInvoices();
  for (const char* path : {"C:\\SUITE\\ARM001.DAT", "C:\\SUITE\\WORK\\MIVOIVPP.TMP", "W:\\SUITE\\WORK\\ARM001.DAT"}) {
    std::string host;
    ASSERT_TRUE(rt::MapDosPath(path, host)) << path;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    e2e::WriteFile(host, "FIELD TABLE");
    PrepareRun(1, 1, 3);
    area.PrintListPath = path;
    Keys("");
    EXPECT_THROW(RunSummaryPrint(area), ScriptEnded) << path;
    EXPECT_EQ(e2e::ReadFile(host), "FIELD TABLE") << path;
    std::filesystem::remove(host);
  }
  EXPECT_EQ(StoredInvoiceNumber("00042"), "     ");
}

// A store kept busy by another user's transaction is waited for as a lock
// is; past the retry limit the run ends saying so, nothing numbered.
TEST_F(RunsTest, AStoreKeptBusyByAnotherUserIsWaitedForUpToTheRetryLimit) {
  constexpr int kBeginTransaction = 19;
  const int limit = rt::CurrentSettings().lock_retry_limit;
  StoreDemoInvoices(1001);
  PrepareRun(1, 1, 3);
  ArmFault("*", kBeginTransaction, 85, limit);
  EXPECT_EQ(RunSummaryPrint(area), "MIVOIVP3.EXE");
  EXPECT_EQ(StoredInvoiceNumber("00042"), "01001");
  StoreDemoInvoices(1001);
  PrepareRun(1, 1, 3);
  ArmFault("*", kBeginTransaction, 85, limit + 1);
  Keys("");
  EXPECT_THROW(RunSummaryPrint(area), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("Btrieve error number 85"), std::string::npos) << testing::ScreenText();
  EXPECT_EQ(StoredInvoiceNumber("00042"), "     ");
  EXPECT_EQ(StoredNextInvoice(), 1001);
}

// A header held by another user ends the walk; the user is told the
// invoices are in use, not that none is due.
TEST_F(RunsTest, AHeaderInUseByAnotherUserEndsTheSelectionSayingSo) {
  constexpr int kOther = 28;
  for (int held : {1, 2}) {
    StoreDemoInvoices();
    PrepareRun(1, 1, 3);
    // Another user holds the header the walk comes to first or second.
    forms::FormsCommon other;
    int16_t status = 0;
    forms::RmOpen(other, kOther, 0, "MIVOHDR", "", status);
    ASSERT_EQ(status, 0);
    forms::RmGetFirst(other, kOther, held == 1 ? kNoWaitLock : 0, status);
    if (held == 2) forms::RmGetNext(other, kOther, kNoWaitLock, status);
    ASSERT_EQ(status, 0);
    Keys("");
    EXPECT_THROW(RunSummaryPrint(area), ScriptEnded);
    EXPECT_NE(testing::ScreenText().find("INVOICES IN USE BY ANOTHER USER"), std::string::npos) << testing::ScreenText();
    RtCloseRandom(kPrintListFile);
    // One Esc: no second box says that nothing is due.
    Keys("<Esc>");
    EXPECT_EQ(RunSummaryPrint(area), held == 1 ? "MIVOIVPT.EXE" : "MIVOIVP3.EXE");
    forms::RmClose(other, kOther, status);
  }
  EXPECT_EQ(List(), (std::vector<std::string>{Head(1, 'N'), Entry("01002", "P")}));
}

// A counter that is not a whole number 1-99999 numbers nothing: the run
// names what "R9" holds and leaves every record as it was. Blank counter
// bytes (invoice entry's "R9") were never numbered and give 00001.
TEST_F(RunsTest, ADamagedCounterStopsTheRunBeforeAnyInvoiceIsNumbered) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* shown;
  };
  const Case cases[] = {{"NotANumber", std::string("\x00\x00\xC0\x7F", 4), "holds nan as"},
                        {"Huge", std::string("\xCA\xF2\x49\x71", 4), "holds 1e+30 as"},
                        {"Negative", std::string("\x00\x00\xA0\xC0", 4), "holds -5 as"}};
  for (const Case& c : cases) {
    StoreDemoInvoices(1001);
    int16_t status = 0;
    forms::RmGetEqual(area, area.ArOneFile, "R9", 0, status);
    area.RmData[area.ArOneFile].replace(8, 4, c.bytes);
    const std::string r9 = area.RmData[area.ArOneFile];
    forms::RmUpdate(area, area.ArOneFile, status);
    PrepareRun(1, 1, 3);
    Keys("");
    EXPECT_THROW(RunSummaryPrint(area), ScriptEnded) << c.name;
    const std::string screen = testing::ScreenText();
    EXPECT_NE(screen.find("ARONE \"R9\" " + std::string(c.shown)), std::string::npos) << c.name << screen;
    Keys("<Esc>");
    RtCloseRandom(kPrintListFile);
    EXPECT_EQ(RunSummaryPrint(area), "MIVOIVPT.EXE") << c.name;
    EXPECT_EQ(List(), (std::vector<std::string>{Head(0, 'N')})) << c.name;
    EXPECT_EQ(StoredInvoiceNumber("00042"), "     ") << c.name;
    forms::RmGetEqual(area, area.ArOneFile, "R9", 0, status);
    EXPECT_EQ(area.RmData[area.ArOneFile], r9) << c.name;
    EXPECT_EQ(area.NextInvoiceNo, "01001") << c.name;
  }
  StoreDemoInvoices(1001);
  int16_t status = 0;
  forms::RmGetEqual(area, area.ArOneFile, "R9", 0, status);
  area.RmData[area.ArOneFile].replace(8, 4, "    ");
  forms::RmUpdate(area, area.ArOneFile, status);
  PrepareRun(1, 1, 3);
  area.NextInvoiceNo = "00000";
  EXPECT_EQ(RunSummaryPrint(area), "MIVOIVP3.EXE");
  EXPECT_EQ(List(), (std::vector<std::string>{Head(2, 'N'), Entry("00001", "P"), Entry("00002", "P")}));
  EXPECT_EQ(StoredNextInvoice(), 3);
}

// A header update that fails gives no number: the invoice keeps none, the
// counter stays, the list holds what was given before, and the run says
// why.
TEST_F(RunsTest, AFailedHeaderUpdateEndsTheRunWithTheInvoiceUnnumbered) {
  constexpr int kUpdate = 3;
  {
    const int status = 80;
    StoreDemoInvoices(1001);
    PrepareRun(1, 1, 3);
    ArmFault("MIVOHDR", kUpdate, status);
    Keys("");
    EXPECT_THROW(RunSummaryPrint(area), ScriptEnded);
    EXPECT_NE(testing::ScreenText().find("Btrieve error number " + std::to_string(status)), std::string::npos)
        << testing::ScreenText();
    EXPECT_EQ(List(), (std::vector<std::string>{Head(0, ' ')}));
    EXPECT_EQ(StoredInvoiceNumber("00042"), "     ");
    EXPECT_EQ(StoredNextInvoice(), 1001);
    EXPECT_EQ(area.NextInvoiceNo, "01001");
  }
}

// While another run numbers invoices a second is told so and changes
// nothing until the first has ended; runs that number nothing go ahead.
TEST_F(RunsTest, OnlyOneRunNumbersInvoicesAtATime) {
  constexpr int kOther = 28;  // the other user's handle
  StoreDemoInvoices(1001);
  WriteListRecords({Head(1, 'N'), "01001....P"});
  forms::FormsCommon other;
  int16_t status = 0;
  forms::RmOpenAlone(other, kOther, records::kNumberingRunFileName, status);
  ASSERT_EQ(status, 0);
  PrepareRun(1, 1, 3);
  Keys("<Enter>");
  EXPECT_THROW(RunSummaryPrint(area), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("ANOTHER USER IS PRINTING INVOICES"), std::string::npos) << testing::ScreenText();
  Keys("<Enter><Esc>");
  EXPECT_EQ(RunSummaryPrint(area), "MIVOIVPT.EXE");
  EXPECT_EQ(ListRecords()[1], "01001....P");
  EXPECT_EQ(StoredInvoiceNumber("00042"), "     ");
  EXPECT_EQ(StoredNextInvoice(), 1001);
  // A renumbering reprint waits too; one under the TRANS numbers does not.
  PrepareRun(2, 1, 3);
  Keys("<Esc>");
  EXPECT_EQ(RunSummaryPrint(area), "MIVOIVPT.EXE");
  area.PostTransAs = "INVOICE NUMBER";
  Keys("");
  EXPECT_THROW(RunSummaryPrint(area), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("Unable to retrieve invoice file record"), std::string::npos);
  RtCloseRandom(kPrintListFile);
  // Nor are detail pages.
  PrepareRun(3, 2, 3);
  Keys("");
  EXPECT_THROW(RunDetailPrint(area), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("Unable to retrieve invoice file record"), std::string::npos);
  RtCloseRandom(kPrintListFile);
  forms::RmClose(other, kOther, status);
  PrepareRun(1, 1, 3);
  Keys("");
  EXPECT_EQ(RunSummaryPrint(area), "MIVOIVP3.EXE");
  EXPECT_EQ(StoredInvoiceNumber("00042"), "01001");
  // The run let the file go when it ended.
  forms::RmOpenAlone(other, kOther, records::kNumberingRunFileName, status);
  EXPECT_EQ(status, 0);
  forms::RmClose(other, kOther, status);
}

// A port that prints through the spooler: with no spooler installed, the
// job stays as a file of the spool folder named after the port.
TEST_F(RunsTest, ASpooledPortKeepsItsJobInTheSpoolFolderWithoutASpooler) {
  const std::filesystem::path folder = rt::CurrentSettings().printer_dir;
  auto jobs = [&] {
    std::vector<std::filesystem::path> found;
    for (const auto& f : std::filesystem::directory_iterator(folder))
      if (f.path().filename().string().starts_with(std::string(testing::kSpooledPort) + "-")) found.push_back(f.path());
    return found;
  };
  for (const auto& job : jobs()) std::filesystem::remove(job);
  StoreDemoInvoices();
  PrepareRun(1, 1, kPrinter);
  area.PrinterPort = std::string(testing::kSpooledPort) + ":";
  EXPECT_EQ(RunSummaryPrint(area), "MIVOIVPT.EXE");
  const std::vector<std::filesystem::path> after = jobs();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].extension(), ".PRN");
  const std::string job = e2e::ReadFile(after[0].string());
  EXPECT_NE(job.find("Invoice No.:  01001"), std::string::npos) << job;
  EXPECT_NE(job.find("Invoice No.:  01002"), std::string::npos) << job;
}

TEST_F(RunsTest, APageThatFailsIsNeitherListedNorLost) {
  StoreDemoInvoices();
  PrepareRun(1, 1, kPrinter);
  area.PrinterPort = testing::kFullPort;
  Keys("");
  EXPECT_THROW(RunSummaryPrint(area), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("The printer has indicated an error condition."), std::string::npos);
  Keys("<Esc>");
  EXPECT_EQ(RunSummaryPrint(area), "MIVOIVPT.EXE");
  EXPECT_EQ(List(), (std::vector<std::string>{Head(0, 'N')}));
  // The invoice whose page failed keeps no number, and the counter stays.
  EXPECT_EQ(StoredInvoiceNumber("00042"), "     ");
  EXPECT_EQ(StoredNextInvoice(), 1001);
  EXPECT_EQ(area.NextInvoiceNo, "01001");
}

// The list's count is a 2-byte integer: a print run stops numbering when
// the list is full, and the invoices after it keep no number.
TEST_F(RunsTest, APrintRunStopsNumberingWhenTheListIsFull) {
  std::vector<TestInvoice> invoices;
  for (int i = 1; i <= records::kPrintedListLimit + 1; ++i)
    invoices.push_back(MakeInvoice(forms::ZeroPadNumber(std::to_string(i), 5), " ", "012996", "CUSTOMER", 0));
  StoreInvoices(invoices, 1);
  PrepareRun(1, 1, kPrinter);
  area.PrinterPort = std::string(testing::kNullPort) + ":";
  area.NextInvoiceNo = "00001";
  Keys("");
  EXPECT_THROW(RunSummaryPrint(area), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("The printed-invoice list is full"), std::string::npos) << testing::ScreenText();
  EXPECT_EQ(StoredNextInvoice(), records::kPrintedListLimit + 1);
  const std::string last = forms::ZeroPadNumber(std::to_string(records::kPrintedListLimit + 1), 5);
  EXPECT_EQ(StoredInvoiceNumber(last), "     ");
  EXPECT_EQ(StoredInvoiceNumber("00001"), "00001");
}

TEST_F(RunsTest, AListedPositionThatCannotBeReadEndsTheReprint) {
  StoreDemoInvoices();
  PrepareRun(2, 1, 3);
  WriteListRecords({Head(1, 'N'), "01001\xFF\xFF\xFF\x7FP"});
  EXPECT_THROW(RunSummaryPrint(area), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("Unable to retrieve invoice file record"), std::string::npos);
  Keys("<Esc>");
  EXPECT_EQ(RunSummaryPrint(area), "MIVOIVPT.EXE");
  // The end steps ran: the output and the list are closed.
  EXPECT_EQ(WorkFile("INV.OUT"), "");
  area.ActionCode = 3;
  Keys("<Esc>");
  EXPECT_EQ(RunDetailPrint(area), "MIVOIVPT.EXE");
}

TEST_F(RunsTest, DetailPagesFollowTheItems) {
  struct Case {
    int items;
    int slots;
    const char* pages;
    std::vector<const char*> totals;
  };
  for (const Case& c : {Case{3, 10, "1", {"600.00"}}, Case{10, 10, "1", {"5,500.00"}},
                        Case{11, 10, "2", {"5,500.00", "6,600.00"}}, Case{0, 10, "0", {}},
                        Case{5, 0, "1", {".00"}}}) {
    StoreInvoices({MakeInvoice("00042", " ", "012996", "HILLTOP SCHOOL DISTRICT", c.items)});
    PrepareRun(1, 1, 3);
    ASSERT_EQ(RunSummaryPrint(area), "MIVOIVP3.EXE");
    PrepareRun(3, 2, 3);
    area.ItemsPerPage = static_cast<int16_t>(c.slots);
    area.FillerLines = 2;
    area.DetailStartPage = 5;
    EXPECT_EQ(RunDetailPrint(area), "MIVOIVP3.EXE");
    const std::string out = WorkFile("INV.OUT");
    EXPECT_EQ(Count(out, "I N V O I C E   D E T A I L"), c.pages) << c.items;
    // Header 10 lines, the slots, the filler and a footer of 4: the
    // form's page length for every page.
    EXPECT_EQ(Count(out, "\r\n"), std::to_string(std::stoi(c.pages) * (10 + c.slots + 2 + 4))) << c.items;
    EXPECT_EQ(Totals(out), std::vector<std::string>(c.totals.begin(), c.totals.end())) << c.items;
    if (c.pages == std::string("2")) {
      EXPECT_NE(out.find("Page:    5"), std::string::npos);
      EXPECT_NE(out.find("Page:    6"), std::string::npos);
    }
  }
}

TEST_F(RunsTest, TheViewerRunsOnlyForItsDevices) {
  PrepareRun(1, 1, 1);
  EXPECT_THROW(RunViewer(area), ScriptEnded);
  EXPECT_NE(testing::ScreenText().find("39"), std::string::npos) << testing::ScreenText();
  Keys("<Esc>");
  EXPECT_EQ(RunViewer(area), "");
}

}  // namespace
}  // namespace printrun

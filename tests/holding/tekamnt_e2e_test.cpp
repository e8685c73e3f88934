// TEKAMNT end to end: the receivables menu (entry 4, selection 1) starts it
// on a fresh copy of the demo installation (holding records AP2340-AP2342,
// the demo's job levels 6, 4, 4, 4, 2); key scripts add, inquire, change,
// browse and delete holding records, and recutil reads the stored records
// back byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "recman/record_text.h"
#include "records/jobcost_files.h"
#include "records/record_fields.h"
#include "runtime/text.h"
#include "screenlib/status_text.h"
#include "tests/e2e/harness.h"
#include "tests/holding/held_cost.h"

namespace {

using e2e::Replaced;

// GoogleTest builds a new fixture for each test, so each one has its own installation and may
// change settings, tables or files freely. Runs within one test share that installation and see
// what the earlier runs stored.
class Tekamnt : public ::testing::Test {
 protected:
  // ASSERT_ macros cannot be used in a constructor, so a failed setup is only recorded here and
  // the test body still runs. When several checks fail together, look for this one first.
  Tekamnt() : inst_(std::make_unique<e2e::Installation>()) { EXPECT_TRUE(e2e::MakeDemoHome(*inst_)); }

  void Setting(const std::string& from, const std::string& to) { inst_->ChangeSetting(from, to); }

  std::string HoldFile() const { return inst_->Path("c/SUITE/DATA/TEKAHOLD"); }

  std::string Recutil(const std::string& args) const { return inst_->Recutil(args); }

  // The holding records as stored, by document.
  std::map<std::string, std::string> Holds() const {
    std::map<std::string, std::string> out;
    // The first six characters are the document number and serve as the map key. Two stored
    // records with the same document would collapse into one entry, so size() counts distinct
    // documents.
    for (const std::string& record : e2e::DumpedRecords(Recutil("dump " + HoldFile())))
      out[record.substr(0, 6)] = record;
    return out;
  }

  // Menu entry 4, then `keys` in TEKAMNT, Esc back to the menu, Esc out.
  e2e::RunResult Run(const std::string& keys) const { return inst_->Run("TOLVIN", "4" + keys + "<Esc><Esc>"); }

  std::unique_ptr<e2e::Installation> inst_;
};

// Searches the log of the whole run, not just the last screen: a true result means the text
// appeared at some moment, a false one that it never did.
bool Shows(const e2e::RunResult& r, const std::string& text) { return r.log.find(text) != std::string::npos; }

// The road's welding rods, their amount a credit.
const holding_test::HeldCost kPlain{"AP9001", "M", "WELDING RODS", "12.5", "-300.25"};
// Keys and expected record both come from kPlain, so a changed value stays consistent between
// them. kPlain must stay defined above this line, because constants in one source file are
// initialized in the order they appear.
const std::string kAddPlain = kPlain.AddKeys();

records::HoldRecord Plain() { return kPlain.Record(); }

TEST_F(Tekamnt, AddWritesTheRecordTheBillingReads) {
  const e2e::RunResult r = Run(kAddPlain);
  EXPECT_EQ(r.exit_code, 0) << r.screen;
  const auto holds = Holds();
  // On failure only the last 6000 characters of the log are printed. The size test comes first
  // because the subtraction is unsigned and would wrap on a shorter log.
  ASSERT_EQ(holds.count("AP9001"), 1u) << r.log.substr(r.log.size() > 6000 ? r.log.size() - 6000 : 0);
  EXPECT_EQ(holds.at("AP9001"), Plain().Pack());
  EXPECT_EQ(holds.size(), 4u);
  EXPECT_TRUE(Shows(r, "A/P TO J/C HOLDING FILE MAINTENANCE"));
  EXPECT_TRUE(Shows(r, "RIVERSIDE SCHOOL ANNEX"));
  EXPECT_TRUE(Shows(r, "M  MATERIAL"));
}

TEST_F(Tekamnt, AddWithEveryEntryAndADateByTheCalendar) {
  // 02/30/95 is refused and the cursor goes back to the month; 02/29/96 is
  // a date. The batch number takes leading zeros.
  const e2e::RunResult r =
      Run("<Alt-A>AP9002RIVR02SITE01000001<Enter>E2NCOMPACTOR<Enter>023095022996"
          "42<Enter>3<Enter>99.5<F1>");
  const auto holds = Holds();
  ASSERT_EQ(holds.count("AP9002"), 1u) << r.screen;
  // The expected record starts as the stored one unpacked and packed again, so every byte must
  // already be in the form Pack writes. The typed values are then put over it at positions counted
  // from 1: "2N" at 28, and at 60 the date 022996 followed by batch 42 as 0042.
  std::string expected = records::HoldRecord::Unpack(holds.at("AP9002")).Pack();
  records::PutText(expected, 28, 2, "2N");
  records::PutText(expected, 60, 10, "0229960042");
  EXPECT_EQ(holds.at("AP9002"), expected);
  // The round trip above would accept whatever amount was stored, so the amount needs a check of
  // its own.
  EXPECT_EQ(records::HoldRecord::Unpack(expected).amount, 99.5);
  EXPECT_GE(r.beeps, 1);
}

TEST_F(Tekamnt, AddWithoutADocumentIsRefused) {
  // Tab leaves the document blank. The job is typed without separators because a full level moves
  // on by itself: RIVR02, SITE, 0100, 0001 fill the levels of 6, 4, 4 and 4, and Enter passes the
  // blank fifth.
  const e2e::RunResult r = Run("<Alt-A><Tab>RIVR02SITE01000001<Enter>M<Enter>N<F1><Enter>");
  EXPECT_TRUE(Shows(r, "BAD DOCUMENT")) << r.screen;
  EXPECT_EQ(Holds().size(), 3u);
}

// ON HOLD is a yes/no choice: X is refused, Y is stored.
TEST_F(Tekamnt, OnHoldTakesOnlyYesOrNo) {
  const e2e::RunResult refused = Run("<Alt-A>AP9007RIVR02SITE01000001<Enter>M<Enter>X<F1><Enter>");
  EXPECT_TRUE(Shows(refused, "Input Error - Invalid ON HOLD")) << refused.screen;
  EXPECT_EQ(Holds().count("AP9007"), 0u);
  const e2e::RunResult taken = Run("<Alt-A>AP9008RIVR02SITE01000001<Enter>M<Enter>YDESC<F1>");
  const auto holds = Holds();
  ASSERT_EQ(holds.count("AP9008"), 1u) << taken.screen;
  EXPECT_EQ(records::HoldRecord::Unpack(holds.at("AP9008")).on_hold, "Y");
}

TEST_F(Tekamnt, AnUnknownJobIsAnInputError) {
  const e2e::RunResult r = Run("<Alt-A>AP9003NOJOB9<F1><Enter>");
  EXPECT_TRUE(Shows(r, "<< KE")) << r.screen;
  EXPECT_TRUE(Shows(r, "Input Error - Invalid JOB"));
  EXPECT_EQ(Holds().count("AP9003"), 0u);
}

TEST_F(Tekamnt, InquireChangeAndTheRecordAfterIt) {
  const std::string before = Holds().at("AP2340");
  // The expected record is the one stored before with only its amount replaced, so the change must
  // leave all other fields as they were.
  const e2e::RunResult r = Run("AP2340<F1><Alt-C><End>1500<F1>");
  EXPECT_TRUE(Shows(r, "FILTER FABRIC")) << r.screen;
  records::HoldRecord h = records::HoldRecord::Unpack(before);
  h.amount = 1500;
  EXPECT_EQ(Holds().at("AP2340"), h.Pack());
}

TEST_F(Tekamnt, InquireByJobFindsTheFirstRecordOfTheJob) {
  // With the document passed over by Tab, the inquiry goes by the job instead.
  const e2e::RunResult r = Run("<Tab>HILL01<F1>");
  EXPECT_TRUE(Shows(r, "LIGHT FIXTURES")) << r.screen;
  const e2e::RunResult missing = Run("AP7<F1><Enter>");
  EXPECT_TRUE(Shows(missing, "Record not found")) << missing.screen;
}

TEST_F(Tekamnt, BrowseFirstNextLastPriorAndTheEndOfTheKey) {
  const e2e::RunResult r =
      Run("<Alt-F><F1><Alt-N><F1><Alt-N><F1><Alt-N><F1><Enter><Alt-L><F1><Alt-P><F1>");
  const auto dumps = e2e::Dumps(r.log);
  std::string order;
  for (const auto& d : dumps) {
    const std::string row = e2e::Row(d, 5);
    const size_t at = row.find("AP234");
    // Takes the last digit of the document shown on row 5, and only when it differs from the digit
    // before, since several dumps may show the same record. First gives 0, the two Nexts 1 and 2;
    // the third Next meets the end and Last shows 2 again, adding nothing; Prior gives 1. Together
    // that is "0121".
    if (at != std::string::npos && (order.empty() || order.back() != row[at + 5])) order += row[at + 5];
  }
  EXPECT_EQ(order, "0121") << r.screen;
  EXPECT_TRUE(Shows(r, "End of key - \"DOCUMENT\""));
}

TEST_F(Tekamnt, DeleteRemovesTheRecordShownAndOnlyThat) {
  // The second Alt-D and F1 come after the record is gone. They must be refused and not fall
  // through to a neighbour, which is why exactly two of the three records remain.
  const e2e::RunResult r = Run("AP2341<F1><Alt-D><F1><Alt-D><F1><Enter>");
  const auto holds = Holds();
  EXPECT_EQ(holds.count("AP2341"), 0u) << r.screen;
  EXPECT_EQ(holds.size(), 2u);
  EXPECT_TRUE(Shows(r, "No key given"));
}

TEST_F(Tekamnt, ChangeAndDeleteNeedARecordShown) {
  const auto before = Holds();
  // Two ways of losing the record shown: F2 clears it before a delete, and later an inquiry for
  // AP9 finds nothing before a change. Neither may act on AP2342, which was read earlier.
  const e2e::RunResult r = Run("AP2342<F1><F2><Alt-D><F1><Enter>AP2342<F1><Alt-I>AP9<F1><Enter><Alt-C><F1><Enter>");
  EXPECT_EQ(Holds(), before) << r.screen;
  EXPECT_TRUE(Shows(r, "No key given"));
}

TEST_F(Tekamnt, AfterAClearNextAndPriorHaveNoKeyUntilARecordIsRead) {
  const e2e::RunResult r = Run("AP2341<F1><F2><Alt-N><F1><Enter><Alt-N><F1><Enter><Alt-P><F1><Enter>");
  EXPECT_TRUE(Shows(r, "No key given")) << r.screen;
  // These descriptions belong to AP2342 and AP2340, the neighbours of AP2341. Seeing either would
  // mean that Next or Prior still used the position from before the clear.
  EXPECT_FALSE(Shows(r, "LIGHT FIXTURES"));
  EXPECT_FALSE(Shows(r, "FILTER FABRIC"));
}

TEST_F(Tekamnt, AChangeThatFailsIsReportedNeverDone) {
  const auto before = Holds();
  // Arms a single failure, status 5 on operation 3 of the holding file. The message expected below
  // is looked up by the same status number, so the two must be changed together.
  Recutil("fault " + HoldFile() + " 3 5 --count 1");
  const e2e::RunResult r = Run("AP2342<F1><Alt-C><End>1<F1><Enter>");
  EXPECT_TRUE(Shows(r, screen::RecordManagerStatusText(5))) << r.screen;
  EXPECT_EQ(Holds(), before);
}

TEST_F(Tekamnt, AReadOnlyUserBrowsesButWritesNothing) {
  Setting("right = \"\"", "right = \"R\"");
  const auto before = Holds();
  // One run tries an add, an inquiry and a delete, so it shows both that reading still works and
  // that the stored records stay the same.
  const e2e::RunResult r = Run(std::string(kAddPlain) + "<Enter><Alt-I>AP2340<F1><Alt-D><F1><Enter>");
  EXPECT_TRUE(Shows(r, "Access Denied  -  Press <Enter> to continue")) << r.screen;
  EXPECT_TRUE(Shows(r, "FILTER FABRIC"));
  EXPECT_EQ(Holds(), before);
}

TEST_F(Tekamnt, MissingJobLevelsAreToldBeforeAnyFileWork) {
  const std::string jcone = inst_->Path("c/SUITE/DATA/JCONE");
  Recutil("delete " + jcone);
  // The file is made again with no records, so it exists but describes no job levels.
  Recutil("create " + jcone + " length 255 key 1+2");
  const auto before = Holds();
  const e2e::RunResult r = inst_->Run("TOLVIN", "4<Esc><Esc>");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(Shows(r, "JOB LEVELS (JCONE R2)")) << r.log;
  EXPECT_TRUE(Shows(r, "RETURNING TO MENU"));
  EXPECT_EQ(Holds(), before);
}

TEST_F(Tekamnt, AZoomFillsTheDocumentAndInquireShowsIt) {
  const e2e::RunResult r = Run("<Alt-Z><Down><Enter><F1>");
  EXPECT_TRUE(Shows(r, "Holding Records")) << r.screen;
  EXPECT_TRUE(Shows(r, "CO1 COMPACTOR RENTAL"));
}

TEST_F(Tekamnt, BrowsingACostTypeWrapsAndAWrongOneIsRefused) {
  // F8 on the cost type of AP2342 (M) steps to the next type in use; X is
  // no cost type.
  const e2e::RunResult r = Run("AP2342<F1><Tab><Tab><Tab><Tab><Tab><Tab><F8>X<Enter>");
  EXPECT_TRUE(Shows(r, "E  EQUIPMENT")) << r.screen;
  EXPECT_TRUE(Shows(r, "<< UNDEFINED >>"));
  EXPECT_GE(r.beeps, 1);
}

TEST_F(Tekamnt, ARecordOfAnUnknownJobIsShownWithoutAnError) {
  records::HoldRecord h = Plain();
  h.document = "AP8000";
  h.job_number = "GONE99";
  e2e::WriteFile(inst_->Path("tmp/hold.rec"), recman::RecordToHex(h.Pack()) + "\n");
  // The record is loaded straight into the file, because the program itself refuses to add one
  // with an unknown job.
  Recutil("load --hex " + HoldFile() + " " + inst_->Path("tmp/hold.rec"));
  const e2e::RunResult r = Run("AP8000<F1>");
  EXPECT_TRUE(Shows(r, "WELDING RODS")) << r.screen;
  // The exact run of blanks ties the mark to the job's own line on the screen, not just to some
  // place in the log.
  EXPECT_TRUE(Shows(r, "GONE99" + std::string(27, ' ') + "<< KE"));
  EXPECT_FALSE(Shows(r, "Input Error"));
  // Changing it runs the checks: the job is reported.
  const e2e::RunResult change = Run("AP8000<F1><Alt-C><F1><Enter>");
  EXPECT_TRUE(Shows(change, "Input Error - Invalid JOB")) << change.screen;
  EXPECT_EQ(Holds().at("AP8000"), h.Pack());
}

TEST_F(Tekamnt, ShownOnlyEntriesArePassedOverUntilTheUnlockKeys) {
  const std::string path = inst_->Path("c/SUITE/ARM001.DAT");
  e2e::WriteFile(path, Replaced(e2e::ReadFile(path), "\"ON HOLD (Y/N)   \",17,20,1,3,-1,0,51",
                                "\"ON HOLD (Y/N)   \",17,20,1,3,-1,-1,0"));
  // The same keys are typed for both records, so any difference in what is stored comes from the
  // unlock keys alone.
  const std::string entries = "RIVR02SITE01000001<Enter>M2NDESC<Enter><Tab><Enter>1<Enter>2<F1>";
  Run("<Alt-A>AP9005" + entries);
  Run("<F5><F6><F5><Alt-A>AP9006" + entries);
  const auto holds = Holds();
  ASSERT_EQ(holds.count("AP9005"), 1u);
  ASSERT_EQ(holds.count("AP9006"), 1u);
  // Offset 27 counted from 0 is position 28. While ON HOLD is passed over, its byte stays blank
  // and the typed N falls into the description, giving "2 " and "NDESC". Once unlocked, the N
  // lands in ON HOLD, giving "2N" and "DESC".
  EXPECT_EQ(holds.at("AP9005").substr(27, 2) + rt::TrimRight(holds.at("AP9005").substr(29, 30)), "2 NDESC");
  EXPECT_EQ(holds.at("AP9006").substr(27, 2) + rt::TrimRight(holds.at("AP9006").substr(29, 30)), "2NDESC");
}

struct BadTable {
  // Becomes part of the GoogleTest test name, so it must be unique and made of letters and digits.
  const char* name;
  const char* from;  // a line of the shipped table
  const char* to;    // what it becomes
  // A piece of the expected message, found anywhere in the log.
  const char* says;
};

// Joins the fixture with the parameter, so each bad table is tried on a fresh installation.
class TekamntBadTable : public Tekamnt, public ::testing::WithParamInterface<BadTable> {};

TEST_P(TekamntBadTable, IsRefusedWithItsLineAndTheMenuComesBack) {
  const BadTable& c = GetParam();
  const std::string path = inst_->Path("c/SUITE/ARM001.DAT");
  const std::string table = e2e::ReadFile(path);
  // Stops the case if the shipped table no longer holds the text to be replaced; otherwise the run
  // would not test the damage described.
  ASSERT_NE(table.find(c.from), std::string::npos);
  e2e::WriteFile(path, Replaced(table, c.from, c.to));
  const e2e::RunResult r = inst_->Run("TOLVIN", "4<Esc><Esc>");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(Shows(r, "FIELD TABLE ARM001.DAT CANNOT BE USED")) << r.log;
  EXPECT_TRUE(Shows(r, c.says)) << r.log;
  EXPECT_TRUE(Shows(r, "ACCOUNTS RECEIVABLE  -  JOB COST BILLING"));
  EXPECT_EQ(Holds().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TekamntBadTable,
    ::testing::Values(
        BadTable{"RowOffTheScreen", "\"AMOUNT          \",22,", "\"AMOUNT          \",40,", "LINE 18: ROW 40"},
        BadTable{"PastTheScreen", "\"DESCRIPTION     \",18,20,30,", "\"DESCRIPTION     \",18,20,45,",
                 "LINE 12: THE VALUE PASSES COLUMN 80"},
        BadTable{"TooLongForTheRecord", "\"DESCRIPTION     \",18,20,30,", "\"DESCRIPTION     \",18,20,41,",
                 "THE ENTRIES TAKE 96 BYTES OF A RECORD OF 90"},
        BadTable{"NotANumber", "\"UNITS           \",21,20,12,4,", "\"UNITS           \",21,20,X,4,",
                 "LINE 17: AN ENTRY'S LENGTH \"X\""},
        BadTable{"TooFewEntries", "\"AMOUNT          \",22,20,12,4,-1,0,0\n", "",
                 "LINE 17: THE FILE ENDS BEFORE AN ENTRY'S LABEL"},
        BadTable{"UndefinedType", "\"A/P BATCH       \",20,20,4,8,", "\"A/P BATCH       \",20,20,4,13,",
                 "LINE 16: TYPE 13"},
        BadTable{"KeyTheFileLacks", "\"JOB NUMBER      \",9,20,6,3,1,", "\"JOB NUMBER      \",9,20,6,3,7,",
                 "LINE 4: KEY NUMBER 7"},
        BadTable{"BoxOutsideTheTable", "\"JOB NUMBER\",3,7", "\"JOB NUMBER\",3,71",
                 "LINE 2: BOX ENTRIES 3 TO 71"}),
    [](const ::testing::TestParamInfo<BadTable>& info) { return std::string(info.param.name); });

}  // namespace

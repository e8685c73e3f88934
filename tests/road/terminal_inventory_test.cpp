// The inventory road in a real terminal under tmux, typed key by key from
// the inventory menu MERKAS on a fresh copy of the demo installation:
// DURAENT enters transactions on two pages, corrects them in place (one
// changed, one cleared) and corrects again with DURA emptied first. DURA
// is read back after each recording; the rest of the store stays as the
// demo made it, and the work file IVTRAN.TMP is the user's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "records/inventory_files.h"
#include "runtime/dos_path.h"
#include "tests/e2e/harness.h"
#include "tests/inventory/dura_handle.h"
#include "tests/mivo/demo_installation.h"
#include "tests/road/road_support.h"

namespace {

using inventory_test::DemoRecords;
using inventory_test::Dura;
using inventory_test::kPipe;
using inventory_test::kRomex;
using inventory_test::kStud;
using inventory_test::LineKeys;

const char* const kMenuHelp = "Up/Down or 1-3 to choose, Enter to start, Esc to leave";
const char* const kLongestEntry = "3. Correct Transactions, Emptying the File First";
const char* const kStandIn = "DOBRELAS - program of another module";

// The bits of a file's mode that let others than its owner in.
mode_t OthersBits(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 077;
}

class TerminalInventory : public ::testing::Test {
 protected:
  std::vector<std::string> DuraRecords() const { return demo.Records("DURA"); }

  e2e::DemoInstallation demo;
};

// The menu's box is as wide as its longest entry.
TEST_F(TerminalInventory, TheMenuShowsItsLongestEntryWhole) {
  const e2e::RunResult r = demo.inst().Run("MERKAS", "<Esc>");
  EXPECT_EQ(r.exit_code, 0);
  const std::vector<std::string> screens = e2e::Dumps(r.log);
  ASSERT_FALSE(screens.empty());
  EXPECT_TRUE(road::Has(e2e::Row(screens.front(), 7), std::string("│ ") + kLongestEntry + " │")) << screens.front();
}

TEST_F(TerminalInventory, TransactionsEnteredThenCorrectedInPlaceAndWithTheFileEmptied) {
  if (!road::HaveTmux()) GTEST_SKIP() << "tmux is not here";
  std::map<std::string, std::vector<std::string>> store = e2e::StoreFiles(demo.inst());
  road::Terminal t(demo.inst(), "MERKAS");
  t.WaitFor(kLongestEntry);

  // Entered: studs on page 1, pipe on page 2, processed from page 1.
  t.Keys("1");
  t.WaitFor("ENTER INV TO J/C TRANSACTIONS");
  t.Script(LineKeys("STUD-2X4-08", "00002", "12", "050196", "OAKS03", "FRAM", "M") + "<PgDn>");
  t.WaitFor("PAGE  2");
  t.Script(LineKeys("CU-PIPE-075", "", "7", "050296", "HILL01", "PLMB", "L") + "<PgUp><F1>");
  // The recording is one transaction: the records come all at once.
  ASSERT_TRUE(road::WaitUntil([&] { return DuraRecords().size() != DemoRecords().size(); })) << t.Pane();
  std::vector<std::string> expected = DemoRecords();
  expected.insert(expected.begin() + 1, Dura("CU-PIPE-075", kPipe, "00001", "7", "050296", "HILL01PLMB", "L"));
  expected.push_back(Dura("STUD-2X4-08", kStud, "00002", "12", "050196", "OAKS03FRAM", "M"));
  EXPECT_EQ(DuraRecords(), expected) << t.Pane();
  t.Keys("Escape");
  t.WaitFor(kMenuHelp, "ENTER INV");

  // Corrected in place: the two typed (May 1 and 2 of 1996) selected by
  // date; the studs' units typed over, the pipe's line cleared.
  t.Keys("2");
  t.WaitFor("Select by 1=Item");
  t.Script("3<Enter>960501<Enter>960502<Enter>");
  t.WaitFor("│05/02/96│HILL01│PLMB│");
  t.Script("<Enter><Enter><Enter>30<Enter><Down><F2><F1>");
  t.WaitFor(kStandIn);
  expected.erase(expected.begin() + 1);
  expected.back() = Dura("STUD-2X4-08", kStud, "00002", "30", "050196", "OAKS03FRAM", "M");
  EXPECT_EQ(DuraRecords(), expected);
  t.Script("<Enter>");
  t.WaitFor(kMenuHelp, kStandIn);

  // Corrected with the file emptied first: April 10 to May 1 selected, the
  // first line's units typed over; the demo's pipe of April 8 goes.
  t.Keys("3");
  t.WaitFor("Select by 1=Item");
  t.Script("3<Enter>960410<Enter>960501<Enter>");
  t.WaitFor("│05/01/96│OAKS03│FRAM│");
  t.Script("<Enter><Enter><Enter>8<Enter><F1>");
  t.WaitFor(kStandIn);
  const std::vector<std::string> corrected = {
      Dura("ROMEX-12-2", kRomex, "00001", "8", "041096", "RIVR02ELEC", "M"),
      Dura("STUD-2X4-08", kStud, "00002", "120", "041596", "OAKS03FRAM", "M"),
      Dura("ROMEX-12-2", kRomex, "00002", "4", "042296", "HILL01ELEC", "M"),
      Dura("STUD-2X4-08", kStud, "00002", "30", "050196", "OAKS03FRAM", "M")};
  EXPECT_EQ(DuraRecords(), (std::vector<std::string>{corrected[0], corrected[2], corrected[1], corrected[3]}));
  t.Script("<Enter>");
  t.WaitFor(kMenuHelp, kStandIn);
  t.Keys("Escape");
  EXPECT_TRUE(t.Ended()) << "the menu did not end on Esc";

  // Nothing but DURA changed in the store.
  std::map<std::string, std::vector<std::string>> after = e2e::StoreFiles(demo.inst());
  for (auto* files : {&store, &after}) files->erase(records::InventoryTransaction::kFileName);
  for (const auto& [name, records] : after) {
    EXPECT_EQ(records, store[name]) << name;
  }
  EXPECT_EQ(after.size(), store.size());

  // The work file is in the user's own work folder, and only there; its
  // first page holds the lines as last recorded (the selection in date
  // order, the rest blank).
  const std::string user = "users/" + rt::CurrentUserName();
  const std::string work_file = user + "/SUITE/UTIL/IVTRAN.TMP";
  std::vector<std::string> work_files;
  for (const std::string& file : road::FilesBelow(demo.inst().home()))
    if (file.ends_with("/IVTRAN.TMP") || file == "IVTRAN.TMP") work_files.push_back(file);
  EXPECT_EQ(work_files, std::vector<std::string>{work_file});
  EXPECT_EQ(OthersBits(demo.inst().Path(user)), 0u);
  EXPECT_EQ(OthersBits(demo.inst().Path(work_file)), 0u);
  std::string page;
  for (const std::string& record : corrected) page += record.substr(0, records::InventoryTransaction::kLineLength);
  page.resize(15 * records::InventoryTransaction::kLineLength, ' ');
  EXPECT_EQ(e2e::ReadFile(demo.inst().Path(work_file)).substr(0, page.size()), page);
}

}  // namespace

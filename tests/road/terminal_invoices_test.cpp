// The road of invoices in a real terminal: the built receivables menu
// TOLVIN runs under tmux on a fresh copy of the demo installation and is
// typed into key by key, each key once the screen shows what it answers.
// Two invoices are entered (MIVO, MIVOBILL), printed to the screen and
// shown in the viewer, printed again to a disk file, their detail pages
// printed to disk (MIVOIVP2) and posted (MIVOPOST). The printed files, the
// viewer's screens and every file of the store afterwards are compared
// with the bytes kept in expected/.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/text.h"
#include "tests/e2e/harness.h"
#include "tests/mivo/demo_installation.h"
#include "tests/printrun/print_fixture.h"
#include "tests/road/road_support.h"

namespace {

namespace fs = std::filesystem;

using printrun::testing::WithoutToday;

constexpr const char* kDeviceMenu = "OUTPUT SELECTION (QUILLSET)";
constexpr const char* kActionMenu = "REPRINT";
constexpr int kViewerRows = 23;  // the viewer's text rows, 2-24
constexpr size_t kViewerColumns = 80;

std::string Expected(const std::string& name) { return e2e::ReadFile(ROAD_EXPECTED "/" + name); }

// The summary pages of the two invoices as numbered `first` and `second`,
// with "TODAY " for the date printed.
std::string Invoices(const std::string& first, const std::string& second) {
  return e2e::Replaced(e2e::Replaced(Expected("invoices.txt"), "@INV1", first), "@INV2", second);
}

// The lines of a printed file (CR LF ends), trailing blanks dropped.
std::vector<std::string> PrintedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(rt::TrimRight(line));
  }
  return lines;
}

// The viewer's text rows of `pane`, and what they should be: `text`'s
// lines from `top` on, as far as the screen is wide.
std::string ViewerRows(const std::string& pane) {
  std::string rows;
  for (int r = 2; r < 2 + kViewerRows; ++r) rows += rt::TrimRight(e2e::Row(pane, r)) + "\n";
  return rows;
}
std::string RowsOf(const std::string& text, size_t top) {
  const std::vector<std::string> lines = PrintedLines(text);
  std::string rows;
  for (size_t r = top; r < top + kViewerRows; ++r)
    rows += (r < lines.size() ? rt::TrimRight(lines[r].substr(0, kViewerColumns)) : "") + "\n";
  return rows;
}

// The records a file gains or changes, and the length of its first key:
// a record it loses must have been changed, one of the same key gained.
struct Change {
  size_t key_length = 0;
  std::vector<std::string> records;
};

// expected/posted_records.txt by file name.
std::map<std::string, Change> PostedChanges() {
  std::map<std::string, Change> changes;
  Change* section = nullptr;
  std::istringstream in(Expected("posted_records.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("== ", 0) == 0) {
      std::istringstream head(line.substr(3));
      std::string name;
      head >> name;
      section = &changes[name];
      head >> section->key_length;
      continue;
    }
    if (section) {
      const std::vector<std::string> records = e2e::DumpedRecords(line);
      section->records.insert(section->records.end(), records.begin(), records.end());
    }
  }
  return changes;
}

// The records of `of` that `without` lacks, counted as a multiset.
std::vector<std::string> Missing(const std::vector<std::string>& of, const std::vector<std::string>& without) {
  std::multiset<std::string> rest(without.begin(), without.end());
  std::vector<std::string> out;
  for (const std::string& r : of) {
    const auto found = rest.find(r);
    if (found == rest.end())
      out.push_back(r);
    else
      rest.erase(found);
  }
  return out;
}

// `after`, file `file` of the store after posting, holds what `before`
// held but for the records `change` names: gained, or changed in place.
void ExpectChanged(const std::string& file, const std::vector<std::string>& before,
                   const std::vector<std::string>& after, const Change& change) {
  const std::vector<std::string> gained = Missing(after, before);
  EXPECT_EQ(gained, change.records) << file;
  for (const std::string& lost : Missing(before, after)) {
    bool changed = false;
    for (const std::string& g : gained)
      changed |= change.key_length > 0 && g.compare(0, change.key_length, lost, 0, change.key_length) == 0;
    EXPECT_TRUE(changed) << file << " lost a record: " << lost;
  }
}

class TerminalRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!road::HaveTmux()) GTEST_SKIP() << "tmux is not here";
    std::string errors;
    demo_store_ = e2e::StoreFiles(demo.inst(), &errors);
    ASSERT_FALSE(demo_store_.empty());
    ASSERT_EQ(errors, "");
  }

  std::string Util(const std::string& name) const { return demo.inst().Path("c/SUITE/UTIL/" + name); }
  // The screen file is the user's own, on the per-user drive W:; the disk
  // files are in the shared utility folder.
  static std::string DosPath(const std::string& name) {
    return (name == "SCREEN.TMP" ? "W:\\SUITE\\UTIL\\" : "C:\\SUITE\\UTIL\\") + name;
  }
  std::string HostPath(const std::string& name) const {
    if (name != "SCREEN.TMP") return Util(name);
    for (const auto& user : fs::directory_iterator(demo.inst().Path("users")))
      return (user.path() / "SUITE/UTIL" / name).string();
    return "";
  }

  // Chooses `device` on the output device menu (DISK asks the file
  // `name`). Once the viewer shows the output file `viewed`, the file holds
  // `expected` (with "TODAY " for today's date) and the viewer its first
  // rows, after End its last; left with Esc, back on the front end's
  // action menu.
  void PrintedAndShown(road::Terminal& t, const std::string& device, const std::string& name,
                       const std::string& viewed, const std::string& expected) {
    t.WaitFor(kDeviceMenu);
    t.Script(device);
    if (!name.empty()) {
      t.WaitFor("output file name");
      t.Script(name + "<Enter>");
    }
    t.WaitFor(" " + DosPath(viewed));
    const std::string printed = e2e::ReadFile(HostPath(viewed));
    EXPECT_EQ(WithoutToday(printed), expected) << viewed;
    const size_t lines = PrintedLines(printed).size();
    const std::string first = RowsOf(printed, 0);
    const std::string last = RowsOf(printed, lines > kViewerRows ? lines - kViewerRows : 0);
    EXPECT_TRUE(road::WaitUntil([&] { return ViewerRows(t.Pane()) == first; })) << t.Pane() << "\n" << first;
    t.Keys("End");
    EXPECT_TRUE(road::WaitUntil([&] { return ViewerRows(t.Pane()) == last; })) << t.Pane() << "\n" << last;
    t.Keys("Escape");
    t.WaitFor(kActionMenu, viewed);
  }

  e2e::DemoInstallation demo;
  std::map<std::string, std::vector<std::string>> demo_store_;
};

TEST_F(TerminalRoad, TwoInvoicesEnteredShownPrintedWithDetailPagesAndPostedLeaveTheirBytes) {
  road::Terminal t(demo.inst(), "TOLVIN");
  t.WaitFor("Invoice Entry");

  // Invoice entry: each invoice is stored when F1 adds it.
  t.Keys("1");
  t.WaitFor("<F1>=Process");
  t.Script(road::kHillcrest);
  ASSERT_TRUE(road::WaitUntil([&] { return demo.Headers().count("00043") == 1; })) << t.Pane();
  t.Script(road::kRiverside);
  ASSERT_TRUE(road::WaitUntil([&] { return demo.Headers().count("00044") == 1; })) << t.Pane();
  t.Keys("Escape");
  t.WaitFor("Invoice Entry", "<F1>=Process");

  // Printed to the screen with the parameters and the demo's first form as
  // offered: numbered 01001 and 01002. The viewer shows the screen file,
  // which is gone once the viewer is left.
  t.Keys("3");
  t.WaitFor("INVOICE SELECTION");
  t.Script("<Enter><Enter><Enter><Enter><Enter>");
  PrintedAndShown(t, "<Down><Enter>", "", "SCREEN.TMP", Invoices("01001", "01002"));
  EXPECT_FALSE(fs::exists(HostPath("SCREEN.TMP")));
  EXPECT_FALSE(fs::exists(Util("SCREEN.TMP")));

  // Reprinted, every listed invoice, to disk file INV: posted as neither
  // TRANS nor order number, a reprint numbers them anew, 01003 and 01004;
  // printed now, not only shown, they are posted below.
  t.Keys("Enter");
  t.WaitFor("Beginning Invoice Number");
  t.Script("<Enter><Enter><Enter>");
  t.WaitFor("J/C Invoice Forms");
  t.Keys("Enter");
  PrintedAndShown(t, "<Down><Down><Enter>", "INV", "INV.OUT", Invoices("01003", "01004"));

  // Detail pages from page 1 to disk file DET: the cost-plus invoice's
  // lines; the retainage format's invoice has none.
  t.Script("<Down><Enter>");
  t.WaitFor("Enter starting page number");
  t.Keys("Enter");
  PrintedAndShown(t, "<Down><Down><Enter>", "DET", "DET.OUT", e2e::Replaced(Expected("detail.txt"), "@INV2", "01004"));
  EXPECT_TRUE(fs::exists(Util("INV.OUT")) && fs::exists(Util("DET.OUT"))) << "disk files stay";

  // Posted: the menu starts the posting program, then shows itself again.
  t.Script("<End><Enter>");
  ASSERT_TRUE(road::WaitUntil([&] { return demo.Headers().size() == 1; })) << t.Pane();
  t.WaitFor("Invoice Entry", kActionMenu);
  t.Keys("Escape");
  EXPECT_TRUE(t.Ended()) << "the menu did not end on Esc";

  // The store: every file as the demo had it but for what posting wrote;
  // the invoice files keep only the demo's held invoice.
  const auto headers = demo.Headers();
  EXPECT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers.count("00042"), 1u);
  const std::map<std::string, Change> changes = PostedChanges();
  const auto store = e2e::StoreFiles(demo.inst());
  EXPECT_EQ(store.size(), demo_store_.size());
  for (const auto& [name, change] : changes) EXPECT_EQ(store.count(name), 1u) << name;
  for (const auto& [file, records] : store) {
    const auto expected = changes.find(file);
    ExpectChanged(file, demo_store_[file], records, expected == changes.end() ? Change{} : expected->second);
  }
}

}  // namespace

// TEKAMNT in a real terminal (tmux), started from the receivables menu on
// a fresh copy of the demo installation and typed key by key: holding
// records are added, inquired, changed and deleted, each write waited for
// in the store; then the next bill of their job, entered through MIVO and
// MIVOBILL from the same menu, carries every holding record of the job as
// the editor left it as a line of the invoice. The bill only reads the
// holding file: what it took stays there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "records/invoice_record.h"
#include "records/jobcost_files.h"
#include "runtime/text.h"
#include "tests/holding/held_cost.h"
#include "tests/mivo/demo_installation.h"
#include "tests/road/road_support.h"

namespace {

using records::HoldRecord;

// The menu's own line, shown while no program runs.
const char* const kMenu = "Up/Down or 1-4 to choose";
const char* const kEditorTitle = "A/P TO J/C HOLDING FILE MAINTENANCE";

// A second cost of the same job, added after the first from a cleared
// screen.
const holding_test::HeldCost kPumpRental{"AP9002", "E", "PUMP RENTAL", "2", "450"};

// An invoice line as the bill makes it from a holding record: document,
// job number, cost type, description, units and amount texts, trimmed.
using HeldLine = std::tuple<std::string, std::string, std::string, std::string, std::string, std::string>;

HeldLine LineOf(const records::InvoiceLineRecord& l) {
  return {rt::TrimRight(l.document),    rt::TrimRight(l.job_number), rt::TrimRight(l.cost_type),
          rt::TrimRight(l.description), rt::TrimRight(l.units),      rt::TrimRight(l.amount)};
}

HeldLine LineOf(const HoldRecord& h, const std::string& units, const std::string& amount) {
  return {rt::TrimRight(h.document),    rt::TrimRight(h.job_number), rt::TrimRight(h.cost_type),
          rt::TrimRight(h.description), units,                       amount};
}

HeldLine LineOf(const holding_test::HeldCost& cost) { return LineOf(cost.Record(), cost.units, cost.amount); }

class TerminalHolding : public ::testing::Test {
 protected:
  // TEKAHOLD's records along its key 0, the document.
  std::vector<std::string> Holds() const { return demo.Records(HoldRecord::kFileName); }
  bool Holds(const std::string& record) const {
    const std::vector<std::string> holds = Holds();
    return std::find(holds.begin(), holds.end(), record) != holds.end();
  }

  e2e::DemoInstallation demo;
};

TEST_F(TerminalHolding, RecordsKeptInTheEditorAreLinesOfTheNextBillOfTheirJob) {
  if (!road::HaveTmux()) GTEST_SKIP() << "tmux is not here";
  // The demo's AP2340 and AP2341 (its change order 01) are of job RIVR02
  // SITE, AP2342 of HILL01.
  const std::vector<std::string> demo_holds = Holds();
  ASSERT_EQ(demo_holds.size(), 3u);
  HoldRecord fabric = HoldRecord::Unpack(demo_holds[0]);
  ASSERT_EQ(fabric.document, "AP2340");
  ASSERT_EQ(HoldRecord::Unpack(demo_holds[1]).document, "AP2341");
  fabric.amount = 1500;
  const HoldRecord rods = holding_test::kWeldingRods.Record();
  const HoldRecord pump = kPumpRental.Record();
  const std::vector<std::string> kept = {fabric.Pack(), demo_holds[2], rods.Pack(), pump.Pack()};

  road::Terminal t(demo.inst(), "TOLVIN");
  t.WaitFor(kMenu);
  t.Keys("4");
  t.WaitFor(kEditorTitle);
  t.Script(holding_test::kWeldingRods.AddKeys());
  ASSERT_TRUE(road::WaitUntil([&] { return Holds(rods.Pack()); })) << t.Pane();
  t.Script("<F2>" + kPumpRental.AddKeys());
  ASSERT_TRUE(road::WaitUntil([&] { return Holds(pump.Pack()); })) << t.Pane();
  // Inquire, then change the amount, the screen's last entry.
  t.Script("<Alt-I>AP2340<F1>");
  t.WaitFor("FILTER FABRIC");
  t.Script("<Alt-C><End>1500<F1>");
  ASSERT_TRUE(road::WaitUntil([&] { return Holds(fabric.Pack()); })) << t.Pane();
  t.Script("<Alt-I>AP2341<F1>");
  t.WaitFor("CO1 COMPACTOR RENTAL");
  t.Script("<Alt-D><F1>");
  ASSERT_TRUE(road::WaitUntil([&] { return Holds() == kept; })) << t.Pane();
  t.Keys("Escape");
  t.WaitFor(kMenu, kEditorTitle);

  t.Keys("1");
  t.WaitFor("INVOICE ENTRY");
  t.Script(road::kRiverside);
  ASSERT_TRUE(road::WaitUntil([&] { return demo.Headers().count("00043") == 1; })) << t.Pane();
  t.Keys("Escape");
  t.WaitFor(kMenu, "INVOICE ENTRY");
  t.Keys("Escape");
  EXPECT_TRUE(t.Ended()) << "the menu did not end on Esc";

  // The lines without a date are the holding records', in the order of
  // the holding file's job key: the changed amount, both added records,
  // the deleted change-order cost no more.
  std::vector<HeldLine> held;
  for (const records::InvoiceLineRecord& line : demo.Lines("00043"))
    if (rt::IsBlank(line.date)) held.push_back(LineOf(line));
  EXPECT_EQ(held, (std::vector<HeldLine>{LineOf(fabric, "12", "1500"), LineOf(holding_test::kWeldingRods),
                                         LineOf(kPumpRental)}));
  EXPECT_EQ(Holds(), kept) << "the bill takes nothing from the holding file";
}

}  // namespace

// MIVOPOST end to end: on a fresh demo installation with three invoices
// entered and listed as printed (POSTLIST stands in for the print front
// end and writes the list), the menu starts posting after the front end
// left 0; the store is then compared, file by file and byte by byte, with
// the records posted_demo_invoices.txt expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "recman/record_text.h"
#include "records/control_records.h"
#include "records/invoice_record.h"
#include "records/printed_list.h"
#include "records/record_fields.h"
#include "recman/status_codes.h"
#include "runtime/text.h"
#include "tests/e2e/harness.h"
#include "tests/road/road_support.h"

namespace {

namespace fs = std::filesystem;

using Records = std::vector<std::string>;
using Store = std::map<std::string, Records>;  // place -> records along key 0

using e2e::Replaced;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ---- The test invoices ----------------------------------------------------

records::InvoiceHeaderRecord HeaderA() {
  records::InvoiceHeaderRecord h;
  h.job_number = "HILL01ELEC";
  h.customer_number = "00125";
  h.customer_name = "HILLCREST HEALTH PARTNERS";
  h.address1 = "1 HILLCREST DRIVE";
  h.city = "SPRINGFIELD";
  h.state = "IL";
  h.zip = "62701";
  h.country = "USA";
  h.trans = "00043";
  h.invoice_date = "043096";
  h.age_date = "033196";
  h.from_date = "040196";
  h.thru_date = "043096";
  h.contract_date = "020596";
  h.contract_number = "HC-96-014";
  h.terms = "N";
  h.fob = "J";
  h.ship_via = "D";
  h.billing_key = "RT";
  h.territory = "NORTH";
  h.salesperson = "MLOWE";
  h.comment = "01";
  h.class_code = "HLTH";
  h.invoice_number = "01001";
  h.sign = 1;
  h.inputs[1] = {0, 240000, 18500};
  h.inputs[2] = {0, 40, 100};
  h.inputs[3] = {0, 1.0, 1.0};
  h.inputs[4] = {0, 0.10, 0.10};
  h.results[1] = 114500;
  h.results[2] = 60000;
  h.results[3] = 54500;
  h.results[4] = -5450;
  h.results[5] = 49050;
  return h;
}

records::InvoiceHeaderRecord HeaderB() {
  records::InvoiceHeaderRecord h;
  h.job_number = "NEWJ01SITE        01";
  h.customer_number = "00999";
  h.customer_name = "NEW CUSTOMER INC";
  h.address1 = "5 NEW ROAD";
  h.city = "PEORIA";
  h.state = "IL";
  h.zip = "61602";
  h.country = "USA";
  h.attention = "J. DOE";
  h.trans = "00044";
  h.invoice_date = "050196";
  h.age_date = "050196";
  h.from_date = "040196";
  h.thru_date = "050196";
  h.contract_date = "041596";
  h.contract_number = "NC-96-001";
  h.terms = "T";
  h.fob = "P";
  h.ship_via = "C";
  h.billing_key = "CP";
  h.territory = "SOUTH";
  h.salesperson = "NOONE";
  h.comment = "02";
  h.class_code = "COMM";
  h.invoice_number = "01002";
  h.sign = -1;
  h.inputs[1] = {0, 50000, 5000};
  h.inputs[2] = {0, 0, 10};
  h.inputs[3] = {0, 1.15, 1.15};
  h.results[1] = 1000;
  h.results[2] = 304.35;
  h.results[4] = 1500.25;
  return h;
}

// Shown on the screen only: listed "S", neither posted nor removed.
records::InvoiceHeaderRecord HeaderC() {
  records::InvoiceHeaderRecord h = HeaderA();
  h.job_number = "HILL01PLMB";
  h.trans = "00045";
  h.invoice_number = "01003";
  return h;
}

// A second change order of NEWJ01 SITE, whose base job's income record
// the first one made; its billing of 0.004 is not posted.
records::InvoiceHeaderRecord HeaderD() {
  records::InvoiceHeaderRecord h = HeaderB();
  h.job_number = "NEWJ01SITE        02";
  h.trans = "00046";
  h.invoice_date = "050296";
  h.thru_date = "050296";
  h.invoice_number = "01004";
  h.sign = 1;
  h.inputs[1] = {0, 0, 777};
  h.inputs[2] = {0, 0, 5};
  h.results = {};
  h.results[4] = 0.004;
  return h;
}

records::InvoiceLineRecord Line(const std::string& trans, const std::string& job,
                                const std::string& description) {
  records::InvoiceLineRecord l;
  l.trans = trans;
  l.job_number = job;
  l.date = "042296";
  l.cost_type = "L";
  l.description = description;
  l.units = "8";
  l.amount = "400";
  return l;
}

// ---- The installation -----------------------------------------------------

// What an installation differs in: the user's right, the list's head
// (its count: all entries unless set; its post-as letter) and whether
// ARONE holds "R9".
struct Variant {
  static constexpr int kAllEntries = -1;
  std::string right;
  int count = kAllEntries;
  std::string post_as = "O";
  bool numbering_record = true;
  // Positions 9-12 of "R9" as stored (empty: the next invoice number 1005).
  std::string counter_bytes;

  static Variant ReadOnly() {
    Variant v;
    v.right = "R";
    return v;
  }
  static Variant Count(int count, const std::string& post_as = "O", bool numbering_record = true) {
    Variant v;
    v.count = count;
    v.post_as = post_as;
    v.numbering_record = numbering_record;
    return v;
  }
};

// A fresh demo installation with the test invoices entered, ARONE's next
// invoice number at 1005 (the print run numbered 01001-01004) and the list
// written by POSTLIST whenever the menu starts printing.
class PostingInstallation {
 public:
  explicit PostingInstallation(const Variant& variant = {}) {
    const std::string& right = variant.right;
    EXPECT_TRUE(e2e::MakeDemoHome(inst_));
    settings_ = e2e::ReadFile(inst_.Path("suite.toml"));
    settings_ = Replaced(settings_, "MIVOIVPT = \"MIVOIVPT\"",
                         "MIVOIVPT = \"" SUITE_TEST_BIN_DIR "/POSTLIST\"");
    settings_ = Replaced(settings_, "right = \"\"", "right = \"" + right + "\"");
    UsePostingProgram("MIVOPOST");

    Load("MIVOHDR", {records::PackInvoiceHeader(HeaderA()), records::PackInvoiceHeader(HeaderB()),
                     records::PackInvoiceHeader(HeaderC()), records::PackInvoiceHeader(HeaderD())});
    Load("MIVOLIN", {records::PackInvoiceLine(Line("00043", "HILL01ELEC", "CREW A")),
                     records::PackInvoiceLine(Line("00043", "HILL01ELEC", "CREW B")),
                     records::PackInvoiceLine(Line("00044", "NEWJ01SITE        01", "DIGGER")),
                     records::PackInvoiceLine(Line("00045", "HILL01PLMB", "PIPES")),
                     records::PackInvoiceLine(Line("00046", "NEWJ01SITE        02", "FENCE"))});
    records::ReceivablesControlRecord r9{"R9", 1005, 47};
    Recutil("delete " + Data("ARONE"));
    Recutil("create " + Data("ARONE") + " length 255 key 1+2");
    std::string control = records::Pack(records::ReceivablesControlLayout(), r9);
    if (!variant.counter_bytes.empty()) control.replace(8, 4, variant.counter_bytes);
    if (variant.numbering_record) Load("ARONE", {control});

    std::map<std::string, std::string> positions;
    for (const std::string& line :
         Lines(inst_.Recutil("dump " + Data("MIVOHDR") + " --positions"))) {
      const size_t blank = line.find(' ');
      const uint32_t position = static_cast<uint32_t>(std::stoul(line.substr(0, blank)));
      std::string where(4, '\0');
      for (int i = 0; i < 4; ++i) where[static_cast<size_t>(i)] = static_cast<char>(position >> (8 * i));
      positions[line.substr(blank + 1, 20)] = where;
    }
    using records::PrintedListEntry;
    const std::vector<PrintedListEntry> entries = {
        {"01001", positions[rt::Fit(HeaderA().job_number, 20)], "P"},
        {"01002", positions[rt::Fit(HeaderB().job_number, 20)], "P"},
        {"01003", positions[rt::Fit(HeaderC().job_number, 20)], "S"},
        {"01004", positions[rt::Fit(HeaderD().job_number, 20)], "P"},
        // A position that never held a header: skipped with a message.
        {"01009", std::string("\x7f\x96\x98\x00", 4), "P"},
    };
    std::string list = recman::RecordToHex(records::Pack(
        records::PrintedListHeadLayout(),
        records::PrintedListHead{
            static_cast<int16_t>(variant.count == Variant::kAllEntries ? entries.size() : variant.count),
            variant.post_as})) + "\n";
    for (const PrintedListEntry& e : entries)
      list += recman::RecordToHex(records::Pack(records::PrintedListEntryLayout(), e)) + "\n";
    e2e::WriteFile(inst_.Path("list.hex"), list);
  }

  // The program the menu starts for posting: MIVOPOST or a test program.
  void UsePostingProgram(const std::string& program) {
    const std::string path = program == "MIVOPOST" ? "MIVOPOST" : SUITE_TEST_BIN_DIR "/" + program;
    e2e::WriteFile(inst_.Path("suite.toml"),
                   Replaced(settings_, "MIVOPOST = \"MIVOPOST\"", "MIVOPOST = \"" + path + "\""));
  }

  // The menu with `keys` (and `env`); POSTLIST writes the list when
  // printing starts.
  e2e::RunResult RunMenu(const std::string& keys, std::vector<std::string> env = {}) const {
    env.push_back("POSTLIST_RECORDS=" + inst_.Path("list.hex"));
    return inst_.Run("TOLVIN", keys, {}, env);
  }
  // "Print and Post Invoices" from the menu: the list, then posting. Enter
  // answers posting's last message (the entry that is never there) or the
  // menu's message after a posting that was killed.
  e2e::RunResult PrintAndPost(const std::vector<std::string>& env = {}) const {
    return RunMenu("3<Enter><Esc>", env);
  }

  // Every file of the store with its records along key 0.
  Store Files() const {
    std::string errors;
    Store store = e2e::StoreFiles(inst_, &errors);
    EXPECT_EQ(errors, "");
    return store;
  }
  Records Dump(const std::string& name) const { return DumpPlace("c/SUITE/DATA/" + name); }

  // Arms a test fault: the next `count` calls of `operation` on data file
  // `name` give `status`.
  void ArmFault(const std::string& name, int operation, int status, int count) const {
    Recutil("fault " + Data(name) + " " + std::to_string(operation) + " " + std::to_string(status) +
            " --count " + std::to_string(count));
  }

  std::string Path(const std::string& relative) const { return inst_.Path(relative); }
  const e2e::Installation& inst() const { return inst_; }

 private:
  std::string Data(const std::string& name) const { return inst_.Path("c/SUITE/DATA/" + name); }

  Records DumpPlace(const std::string& place) const {
    std::string errors;
    Records records = e2e::DumpedRecords(inst_.Recutil("dump " + inst_.Path(place)), &errors);
    EXPECT_EQ(errors, "") << place;
    return records;
  }

  void Recutil(const std::string& args) const { ASSERT_EQ(inst_.RecutilStatus(args), 0) << "recutil " << args; }

  void Load(const std::string& name, const Records& records) const {
    std::string hex;
    for (const std::string& r : records) hex += recman::RecordToHex(r) + "\n";
    e2e::WriteFile(inst_.Path("load.hex"), hex);
    Recutil("load --hex " + Data(name) + " " + inst_.Path("load.hex"));
  }

  e2e::Installation inst_;
  std::string settings_;
};

// ---- The expected records ---------------------------------------------------

struct ExpectedFile {
  Records written;
  std::vector<std::string> removed;  // what each removed record starts with
};

// The tokens of a fixture line; a quoted text is one token without its quotes.
std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> tokens;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == ' ') {
      ++i;
    } else if (line[i] == '"') {
      const size_t end = line.find('"', i + 1);
      tokens.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      const size_t end = std::min(line.find(' ', i), line.size());
      tokens.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return tokens;
}

std::map<std::string, ExpectedFile> ExpectedRecords() {
  std::map<std::string, ExpectedFile> files;
  std::string name;
  int length = 0;
  for (const std::string& line : Lines(e2e::ReadFile(POSTING_FIXTURE))) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> t = Tokens(line);
    if (t[0] == "file") {
      name = t[1];
      length = std::stoi(t[2]);
      files[name];
    } else if (t[0] == "removed") {
      files[name].removed.push_back(t[1]);
    } else {
      std::string record(static_cast<size_t>(length), ' ');
      for (size_t i = 1; i < t.size();) {
        const int pos = std::stoi(t[i]);
        const std::string& kind = t[i + 1];
        if (kind == "i2") {
          records::PutInt16(record, pos, static_cast<int16_t>(std::stoi(t[i + 2])));
          i += 3;
        } else if (kind == "r4") {
          records::PutSingle(record, pos, std::stof(t[i + 2]));
          i += 3;
        } else if (kind == "r8") {
          records::PutReal(record, pos, std::stod(t[i + 2]));
          i += 3;
        } else if (kind == "zeros") {
          for (int n = 0; n < std::stoi(t[i + 2]); ++n) records::PutReal(record, pos + 8 * n, 0);
          i += 3;
        } else {
          records::PutText(record, pos, static_cast<int>(kind.size()), kind);
          i += 2;
        }
      }
      files[name].written.push_back(record);
    }
  }
  return files;
}

// What is in `a` and not in `b`, counting equal records.
Records Minus(Records a, Records b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  Records out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// Every file of `after` is `before` with the fixture's records removed and
// written, and nothing else.
void ExpectPosted(const Store& before, const Store& after, const std::string& when) {
  const std::map<std::string, ExpectedFile> expected = ExpectedRecords();
  ASSERT_EQ(before.size(), after.size()) << when;
  for (const auto& [name, records_after] : after) {
    const Records& records_before = before.at(name);
    auto it = expected.find(name);
    const Records written = Minus(records_after, records_before);
    const Records gone = Minus(records_before, records_after);
    if (it == expected.end()) {
      EXPECT_EQ(records_after, records_before) << name << " changed " << when;
      continue;
    }
    EXPECT_EQ(written, Minus(it->second.written, {})) << name << " " << when;
    std::vector<std::string> starts = it->second.removed;
    ASSERT_EQ(gone.size(), starts.size()) << name << " " << when;
    for (const std::string& record : gone) {
      auto match = std::find_if(starts.begin(), starts.end(),
                                [&](const std::string& s) { return record.starts_with(s); });
      ASSERT_NE(match, starts.end()) << name << ": removed " << record.substr(0, 30) << " " << when;
      starts.erase(match);
    }
  }
}

bool Has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

TEST(Posting, PostsTheListedInvoicesRecordByRecord) {
  PostingInstallation demo;
  const Store before = demo.Files();
  const e2e::RunResult r = demo.PrintAndPost();
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(Has(r.log, "INVOICES NOT POSTED: 1")) << r.log;
  ExpectPosted(before, demo.Files(), "after the first run");
}

TEST(Posting, ASecondRunOverTheSameListPostsNothing) {
  PostingInstallation demo;
  const Store before = demo.Files();
  demo.PrintAndPost();
  const Store once = demo.Files();
  const e2e::RunResult r = demo.PrintAndPost();
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(Has(r.log, "INVOICES NOT POSTED: 4")) << r.log;
  EXPECT_EQ(demo.Files(), once);
  ExpectPosted(before, demo.Files(), "after the second run");
}

TEST(Posting, AReadOnlyUserIsRefusedBeforeAnythingIsPosted) {
  PostingInstallation demo(Variant::ReadOnly());
  const Store before = demo.Files();
  const e2e::RunResult r = demo.PrintAndPost();
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(Has(r.log, "Access Denied  -  Press <Enter> to continue")) << r.log;
  EXPECT_EQ(demo.Files(), before);
}

// This process, as another user, holds the numbering record ARONE "R9"
// that posting takes for a retention amount inside its transaction. While
// posting waits for it, another user's billing-format change is stored;
// posting stores once the lock is let go. A writer never waits for a
// record lock while it holds the store's turn to write.
TEST(Posting, ALockPostingWaitsForHoldsUpNoOtherWriter) {
  PostingInstallation demo;
  ASSERT_TRUE(road::RetryLongEnough(demo.inst()));
  auto call = [&](int operation, const std::string& key) { return road::OtherUserCall(demo.inst(), operation, key); };
  ASSERT_EQ(call(recman::op::kOpen, std::string("C:\\SUITE\\DATA\\ARONE") + '\0'), 0);
  const std::string counter = "R9" + std::string(28, ' ');
  ASSERT_EQ(call(recman::op::kGetEqual + recman::op::kNoWaitLockBias, counter), 0);
  const Records headers_before = demo.Dump("MIVOHDR");

  const std::string poster = road::Session(demo.inst(), "POSTER", "TOLVIN");
  auto posting = std::async(std::launch::async, [&] { return demo.PrintAndPost({poster}); });
  // Posting reaches the held record and waits there (sequencing only).
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const std::string formats = road::Session(demo.inst(), "FORMATS", "TOLVIN");
  auto change = std::async(std::launch::async, [&] {
    return demo.inst().Run("TOLVIN", "2CP<F1><Alt-C>\tNEW NAME<Enter><F1><Esc><Esc>", {}, {formats});
  });
  const bool changed_meanwhile = change.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  const bool posted_meanwhile = posting.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  const Records headers_meanwhile = demo.Dump("MIVOHDR");
  ASSERT_EQ(call(recman::op::kUnlock, counter), 0);
  const e2e::RunResult posted = posting.get();
  const e2e::RunResult changed = change.get();
  call(recman::op::kClose, counter);

  EXPECT_TRUE(changed_meanwhile) << "the format change waited for the lock posting waited for";
  EXPECT_FALSE(posted_meanwhile) << posted.log;
  EXPECT_EQ(headers_meanwhile, headers_before) << "posting stored while the lock was held";
  EXPECT_EQ(changed.exit_code, 0) << changed.log;
  bool stored = false;
  for (const std::string& r : demo.Dump("MIVOBIL1")) stored = stored || r.find("NEW NAME") != std::string::npos;
  EXPECT_TRUE(stored) << changed.log;
  EXPECT_EQ(posted.exit_code, 0) << posted.log;
  EXPECT_TRUE(Has(posted.log, "INVOICES NOT POSTED: 1")) << posted.log;
  EXPECT_LT(demo.Dump("MIVOHDR").size(), headers_before.size()) << posted.log;
}

// The posting process is killed after each of its record writes in turn;
// posting again then posts every invoice exactly once.
TEST(Posting, KilledAfterAnyWriteThenRunAgainPostsEveryInvoiceOnce) {
  long writes = 0;
  Store before;  // every installation starts the same
  {
    PostingInstallation demo;
    before = demo.Files();
    demo.UsePostingProgram("POSTKILL");
    demo.PrintAndPost({"POSTKILL_COUNT=" + demo.Path("writes.txt")});
    writes = std::atol(e2e::ReadFile(demo.Path("writes.txt")).c_str());
  }
  ASSERT_GT(writes, 20);
  for (long k = 1; k <= writes; ++k) {
    PostingInstallation demo;
    demo.UsePostingProgram("POSTKILL");
    demo.PrintAndPost({"POSTKILL_AFTER=" + std::to_string(k)});
    const Records headers = demo.Dump("MIVOHDR");
    EXPECT_TRUE(std::any_of(headers.begin(), headers.end(), [](const std::string& h) {
      return h.starts_with("NEWJ01SITE        02");
    }))
        << "the last invoice is never committed when its posting is killed, write " << k;
    demo.UsePostingProgram("MIVOPOST");
    const e2e::RunResult again = demo.PrintAndPost();
    EXPECT_EQ(again.exit_code, 0) << again.log;
    ExpectPosted(before, demo.Files(), "killed after write " + std::to_string(k));
    if (HasFatalFailure()) return;
  }
}

// The list's head and the numbering record: an empty list ends at once, a
// retention entry without ARONE "R9" takes number 00001 and makes the
// record, which then holds 2, and a list posted as "I" leaves the order
// number blank.
TEST(Posting, TheListHeadAndTheNumberingRecord) {
  {
    PostingInstallation demo(Variant::Count(0));
    const Store before = demo.Files();
    const e2e::RunResult r = demo.RunMenu("3<Esc>");
    EXPECT_EQ(r.exit_code, 0) << r.log;
    EXPECT_TRUE(Has(r.log, "RETURNING TO MENU")) << r.log;
    EXPECT_FALSE(Has(r.log, "TRANSFERRING CONTROL")) << r.log;
    EXPECT_EQ(demo.Files(), before);
  }
  {
    PostingInstallation demo(Variant::Count(1, "I", false));
    const e2e::RunResult r = demo.RunMenu("3<Esc>");
    EXPECT_EQ(r.exit_code, 0) << r.log;
    EXPECT_TRUE(Has(r.log, "TRANSFERRING CONTROL")) << r.log;
    std::string r9(255, ' ');
    records::PutText(r9, 1, 2, "R9");
    records::PutSingle(r9, 9, 2);
    EXPECT_EQ(demo.Dump("ARONE"), Records{r9});
    const Records open = demo.Dump("AROPEN");
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].substr(0, 5), "00001");
    EXPECT_EQ(open[0].substr(25, 5), "RETEN");
    EXPECT_EQ(open[1].substr(0, 5), "01001");
    for (const std::string& t : open) EXPECT_EQ(t.substr(30, 5), "     ") << "order number";
  }
}

// "R9" as invoice entry makes it (blank counter bytes) has never numbered
// an invoice: the retention takes 00001. A counter no number can follow
// stops posting before the invoice, naming what "R9" holds.
TEST(Posting, TheRetentionNumberFollowsTheCounterAndADamagedOneStopsPosting) {
  {
    Variant v = Variant::Count(1, "I");
    v.counter_bytes = "    ";
    PostingInstallation demo(v);
    const e2e::RunResult r = demo.RunMenu("3<Esc>");
    EXPECT_TRUE(Has(r.log, "TRANSFERRING CONTROL")) << r.log;
    const Records open = demo.Dump("AROPEN");
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].substr(0, 5), "00001");
    EXPECT_EQ(open[0].substr(25, 5), "RETEN");
    const Records control = demo.Dump("ARONE");
    ASSERT_EQ(control.size(), 1u);
    EXPECT_EQ(records::GetSingle(control[0], 9), 2);
    EXPECT_EQ(records::GetSingle(control[0], 13), 47) << "the TRANS counter is kept";
  }
  struct Case {
    const char* name;
    std::string bytes;
    const char* shown;
  };
  const Case cases[] = {{"not a number", std::string("\x00\x00\xC0\x7F", 4), "holds nan as"},
                        {"huge", std::string("\xCA\xF2\x49\x71", 4), "holds 1e+30 as"},
                        {"negative", std::string("\x00\x00\xA0\xC0", 4), "holds -5 as"}};
  for (const Case& c : cases) {
    Variant v = Variant::Count(1, "I");
    v.counter_bytes = c.bytes;
    PostingInstallation demo(v);
    const Store before = demo.Files();
    const e2e::RunResult r = demo.RunMenu("3<Enter><Esc>");
    EXPECT_TRUE(Has(r.log, std::string("NOT POSTED: ARONE \"R9\" ") + c.shown)) << c.name << r.log;
    EXPECT_EQ(demo.Files(), before) << c.name;
  }
}

// A list head no print run writes (a count below 0, or more entries than
// the file holds) is said so, and nothing of the list is posted.
TEST(Posting, AListWhoseCountIsNegativeOrRunsPastTheFilePostsNothing) {
  for (int count : {-32536, 6}) {
    PostingInstallation demo(Variant::Count(count));
    const Store before = demo.Files();
    const e2e::RunResult r = demo.RunMenu("3<Enter><Esc>");
    EXPECT_TRUE(Has(r.log, "NOT POSTED: THE PRINTED-INVOICE LIST SAYS " + std::to_string(count) +
                               " INVOICES, ITS FILE HOLDS 5"))
        << count << r.log;
    EXPECT_EQ(demo.Files(), before) << count;
  }
}

// A write that fails, an update conflict or Esc on the LOCK ACTIVE line
// undoes the invoice being posted: nothing of it is left, and the run ends.
TEST(Posting, AFailedWriteOrAConflictUndoesTheInvoiceAndEndsTheRun) {
  struct Case {
    const char* name;
    const char* file;
    int operation;
    int status;
    int count;
    const char* keys;
    const char* shown;
  } cases[] = {
      {"header delete fails", "MIVOHDR", 4, 2, 1, "3<Esc><Esc>", "FATAL FILE ERROR"},
      {"transaction insert fails", "AROPEN", 2, 5, 1, "3<Esc><Esc>", "FATAL FILE ERROR"},
      {"distribution insert fails", "ARDIST", 2, 2, 1, "3<Esc><Esc>", "FATAL FILE ERROR"},
      {"last write fails", "JCINCMST", 3, 2, 1, "3<Esc><Esc>", "FATAL FILE ERROR"},
      {"salesperson update conflict", "ARSLSMN", 3, 80, 1, "3<Enter><Esc>", "UPDATE CONFLICT"},
      {"balance held by another user, Esc", "ARBAL", 5, 84, 100, "3<Esc><Esc>", "LOCK ACTIVE"},
  };
  for (const Case& c : cases) {
    PostingInstallation demo;
    const Store before = demo.Files();
    demo.ArmFault(c.file, c.operation, c.status, c.count);
    const e2e::RunResult r = demo.RunMenu(c.keys);
    EXPECT_TRUE(Has(r.log, c.shown)) << c.name << r.log;
    EXPECT_FALSE(Has(r.log, "TRANSFERRING CONTROL")) << c.name;
    EXPECT_EQ(demo.Files(), before) << c.name;
  }
}

}  // namespace

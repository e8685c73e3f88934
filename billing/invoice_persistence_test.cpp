#include "billing/invoice_persistence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/entry_fields.h"
#include "billing/entry_test_support.h"
#include "billing/invoice_lines.h"
#include "billing/line_pages.h"
#include "frame/invoice_entry_files.h"
#include "frame/record_reads.h"
#include "recman/status_codes.h"
#include "records/invoice_record.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "screenlib/status_text.h"

namespace billing {
namespace {

using frame::kInvoiceHeaderFile;
using frame::kInvoiceLineFile;
namespace op = recman::op;

class PersistenceTest : public ::testing::Test, public testing::EntryFixture {
 protected:
  static std::string Line(int n) {
    return rt::Fit(testing::LineText("1002000010", "010525", "L", "LINE " + std::to_string(n), "D" + std::to_string(n),
                                     "", "1", std::to_string(n) + ".5"),
                   100);
  }
  // An invoice on the screens: TRANS `trans`, `count` lines of which
  // those in `blank` are empty.
  void EnterInvoice(const std::string& trans, int count, const std::vector<int>& blank = {}) {
    area.mivo.EntryRecord[1][0] = 'A';
    SetHeaderField(2, "100200");
    SetHeaderField(3, "0010");
    SetHeaderField(7, "C0001");
    SetHeaderField(kTransField, trans);
    SetHeaderField(19, "03");
    SetHeaderField(20, "15");
    SetHeaderField(21, "25");
    state.BillingAmounts[1] = 1234.5;
    state.BillingAmounts[2] = 0.0004;
    state.BillingAmounts[3] = 12345678.125;  // twelve characters: no room in eleven
    state.BillingAmounts[34] = 1.0 / 3;
    SetFieldText(area.mivo, kBillingScreen, 35, 1, "CONTRACT TO DATE");
    state.BillingResults[14] = 99.25;
    state.InvoiceSign = -1;
    for (int n = 1; n <= count; ++n) {
      bool is_blank = false;
      for (int b : blank) is_blank = is_blank || b == n;
      PutScratchRecord(n, is_blank ? std::string(100, ' ') : Line(n));
    }
    area.mivo.ScreenPage[kDetailScreen] = 1;
    UpdateLinePages(f, count);
    LoadPageRows(f);
  }
  int16_t Save(int16_t operation) {
    f.RecordOp = operation;
    return SaveInvoice(f, state);
  }
  // Reads the header of `trans` (key 1) and loads it with its lines.
  void Load(const std::string& trans) {
    ASSERT_EQ(frame::ReadRecord(f, kInvoiceHeaderFile, op::kGetEqual, 1, trans), 0);
    LoadInvoiceLines(f, state);
  }
  std::vector<std::string> LineDescriptions() {
    std::vector<std::string> d;
    for (const std::string& r : Records(kInvoiceLineFile))
      d.push_back(rt::TrimRight(records::UnpackInvoiceLine(r).description));
    return d;
  }
  std::string Row(int r) const { return area.mivo.EntryRecord[static_cast<size_t>(2 + r)]; }
};

std::vector<std::string> Descriptions(const std::vector<int>& lines) {
  std::vector<std::string> d;
  for (int n : lines) d.push_back("LINE " + std::to_string(n));
  return d;
}

TEST_F(PersistenceTest, AddedInvoiceStoresHeaderAndLinesWithoutGaps) {
  EnterInvoice("00042", 22, {3, 5});
  ASSERT_EQ(Save(op::kInsert), 0) << f.MessageText;
  const std::vector<std::string> headers = Records(kInvoiceHeaderFile);
  ASSERT_EQ(headers.size(), 1u);
  const records::InvoiceHeaderRecord h = records::UnpackInvoiceHeader(headers[0]);
  EXPECT_EQ(rt::TrimRight(h.job_number), "1002000010");
  EXPECT_EQ(h.customer_number, "C0001");
  EXPECT_EQ(h.trans, "00042");
  EXPECT_EQ(h.invoice_date, "031525");
  EXPECT_EQ(h.inputs[1][1], 1234.5);
  EXPECT_EQ(h.inputs[1][2], 0.0004);  // the exact real, whatever its text
  EXPECT_EQ(h.inputs[2][1], 12345678.125);
  EXPECT_EQ(h.inputs[17][2], 1.0 / 3);
  EXPECT_EQ(rt::TrimRight(h.line_descriptions[1]), "CONTRACT TO DATE");
  EXPECT_EQ(h.results[14], 99.25);
  EXPECT_EQ(h.sign, -1);
  EXPECT_EQ(headers[0].substr(308, 5), "     ");
  EXPECT_EQ(LineDescriptions(), Descriptions({1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                              18, 19, 20, 21, 22}));
  for (const std::string& r : Records(kInvoiceLineFile)) EXPECT_EQ(r.substr(0, 5), "00042");
}

TEST_F(PersistenceTest, LoadedInvoiceShowsItsHeaderAndLinePages) {
  EnterInvoice("00043", 22, {3, 5});
  ASSERT_EQ(Save(op::kInsert), 0) << f.MessageText;
  EnterInvoice("     ", 0);
  state = InvoiceEntryState{};
  area.mivo.EntryRecord[1] = std::string(317, ' ');
  area.mivo.EntryRecord[1][0] = 'I';
  Load("00043");
  EXPECT_EQ(area.mivo.EntryRecord[1][0], 'I');
  EXPECT_EQ(HeaderField(kTransField), "00043");
  EXPECT_EQ(HeaderField(2), "100200");
  EXPECT_EQ(HeaderField(19) + HeaderField(20) + HeaderField(21), "031525");
  EXPECT_EQ(rt::TrimRight(FieldText(area.mivo, kBillingScreen, 1, 1)), "1234.5");
  EXPECT_EQ(rt::TrimRight(FieldText(area.mivo, kBillingScreen, 2, 1)), "0");
  EXPECT_EQ(FieldText(area.mivo, kBillingScreen, 3, 1), "***********");
  EXPECT_EQ(state.BillingAmounts[2], 0.0004);
  EXPECT_EQ(state.BillingAmounts[3], 12345678.125);
  EXPECT_EQ(state.InvoiceSign, -1);
  EXPECT_EQ(state.BillingResults[14], 99.25);
  EXPECT_EQ(state.LoadedTrans, "00043");
  EXPECT_EQ(area.mivo.CurrentScreen, kDetailScreen);
  EXPECT_EQ(area.mivo.ScreenPageCount[kDetailScreen], 2);
  EXPECT_EQ(Row(3), rt::Fit(Line(4), 89));  // no gaps
  EXPECT_EQ(Row(18), rt::Fit(Line(20), 89));
  EXPECT_EQ(ScratchRecord(20), Line(22));
  for (long n = 21; n <= 36; ++n) EXPECT_TRUE(rt::IsBlank(ScratchRecord(n))) << n;
}

TEST_F(PersistenceTest, ChangedInvoiceReplacesTheLinesItStoredLast) {
  EnterInvoice("00044", 4);
  ASSERT_EQ(Save(op::kInsert), 0) << f.MessageText;
  Load("00044");
  area.mivo.EntryRecord[4] = std::string(89, ' ');
  StorePageRows(f);
  ASSERT_EQ(Save(op::kUpdate), 0) << f.MessageText;
  EXPECT_EQ(state.LoadedTrans, "00044");
  EXPECT_EQ(LineDescriptions(), Descriptions({1, 3, 4}));
  area.mivo.EntryRecord[3] = std::string(89, ' ');
  StorePageRows(f);
  ASSERT_EQ(Save(op::kUpdate), 0) << f.MessageText;  // deletes the lines stored last
  EXPECT_EQ(LineDescriptions(), Descriptions({3, 4}));
  // A TRANS number edited on the screen is a changed key: refused, and
  // nothing of the invoice changes.
  const std::vector<std::string> lines = Records(kInvoiceLineFile);
  SetHeaderField(kTransField, "00045");
  EXPECT_EQ(Save(op::kUpdate), recman::status::kKeyNotModifiable);
  EXPECT_EQ(records::UnpackInvoiceHeader(Records(kInvoiceHeaderFile)[0]).trans, "00044");
  EXPECT_EQ(Records(kInvoiceLineFile), lines);
  EXPECT_EQ(state.LoadedTrans, "00044");
}

TEST_F(PersistenceTest, DeletedInvoiceTakesItsLinesAndLeavesOthers) {
  EnterInvoice("00046", 3);
  ASSERT_EQ(Save(op::kInsert), 0) << f.MessageText;
  EnterInvoice("00047", 2);
  ASSERT_EQ(Save(op::kInsert), 0) << f.MessageText;
  Load("00046");
  ASSERT_EQ(Save(op::kDelete), 0) << f.MessageText;
  const std::vector<std::string> headers = Records(kInvoiceHeaderFile);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(records::UnpackInvoiceHeader(headers[0]).trans, "00047");
  EXPECT_EQ(LineDescriptions(), Descriptions({1, 2}));
  EXPECT_EQ(ScratchRecord(3), Line(3));  // the scratch file keeps them until the next load
  EXPECT_TRUE(state.LoadedTrans.empty());
}

TEST_F(PersistenceTest, RefusedHeaderTouchesNoLine) {
  EnterInvoice("00048", 2);
  ASSERT_EQ(Save(op::kInsert), 0) << f.MessageText;
  EXPECT_EQ(Save(op::kInsert), recman::status::kDuplicateKey);  // the same TRANS again
  EXPECT_EQ(f.RecordStatus, recman::status::kDuplicateKey);
  EXPECT_EQ(f.MessageText, screen::RecordManagerStatusText(recman::status::kDuplicateKey));
  EXPECT_EQ(Records(kInvoiceHeaderFile).size(), 1u);
  EXPECT_EQ(LineDescriptions(), Descriptions({1, 2}));
}

TEST_F(PersistenceTest, FailingLineInsertLeavesHeaderAndLinesAsTheyWere) {
  EnterInvoice("00049", 3);
  ASSERT_EQ(Save(op::kInsert), 0) << f.MessageText;
  Load("00049");
  const std::vector<std::string> headers = Records(kInvoiceHeaderFile);
  const std::vector<std::string> lines = Records(kInvoiceLineFile);
  SetHeaderField(7, "C0002");
  state.BillingAmounts[1] = 5;
  PutScratchRecord(4, Line(4));
  UpdateLinePages(f, 4);
  // The line insert fails: the header update and the line deletes before
  // it are undone with it.
  ArmFault("MIVOLIN", op::kInsert, recman::status::kDuplicateKey, 1);
  EXPECT_EQ(Save(op::kUpdate), recman::status::kDuplicateKey);
  EXPECT_EQ(f.MessageText, screen::RecordManagerStatusText(recman::status::kDuplicateKey));
  EXPECT_EQ(Records(kInvoiceHeaderFile), headers);
  EXPECT_EQ(Records(kInvoiceLineFile), lines);
  EXPECT_EQ(state.LoadedTrans, "00049");
  EXPECT_EQ(HeaderField(7), "C0002");  // the invoice stays on the screens
  ArmFault("MIVOLIN", op::kInsert, 0, 0);
  ASSERT_EQ(Save(op::kUpdate), 0) << f.MessageText;  // and can be stored after all
  EXPECT_EQ(records::UnpackInvoiceHeader(Records(kInvoiceHeaderFile)[0]).customer_number, "C0002");
  EXPECT_EQ(LineDescriptions(), Descriptions({1, 2, 3, 4}));
}

TEST_F(PersistenceTest, UpdateConflictOnTheHeaderUndoesTheSave) {
  EnterInvoice("00050", 2);
  ASSERT_EQ(Save(op::kInsert), 0) << f.MessageText;
  Load("00050");
  const std::vector<std::string> headers = Records(kInvoiceHeaderFile);
  const std::vector<std::string> lines = Records(kInvoiceLineFile);
  area.mivo.EntryRecord[3] = std::string(89, ' ');
  StorePageRows(f);
  ArmFault("MIVOHDR", op::kUpdate, recman::status::kConflict, 1);
  std::string error;
  ASSERT_TRUE(rt::InitHeadlessScreen("<Esc><Enter>", "", error)) << error;
  EXPECT_EQ(Save(op::kUpdate), recman::status::kConflict);
  ArmFault("MIVOHDR", op::kUpdate, 0, 0);
  EXPECT_EQ(f.MessageText, screen::RecordManagerStatusText(recman::status::kConflict));
  EXPECT_EQ(Records(kInvoiceHeaderFile), headers);
  EXPECT_EQ(Records(kInvoiceLineFile), lines);
}

}  // namespace
}  // namespace billing

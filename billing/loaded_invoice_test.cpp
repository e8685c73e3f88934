#include "billing/loaded_invoice.h"

#include <gtest/gtest.h>

#include <string>

#include "billing/billing_engine.h"
#include "billing/entry_fields.h"
#include "billing/entry_test_support.h"
#include "billing/invoice_lines.h"
#include "billing/invoice_persistence.h"
#include "billing/line_pages.h"
#include "frame/invoice_entry_files.h"
#include "frame/record_reads.h"
#include "recman/status_codes.h"
#include "records/invoice_record.h"
#include "records/record_fields.h"
#include "runtime/text.h"
#include "screenlib/status_text.h"

namespace billing {
namespace {

using frame::kInvoiceHeaderFile;
using frame::kInvoiceLineFile;
namespace op = recman::op;
namespace status = recman::status;

class LoadedInvoiceTest : public ::testing::Test, public testing::EntryFixture {
 protected:
  LoadedInvoiceTest() { area.mivo.NotFoundText = "RECORD NOT FOUND"; }
  // Invoice 00042 with two lines stored, then read back onto the screens.
  void StoreAndLoad() {
    area.mivo.EntryRecord[1][0] = 'A';
    SetHeaderField(2, "100200");
    SetHeaderField(kTransField, "00042");
    SetHeaderField(18, "S");
    for (int n = 1; n <= 2; ++n)
      PutScratchRecord(n, rt::Fit(testing::LineText("1002000010", "010525", "L", "LINE " + std::to_string(n), "",
                                                    "", "1", "10"),
                                  100));
    UpdateLinePages(f, 2);
    LoadPageRows(f);
    f.RecordOp = op::kInsert;
    ASSERT_EQ(SaveInvoice(f, state), 0);
    ClearInvoice(f, state, engine);
    ASSERT_EQ(frame::ReadRecord(f, kInvoiceHeaderFile, op::kGetEqual, 1, "00042"), 0);
    LoadInvoiceLines(f, state);
  }
  int16_t Write(int16_t operation) {
    f.RecordOp = operation;
    return WriteLoadedInvoice(f, state);
  }
  std::string StoredStatus() {
    const std::vector<std::string> headers = Records(kInvoiceHeaderFile);
    return headers.empty() ? "" : records::UnpackInvoiceHeader(headers[0]).status;
  }
  // Another user's change of the stored header: its invoice number.
  void ChangeBehindTheScreens() {
    ASSERT_EQ(frame::ReadRecord(f, kInvoiceHeaderFile, op::kGetEqual, 1, "00042"), 0);
    records::PutText(f.RecordBuffer(kInvoiceHeaderFile), 309, 5, "10001");
    f.CurrentFile = kInvoiceHeaderFile;
    f.RecordOp = op::kUpdate;
    f.CallRecordManager();
    ASSERT_EQ(f.RecordStatus, 0);
  }

  BillingEngine engine{f};
};

TEST_F(LoadedInvoiceTest, WithoutALoadedInvoiceNothingIsWritten) {
  StoreAndLoad();
  ClearInvoice(f, state, engine);
  SetHeaderField(kTransField, "00042");
  SetHeaderField(18, "H");
  for (int16_t operation : {op::kUpdate, op::kDelete}) {
    EXPECT_EQ(Write(operation), status::kKeyNotFound) << operation;
    EXPECT_EQ(f.MessageText, "RECORD NOT FOUND");
  }
  EXPECT_EQ(StoredStatus(), "S ");
  EXPECT_EQ(Records(kInvoiceLineFile).size(), 2u);
}

TEST_F(LoadedInvoiceTest, ChangedTwiceThenDeleted) {
  StoreAndLoad();
  state.SavedKey = "00042";
  state.SavedKeyNumber = 1;
  SetHeaderField(18, "H");
  ASSERT_EQ(Write(op::kUpdate), 0) << f.MessageText;
  EXPECT_EQ(f.KeyBuffer.substr(0, 5), "00042");  // the saved key, for browsing on
  EXPECT_EQ(f.KeyNumber, 1);
  EXPECT_EQ(StoredStatus(), "H ");
  SetHeaderField(18, "S");
  ASSERT_EQ(Write(op::kUpdate), 0) << f.MessageText;  // the copy follows the bytes stored
  EXPECT_EQ(StoredStatus(), "S ");
  EXPECT_EQ(Records(kInvoiceLineFile).size(), 2u);
  ASSERT_EQ(Write(op::kDelete), 0) << f.MessageText;
  EXPECT_TRUE(Records(kInvoiceHeaderFile).empty());
  EXPECT_TRUE(Records(kInvoiceLineFile).empty());
  EXPECT_EQ(Write(op::kDelete), status::kKeyNotFound);
}

TEST_F(LoadedInvoiceTest, AnInvoiceChangedByAnotherUserIsNotWritten) {
  StoreAndLoad();
  ChangeBehindTheScreens();
  SetHeaderField(18, "H");
  for (int16_t operation : {op::kUpdate, op::kDelete}) {
    EXPECT_EQ(Write(operation), status::kConflict) << operation;
    EXPECT_EQ(f.MessageText, frame::kUpdateConflictText);
  }
  EXPECT_EQ(StoredStatus(), "S ");
  EXPECT_EQ(Records(kInvoiceLineFile).size(), 2u);
}

TEST_F(LoadedInvoiceTest, AnInvoiceGoneMeanwhileGivesItsStatus) {
  StoreAndLoad();
  ASSERT_EQ(frame::ReadRecord(f, kInvoiceHeaderFile, op::kGetEqual, 1, "00042"), 0);
  f.CurrentFile = kInvoiceHeaderFile;
  f.RecordOp = op::kDelete;
  f.CallRecordManager();
  SetHeaderField(18, "H");
  EXPECT_EQ(Write(op::kUpdate), status::kKeyNotFound);
  EXPECT_EQ(f.MessageText, screen::RecordManagerStatusText(status::kKeyNotFound));
  EXPECT_TRUE(Records(kInvoiceHeaderFile).empty());
}

}  // namespace
}  // namespace billing

#include "billing/trans_counter.h"

#include <gtest/gtest.h>

#include <string>

#include "billing/entry_fields.h"
#include "billing/entry_test_support.h"
#include "billing/invoice_persistence.h"
#include "frame/invoice_entry_files.h"
#include "frame/record_reads.h"
#include "recman/status_codes.h"
#include "records/control_records.h"
#include "records/record_fields.h"

namespace billing {
namespace {

using frame::kReceivablesControlFile;

class TransCounterTest : public ::testing::Test, public testing::EntryFixture {
 protected:
  TransCounterTest() { area.mivo.EntryRecord[1][0] = 'A'; }
  void InsertCounter(float next_trans) {
    Insert(kReceivablesControlFile,
           records::Pack(records::ReceivablesControlLayout(), records::ReceivablesControlRecord{"R9", 7, next_trans}));
  }
  // The stored "R9", or "" when there is none.
  std::string Counter() {
    return frame::ReadRecord(f, kReceivablesControlFile, recman::op::kGetEqual, 0, "R9") == 0
               ? f.RecordBuffer(kReceivablesControlFile)
               : "";
  }
  float StoredTrans() { return records::Unpack(records::ReceivablesControlLayout(), Counter()).next_trans; }
  // An Add that keeps the proposal of counter `value`.
  void Propose(float value) {
    area.mivo.InvoiceCounterValue = value;
    state.ProposedTrans = ProposedTransText(f, value);
    SetHeaderField(kTransField, "");
    ProposeTransNumber(f);
  }
};

struct ProposalCase {
  float value;
  const char* text;
};

TEST_F(TransCounterTest, TheCounterIsProposedWithItsZeros) {
  const ProposalCase cases[] = {{42, "00042"},     {1, "00001"}, {99999, "99999"},
                                {100000, "00001"}, {0, "00001"}, {2.5, "00001"}};
  for (const ProposalCase& c : cases) EXPECT_EQ(ProposedTransText(f, c.value), c.text) << c.value;
}

TEST(TransNumberForm, ANumberIsFiveDigitsAnyOtherTextAsItStands) {
  const std::pair<const char*, const char*> cases[] = {
      {"100", "00100"}, {"100  ", "00100"}, {"  100", "00100"}, {" 42 ", "00042"}, {"00100", "00100"},
      {"0", "00000"},   {"", "     "},      {"     ", "     "},  {"1 0", "1 0  "}, {"A100", "A100 "},
      {"-1", "-1   "},
  };
  for (const auto& [text, form] : cases) EXPECT_EQ(TransNumberForm(text), form) << "[" << text << "]";
}

TEST_F(TransCounterTest, OnlyABlankTransOfAnAddIsProposed) {
  Propose(42);
  EXPECT_EQ(HeaderField(kTransField), "00042");
  SetHeaderField(kTransField, "00777");
  ProposeTransNumber(f);
  EXPECT_EQ(HeaderField(kTransField), "00777");
  area.mivo.EntryRecord[1][0] = 'C';
  SetHeaderField(kTransField, "");
  ProposeTransNumber(f);
  EXPECT_EQ(HeaderField(kTransField), "     ");
}

TEST_F(TransCounterTest, AnAddOfTheProposalTakesTheCounterAndRaisesIt) {
  InsertCounter(42);
  Propose(42);
  EXPECT_TRUE(AdvanceTransCounter(f, state));
  EXPECT_EQ(HeaderField(kTransField), "00042");
  EXPECT_EQ(StoredTrans(), 43);
  EXPECT_EQ(records::Unpack(records::ReceivablesControlLayout(), Counter()).next_invoice, 7);
  EXPECT_EQ(area.mivo.InvoiceCounterValue, 43);
  EXPECT_EQ(state.ProposedTrans, "00043");
}

TEST_F(TransCounterTest, ATransTypedByHandLeavesTheCounter) {
  InsertCounter(42);
  Propose(42);
  SetHeaderField(kTransField, "00777");
  EXPECT_FALSE(AdvanceTransCounter(f, state));
  EXPECT_EQ(HeaderField(kTransField), "00777");
  EXPECT_EQ(StoredTrans(), 42);
}

TEST_F(TransCounterTest, AMissingCounterIsInsertedABlankOneUpdated) {
  Propose(5);  // MIVO read no record
  EXPECT_TRUE(AdvanceTransCounter(f, state));
  EXPECT_EQ(HeaderField(kTransField), "00001");
  EXPECT_EQ(StoredTrans(), 2);

  std::string blank = Counter();
  records::PutText(blank, 13, 4, "    ");  // as the print run makes "R9"
  f.RecordBuffer(kReceivablesControlFile) = blank;
  f.CurrentFile = kReceivablesControlFile;
  f.RecordOp = recman::op::kUpdate;
  f.CallRecordManager();
  Propose(2);
  EXPECT_TRUE(AdvanceTransCounter(f, state));
  EXPECT_EQ(HeaderField(kTransField), "00001");
  EXPECT_EQ(StoredTrans(), 2);
  EXPECT_EQ(Records(kReceivablesControlFile).size(), 1u);
}

TEST_F(TransCounterTest, ALockedCounterIsRetried) {
  area.common.LockRetryLimit = 3;
  InsertCounter(42);
  Propose(42);
  ArmFault("ARONE", recman::op::kGetEqual, recman::status::kRecordInUse, 2);
  EXPECT_TRUE(AdvanceTransCounter(f, state));
  EXPECT_EQ(HeaderField(kTransField), "00042");
  EXPECT_EQ(StoredTrans(), 43);
}

}  // namespace
}  // namespace billing

#include "records/invoice_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "records/record_fixture.h"

namespace records {
namespace {

using records::record_fixture::Piece;

std::string Record(size_t length, const std::vector<Piece>& pieces) {
  return records::record_fixture::RecordFromPieces(length, pieces);
}

template <class T>
std::string Bytes(T v) {
  return records::record_fixture::BytesOf(v);
}

// A header with every field at the position the layout gives it.
const std::vector<Piece> kHeaderPieces = {
    {1, "HILL01ELEC0100"},  // levels 6, 4, 4; 15-20 blank
    {21, "00125"},         {26, "HILLCREST MEDICAL"}, {56, "1 HILL ROAD"},
    {86, "SUITE 2"},       {116, "BLDG C"},           {146, "SPRINGFIELD"},
    {161, "IL"},           {163, "627010000"},        {172, "USA"},
    {175, "A. PAYABLE"},   {205, "00042"},            {210, "H"},
    {212, "033184"},       {218, "040184"},           {224, "030184"},
    {230, "033184"},       {236, "010184"},           {242, "C-1984-07"},
    {257, "J. BUYER"},     {272, "PO 7781"},          {287, "N"},
    {288, "D"},            {289, "T"},                {290, "RT"},
    {292, "NORTH"},        {297, "SMITH"},            {302, "01"},
    {304, "CONST"},        {309, "00017"},            {314, Bytes<int16_t>(-1)},
    {317, Bytes(250000.0)}, {325, Bytes(12000.0)},   // row 1, both columns
    {333, Bytes(40.0)},                               // row 2, column 1
    {581, Bytes(7.25)},                               // row 17, change orders
    {589, "PROGRESS BILLING"}, {1044, "RETAINAGE"},   // descriptions 1 and 14
    {1079, Bytes(100000.0)}, {1183, Bytes(-10000.0)},  // results 1 and 14
};

TEST(InvoiceHeader, EveryFieldAtItsPosition) {
  std::string record = Record(1200, kHeaderPieces);
  // Every real not in the fixture is a written 0.
  for (int row = 1; row <= 17; ++row)
    for (int c = 1; c <= 2; ++c) {
      const int p = 317 + 16 * (row - 1) + 8 * (c - 1);
      if (record.substr(static_cast<size_t>(p - 1), 8) == std::string(8, ' '))
        record.replace(static_cast<size_t>(p - 1), 8, Bytes(0.0));
    }
  for (int k = 1; k <= 14; ++k) {
    const int p = 1079 + 8 * (k - 1);
    if (record.substr(static_cast<size_t>(p - 1), 8) == std::string(8, ' '))
      record.replace(static_cast<size_t>(p - 1), 8, Bytes(0.0));
  }
  InvoiceHeaderRecord h = UnpackInvoiceHeader(record);
  EXPECT_EQ(h.job_number, "HILL01ELEC0100      ");
  EXPECT_EQ(h.customer_number, "00125");
  EXPECT_EQ(h.attention, "A. PAYABLE" + std::string(20, ' '));
  EXPECT_EQ(h.trans, "00042");
  EXPECT_EQ(h.status, "H ");
  EXPECT_EQ(h.thru_date, "033184");
  EXPECT_EQ(h.contract_date, "010184");
  EXPECT_EQ(h.customer_po, "PO 7781        ");
  EXPECT_EQ(h.ship_via, "T");
  EXPECT_EQ(h.billing_key, "RT");
  EXPECT_EQ(h.class_code, "CONST");
  EXPECT_EQ(h.invoice_number, "00017");
  EXPECT_EQ(h.sign, -1);
  EXPECT_EQ(h.inputs[1][1], 250000.0);
  EXPECT_EQ(h.inputs[1][2], 12000.0);
  EXPECT_EQ(h.inputs[2][1], 40.0);
  EXPECT_EQ(h.inputs[17][2], 7.25);
  EXPECT_EQ(h.line_descriptions[1], "PROGRESS BILLING" + std::string(19, ' '));
  EXPECT_EQ(h.line_descriptions[14].substr(0, 9), "RETAINAGE");
  EXPECT_EQ(h.results[1], 100000.0);
  EXPECT_EQ(h.results[14], -10000.0);
  EXPECT_EQ(PackInvoiceHeader(h), record);
}

TEST(InvoiceHeader, BlankSignIsAnInvoiceAndEndsStayBlank) {
  InvoiceHeaderRecord h = UnpackInvoiceHeader(std::string(1200, ' '));
  EXPECT_EQ(h.sign, 1);
  EXPECT_EQ(h.results[14], 0);
  const std::string r = PackInvoiceHeader(h);
  EXPECT_EQ(r.substr(308, 5), "     ");
  EXPECT_EQ(r[315], ' ');
  EXPECT_EQ(r.substr(1190), std::string(10, ' '));
  EXPECT_EQ(r.substr(313, 2), Bytes<int16_t>(1));
}

const std::string kLine = Record(100, {{1, "00042"}, {6, "HILL01ELEC0100"}, {26, "031584"},
                                       {32, "L"}, {33, "ELECTRICIANS"}, {63, "PR0315"},
                                       {69, "WK11"}, {75, "40"}, {85, "1234.5"}});

TEST(InvoiceLine, EveryFieldAtItsPosition) {
  InvoiceLineRecord l = UnpackInvoiceLine(kLine);
  EXPECT_EQ(l.trans, "00042");
  EXPECT_EQ(l.job_number, "HILL01ELEC0100      ");
  EXPECT_EQ(l.date, "031584");
  EXPECT_EQ(l.cost_type, "L");
  EXPECT_EQ(l.document, "PR0315");
  EXPECT_EQ(l.reference, "WK11  ");
  EXPECT_EQ(l.units, "40        ");
  EXPECT_EQ(l.amount, "1234.5    ");
  EXPECT_EQ(PackInvoiceLine(l), kLine);
}

TEST(ScratchLine, IsTheLineWithoutItsTransNumber) {
  const std::string scratch = PackScratchLine(UnpackInvoiceLine(kLine));
  EXPECT_EQ(scratch, kLine.substr(5) + "     ");
  EXPECT_EQ(scratch.substr(0, 20), "HILL01ELEC0100      ");
  EXPECT_EQ(scratch.substr(79, 10), "1234.5    ");
  EXPECT_EQ(PackInvoiceLine(UnpackScratchLine(scratch, "00042")), kLine);
  EXPECT_TRUE(ScratchLineIsEmpty(std::string(100, ' ')));
  EXPECT_TRUE(ScratchLineIsEmpty(std::string(100, '\0')));
  EXPECT_FALSE(ScratchLineIsEmpty(scratch));
  EXPECT_FALSE(ScratchLineIsEmpty(std::string(50, ' ') + std::string(50, '\0')));
}

struct CounterCase {
  const char* name;
  std::string bytes_13_16;
  int16_t status;
  float counter;
};

class TransCounter : public testing::TestWithParam<CounterCase> {};

TEST_P(TransCounter, NextInvoiceGetsAWholeNumberFrom1To99999) {
  const std::string record = Record(255, {{1, "R9"}, {9, Bytes(17.0f)}, {13, GetParam().bytes_13_16}});
  EXPECT_EQ(TransCounterFromControlRecord(record, GetParam().status), GetParam().counter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransCounter,
    testing::Values(CounterCase{"Stored", Bytes(42.0f), 0, 42},
                    CounterCase{"Last", Bytes(99999.0f), 0, 99999},
                    CounterCase{"Missing", Bytes(42.0f), 4, 1},
                    CounterCase{"Blank", "    ", 0, 1},
                    CounterCase{"Zero", Bytes(0.0f), 0, 1},
                    CounterCase{"Negative", Bytes(-5.0f), 0, 1},
                    CounterCase{"Fraction", Bytes(4.5f), 0, 1},
                    CounterCase{"TooLarge", Bytes(100000.0f), 0, 1},
                    CounterCase{"NotANumber", std::string("\x00\x00\xC0\x7F", 4), 0, 1}),
    [](const testing::TestParamInfo<CounterCase>& i) { return std::string(i.param.name); });

TEST(TransCounter, ShortRecordGivesOne) { EXPECT_EQ(TransCounterFromControlRecord("R9", 0), 1); }

struct InvoiceCounterCase {
  const char* name;
  std::string bytes_9_12;
  int16_t status;
  float next;
  bool damaged;
};

class InvoiceCounterReading : public testing::TestWithParam<InvoiceCounterCase> {};

// Never numbered reads as 1; a value no invoice number can follow is
// damaged, whatever it is.
TEST_P(InvoiceCounterReading, NeverNumberedGivesOneAndAnythingElseButANumberIsDamaged) {
  const InvoiceCounterCase& c = GetParam();
  const std::string record = Record(255, {{1, "R9"}, {9, c.bytes_9_12}, {13, Bytes(17.0f)}});
  const InvoiceCounter counter = ReadInvoiceCounter(record, c.status);
  EXPECT_EQ(counter.next, c.next);
  EXPECT_EQ(counter.damaged, c.damaged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvoiceCounterReading,
    testing::Values(InvoiceCounterCase{"Stored", Bytes(1001.0f), 0, 1001, false},
                    InvoiceCounterCase{"Last", Bytes(99999.0f), 0, 99999, false},
                    InvoiceCounterCase{"Missing", Bytes(-5.0f), 4, 1, false},
                    InvoiceCounterCase{"Blank", "    ", 0, 1, false},
                    InvoiceCounterCase{"Zero", Bytes(0.0f), 0, 1, true},
                    InvoiceCounterCase{"Negative", Bytes(-5.0f), 0, 1, true},
                    InvoiceCounterCase{"Fraction", Bytes(4.5f), 0, 1, true},
                    InvoiceCounterCase{"Huge", Bytes(1e30f), 0, 1, true},
                    InvoiceCounterCase{"NotANumber", std::string("\x00\x00\xC0\x7F", 4), 0, 1, true}),
    [](const testing::TestParamInfo<InvoiceCounterCase>& i) { return std::string(i.param.name); });

TEST(InvoiceCounterReading, ShortRecordWasNeverNumbered) {
  EXPECT_FALSE(ReadInvoiceCounter("R9", 0).damaged);
  EXPECT_EQ(ReadInvoiceCounter("R9", 0).next, 1);
}

TEST(InvoiceCounterReading, TheTextNamesTheRecordTheValueAndTheBytes) {
  const std::string record = Record(255, {{1, "R9"}, {9, Bytes(-5.0f)}});
  EXPECT_EQ(InvoiceCounterText(record), "ARONE \"R9\" holds -5 as the next invoice number (bytes 00 00 A0 C0)");
}

TEST(InvoiceCounterReading, AfterTheLastNumberTheCounterBeginsAgainAtOne) {
  EXPECT_EQ(InvoiceCounterAfter(1001), 1002);
  EXPECT_EQ(InvoiceCounterAfter(99999), 1);
}

}  // namespace
}  // namespace records

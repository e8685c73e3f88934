/*
 * Checks the billing format codecs against records put together from literal positions. Because
 * the positions are not taken from the field tables, a field that moves in a table makes a test
 * fail. The two position tests unpack a record, compare its members and pack it again to the same
 * bytes. The others cover blank, short and over-long input.
 */
#include "records/billing_format_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "records/record_fixture.h"

namespace records {
namespace {

using records::record_fixture::Piece;

// Each piece pairs a 1-based position with the bytes that start there; the expectations below
// count on blanks in the gaps.
std::string Record(size_t length, const std::vector<Piece>& pieces) {
  return records::record_fixture::RecordFromPieces(length, pieces);
}

// Gives a value as record bytes, so that it can stand among the text pieces.
std::string Double(double v) { return records::record_fixture::BytesOf(v); }

// The rows lie at the ends of both row blocks, which tests both position formulas: row 15 at 36 +
// 20 * 14 = 316, row 17 at 336 + 36 = 372. The zero at 400 is spelled out because packing writes a
// real even when it is 0.
const std::vector<Piece> kHeaderPieces = {
    {1, "RT"},
    {3, "RETAINAGE"},
    {33, "Y"},
    {34, "2"},
    {35, "N"},
    {36, "CONTRACT"},   {46, "CA"},   {51, "CCA"},    // row 1
    {56, "PCT BILLED"}, {66, "PB"},   {71, "CPB"},    // row 2
    {316, "MISC UNITS"}, {326, "MU"}, {331, "CMU"},   // row 15
    {336, "OVERHEAD"},  {346, "OH"},  {351, "COH"},   // row 16
    {356, Double(12.5)}, {364, Double(-3)},
    {372, "CONST 2"},   {382, "K"},   {387, "CK"},    // row 17
    {392, Double(1500.5)}, {400, Double(0)},
};

TEST(BillingFormatHeader, EveryFieldAtItsPosition) {
  const std::string record = Record(410, kHeaderPieces);
  BillingFormatHeader h = UnpackFormatHeader(record);
  EXPECT_EQ(h.billing_key, "RT");
  // Unpacked texts keep their padding: 9 letters and 21 blanks make the field's 30.
  EXPECT_EQ(h.description, "RETAINAGE" + std::string(21, ' '));
  EXPECT_EQ(h.load_original, "Y");
  EXPECT_EQ(h.load_change_orders, "2");
  EXPECT_EQ(h.accumulate_detail, "N");
  EXPECT_EQ(h.rows[1].name, "CONTRACT  ");
  EXPECT_EQ(h.rows[1].contract_name, "CA   ");
  EXPECT_EQ(h.rows[2].change_name, "CPB  ");
  EXPECT_EQ(h.rows[15].name, "MISC UNITS");
  EXPECT_EQ(h.rows[16].actual, 12.5);
  EXPECT_EQ(h.rows[16].change_order, -3);
  EXPECT_EQ(h.rows[17].contract_name, "K    ");
  EXPECT_EQ(h.rows[17].actual, 1500.5);
  EXPECT_EQ(h.rows[17].change_order, 0);
  // Comparing the whole record also catches a byte written outside the fields checked above.
  EXPECT_EQ(PackFormatHeader(h), record);
}

TEST(BillingFormatHeader, BlankValuesReadAsZeroAndReservedBytesStayBlank) {
  BillingFormatHeader h;
  h.billing_key = "CP";
  h.description = "A DESCRIPTION LONGER THAN THIRTY CHARACTERS";
  const std::string r = PackFormatHeader(h);
  ASSERT_EQ(r.size(), 410u);
  // substr counts from 0, so offset 2 is position 3.
  EXPECT_EQ(r.substr(2, 30), "A DESCRIPTION LONGER THAN THIR");
  EXPECT_EQ(r.substr(407, 3), "   ");
  // Position 392, the first value of row 17: an unset number is packed as 0, not as blanks.
  EXPECT_EQ(r.substr(391, 8), Double(0));
  EXPECT_EQ(UnpackFormatHeader(std::string(410, ' ')).rows[17].actual, 0);
  // This record ends after the key, so the description lies wholly past its end.
  EXPECT_EQ(UnpackFormatHeader("CP").description, std::string(30, ' '));
}

TEST(BillingFormatDetail, EveryFieldAtItsPosition) {
  const std::string record = Record(1200, {
      {1, "RT"},
      {3, "PROGRESS BILLING"}, {38, "CA*PB/100"}, {68, "Y"}, {69, "B"},
      {70, "1100"}, {74, "0001"}, {78, "4000"}, {82, "0001"},
      {86, "SECOND LINE"},
      {1082, "RETAINAGE"}, {1117, "LX1*RF"}, {1147, "N"}, {1148, "R"},
      {1149, "1150"}, {1153, "0002"}, {1157, "4000"}, {1161, "0002"},
  });
  BillingFormatDetail d = UnpackFormatDetail(record);
  EXPECT_EQ(d.billing_key, "RT");
  EXPECT_EQ(d.lines[1].description, "PROGRESS BILLING" + std::string(19, ' '));
  EXPECT_EQ(d.lines[1].formula, "CA*PB/100" + std::string(21, ' '));
  EXPECT_EQ(d.lines[1].undr, "Y");
  EXPECT_EQ(d.lines[1].jc, "B");
  EXPECT_EQ(d.lines[1].debit_account, "11000001");
  EXPECT_EQ(d.lines[1].credit_account, "40000001");
  EXPECT_EQ(d.lines[2].description.substr(0, 11), "SECOND LINE");
  // No piece covers this flag, so it reads as one blank, not as an empty string.
  EXPECT_EQ(d.lines[2].jc, " ");
  EXPECT_EQ(d.lines[14].formula.substr(0, 6), "LX1*RF");
  EXPECT_EQ(d.lines[14].jc, "R");
  EXPECT_EQ(d.lines[14].credit_account, "40000002");
  EXPECT_EQ(PackFormatDetail(d), record);
  EXPECT_EQ(PackFormatDetail(d).substr(1164), std::string(36, ' '));
}

TEST(BillingFormatDetail, AMissingDetailRecordReadsAsBlankLines) {
  BillingFormatDetail d = UnpackFormatDetail(std::string(1200, ' '));
  // A description of 35 and a formula of 30 make 65 blanks.
  for (int n = 1; n <= 14; ++n) EXPECT_EQ(d.lines[n].description + d.lines[n].formula, std::string(65, ' '));
  // The detail has only text fields, so unset members pack to a wholly blank record.
  EXPECT_EQ(PackFormatDetail(BillingFormatDetail{}), std::string(1200, ' '));
}

}  // namespace
}  // namespace records

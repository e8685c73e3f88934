// The records of an invoice: the header in MIVOHDR (1200 bytes, key 0 the
// job number, key 1 the TRANS number), its lines in MIVOLIN (100 bytes,
// key 0 the TRANS number) and, while the invoice is on the entry screens,
// its lines in the scratch file MIVOSC3.TMP (100-byte records: a line
// without its TRANS number). Also the TRANS counter of the receivables
// control record "R9", which the next invoice takes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace billing {

inline constexpr int kHeaderLength = 1200;
inline constexpr int kLineLength = 100;
inline constexpr int kScratchLength = 100;
inline constexpr int kBillingRows = 17;
inline constexpr int kBillingLines = 14;

// Texts at their field widths (blank-padded); Pack cuts or pads them.
struct InvoiceHeaderRecord {
  std::string job_number;       // 20: levels 1-5, each in its level length
  std::string customer_number;  // 5
  std::string customer_name;    // 30
  std::string address1, address2, address3;  // 30 each
  std::string city;             // 15
  std::string state;            // 2
  std::string zip;              // 9
  std::string country;          // 3
  std::string attention;        // 30
  std::string trans;            // 5
  std::string status;           // 2: "H" held, "S" selected
  std::string invoice_date, age_date, from_date, thru_date, contract_date;  // MMDDYY
  std::string contract_number;  // 15
  std::string buyer;            // 15
  std::string customer_po;      // 15
  std::string terms, fob, ship_via;  // 1 each
  std::string billing_key;      // 2
  std::string territory;        // 5
  std::string salesperson;      // 5
  std::string comment;          // 2
  std::string class_code;       // 5
  std::string invoice_number;   // 5: given by the print run
  int16_t sign = 1;             // 1 invoice, -1 credit memo
  // inputs[r][c]: billing input row r (1-17), column c (1 original
  // contract, 2 change orders).
  std::array<std::array<double, 3>, kBillingRows + 1> inputs{};
  std::array<std::string, kBillingLines + 1> line_descriptions{};  // 1-14, 35 each
  std::array<double, kBillingLines + 1> results{};                 // 1-14
};

struct InvoiceLineRecord {
  std::string trans;        // 5
  std::string job_number;   // 20
  std::string date;         // 6 MMDDYY
  std::string cost_type;    // 1
  std::string description;  // 30
  std::string document;     // 6
  std::string reference;    // 6
  std::string units;        // 10: the number as text, left-justified
  std::string amount;       // 10
};

// 1-based header positions of the billing inputs and results.
constexpr int BillingInputPosition(int row, int column) { return 317 + 16 * (row - 1) + 8 * (column - 1); }
constexpr int BillingResultPosition(int line) { return 1079 + 8 * (line - 1); }
constexpr int LineDescriptionPosition(int line) { return 589 + 35 * (line - 1); }

std::string PackInvoiceHeader(const InvoiceHeaderRecord& header);
// A blank sign reads as 1 (an invoice); blank reals as 0.
InvoiceHeaderRecord UnpackInvoiceHeader(std::string_view record);

std::string PackInvoiceLine(const InvoiceLineRecord& line);
InvoiceLineRecord UnpackInvoiceLine(std::string_view record);

// The scratch record of a line: positions 6-100 of the line record at 1-95,
// then blanks. The TRANS number is not kept.
std::string PackScratchLine(const InvoiceLineRecord& line);
// The line of a scratch record, with the given TRANS number.
InvoiceLineRecord UnpackScratchLine(std::string_view record, std::string_view trans);
// A scratch record of blanks, or of zero bytes only, is an empty line.
bool ScratchLineIsEmpty(std::string_view record);

// The TRANS counter of receivables control record "R9" (4-byte real at
// 13-16) as read with `status`: the number the next invoice gets. A missing
// record, blank counter bytes (the print run creates "R9" so) or a value
// that is no whole number 1-99999 give 1.
float TransCounterFromControlRecord(std::string_view record, int16_t status);

}  // namespace billing

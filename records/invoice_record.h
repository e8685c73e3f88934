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

#include "records/field_table.h"

namespace records {

inline constexpr int kHeaderLength = 1200;
inline constexpr int kLineLength = 100;
inline constexpr int kScratchLength = 100;
inline constexpr int kBillingRows = 17;
inline constexpr int kBillingLines = 14;

// Texts at their field widths (blank-padded); Pack cuts or pads them.
struct InvoiceHeaderRecord {
  std::string job_number;  // levels 1-5, each in its level length
  std::string customer_number;
  std::string customer_name;
  std::string address1, address2, address3;  // 30 each
  std::string city;
  std::string state;
  std::string zip;
  std::string country;
  std::string attention;
  std::string trans;
  std::string status;           // 2: "H" held, "S" selected
  std::string invoice_date, age_date, from_date, thru_date, contract_date;  // MMDDYY
  std::string contract_number;
  std::string buyer;
  std::string customer_po;
  std::string terms, fob, ship_via;  // 1 each
  std::string billing_key;
  std::string territory;
  std::string salesperson;
  std::string comment;
  std::string class_code;
  std::string invoice_number;   // 5: given by the print run
  int16_t sign = 1;             // 1 invoice, -1 credit memo
  // inputs[r][c]: billing input row r (1-17), column c (1 original
  // contract, 2 change orders).
  std::array<std::array<double, 3>, kBillingRows + 1> inputs{};
  std::array<std::string, kBillingLines + 1> line_descriptions{};  // 1-14, 35 each
  std::array<double, kBillingLines + 1> results{};                 // 1-14
};

struct InvoiceLineRecord {
  std::string trans;
  std::string job_number;
  std::string date;         // 6 MMDDYY
  std::string cost_type;
  std::string description;
  std::string document;
  std::string reference;
  std::string units;        // 10: the number as text, left-justified
  std::string amount;
};

// The field tables of the header and the line. The header names its repeated fields input<row>_<column>,
// description<line> and result<line>.
const Layout<InvoiceHeaderRecord>& InvoiceHeaderLayout();
const Layout<InvoiceLineRecord>& InvoiceLineLayout();

std::string PackInvoiceHeader(const InvoiceHeaderRecord& header);
// A blank sign reads as 1 (an invoice); blank reals as 0.
InvoiceHeaderRecord UnpackInvoiceHeader(std::string_view record);

std::string PackInvoiceLine(const InvoiceLineRecord& line);
InvoiceLineRecord UnpackInvoiceLine(std::string_view record);

// The scratch record of a line: the line record without its leading TRANS
// number, blank-filled to the same length. The TRANS number is not kept.
std::string PackScratchLine(const InvoiceLineRecord& line);
// The line of a scratch record, with the given TRANS number.
InvoiceLineRecord UnpackScratchLine(std::string_view record, std::string_view trans);
// A scratch record of blanks, or of zero bytes only, is an empty line.
bool ScratchLineIsEmpty(std::string_view record);

// The TRANS counter (next_trans, a 4-byte real) of receivables control
// record "R9" as read with `status`: the number the next invoice gets. A missing
// record, blank counter bytes (the print run creates "R9" so) or a value
// that is no whole number 1-99999 give 1.
float TransCounterFromControlRecord(std::string_view record, int16_t status);
// The invoice-number counter (next_invoice, positions 9-12) of "R9" as
// read with `status`. Print runs, the front end and posting read it alike:
// a missing record, blank bytes (invoice entry creates "R9" so) or a short
// record have never numbered an invoice (next 1); any value that is not a
// whole number 1-99999 is damaged, and no invoice may be numbered from it.
struct InvoiceCounter {
  float next = 1;
  bool damaged = false;
};
InvoiceCounter ReadInvoiceCounter(std::string_view record, int16_t status);
// What a damaged counter holds, for a message: `ARONE "R9" holds -5 as the
// next invoice number (bytes 00 00 A0 C0)`.
std::string InvoiceCounterText(std::string_view record);
// The counter after `number` was given: number + 1, and after 99999 the
// numbers begin again at 1 (0 would read as damaged).
float InvoiceCounterAfter(float number);

}  // namespace records

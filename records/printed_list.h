// The printed-invoice list MIVOIVPP.TMP: a local random-access file of
// 10-byte records that carries the invoices of one print run to the detail
// run and to posting. Record 1 holds the number of entries and the post-as
// letter of the run; records 2 .. count + 1 one invoice each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/field_table.h"

namespace records {

inline constexpr int kPrintedListRecordLength = 10;
inline constexpr const char* kPrintedListFileName = "MIVOIVPP.TMP";
// The most entries a list can hold: its count is a 2-byte integer.
inline constexpr int kPrintedListLimit = 32767;

// MIVOIVPL, a record-manager file without records beside the invoice
// files: a run that numbers invoices holds it open alone, so that in one
// installation only one such run numbers invoices at a time, whichever
// machine it runs on.
inline constexpr const char* kNumberingRunFileName = "MIVOIVPL";
inline constexpr int kNumberingRunRecordLength = 2;

// Record 1. `post_as` is "I", "O" or "N", a blank while a print run is in
// progress. Two blank count bytes read as 0.
struct PrintedListHead {
  int16_t count = 0;
  std::string post_as;
};
const Layout<PrintedListHead>& PrintedListHeadLayout();

// An entry: the invoice number given (5 characters), the header's position
// in the header file (the record manager's 4 get-position bytes, as they
// are), and the mark: "P" printed (printer, disk file or desktop-publishing
// file), "S" only shown on the screen.
struct PrintedListEntry {
  std::string invoice_number;
  std::string position;
  std::string mark;
};
const Layout<PrintedListEntry>& PrintedListEntryLayout();

// The head record of an empty list: the count 0 followed by blanks.
std::string EmptyPrintedListHead();

}  // namespace records

/*
 * Builds the field tables of the two billing format records and runs packing and unpacking through
 * them, so both directions use the same positions. Each table is built on the first call and
 * shared by later ones. Loops generate the repeated rows and lines, and their accessors reach
 * array elements from 1 up; element 0 of either array has no field and stays out of the record.
 */
#include "records/billing_format_record.h"

namespace records {

const Layout<BillingFormatHeader>& FormatHeaderLayout() {
  using H = BillingFormatHeader;
  static const Layout<H> layout = [] {
    std::vector<Member<H>> f = {
        Text("billing_key", 1, 2, &H::billing_key),
        Text("description", 3, 30, &H::description),
        Text("load_original", 33, 1, &H::load_original),
        Text("load_change_orders", 34, 1, &H::load_change_orders),
        Text("accumulate_detail", 35, 1, &H::accumulate_detail),
    };
    // Rows 1-15 take 20 bytes each from 36; rows 16 and 17 add their two
    // values and take 36 from 336.
    for (size_t row = 1; row <= kVariableRows; ++row) {
      const int n = static_cast<int>(row);
      // Row 1 starts at 36, row 15 at 316, row 16 at 336 and row 17 at 372. Row 17's last value
      // ends at 407, which leaves 408-410 blank.
      const int p = n <= 15 ? 36 + 20 * (n - 1) : 336 + 36 * (n - 16);
      const std::string name = "row" + std::to_string(row) + "_";
      // The accessors run long after the loop has ended, so they capture `row` by value.
      f.push_back(TextAt<H>(name + "name", p, 10, [row](H& h) -> std::string& { return h.rows[row].name; }));
      f.push_back(TextAt<H>(name + "contract_name", p + 10, 5,
                            [row](H& h) -> std::string& { return h.rows[row].contract_name; }));
      f.push_back(TextAt<H>(name + "change_name", p + 15, 5,
                            [row](H& h) -> std::string& { return h.rows[row].change_name; }));
      // In rows 1-15 the two values have no field: packing drops them and unpacking leaves them 0.
      if (n >= 16) {
        f.push_back(RealAt<H>(name + "actual", p + 20, [row](H& h) -> double& { return h.rows[row].actual; }));
        f.push_back(RealAt<H>(name + "change_order", p + 28,
                              [row](H& h) -> double& { return h.rows[row].change_order; }));
      }
    }
    // The keys repeat the positions of billing_key and description, so moving either field means
    // changing this text too.
    return Layout<H>{"MIVOBIL1", kFormatHeaderLength, "key 1+2 key 3+30 dup mod", std::move(f)};
  }();
  return layout;
}

const Layout<BillingFormatDetail>& FormatDetailLayout() {
  using D = BillingFormatDetail;
  static const Layout<D> layout = [] {
    std::vector<Member<D>> f = {Text("billing_key", 1, 2, &D::billing_key)};
    struct Part {
      const char* name;
      int offset, width;
      std::string FormulaLine::*member;
    };
    static const Part kParts[] = {
        {"description", 0, 35, &FormulaLine::description}, {"formula", 35, 30, &FormulaLine::formula},
        {"undr", 65, 1, &FormulaLine::undr},                {"jc", 66, 1, &FormulaLine::jc},
        {"debit_account", 67, 8, &FormulaLine::debit_account},
        {"credit_account", 75, 8, &FormulaLine::credit_account},
    };
    // Fourteen lines of 83 bytes from 3.
    for (size_t line = 1; line <= kFormulaLines; ++line)
      for (const Part& part : kParts)
        f.push_back(TextAt<D>("line" + std::to_string(line) + "_" + part.name,
                              3 + 83 * static_cast<int>(line - 1) + part.offset, part.width,
                              [line, m = part.member](D& d) -> std::string& { return d.lines[line].*m; }));
    return Layout<D>{"MIVOBIL2", kFormatDetailLength, "key 1+2", std::move(f)};
  }();
  return layout;
}

// Pack works on its own copy, since the accessors need a non-const record.
std::string PackFormatHeader(const BillingFormatHeader& h) { return Pack(FormatHeaderLayout(), h); }
BillingFormatHeader UnpackFormatHeader(std::string_view r) { return Unpack(FormatHeaderLayout(), r); }

std::string PackFormatDetail(const BillingFormatDetail& d) { return Pack(FormatDetailLayout(), d); }
BillingFormatDetail UnpackFormatDetail(std::string_view r) { return Unpack(FormatDetailLayout(), r); }

}  // namespace records

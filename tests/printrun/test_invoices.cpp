#include "tests/printrun/test_invoices.h"

#include <cstdio>

namespace printrun::testing {

TestInvoice MakeInvoice(const std::string& trans, const std::string& status, const std::string& date,
                        const std::string& name, int line_count) {
  TestInvoice t;
  records::InvoiceHeaderRecord& h = t.header;
  h.job_number = "HILL01ELEC0100";
  h.customer_number = "00125";
  h.customer_name = name;
  h.address1 = "12 HARBOR ROAD";
  h.city = "PORTSIDE";
  h.state = "ME";
  h.zip = "04101";
  h.trans = trans;
  h.status = status;
  h.invoice_date = date;
  h.contract_number = "C-" + trans;
  h.customer_po = "PO-7";
  h.terms = "N";
  h.fob = "J";
  h.ship_via = "D";
  h.line_descriptions[1] = "CONTRACT AMOUNT";
  h.results[1] = 15000;
  h.line_descriptions[5] = "AMOUNT DUE THIS INVOICE";
  h.results[5] = 1234.5;
  h.results[13] = 99;  // no description: prints blank
  for (int i = 1; i <= line_count; ++i) {
    records::InvoiceLineRecord l;
    l.trans = trans;
    l.job_number = h.job_number;
    l.date = date;
    l.cost_type = "1";
    l.description = "WORK ITEM " + std::to_string(i);
    l.document = "D" + std::to_string(i);
    l.reference = "R" + std::to_string(i);
    l.units = "      1.00";
    char amount[16];
    std::snprintf(amount, sizeof amount, "%10.2f", 100.0 * i);
    l.amount = amount;
    t.lines.push_back(l);
  }
  return t;
}

}  // namespace printrun::testing

#include "billing/invoice_record.h"

#include <cmath>

#include "frame/record_fields.h"

namespace billing {
namespace {

using frame::GetInt16;
using frame::GetReal;
using frame::GetText;
using frame::PutInt16;
using frame::PutReal;
using frame::PutText;

// The text fields of the header at their positions, positions 1-313.
struct TextField {
  int pos, width;
  std::string InvoiceHeaderRecord::*field;
};

const TextField kHeaderTexts[] = {
    {1, 20, &InvoiceHeaderRecord::job_number},
    {21, 5, &InvoiceHeaderRecord::customer_number},
    {26, 30, &InvoiceHeaderRecord::customer_name},
    {56, 30, &InvoiceHeaderRecord::address1},
    {86, 30, &InvoiceHeaderRecord::address2},
    {116, 30, &InvoiceHeaderRecord::address3},
    {146, 15, &InvoiceHeaderRecord::city},
    {161, 2, &InvoiceHeaderRecord::state},
    {163, 9, &InvoiceHeaderRecord::zip},
    {172, 3, &InvoiceHeaderRecord::country},
    {175, 30, &InvoiceHeaderRecord::attention},
    {205, 5, &InvoiceHeaderRecord::trans},
    {210, 2, &InvoiceHeaderRecord::status},
    {212, 6, &InvoiceHeaderRecord::invoice_date},
    {218, 6, &InvoiceHeaderRecord::age_date},
    {224, 6, &InvoiceHeaderRecord::from_date},
    {230, 6, &InvoiceHeaderRecord::thru_date},
    {236, 6, &InvoiceHeaderRecord::contract_date},
    {242, 15, &InvoiceHeaderRecord::contract_number},
    {257, 15, &InvoiceHeaderRecord::buyer},
    {272, 15, &InvoiceHeaderRecord::customer_po},
    {287, 1, &InvoiceHeaderRecord::terms},
    {288, 1, &InvoiceHeaderRecord::fob},
    {289, 1, &InvoiceHeaderRecord::ship_via},
    {290, 2, &InvoiceHeaderRecord::billing_key},
    {292, 5, &InvoiceHeaderRecord::territory},
    {297, 5, &InvoiceHeaderRecord::salesperson},
    {302, 2, &InvoiceHeaderRecord::comment},
    {304, 5, &InvoiceHeaderRecord::class_code},
    {309, 5, &InvoiceHeaderRecord::invoice_number},
};

struct LineField {
  int pos, width;
  std::string InvoiceLineRecord::*field;
};

// Positions in the line record; the scratch record holds them 5 earlier.
const LineField kLineTexts[] = {
    {1, 5, &InvoiceLineRecord::trans},
    {6, 20, &InvoiceLineRecord::job_number},
    {26, 6, &InvoiceLineRecord::date},
    {32, 1, &InvoiceLineRecord::cost_type},
    {33, 30, &InvoiceLineRecord::description},
    {63, 6, &InvoiceLineRecord::document},
    {69, 6, &InvoiceLineRecord::reference},
    {75, 10, &InvoiceLineRecord::units},
    {85, 10, &InvoiceLineRecord::amount},
};

constexpr int kTransWidth = 5;
constexpr float kLastTrans = 99999;

}  // namespace

std::string PackInvoiceHeader(const InvoiceHeaderRecord& h) {
  std::string r(kHeaderLength, ' ');
  for (const TextField& f : kHeaderTexts) PutText(r, f.pos, f.width, h.*f.field);
  PutInt16(r, 314, h.sign);
  for (int row = 1; row <= kBillingRows; ++row)
    for (int c = 1; c <= 2; ++c) PutReal(r, BillingInputPosition(row, c), h.inputs[row][c]);
  for (int k = 1; k <= kBillingLines; ++k) {
    PutText(r, LineDescriptionPosition(k), 35, h.line_descriptions[k]);
    PutReal(r, BillingResultPosition(k), h.results[k]);
  }
  return r;
}

InvoiceHeaderRecord UnpackInvoiceHeader(std::string_view r) {
  InvoiceHeaderRecord h;
  for (const TextField& f : kHeaderTexts) h.*f.field = GetText(r, f.pos, f.width);
  h.sign = GetText(r, 314, 2) == "  " ? 1 : GetInt16(r, 314);
  for (int row = 1; row <= kBillingRows; ++row)
    for (int c = 1; c <= 2; ++c) h.inputs[row][c] = GetReal(r, BillingInputPosition(row, c));
  for (int k = 1; k <= kBillingLines; ++k) {
    h.line_descriptions[k] = GetText(r, LineDescriptionPosition(k), 35);
    h.results[k] = GetReal(r, BillingResultPosition(k));
  }
  return h;
}

std::string PackInvoiceLine(const InvoiceLineRecord& l) {
  std::string r(kLineLength, ' ');
  for (const LineField& f : kLineTexts) PutText(r, f.pos, f.width, l.*f.field);
  return r;
}

InvoiceLineRecord UnpackInvoiceLine(std::string_view r) {
  InvoiceLineRecord l;
  for (const LineField& f : kLineTexts) l.*f.field = GetText(r, f.pos, f.width);
  return l;
}

std::string PackScratchLine(const InvoiceLineRecord& line) {
  return PackInvoiceLine(line).substr(kTransWidth) + std::string(kTransWidth, ' ');
}

InvoiceLineRecord UnpackScratchLine(std::string_view record, std::string_view trans) {
  return UnpackInvoiceLine(frame::Fit(trans, kTransWidth) + GetText(record, 1, kScratchLength - kTransWidth));
}

bool ScratchLineIsEmpty(std::string_view record) {
  return record.find_first_not_of(' ') == std::string_view::npos ||
         record.find_first_not_of('\0') == std::string_view::npos;
}

float TransCounterFromControlRecord(std::string_view record, int16_t status) {
  if (status != 0 || record.size() < 16 || GetText(record, 13, 4) == "    ") return 1;
  const float value = frame::GetSingle(record, 13);
  if (!std::isfinite(value) || value < 1 || value > kLastTrans || value != std::floor(value)) return 1;
  return value;
}

}  // namespace billing

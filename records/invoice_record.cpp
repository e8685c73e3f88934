#include "records/invoice_record.h"

#include <cmath>
#include <cstdio>

#include "records/control_records.h"
#include "runtime/text.h"

namespace records {
namespace {

constexpr int kTransWidth = 5;
constexpr float kLastTrans = 99999;

}  // namespace

const Layout<InvoiceHeaderRecord>& InvoiceHeaderLayout() {
  using H = InvoiceHeaderRecord;
  static const Layout<H> layout = [] {
    std::vector<Member<H>> f = {
        Text("job", 1, 20, &H::job_number),
        Text("customer_number", 21, 5, &H::customer_number),
        Text("customer_name", 26, 30, &H::customer_name),
        Text("address1", 56, 30, &H::address1),
        Text("address2", 86, 30, &H::address2),
        Text("address3", 116, 30, &H::address3),
        Text("city", 146, 15, &H::city),
        Text("state", 161, 2, &H::state),
        Text("zip", 163, 9, &H::zip),
        Text("country", 172, 3, &H::country),
        Text("attention", 175, 30, &H::attention),
        Text("trans", 205, 5, &H::trans),
        Text("status", 210, 2, &H::status),
        Text("invoice_date", 212, 6, &H::invoice_date),
        Text("age_date", 218, 6, &H::age_date),
        Text("from_date", 224, 6, &H::from_date),
        Text("thru_date", 230, 6, &H::thru_date),
        Text("contract_date", 236, 6, &H::contract_date),
        Text("contract_number", 242, 15, &H::contract_number),
        Text("buyer", 257, 15, &H::buyer),
        Text("customer_po", 272, 15, &H::customer_po),
        Text("terms", 287, 1, &H::terms),
        Text("fob", 288, 1, &H::fob),
        Text("ship_via", 289, 1, &H::ship_via),
        Text("billing_key", 290, 2, &H::billing_key),
        Text("territory", 292, 5, &H::territory),
        Text("salesperson", 297, 5, &H::salesperson),
        Text("comment", 302, 2, &H::comment),
        Text("class", 304, 5, &H::class_code),
        Text("invoice_number", 309, 5, &H::invoice_number),
    };
    Member<H> sign = Int16("sign", 314, &H::sign);
    sign.blank_int16 = 1;
    f.push_back(sign);
    for (size_t row = 1; row <= kBillingRows; ++row)
      for (size_t c = 1; c <= 2; ++c)
        f.push_back(RealAt<H>("input" + std::to_string(row) + "_" + std::to_string(c),
                              317 + 16 * static_cast<int>(row - 1) + 8 * static_cast<int>(c - 1),
                              [row, c](H& h) -> double& { return h.inputs[row][c]; }));
    for (size_t k = 1; k <= kBillingLines; ++k)
      f.push_back(TextAt<H>("description" + std::to_string(k), 589 + 35 * static_cast<int>(k - 1), 35,
                            [k](H& h) -> std::string& { return h.line_descriptions[k]; }));
    for (size_t k = 1; k <= kBillingLines; ++k)
      f.push_back(RealAt<H>("result" + std::to_string(k), 1079 + 8 * static_cast<int>(k - 1),
                            [k](H& h) -> double& { return h.results[k]; }));
    return Layout<H>{"MIVOHDR", kHeaderLength, "key 1+20 dup mod key 205+5", std::move(f)};
  }();
  return layout;
}

const Layout<InvoiceLineRecord>& InvoiceLineLayout() {
  using L = InvoiceLineRecord;
  static const Layout<L> layout{"MIVOLIN", kLineLength, "key 1+5 dup", {
      Text("trans", 1, kTransWidth, &L::trans),
      Text("job", 6, 20, &L::job_number),
      Text("date", 26, 6, &L::date),
      Text("cost_type", 32, 1, &L::cost_type),
      Text("description", 33, 30, &L::description),
      Text("document", 63, 6, &L::document),
      Text("reference", 69, 6, &L::reference),
      Text("units", 75, 10, &L::units),
      Text("amount", 85, 10, &L::amount),
  }};
  return layout;
}

std::string PackInvoiceHeader(const InvoiceHeaderRecord& h) { return Pack(InvoiceHeaderLayout(), h); }
InvoiceHeaderRecord UnpackInvoiceHeader(std::string_view r) { return Unpack(InvoiceHeaderLayout(), r); }

std::string PackInvoiceLine(const InvoiceLineRecord& l) { return Pack(InvoiceLineLayout(), l); }
InvoiceLineRecord UnpackInvoiceLine(std::string_view r) { return Unpack(InvoiceLineLayout(), r); }

std::string PackScratchLine(const InvoiceLineRecord& line) {
  return PackInvoiceLine(line).substr(kTransWidth) + std::string(kTransWidth, ' ');
}

InvoiceLineRecord UnpackScratchLine(std::string_view record, std::string_view trans) {
  return UnpackInvoiceLine(rt::Fit(trans, kTransWidth) + GetText(record, 1, kScratchLength - kTransWidth));
}

bool ScratchLineIsEmpty(std::string_view record) {
  return rt::IsBlank(record) || record.find_first_not_of('\0') == std::string_view::npos;
}

namespace {

bool HoldsNoCounter(std::string_view record, int16_t status, const Field& counter) {
  return status != 0 || record.size() < static_cast<size_t>(counter.pos - 1 + counter.width) ||
         rt::IsBlank(GetText(record, counter.pos, counter.width));
}

bool IsCounterValue(float value) {
  return std::isfinite(value) && value >= 1 && value <= kLastTrans && value == std::floor(value);
}

const Field& InvoiceCounterField() { return *ReceivablesControlLayout().Find("next_invoice"); }

}  // namespace

float TransCounterFromControlRecord(std::string_view record, int16_t status) {
  const Field& counter = *ReceivablesControlLayout().Find("next_trans");
  if (HoldsNoCounter(record, status, counter)) return 1;
  const float value = GetSingle(record, counter.pos);
  return IsCounterValue(value) ? value : 1;
}

InvoiceCounter ReadInvoiceCounter(std::string_view record, int16_t status) {
  const Field& counter = InvoiceCounterField();
  if (HoldsNoCounter(record, status, counter)) return {};
  const float value = GetSingle(record, counter.pos);
  if (!IsCounterValue(value)) return {1, true};
  return {value, false};
}

std::string InvoiceCounterText(std::string_view record) {
  const Field& counter = InvoiceCounterField();
  const std::string bytes = GetText(record, counter.pos, counter.width);
  char value[32];
  std::snprintf(value, sizeof value, "%g", static_cast<double>(GetSingle(record, counter.pos)));
  std::string hex;
  for (const char c : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(c));
    hex += (hex.empty() ? "" : " ") + std::string(pair);
  }
  return "ARONE \"R9\" holds " + std::string(value) + " as the next invoice number (bytes " + hex + ")";
}

float InvoiceCounterAfter(float number) { return number >= kLastTrans ? 1 : number + 1; }

}  // namespace records

#include "billing/date_fields.h"

#include "billing/entry_fields.h"
#include "frame/common_functions.h"
#include "frame/entry_field_tables.h"
#include "frame/frame.h"
#include "records/calendar_date.h"
#include "runtime/text.h"

namespace billing {
namespace {

constexpr int kDateParts = 3;
constexpr int kInvoiceDateDay = 20;
constexpr int kAgeDateDay = 23;
constexpr int kFromDateDay = 26;
const char* const kEarliestDate = "010180";

void ShowParts(frame::Frame& f, int screen, int first, int row, ValuePair pair) {
  for (int part = first; part < first + kDateParts; ++part)
    ShowFieldText(f, screen, part, row, pair, false);
}

// A date part through the key normaliser; a part typed as one digit and a
// blank is that digit with a leading zero ("1 " and " 1" are "01").
std::string NormaliseDatePart(frame::Frame& f, const std::string& part) {
  f.KeyBuffer = part;
  f.NormaliseKey();
  const std::string& k = f.KeyBuffer;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (k.size() == 2 && k[0] == ' ' && digit(k[1])) f.KeyBuffer = std::string("0") + k[1];
  else if (k.size() == 2 && digit(k[0]) && k[1] == ' ') f.KeyBuffer = std::string("0") + k[0];
  return f.KeyBuffer;
}

}  // namespace

std::string DateText(const frame::MivoTail& tail, int screen, int first, int row) {
  std::string text;
  for (int part = first; part < first + kDateParts; ++part) text += FieldText(tail, screen, part, row);
  return text;
}

void ShowDateParts(frame::Frame& f, const InvoiceEntryState& s, const std::string& d) {
  frame::MivoTail& tail = f.area.mivo;
  f.UseNormalColours();
  const ValuePair normal{f.common.NormalBackground, f.common.NormalForeground};
  for (int k = 0; k < kDateParts; ++k) {
    const int part = s.CurrentField - 1 + k;
    SetFieldText(tail, kHeaderScreen, part, 1, rt::Fit(d, 6).substr(static_cast<size_t>(2 * k), 2));
    ShowFieldText(f, kHeaderScreen, part, 1, normal, true);
  }
}

void DefaultDate(frame::Frame& f, InvoiceEntryState& s) {
  const int g = s.CurrentField;
  const frame::MivoTail& tail = f.area.mivo;
  if (!rt::IsBlank(DateText(tail, kHeaderScreen, g - 1, 1))) return;
  std::string d;
  if (g == kAgeDateDay) {
    d = DateText(tail, kHeaderScreen, kInvoiceDateDay - 1, 1);
  } else if (g == kFromDateDay) {
    d = s.NextFromDate;
  } else {
    const std::string today = rt::Fit(f.common.Today, 8);
    d = today.substr(0, 2) + today.substr(3, 2) + today.substr(6, 2);
  }
  if (rt::IsBlank(d)) d = kEarliestDate;
  ShowDateParts(f, s, d);
  s.CurrentField = g + 2;
}

bool ValidateDateField(frame::Frame& f, InvoiceEntryState& s) {
  frame::MivoTail& tail = f.area.mivo;
  const int screen = static_cast<int>(tail.CurrentScreen);
  const int first = s.CurrentField - kDateParts;
  const ValuePair at_rest{f.common.NormalBackground, f.common.NormalForeground};
  for (int part = first; part < first + kDateParts; ++part) {
    const std::string normalised = NormaliseDatePart(f, FieldText(tail, screen, part, s.CurrentRow));
    SetFieldText(tail, screen, part, s.CurrentRow, normalised);
    ShowFieldText(f, screen, part, s.CurrentRow, at_rest, false);
  }
  if (records::IsCalendarDate(DateText(tail, screen, first, s.CurrentRow))) return true;
  ShowParts(f, screen, first, s.CurrentRow, ValuePair{0, 0});
  f.PrepareWarning();
  frame::BusyWait(static_cast<int>(f.common.ErrorPauseCount));
  ShowParts(f, screen, first, s.CurrentRow, at_rest);
  s.CheckFailed = true;
  s.CurrentField = first;
  return false;
}

}  // namespace billing

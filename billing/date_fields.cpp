#include "billing/date_fields.h"

#include "billing/entry_fields.h"
#include "frame/common_functions.h"
#include "frame/entry_field_tables.h"
#include "frame/frame.h"
#include "runtime/text.h"

namespace billing {
namespace {

constexpr int kDateParts = 3;
constexpr int kInvoiceDateDay = 20;
constexpr int kAgeDateDay = 23;
constexpr int kFromDateDay = 26;
const char* const kEarliestDate = "010180";

int TwoDigits(std::string_view text) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
    return -1;
  return (text[0] - '0') * 10 + (text[1] - '0');
}

void ShowParts(frame::Frame& f, int screen, int first, int row, ValuePair pair) {
  for (int part = first; part < first + kDateParts; ++part)
    ShowFieldText(f, screen, part, row, pair, false);
}

}  // namespace

int DaysInMonth(int month, int year) {
  static const int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && year % 4 == 0 ? 29 : kDays[month];
}

bool IsCalendarDate(std::string_view mmddyy) {
  if (mmddyy.size() != 6) return false;
  const int month = TwoDigits(mmddyy.substr(0, 2));
  const int day = TwoDigits(mmddyy.substr(2, 2));
  const int year = TwoDigits(mmddyy.substr(4, 2));
  if (month < 1 || month > 12 || day < 1 || year < 0) return false;
  return day <= DaysInMonth(month, year);
}

std::string AddDaysToDate(std::string_view mmddyy, int days) {
  if (!IsCalendarDate(mmddyy)) return "";
  int month = TwoDigits(mmddyy.substr(0, 2));
  int day = TwoDigits(mmddyy.substr(2, 2));
  int year = TwoDigits(mmddyy.substr(4, 2));
  for (int n = 0; n < days; ++n) {
    if (++day <= DaysInMonth(month, year)) continue;
    day = 1;
    if (++month <= 12) continue;
    month = 1;
    year = (year + 1) % 100;
  }
  const auto two = [](int v) { return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)}; };
  return two(month) + two(day) + two(year);
}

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
    f.KeyBuffer = FieldText(tail, screen, part, s.CurrentRow);
    f.NormaliseKey();
    SetFieldText(tail, screen, part, s.CurrentRow, f.KeyBuffer);
    ShowFieldText(f, screen, part, s.CurrentRow, at_rest, false);
  }
  if (IsCalendarDate(DateText(tail, screen, first, s.CurrentRow))) return true;
  ShowParts(f, screen, first, s.CurrentRow, ValuePair{0, 0});
  f.PrepareWarning();
  frame::BusyWait(static_cast<int>(f.common.ErrorPauseCount));
  ShowParts(f, screen, first, s.CurrentRow, at_rest);
  s.CheckFailed = true;
  s.CurrentField = first;
  return false;
}

}  // namespace billing

#include "formslib/date_entry.h"

#include <algorithm>
#include <cmath>

#include "formslib/edit_keys.h"
#include "formslib/field_editors.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "screenlib/boxes.h"
#include "screenlib/message_box.h"

namespace forms {

namespace {

constexpr int kDateLength = 8;
constexpr const char* kInvalidDate = "You have entered an invalid date.~~Please enter date in MM/DD/YY format.~";

bool IsSeparator(int position) { return position == 3 || position == 6; }

// The position one step from `position` in `direction`, passing over the
// separators and staying within 1-8.
int Step(int position, int direction) {
  int to = position + direction;
  if (IsSeparator(to)) to += direction;
  return std::clamp(to, 1, kDateLength);
}

double PartValue(const std::string& date, std::size_t from) {
  double value = 0;
  ParseNumber(rt::Fit(date, kDateLength).substr(from, 2), value);
  return std::round(value);
}

// Edits the buffer until a key leaves the field; gives the exit code.
int EditDate(int row, int column, std::string& buffer, int foreground, int background, int help_context) {
  int position = 1;
  bool first_key_replaces = true;
  for (;;) {
    RtSetColours(background, foreground);
    RtPrintAt(row, column, buffer);
    RtExt14(row, column + position - 1);
    std::string key;
    RtExt15(key);
    if (const int standard = StandardExit(key); standard != 0) return standard;
    const int code = ScanCode(key);
    if (code == scan::kF1) {
      ShowHelp(help_context);
      continue;
    }
    if (code == scan::kF5) continue;
    char& here = buffer[static_cast<std::size_t>(position - 1)];
    bool accepted = true;
    if (code == scan::kCtrlLeft || code == scan::kCtrlRight) {
      position = Step(position, code == scan::kCtrlLeft ? -1 : 1);
    } else if (code == scan::kHome) {
      position = 1;
    } else if (code == scan::kEnd) {
      const std::size_t empty = buffer.find(kEmptyCell);
      position = empty == std::string::npos ? kDateLength : static_cast<int>(empty) + 1;
    } else if (key == "\b") {
      if (position == 1) {
        accepted = false;
      } else if (position == kDateLength && here >= '0' && here <= '9') {
        here = kEmptyCell;
      } else {
        position = Step(position, -1);
        buffer[static_cast<std::size_t>(position - 1)] = kEmptyCell;
      }
    } else if (code == 0 && key.size() == 1 && (key[0] == ' ' || (key[0] >= '0' && key[0] <= '9'))) {
      if (first_key_replaces) {
        for (int p = 1; p <= kDateLength; ++p) {
          if (!IsSeparator(p)) buffer[static_cast<std::size_t>(p - 1)] = kEmptyCell;
        }
      }
      buffer[static_cast<std::size_t>(position - 1)] = key[0];
      if (position == kDateLength) {
        RtBeep();
      } else {
        position = Step(position, 1);
      }
    } else {
      accepted = false;
    }
    if (accepted) {
      first_key_replaces = false;
    } else {
      RtBeep();
    }
  }
}

}  // namespace

void DateInfo(const std::string& date, DateFacts& facts) {
  static constexpr const char* kMonthDays = "312931303130313130313031";
  facts = DateFacts{};
  const double m = PartValue(date, 0);
  const double d = PartValue(date, 3);
  const double y = PartValue(date, 6);
  if (m < 1 || m > 12 || d < 1) return;
  const int month = static_cast<int>(m);
  const int month_days = (kMonthDays[2 * month - 2] - '0') * 10 + (kMonthDays[2 * month - 1] - '0');
  const bool leap = std::fmod(y, 4) == 0;
  if (d > month_days || (month == 2 && d == 29 && !leap)) return;
  facts.days_in_month = month == 2 && !leap ? 28 : month_days;
  double day_number = std::trunc(m * 30.57) + std::trunc(y * 365.25 - 395.25 + d);
  if (month >= 3) day_number -= leap ? 1 : 2;
  facts.valid = true;
  facts.day_number = static_cast<int32_t>(day_number);
  const int32_t n = facts.day_number;
  facts.weekday = static_cast<int>(n - 7 * static_cast<int32_t>(std::floor((n + 1) / 7.0)) + 2);
}

void DateEntry(int row, int column, const std::string& initial, std::string& result, int help_context,
               int& exit_code) {
  int foreground = 7;
  int background = 0;
  screen::GetScreenColour(row, column, foreground, background);
  for (;;) {
    std::string buffer = rt::Fit(initial, kDateLength);
    std::replace(buffer.begin(), buffer.end(), ' ', kEmptyCell);
    exit_code = EditDate(row, column, buffer, foreground, background, help_context);
    std::replace(buffer.begin(), buffer.end(), kEmptyCell, ' ');
    for (std::size_t from : {0u, 3u, 6u}) buffer.replace(from, 2, ZeroFill(buffer.substr(from, 2), 2));
    DateFacts facts;
    DateInfo(buffer, facts);
    if (facts.valid) {
      result = buffer;
      break;
    }
    screen::ErrorBox(kInvalidDate);
  }
  RtSetColours(foreground, background);
  RtPrintAt(row, column, result);
}

}  // namespace forms

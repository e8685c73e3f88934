// The look-ups, defaults and checks after a field of a transaction line,
// and the zoom window for a field.
#include <string>
#include <vector>

#include "frame/common_functions.h"
#include "frame/frame.h"
#include "inventory/duraent.h"
#include "inventory/line_layout.h"
#include "recman/status_codes.h"
#include "records/calendar_date.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "screenlib/zoom_window.h"

namespace inventory {
namespace {

namespace op = recman::op;

const char* const kNotFound = "NOT FOUND";
constexpr int kLevelKeyPlace[6] = {0, 0, 1, 20, 39, 58};
constexpr int kLevelDescriptionRow[6] = {0, 21, 22, 23, 21, 22};
constexpr int kLevelDescriptionColumn[6] = {0, 12, 12, 12, 38, 38};
constexpr int kTypeNameRow = 23, kTypeNameColumn = 38;
constexpr int kAccountDescriptionColumn = 64;

struct Reference {
  int file = 0;
  int16_t key_number = 0;
  int description_pos = 0;
  int description_len = 0;
};

enum class Found { kYes, kNo, kNotRead };

std::string& Line(DuraentState& s) { return s.PageLine[static_cast<size_t>(s.Line)]; }

bool Browsing(const DuraentState& s) { return s.BrowsePrevious || s.BrowseNext; }

bool OnlyZeros(const std::string& key) {
  const std::string t = rt::TrimRight(key);
  return !t.empty() && t.find_first_not_of('0') == std::string::npos;
}

void ShowDescription(frame::Frame& f, int row, int column, const std::string& text) {
  f.UseReverseColours();
  RtPrintAt(row, column, text);
}

// The record of the field's reference file: a get equal, or while browsing
// the previous or next record, wrapping at either end. `description` gets
// the record's description or "NOT FOUND" (a warning); the key the record
// manager left goes into the field.
Found LookUpLineReference(frame::Frame& f, DuraentState& s, int field, const Reference& r,
                          std::string& description) {
  f.CurrentFile = r.file;
  f.UseNormalColours();
  const LineField& d = s.Fields[static_cast<size_t>(field)];
  f.KeyBuffer = FieldText(s, Line(s), field);
  f.NormaliseKey();
  if (d.type == kAccountFieldType) {
    std::string second = FieldText(s, Line(s), field + 1);
    RtEditKey(second);
    f.KeyBuffer += second;
  }
  const std::string key = f.KeyBuffer;
  const int16_t fallback = s.BrowsePrevious ? op::kGetLast : op::kGetFirst;
  if (Browsing(s)) {
    f.RecordOp = s.BrowsePrevious ? op::kGetPrevious : op::kGetNext;
    if (OnlyZeros(key)) f.RecordOp = fallback;
  }
  if (!Browsing(s) && OnlyZeros(key)) return Found::kNotRead;
  if (Browsing(s)) {
    const int16_t wanted = f.RecordOp;
    f.RecordOp = op::kGetEqual;
    f.KeyNumber = r.key_number;
    f.CallRecordManager();
    f.RecordOp = f.RecordStatus == 0 ? wanted : fallback;
    f.KeyBuffer = key;
    f.KeyNumber = r.key_number;
    f.CallRecordManager();
    if (f.RecordStatus == recman::status::kEndOfFile && f.RecordOp != fallback) {
      f.RecordOp = fallback;
      f.KeyBuffer = key;
      f.CallRecordManager();
    }
  } else {
    f.RecordOp = op::kGetEqual;
    f.KeyNumber = r.key_number;
    f.CallRecordManager();
  }
  const bool found = f.RecordStatus == 0;
  if (found) {
    description = rt::Fit(std::string_view(f.RecordBuffer(r.file)).substr(
                              std::min(f.RecordBuffer(r.file).size(), static_cast<size_t>(r.description_pos - 1))),
                          r.description_len);
    SetFieldText(s, Line(s), field, f.KeyBuffer);
  } else {
    description = rt::Fit(kNotFound, r.description_len);
    f.PrepareWarning();
  }
  return found ? Found::kYes : Found::kNo;
}

bool LookUpItem(frame::Frame& f, DuraentState& s) {
  // A blank item is left as it is; browsing from it starts at either end.
  if (!Browsing(s) && rt::IsBlank(FieldText(s, Line(s), 1))) return true;
  std::string description;
  const Found found = LookUpLineReference(f, s, 1, {kItemFile, 0, 19, 30}, description);
  if (found == Found::kNo) SetFieldText(s, Line(s), 2, "");
  if (found == Found::kYes) SetFieldText(s, Line(s), 2, description);
  ShowLineField(f, s, s.Line, 1, false, false);
  ShowLineField(f, s, s.Line, 2, false, false);
  return found != Found::kNo;
}

bool LookUpLocation(frame::Frame& f, DuraentState& s) {
  if (rt::IsBlank(FieldText(s, Line(s), 3)) && s.LastKey == f.common.KeyEnter)
    SetFieldText(s, Line(s), 3, s.DefaultLocation);
  std::string description;
  Found found = LookUpLineReference(f, s, 3, {kLocationFile, 0, 1, 5}, description);
  if (found == Found::kYes) {
    const std::string key = FieldText(s, Line(s), 1) + FieldText(s, Line(s), 3);
    f.CurrentFile = kItemLocationFile;
    f.KeyBuffer = key;
    f.KeyNumber = 0;
    f.RecordOp = op::kGetEqual;
    f.CallRecordManager();
    if (f.RecordStatus != 0) {
      f.PrepareWarning();
      found = Found::kNo;
    }
  }
  ShowLineField(f, s, s.Line, 3, false, false);
  return found != Found::kNo;
}

bool LookUpLevel(frame::Frame& f, DuraentState& s, int field) {
  const int level = s.Fields[static_cast<size_t>(field)].level;
  const int length = s.Fields[static_cast<size_t>(field)].length;
  const auto show = [&](const std::string& description) {
    ShowDescription(f, kLevelDescriptionRow[level], kLevelDescriptionColumn[level], description);
  };
  std::string description;
  const Reference r = level == 1 ? Reference{kJobFile, 0, 21, 14}
                                 : Reference{kLevelFile, static_cast<int16_t>(level - 2), 79, 10};
  const bool unused_level5 = level == 5 && !Browsing(s) && rt::IsBlank(FieldText(s, Line(s), field));
  const Found found = unused_level5 ? Found::kNotRead : LookUpLineReference(f, s, field, r, description);
  if (found == Found::kNotRead) {
    // A level of no record (blank, or only zeros) is accepted and shows no
    // description: never the one another line's look-up left there.
    show(std::string(14, ' '));
    return true;
  }
  if (found == Found::kYes) {
    const int place = level == 1 ? 1 : kLevelKeyPlace[level];
    SetFieldText(s, Line(s), field, f.RecordBuffer(r.file).substr(static_cast<size_t>(place - 1), static_cast<size_t>(length)));
    description = level == 1 ? description : description + std::string(4, ' ');
  } else {
    description = kNotFoundDescription;
  }
  show(description);
  ShowLineField(f, s, s.Line, field, false, false);
  return found == Found::kYes;
}

// 0 WIP, 1 purchase: the first part's field.
int AccountField(int account) { return account == 0 ? kWipFirstPart : kPurchaseFirstPart; }

}  // namespace

bool LookUpAccount(frame::Frame& f, DuraentState& s, int account) {
  if (f.FilePath(kAccountFile).empty()) return true;
  if (!s.AccountsOn || f.RecordBuffer(kAccountFile).empty()) {
    f.RecordStatus = 0;
    return true;
  }
  const int first = AccountField(account);
  std::string description;
  const Found found = LookUpLineReference(f, s, first, {kAccountFile, 0, 9, 15}, description);
  if (found == Found::kNotRead) return true;
  if (found == Found::kYes) {
    const std::string key = rt::Fit(f.KeyBuffer, 8);
    SetFieldText(s, Line(s), first, key.substr(0, 4));
    SetFieldText(s, Line(s), first + 1, key.substr(4, 4));
  } else {
    description = std::string(kNotFound) + std::string(6, ' ');
  }
  ShowLineField(f, s, s.Line, first, false, false);
  ShowLineField(f, s, s.Line, first + 1, false, false);
  ShowDescription(f, account == 0 ? 21 : 22, kAccountDescriptionColumn, description);
  return found == Found::kYes;
}

void ChooseTransactionType(frame::Frame& f, DuraentState& s) {
  const std::string code = FieldText(s, Line(s), kTypeField);
  if (!Browsing(s) && rt::IsBlank(code)) {
    ShowDescription(f, kTypeNameRow, kTypeNameColumn, std::string(14, ' '));
    s.TypeIndexShown = 0;
    return;
  }
  std::vector<int> allowed;
  for (int t = 1; t <= 12; ++t) {
    const std::string& c = s.CostTypeCode[static_cast<size_t>(t)];
    if (rt::IsBlank(s.AllowedTypeCodes) ||
        (s.CostTypeClass[static_cast<size_t>(t)] != 1 && !rt::IsBlank(c) &&
         s.AllowedTypeCodes.find(c.substr(0, 1)) != std::string::npos))
      allowed.push_back(t);
  }
  const int count = static_cast<int>(allowed.size());
  int index = 0;
  if (Browsing(s)) {
    index = s.TypeIndexShown;
  } else {
    for (int i = 0; i < count; ++i)
      if (s.CostTypeCode[static_cast<size_t>(allowed[static_cast<size_t>(i)])].substr(0, 1) == code) index = i + 1;
  }
  if (s.BrowsePrevious) index = index == 0 ? 1 : (index == 1 ? count : index - 1);
  if (s.BrowseNext) index = index == 0 ? count : (index == count ? 1 : index + 1);
  if (index > count) index = 0;
  if (index == 0) {
    s.Field = kTypeField;
    f.PrepareWarning();
    ShowDescription(f, kTypeNameRow, kTypeNameColumn, kNotFoundDescription);
  } else {
    const int t = allowed[static_cast<size_t>(index - 1)];
    SetFieldText(s, Line(s), kTypeField, s.CostTypeCode[static_cast<size_t>(t)]);
    ShowLineField(f, s, s.Line, kTypeField, false, false);
    ShowDescription(f, kTypeNameRow, kTypeNameColumn, rt::Fit(s.CostTypeText[static_cast<size_t>(t)], 14));
  }
  s.TypeIndexShown = index;
}

void AfterLineField(frame::Frame& f, DuraentState& s, int left) {
  bool found = true;
  if (left == 1) {
    found = LookUpItem(f, s);
  } else if (left == 3) {
    found = LookUpLocation(f, s);
  } else if (s.Fields[static_cast<size_t>(left)].level >= 1) {
    found = LookUpLevel(f, s, left);
  } else if (left == kTypeField) {
    ChooseTransactionType(f, s);
    return;
  } else if (left == kWipSecondPart || (left == kWipFirstPart && Browsing(s))) {
    found = LookUpAccount(f, s, 0);
  } else if (left == kPurchaseSecondPart || (left == kPurchaseFirstPart && Browsing(s))) {
    found = LookUpAccount(f, s, 1);
  } else if (Browsing(s)) {
    f.PrepareWarning();
  }
  if (!found) s.Field = left;
}

void DefaultLineDate(frame::Frame& f, DuraentState& s) {
  const std::string& today = f.common.Today;
  const std::string date = rt::Fit(today, 8);
  const std::string mmddyy = date.substr(0, 2) + date.substr(3, 2) + date.substr(6, 2);
  for (int k = 0; k < 3; ++k) SetFieldText(s, Line(s), kMonthField + k, mmddyy.substr(static_cast<size_t>(2 * k), 2));
  for (int k = 0; k < 3; ++k) ShowLineField(f, s, s.Line, kMonthField + k, false, false);
  s.Field = kFirstLevelField;
}

bool CheckLineDate(frame::Frame& f, DuraentState& s) {
  std::string mmddyy;
  for (int k = 0; k < 3; ++k) mmddyy += FieldText(s, Line(s), kMonthField + k);
  if (records::IsCalendarDate(mmddyy)) return true;
  RtSetColours(f.common.AltForegroundC, f.common.NormalBackground);
  for (int k = 0; k < 3; ++k) {
    const LineField& d = s.Fields[static_cast<size_t>(kMonthField + k)];
    RtPrintAt(FieldRow(d, s.Line), d.column, FieldText(s, Line(s), kMonthField + k));
  }
  f.PrepareWarning();
  frame::BusyWait(static_cast<int>(f.common.ErrorPauseCount));
  for (int k = 0; k < 3; ++k) ShowLineField(f, s, s.Line, kMonthField + k, false, false);
  s.Field = kMonthField;
  return false;
}

bool DefaultAccount(frame::Frame& f, DuraentState& s, int account) {
  const int first = AccountField(account);
  if (!rt::IsBlank(FieldText(s, Line(s), first) + FieldText(s, Line(s), first + 1))) return false;
  const std::string& value = account == 0 ? s.DefaultWipAccount : s.DefaultPurchaseAccount;
  const std::string v = rt::Fit(value, 8);
  SetFieldText(s, Line(s), first, v.substr(0, 4));
  SetFieldText(s, Line(s), first + 1, v.substr(4, 4));
  ShowLineField(f, s, s.Line, first, false, false);
  ShowLineField(f, s, s.Line, first + 1, false, false);
  return true;
}

std::string ZoomName(const frame::Frame& f, const DuraentState& s, int field) {
  const int number = s.Fields[static_cast<size_t>(field)].level == 5 ? 12 : field;
  return "DURAENT " + frame::ZeroPadNumber(std::to_string(static_cast<int>(f.area.duraent.EntryMode)), 3) +
         "003" + frame::ZeroPadNumber(std::to_string(number), 3);
}

bool DuraZoomField(frame::Frame& f, DuraentState& s) {
  const LineField& d = s.Fields[static_cast<size_t>(s.Field)];
  std::string start = FieldText(s, Line(s), s.Field);
  std::string options;
  if (d.type == kAccountFieldType) {
    start += FieldText(s, Line(s), s.Field + 1);
    const std::string& file = f.FileName(kAccountFile);
    options = "f" + std::string(1, static_cast<char>(file.size())) + file;
  }
  std::string result;
  int16_t unused = 0;
  screen::Zoom(ZoomName(f, s, s.Field), start, result, options, unused);
  if (result.empty()) return false;
  SetFieldText(s, Line(s), s.Field, result);
  if (s.Field >= kFirstLevelField && s.Field <= kLastLevelField) return true;
  size_t used = static_cast<size_t>(d.length);
  while (s.Field < s.FieldCount && result.size() > used) {
    ShowLineField(f, s, s.Line, s.Field, false, false);
    ++s.Field;
    const int length = s.Fields[static_cast<size_t>(s.Field)].length;
    SetFieldText(s, Line(s), s.Field, result.substr(used));
    used += static_cast<size_t>(length);
  }
  return true;
}

}  // namespace inventory

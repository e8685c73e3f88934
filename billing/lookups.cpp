#include "billing/lookups.h"

#include <algorithm>

#include "billing/after_field.h"
#include "billing/billing_engine.h"
#include "billing/billing_screen.h"
#include "billing/date_fields.h"
#include "records/calendar_date.h"
#include "billing/entry_fields.h"
#include "billing/invoice_persistence.h"
#include "frame/entry_field_tables.h"
#include "frame/frame.h"
#include "frame/invoice_entry_files.h"
#include "frame/jobcost_config.h"
#include "frame/record_reads.h"
#include "recman/status_codes.h"
#include "records/billing_format_record.h"
#include "records/calendar_date.h"
#include "records/file_layouts.h"
#include "records/jobcost_files.h"
#include "records/record_fields.h"
#include "runtime/text.h"
#include "screenlib/screen_engine.h"

namespace billing {
namespace {

namespace op = recman::op;
namespace status = recman::status;

constexpr int kCodeTextArrival = 38;     // the terms field's successor: key 0
constexpr int kJobDescriptionRoom = 24;  // a job level's field and its description
constexpr int kCodeDescriptionWidth = 10;
constexpr int kRepositionNameWidth = 10;
const char* const kNoLastThruDate = "123179";

size_t At(int field) { return static_cast<size_t>(frame::FieldIndex(kHeaderScreen, field)); }
int Length(const frame::MivoTail& t, int field) { return static_cast<int>(t.FieldLength[At(field)]); }
int ValueColumn(const frame::MivoTail& t, int field) { return static_cast<int>(t.FieldValueCol[At(field)]); }
int Row(const frame::MivoTail& t, int field) { return static_cast<int>(t.FieldRow[At(field)]); }
bool Shown(const frame::MivoTail& t, int field) {
  return Length(t, field) > 0 && t.FieldFlagB[At(field)] != frame::kHiddenField;
}

std::string Header(const frame::MivoTail& t, int field) { return FieldText(t, kHeaderScreen, field, 1); }
void SetHeader(frame::MivoTail& t, int field, const std::string& text) {
  SetFieldText(t, kHeaderScreen, field, 1, text);
}

ValuePair Normal(const frame::Frame& f) { return {f.common.NormalBackground, f.common.NormalForeground}; }

void ShowHeaderFields(frame::Frame& f, int first, int last) {
  for (int n = first; n <= last; ++n)
    if (Shown(f.area.mivo, n)) ShowFieldText(f, kHeaderScreen, n, 1, Normal(f), false);
}

// The three parts of a header date from `first` on.
void SetHeaderDate(frame::MivoTail& t, int first, const std::string& mmddyy) {
  const std::string d = rt::Fit(mmddyy, 6);
  for (int k = 0; k < 3; ++k) SetHeader(t, first + k, d.substr(static_cast<size_t>(2 * k), 2));
}

template <class L>
int PositionOf(const L& layout, const char* name) {
  return layout.Find(name)->pos;
}
const records::FileLayout& LayoutOf(const char* name) { return *records::FindFileLayout(name); }

// The look-up of a job level's field: its description right after it.
ReferenceLookUp JobLevelLookUp(const frame::MivoTail& t, int field, int file, int16_t key_number,
                               int description_position) {
  const int length = Length(t, field);
  return {file, key_number, description_position, kJobDescriptionRoom - length, length + 2, false};
}

void PutJobContractData(frame::Frame& f, const InvoiceEntryState& s) {
  frame::MivoTail& t = f.area.mivo;
  SetHeaderDate(t, header_field::kContractDate, s.JobContractDate);
  SetHeader(t, header_field::kContractNumber, s.JobContractNumber);
  SetHeader(t, header_field::kBillingKey, s.JobBillingKey);
}

// A job or its customer not found: the customer and its codes blank, and
// their descriptions with them.
void BlankCustomer(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  frame::MivoTail& t = f.area.mivo;
  for (int n = header_field::kCustomerNumber; n <= header_field::kLastCustomer; ++n) SetHeader(t, n, "");
  for (int n = header_field::kTerms; n <= header_field::kTerms + 2; ++n) SetHeader(t, n, "");
  for (int n = header_field::kTerritory; n <= header_field::kClass; ++n) SetHeader(t, n, "");
  const bool clearing = s.Clearing;
  s.Clearing = true;
  RefreshHeaderLookUps(f, s, engine);
  s.Clearing = clearing;
  ShowHeaderFields(f, header_field::kCustomerNumber, header_field::kClass);
}

void LookUpCustomer(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine, int16_t key_number) {
  const bool browsing = s.BrowsePrevious || s.BrowseNext;
  if (browsing && key_number != s.LastCustomerKeyNumber) RepositionCustomer(f, key_number);
  s.LastCustomerKeyNumber = key_number;
  ReferenceLookUp l;
  l.file = frame::kCustomerFile;
  l.key_number = key_number;
  l.quiet = true;
  const int16_t read = LookUpReferenceCode(f, s, l);
  const bool outside_prefix =
      !s.CustomerNamePrefix.empty() && !frame::StartsWith(f.KeyBuffer, s.CustomerNamePrefix);
  if (read != status::kOk || outside_prefix) {
    f.PrepareWarning();
    s.CurrentField = s.FieldLeft;
  } else {
    if (!s.DisplayOnly) CopyCustomerToHeader(f, s, engine);
    s.CurrentField = kTransField;
  }
  s.CustomerNamePrefix.clear();
}

}  // namespace

int16_t LookUpReferenceCode(frame::Frame& f, InvoiceEntryState& s, const ReferenceLookUp& l) {
  frame::MivoTail& t = f.area.mivo;
  f.CurrentFile = l.file;
  f.UseNormalColours();
  f.KeyBuffer = Header(t, s.FieldLeft);
  f.NormaliseKey();
  const size_t key_length = f.KeyBuffer.size();
  const bool browsing = s.BrowsePrevious || s.BrowseNext;
  const int16_t search_op =
      screen::SearchOp(f.KeyBuffer, s.BrowsePrevious, s.BrowseNext, s.CharPosition, f.RecordOp);
  const int width = std::max(l.description_width, 0);
  std::string description(static_cast<size_t>(width), ' ');
  int16_t read = kNothingRead;
  if (s.Clearing) {
    f.KeyBuffer = Header(t, s.FieldLeft);
  } else if (browsing || !screen::OnlyZeros(f.KeyBuffer)) {
    f.RecordOp = search_op;
    if (browsing) {
      const std::string key = f.KeyBuffer;
      if (frame::ReadRecord(f, l.file, op::kGetEqual, l.key_number, key) != status::kOk)
        f.RecordOp = screen::FallbackSearchOp(s.BrowsePrevious, s.BrowseNext, search_op);
      else
        f.RecordOp = search_op;
    }
    f.CurrentFile = l.file;
    f.KeyNumber = l.key_number;
    f.CallRecordManager();
    const bool searched = f.RecordOp == op::kGetGreaterOrEqual || f.RecordOp == op::kGetLessOrEqual ||
                          f.RecordOp == op::kGetFirst || f.RecordOp == op::kGetLast;
    const bool off_the_file = f.RecordStatus == status::kEndOfFile;
    if (off_the_file && !searched) {
      f.RecordOp = screen::FallbackSearchOp(s.BrowsePrevious, s.BrowseNext, f.RecordOp);
      f.CallRecordManager();
    }
    read = f.RecordStatus;
    if (off_the_file && searched) {
      // Nothing at or past the key: no description, and the field stays.
    } else if (read == status::kOk) {
      description = records::GetText(f.RecordBuffer(l.file), l.description_position, width);
    } else {
      description = rt::Fit(kLookUpNotFound, std::max(width, 9));
      s.CurrentField -= 1;
    }
  }
  if (!l.quiet) {
    // A blank code is looked up as zeros but stays blank in the field.
    const std::string typed = Header(t, s.FieldLeft);
    const std::string key =
        !browsing && rt::IsBlank(typed) ? typed : rt::Fit(f.KeyBuffer, static_cast<int>(key_length));
    SetHeader(t, s.FieldLeft, key);
    f.UseNormalColours();
    PrintAt(f, Row(t, s.FieldLeft), ValueColumn(t, s.FieldLeft), key);
    f.UseHighlightColours();
    PrintAt(f, Row(t, s.FieldLeft), ValueColumn(t, s.FieldLeft) + l.display_offset, description);
  }
  return read;
}

void CopyJobToHeader(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  frame::MivoTail& t = f.area.mivo;
  const int field = s.FieldLeft;
  const int16_t read = LookUpReferenceCode(
      f, s,
      JobLevelLookUp(t, field, frame::kJobMasterFile, 0,
                     PositionOf(records::JobMasterRecord::Table(), "description")));
  if (s.Clearing && !s.DisplayOnly) return;
  if (!s.DisplayOnly) {
    const bool previous = s.BrowsePrevious, next = s.BrowseNext;
    s.BrowsePrevious = s.BrowseNext = false;
    bool customer_found = false;
    if (read == status::kOk) {
      const records::JobMasterRecord job =
          records::JobMasterRecord::Unpack(f.RecordBuffer(frame::kJobMasterFile));
      s.JobContractDate = job.contract_date;
      s.JobContractNumber = job.contract_number;
      s.JobBillingKey = job.billing_key;
      PutJobContractData(f, s);
      customer_found = frame::ReadRecord(f, frame::kCustomerFile, op::kGetEqual, 0,
                                         job.customer_number) == status::kOk;
      if (customer_found) CopyCustomerToHeader(f, s, engine);
    }
    if (!customer_found) BlankCustomer(f, s, engine);
    s.BrowsePrevious = previous;
    s.BrowseNext = next;
  }
  ShowHeaderFields(f, header_field::kCustomerNumber, header_field::kContractNumber);
  s.CurrentField = field + 1;
}

void LookUpJobLevel(frame::Frame& f, InvoiceEntryState& s, int level) {
  const frame::MivoTail& t = f.area.mivo;
  LookUpReferenceCode(
      f, s,
      JobLevelLookUp(t, s.FieldLeft, frame::kLevelFile, static_cast<int16_t>(level - 2),
                     PositionOf(records::LevelDescriptionRecord::Table(), "description")));
}

void LookUpJobLevel5(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  const frame::MivoTail& t = f.area.mivo;
  const bool browsing = s.BrowsePrevious || s.BrowseNext;
  if (browsing || !rt::IsBlank(Header(t, s.FieldLeft))) {
    LookUpJobLevel(f, s, 5);
  } else {
    const int length = Length(t, s.FieldLeft);
    f.UseHighlightColours();
    PrintAt(f, Row(t, s.FieldLeft), ValueColumn(t, s.FieldLeft) + 3,
            std::string(static_cast<size_t>(std::max(kJobDescriptionRoom + 1 - length, 0)), ' '));
  }
  LookUpJobIncome(f, s, engine);
}

void LookUpJobIncome(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  frame::MivoTail& t = f.area.mivo;
  if (s.DisplayOnly || s.Clearing) return;
  const JobKeys keys = JobKeys::Of(f, records::GetText(t.EntryRecord[1], 2, frame::kJobNumberWidth));
  if (frame::ReadRecord(f, frame::kJobIncomeFile, op::kGetEqual, 0, keys.base_key) == status::kOk)
    CopyJobIncomeToHeader(f, s);
  if (keys.level5_length > 0 && !rt::IsBlank(keys.level5) &&
      frame::ReadRecord(f, frame::kJobIncomeFile, op::kGetEqual, 0, keys.job_key) == status::kOk)
    CopyJobIncomeToHeader(f, s);
  PutJobContractData(f, s);
  ShowHeaderFields(f, header_field::kContractDate, header_field::kBillingKey);
  const int left = s.FieldLeft;
  s.FieldLeft = header_field::kBillingKey;
  LoadHeaderBillingFormat(f, s, engine);
  s.FieldLeft = left;
}

void CopyJobIncomeToHeader(frame::Frame& f, InvoiceEntryState& s) {
  const records::JobIncomeRecord income =
      records::JobIncomeRecord::Unpack(f.RecordBuffer(frame::kJobIncomeFile));
  s.JobContractNumber = income.contract_number;
  s.JobContractDate = income.contract_date;
  s.JobBillingKey = income.billing_key;
  std::string last_thru = income.last_thru_date;
  if (rt::IsBlank(last_thru) || last_thru == "000000") last_thru = kNoLastThruDate;
  s.NextFromDate = records::AddDaysToDate(last_thru, 1);
}

void LookUpCustomerByNumber(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  LookUpCustomer(f, s, engine, 0);
}

void LookUpCustomerByName(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  if (!(s.BrowsePrevious || s.BrowseNext)) {
    f.RecordOp = op::kGetGreaterOrEqual;
    f.WorkText = Header(f.area.mivo, header_field::kCustomerName);
    f.NormaliseWorkText();
    s.CustomerNamePrefix = f.WorkText;
  }
  LookUpCustomer(f, s, engine, 1);
}

void CopyCustomerToHeader(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  frame::MivoTail& t = f.area.mivo;
  const std::string customer = f.RecordBuffer(frame::kCustomerFile);
  int position = 1;
  for (int n = header_field::kCustomerNumber; n <= header_field::kLastCustomer; ++n) {
    SetHeader(t, n, records::GetText(customer, position, Length(t, n)));
    position += Length(t, n);
  }
  ShowHeaderFields(f, header_field::kCustomerNumber, header_field::kLastCustomer);
  const records::FileLayout& layout = LayoutOf("ARCUST");
  using namespace header_field;
  const std::pair<int, const char*> codes[] = {
      {kTerritory, "territory"}, {kSalesperson, "salesperson"}, {kTerms, "terms"},
      {kTerms + 1, "fob"},       {kTerms + 2, "ship_via"},      {kComment, "comment"},
      {kClass, "class"}};
  for (const auto& [field, name] : codes) {
    const records::Field& code = *layout.Find(name);
    SetHeader(t, field, records::GetText(customer, code.pos, code.width));
  }
  RefreshHeaderLookUps(f, s, engine);
}

void RepositionCustomer(frame::Frame& f, int16_t key_number) {
  const frame::MivoTail& t = f.area.mivo;
  const std::string key = key_number == 0
                              ? Header(t, header_field::kCustomerNumber)
                              : Header(t, header_field::kCustomerName).substr(0, kRepositionNameWidth);
  frame::ReadRecord(f, frame::kCustomerFile, op::kGetEqual, key_number, key);
}

void LookUpCodeText(frame::Frame& f, InvoiceEntryState& s) {
  frame::MivoTail& t = f.area.mivo;
  const int16_t key_number = static_cast<int16_t>(s.CurrentField - kCodeTextArrival);
  const int16_t caller_op = f.RecordOp;
  if (frame::ReadRecord(f, frame::kDefaultsFile, op::kGetEqual, key_number, Header(t, s.FieldLeft)) !=
          status::kOk &&
      (s.BrowsePrevious || s.BrowseNext))
    SetHeader(t, s.FieldLeft, "");
  f.RecordOp = caller_op;
  LookUpReferenceCode(f, s,
                      {frame::kDefaultsFile, key_number, PositionOf(LayoutOf("ARDEFLTS"), "text"),
                       kCodeDescriptionWidth, 2, false});
}

void LookUpTableCode(frame::Frame& f, InvoiceEntryState& s, int file, int description_position) {
  LookUpReferenceCode(f, s, {file, 0, description_position, kCodeDescriptionWidth, 6, false});
}

void LoadHeaderBillingFormat(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  constexpr int kFormatDescriptionWidth = 13;
  LookUpReferenceCode(f, s,
                      {frame::kFormatHeaderFile, 0, PositionOf(records::FormatHeaderLayout(), "description"),
                       kFormatDescriptionWidth, 3, false});
  LoadInvoiceFormat(f, s, engine, s.DisplayOnly);
}

}  // namespace billing

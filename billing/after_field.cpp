#include "billing/after_field.h"

#include "billing/billing_engine.h"
#include "billing/date_fields.h"
#include "billing/entry_fields.h"
#include "billing/lookups.h"
#include "frame/entry_field_tables.h"
#include "frame/frame.h"
#include "frame/invoice_entry_files.h"
#include "frame/jobcost_config.h"
#include "recman/status_codes.h"
#include "records/file_layouts.h"
#include "records/record_fields.h"
#include "runtime/text.h"
#include "screenlib/screen_engine.h"

namespace billing {
namespace {

constexpr int kJobStart = 2;       // the job number's first position in the header text
constexpr int kJobCheckWidth = 5;  // positions 2-6
// RefreshHeaderLookUps and RefreshJobLookUps: the fields arrived at.
constexpr int kHeaderRefreshFirst = 34, kHeaderRefreshLast = 45;
constexpr int kJobRefreshFirst = 2, kJobRefreshLast = 7;

size_t At(int screen, int field) { return static_cast<size_t>(frame::FieldIndex(screen, field)); }

bool PassedOver(const frame::MivoTail& t, int screen, int field) {
  const size_t i = At(screen, field);
  return t.FieldFlagB[i] == frame::kHiddenField || t.FieldLength[i] == 0;
}

int DescriptionOf(const char* file) { return records::FindFileLayout(file)->Find("description")->pos; }

// The look-up of the job-number field just left, by the level it holds.
bool LookUpJobField(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  const frame::MivoTail& t = f.area.mivo;
  const int level = static_cast<int>(t.FieldFlagC[At(kHeaderScreen, s.FieldLeft)]);
  if (level < 1 || level > 5 || t.LevelLength[static_cast<size_t>(level)] <= 0) return false;
  if (level == 1) CopyJobToHeader(f, s, engine);
  else if (level == 5) LookUpJobLevel5(f, s, engine);
  else LookUpJobLevel(f, s, level);
  return true;
}

// The look-up of the header field just left; false when it has none.
bool RunLookUp(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  const int left = s.FieldLeft;
  if (left >= header_field::kFirstJob && left <= header_field::kLastJob) return LookUpJobField(f, s, engine);
  if (left >= header_field::kTerms && left <= header_field::kShipVia) {
    LookUpCodeText(f, s);
    return true;
  }
  switch (left) {
    case header_field::kCustomerNumber:
      LookUpCustomerByNumber(f, s, engine);
      return true;
    case header_field::kCustomerName:
      LookUpCustomerByName(f, s, engine);
      return true;
    case header_field::kBillingKey:
      LoadHeaderBillingFormat(f, s, engine);
      return true;
    case header_field::kTerritory:
      LookUpTableCode(f, s, frame::kTerritoryFile, DescriptionOf("ARTERR"));
      return true;
    case header_field::kSalesperson:
      LookUpTableCode(f, s, frame::kSalespersonFile, DescriptionOf("ARSLSMN"));
      return true;
    case header_field::kComment:
      LookUpTableCode(f, s, frame::kCommentFile, DescriptionOf("ARCOMMNT"));
      return true;
    case header_field::kClass:
      LookUpTableCode(f, s, frame::kClassFile, DescriptionOf("ARCLASS"));
      return true;
    default:
      return false;
  }
}

// AfterFieldDispatch with the current field `first` to `last` in turn;
// the current field and the field just left are as before.
void DispatchEach(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine, int first, int last) {
  const int current = s.CurrentField, left = s.FieldLeft;
  for (int k = first; k <= last; ++k) {
    s.CurrentField = k;
    AfterFieldDispatch(f, s, engine);
  }
  s.CurrentField = current;
  s.FieldLeft = left;
}

}  // namespace

void AfterFieldDispatch(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  const frame::MivoTail& t = f.area.mivo;
  const int screen = static_cast<int>(t.CurrentScreen);
  const bool browse = s.BrowsePrevious || s.BrowseNext;
  const int remembered = s.CurrentField;
  if (browse) s.CurrentField += 1;
  int left = s.CurrentField - 1;
  while (left > 1 && PassedOver(t, screen, left)) --left;
  s.FieldLeft = left;
  s.CurrentField = left + 1;
  bool ran = false;
  if (screen == kHeaderScreen) {
    CheckBillInputs(f, s);
    ran = RunLookUp(f, s, engine);
  }
  if (!ran && browse) f.PrepareWarning();
  if (browse) {
    s.BrowsePrevious = s.BrowseNext = false;
    s.CharPosition = 1;
    s.CurrentField = remembered;
  }
  const int last = static_cast<int>(t.ScreenLastField[static_cast<size_t>(screen)]);
  while (s.CurrentField < last && PassedOver(t, screen, s.CurrentField)) ++s.CurrentField;
}

void RefreshHeaderLookUps(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  f.RecordOp = recman::op::kGetEqual;
  DispatchEach(f, s, engine, kHeaderRefreshFirst, kHeaderRefreshLast);
}

void RefreshJobLookUps(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  const bool display_only = s.DisplayOnly;
  s.DisplayOnly = true;
  f.RecordOp = recman::op::kGetEqual;
  DispatchEach(f, s, engine, kJobRefreshFirst, kJobRefreshLast);
  s.DisplayOnly = display_only;
}

void ClearHeaderLookUps(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  s.Clearing = true;
  f.area.mivo.CurrentScreen = kHeaderScreen;
  RefreshHeaderLookUps(f, s, engine);
  DispatchEach(f, s, engine, kJobRefreshFirst, kJobRefreshLast);
  s.Clearing = false;
}

std::string BillInputs(const frame::MivoTail& tail) {
  return records::GetText(tail.EntryRecord[1], kJobStart, frame::kJobNumberWidth) +
         DateText(tail, kHeaderScreen, header_field::kFromDate, 1) +
         DateText(tail, kHeaderScreen, header_field::kThruDate, 1) +
         FieldText(tail, kHeaderScreen, header_field::kBillingKey, 1);
}

void RememberBillInputs(const frame::Frame& f, InvoiceEntryState& s) {
  s.BilledInputs = BillInputs(f.area.mivo);
}

bool CheckBillInputs(frame::Frame& f, InvoiceEntryState& s) {
  if (!s.BillingComputed || !s.LoadedTrans.empty() || s.BilledInputs.empty()) return false;
  if (BillInputs(f.area.mivo) == s.BilledInputs) return false;
  s.BillingComputed = false;
  f.MessageLineMode = 1;
  f.MessageText = kBillComputedAgainText;
  f.MessageLine();
  return true;
}

bool JobIsBlank(const frame::MivoTail& tail) {
  const std::string& header = tail.EntryRecord[1];
  return rt::IsBlank(records::GetText(header, kJobStart, kJobCheckWidth)) ||
         screen::OnlyZeros(records::GetText(header, kJobStart, tail.LevelLength[1]));
}

bool BillingScreenAllowed(const frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine) {
  return !JobIsBlank(f.area.mivo) && (s.BillingComputed || engine.FormatLoaded());
}

}  // namespace billing

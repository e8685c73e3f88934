/*
 * Runs the keyboard side of the entry screens: EditFields makes one pass over the current screen,
 * arriving at a field, reading keys until one leaves it, and then moving on. Each key goes through
 * OneKey and Handle, whose KeyResult says whether to stay, take the next field, jump to a stored
 * target or end the pass. The position lives in the shared InvoiceEntryState, so look-ups and
 * checks called from here can read and move it. A screen key only sets CurrentScreen and ends the
 * pass; the fields of the new screen need a further call of EditFields.
 */
#include "billing/field_engine.h"

#include <cmath>

#include "billing/after_field.h"
#include "billing/billing_engine.h"
#include "billing/billing_screen.h"
#include "billing/date_fields.h"
#include "billing/entry_fields.h"
#include "billing/header_check.h"
#include "billing/invoice_persistence.h"
#include "billing/line_pages.h"
#include "billing/lookups.h"
#include "billing/trans_counter.h"
#include "frame/common_functions.h"
#include "frame/entry_field_tables.h"
#include "frame/frame.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "screenlib/screen_engine.h"
#include "screenlib/zoom_window.h"

namespace billing {
namespace {

namespace op = recman::op;

// FieldKeyTable indices (screen::field_key); three of the maintenance
// programs' show-again keys mean other things here.
namespace key = screen::field_key;
constexpr int kSignKey = key::kShowAgainFirst;             // 3: invoice or credit memo
constexpr int kSecondColumnKey = key::kShowAgainFirst + 1;  // 4: screen 2's second column
constexpr int kShowAgainKey = key::kShowAgainFirst + 2;     // 5

constexpr int kDateMonthType = 5;
constexpr int kProposeArrival = 18;  // the field after the TRANS number
// Header fields that get a default date when the cursor arrives. They stand three apart because a
// date takes three fields, which is also why ArriveAtField looks three fields back for the month.
constexpr int kDefaultDateArrivals[] = {20, 23, 26, 29};
constexpr int kLeftMark = 16, kRightMark = 17;  // the key marks around a label

// The Alt keys of the action bar's letters as the key reader gives them.
constexpr std::pair<int, char> kActionKeys[] = {{219, 'A'}, {235, 'C'}, {212, 'I'}, {221, 'D'},
                                                {222, 'F'}, {227, 'L'}, {238, 'N'}, {214, 'P'}};

std::string ThreeDigits(int n) { return frame::ZeroPadNumber(std::to_string(n), 3); }

// The action field (the header text's first character) := `letter`.
void SetActionLetter(frame::MivoTail& t, char letter) {
  // An empty record first gets one blank, since the letter is written over an existing character.
  if (t.EntryRecord[1].empty()) t.EntryRecord[1] = " ";
  t.EntryRecord[1][0] = letter;
}

// The letter of action entry `index`: the second character of its text.
char ActionLetterOf(const frame::MivoTail& t, int index) {
  // Entry numbers start at 1, so 0 and numbers past the table give a blank. The text is fitted to
  // two characters so that its second one can be read: " Change" gives C.
  if (index < 1 || index >= static_cast<int>(t.ActionText.size())) return ' ';
  return rt::Fit(t.ActionText[static_cast<size_t>(index)], 2)[1];
}

}  // namespace

FieldEngine::FieldEngine(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine,
                         EntryPainting& painting)
    : f_(f), s_(s), engine_(engine), painting_(painting) {}

// CurrentScreen is stored as a float. The helpers below read it through this method, so once it
// changes, the same field number means a field of the other screen.
int FieldEngine::Screen() const { return static_cast<int>(f_.area.mivo.CurrentScreen); }
int FieldEngine::Rows() const {
  return static_cast<int>(f_.area.mivo.ScreenRows[static_cast<size_t>(Screen())]);
}

int FieldEngine::FirstField() const {
  return static_cast<int>(f_.area.mivo.ScreenFirstField[static_cast<size_t>(Screen())]);
}

int FieldEngine::LastField() const {
  return static_cast<int>(f_.area.mivo.ScreenLastField[static_cast<size_t>(Screen())]);
}
size_t FieldEngine::At(int field) const { return static_cast<size_t>(frame::FieldIndex(Screen(), field)); }
int FieldEngine::Length(int field) const { return static_cast<int>(f_.area.mivo.FieldLength[At(field)]); }
// A negative FieldFlagB takes the field out of the cursor's path; the value 1 has another use, in
// ShowField.
bool FieldEngine::PassedOver(int field) const { return f_.area.mivo.FieldFlagB[At(field)] < 0; }
std::string FieldEngine::Text(int field) const {
  return FieldText(f_.area.mivo, Screen(), field, s_.CurrentRow);
}

void FieldEngine::SetText(int field, const std::string& text) {
  SetFieldText(f_.area.mivo, Screen(), field, s_.CurrentRow, text);
}

void FieldEngine::EditFields() {
  leave_ = false;
  s_.ScreenSwitched = false;
  // Kept because OnScreenKey changes CurrentScreen before EndOfPass runs, which must know the
  // screen the pass was made on.
  pass_screen_ = Screen();
  painting_.RefreshPromptLines();
  s_.CurrentRow = 1;
  s_.CurrentField = FirstField();
  // Zero means no field has been left yet, so the first arrival does not restore cells that belong
  // to another screen.
  left_field_ = 0;
  while (!leave_) {
    ArriveAtField();
    KeyResult result = KeyResult::kNextField;
    s_.CharPosition = 1;
    // The loop can end without a leaving key, when typing fills the field or its length is 0. That
    // counts as going to the next field, so result returns to kNextField after each key that
    // stays.
    while (s_.CharPosition <= Length(s_.CurrentField)) {
      result = OneKey();
      if (result != KeyResult::kContinue) break;
      result = KeyResult::kNextField;
    }
    AfterField();
    if (leave_) break;
    Advance(result);
  }
  EndOfPass();
}

// Left-over cells are restored first, while left_field_ and left_row_ still name the former field.
// Then comes the skipping of passed-over fields, the look-ups and date work for the field just
// left, and last the highlight.
void FieldEngine::ArriveAtField() {
  RestoreMarkerCells();
  s_.CharPosition = 1;
  insert_ = false;
  changed_ = false;
  // A browse key may have left a previous or next operation here; look-ups on arrival start from
  // an exact read again.
  f_.RecordOp = op::kGetEqual;
  const frame::JobCostCommon& c = f_.common;
  const bool backwards = s_.KeyIndex == key::kRowUp || s_.KeyIndex == key::kPreviousField ||
                         s_.LastKey == c.KeyPreviousGroup || s_.LastKey == c.KeyFirstField;
  // A reference into the state: if a look-up or date check moves CurrentField, the lines after it
  // already work with the new field.
  int& field = s_.CurrentField;
  // Going backwards skips down first. If even the first field is passed over, the forward loop
  // that follows still brings the cursor to a usable one.
  if (backwards) {
    while (field > FirstField() && PassedOver(field)) --field;
  }
  while (field < LastField() && PassedOver(field)) ++field;
  // These keys only move the cursor, so the arrival runs no look-up, default date, proposal or
  // date check. The range test relies on the row and field keys having neighbouring indices from
  // kRowUp to kPreviousField.
  const bool moved_by_key = (s_.KeyIndex >= key::kRowUp && s_.KeyIndex <= key::kPreviousField) ||
                            s_.LastKey == c.KeyNextGroup || s_.LastKey == c.KeyPreviousGroup ||
                            s_.LastKey == c.KeyFirstField || s_.LastKey == c.KeyLastField;
  if (!moved_by_key) {
    bool proposed = false;
    const bool header = Screen() == kHeaderScreen;
    bool default_date = false;
    for (int arrival : kDefaultDateArrivals) default_date = default_date || (header && field == arrival);
    if (default_date) {
      DefaultDate(f_, s_);
    } else if (header && field == kProposeArrival) {
      ProposeTransNumber(f_);
      proposed = true;
    } else {
      AfterFieldDispatch(f_, s_, engine_);
    }
    // Arriving at field 23 with a month type in field 20 means that fields 20 to 22 have just been
    // passed, so that date is checked now. An arrival that proposed a TRANS number skips the
    // check.
    if (!proposed && field > 5 && f_.area.mivo.FieldType[At(field - 3)] == kDateMonthType)
      ValidateDateField(f_, s_);
  }
  left_field_ = field;
  left_row_ = s_.CurrentRow;
  // Saved before the highlight, so the kept cells hold what stood there before this field was
  // painted.
  SaveMarkerCells();
  HighlightField(true);
}

FieldEngine::KeyResult FieldEngine::OneKey() {
  f_.GetKey();
  const std::string key = f_.KeyAnswer;
  // The frame reports an action bar key through this switch. It is reset at once, and KeyIndex
  // keeps the value of the key before.
  if (f_.GetKeySwitchC == 1) {
    f_.GetKeySwitchC = 0;
    s_.LastKey = key;
    ChooseAction();
    PlaceFieldCursor();
    return KeyResult::kContinue;
  }
  s_.LastKey = key;
  // Index 0 stands for a key outside the table. The first matching element wins when two elements
  // hold the same key.
  s_.KeyIndex = 0;
  for (int i = 1; i <= key::kLast; ++i)
    if (f_.common.FieldKeyTable[static_cast<size_t>(i)] == key) {
      s_.KeyIndex = i;
      break;
    }
  if (s_.KeyIndex == key::kProcess && Screen() != kHeaderScreen) {
    f_.PrepareWarning();
    return KeyResult::kContinue;
  }
  // Must come before Handle, which may change the field, the position or the screen that the
  // recalculation depends on.
  RecalcBeforeLeavingAmount(key);
  return Handle(key);
}

// Named keys are tried before the table index, so a key found in both acts by its name. What
// remains at the end is taken as typed text.
FieldEngine::KeyResult FieldEngine::Handle(const std::string& key) {
  const frame::JobCostCommon& c = f_.common;
  const int screen = Screen();
  // A key that has no text configured matches nothing, not even an empty answer.
  const auto is = [&key](const std::string& named) { return !named.empty() && key == named; };
  if (is(c.KeyScreen1)) return screen == kHeaderScreen ? KeyResult::kContinue : OnScreenKey(kHeaderScreen);
  if (is(c.KeyScreen2)) return screen == kBillingScreen ? KeyResult::kContinue : OnScreenKey(kBillingScreen);
  if (is(c.KeyScreen3)) return screen == kDetailScreen ? KeyResult::kContinue : OnScreenKey(kDetailScreen);
  if (is(c.KeyEnter)) return OnEnter();
  // Escape on screens 2 and 3 goes back to the header; only on the header does it end the pass
  // without a screen switch.
  if (is(c.KeyEscape)) {
    if (screen != kHeaderScreen) return OnScreenKey(kHeaderScreen);
    leave_ = true;
    EndFieldLoops();
    return KeyResult::kEndPass;
  }
  if (is(c.KeyFirstField)) return OnFirstField();
  if (is(c.KeyPreviousGroup)) return OnGroup(false);
  if (is(c.KeyLastField)) return OnLastField();
  if (is(c.KeyNextGroup)) return OnGroup(true);
  if (is(c.KeyInsert)) {
    insert_ = !insert_;
    return KeyResult::kContinue;
  }
  if (is(c.KeyDelete)) {
    RemoveAtPosition();
    return KeyResult::kContinue;
  }
  if (is(c.KeyLeft)) {
    // Coming back to position 1 marks the field as changed, because RecalcBeforeLeavingAmount
    // would otherwise take position 1 for an untouched field and skip the recalculation.
    if (s_.CharPosition > 1 && --s_.CharPosition == 1) changed_ = true;
    PlaceFieldCursor();
    return KeyResult::kContinue;
  }
  if (is(c.KeyRight)) {
    // Stops at the last position: going beyond it would end the key loop and leave the field.
    if (s_.CharPosition < Length(s_.CurrentField)) ++s_.CharPosition;
    PlaceFieldCursor();
    return KeyResult::kContinue;
  }
  if (key == kZoomKey) {
    if (ZoomWindow()) return OnEnter();
    HighlightField(false);
    PlaceFieldCursor();
    return KeyResult::kContinue;
  }
  const int index = s_.KeyIndex;
  if (index >= key::kProcess && index <= key::kBrowseNext) UnhighlightField();
  switch (index) {
    case key::kProcess:
      return OnProcess();
    case key::kClear:
      if (screen == kBillingScreen) {
        f_.PrepareWarning();
        return KeyResult::kContinue;
      }
      return OnClear();
    case kSignKey:
      if (screen != kHeaderScreen) return KeyResult::kContinue;
      s_.InvoiceSign = static_cast<int16_t>(-s_.InvoiceSign);
      painting_.ShowCreditMemoCaption();
      HighlightField(true);
      return KeyResult::kContinue;
    case kSecondColumnKey:
      if (screen == kBillingScreen) ShowFieldTwoUntilRepeat();
      else HighlightField(true);
      return KeyResult::kContinue;
    case kShowAgainKey:
    case key::kShowAgainLast:
      HighlightField(true);
      return KeyResult::kContinue;
    case key::kBrowsePrevious:
      return OnBrowse(true);
    case key::kBrowseNext:
      return OnBrowse(false);
    case key::kPreviousAction:
      // On the detail screen this key works on the lines from the current row instead of on the
      // action bar. The screen is redrawn because more than one row can change.
      if (screen == kDetailScreen) {
        ShiftLineRecords(f_, s_.CurrentRow);
        painting_.RedrawScreen();
        return GoTo(s_.CurrentRow, FirstField());
      }
      if (screen == kBillingScreen) {
        f_.PrepareWarning();
        return KeyResult::kContinue;
      }
      return OnStepAction(true);
    case key::kNextAction:
      if (screen == kHeaderScreen) return OnStepAction(false);
      f_.PrepareWarning();
      // Jumping to the same place is a fresh arrival: the position goes back to 1, and insert mode
      // and the change mark are reset.
      return GoTo(s_.CurrentRow, s_.CurrentField);
    case key::kRowUp:
      // Screens 1 and 2 have no rows to climb, so row up and row down act there as previous field
      // and Enter.
      if (screen != kDetailScreen) return OnPreviousField();
      if (s_.CurrentRow == 1) return KeyResult::kContinue;
      return GoTo(s_.CurrentRow - 1, s_.CurrentField);
    case key::kRowDown:
      if (screen != kDetailScreen) return OnEnter();
      if (s_.CurrentRow == Rows()) return KeyResult::kContinue;
      return GoTo(s_.CurrentRow + 1, s_.CurrentField);
    case key::kNextField:
      return OnEnter();
    case key::kPreviousField:
      return OnPreviousField();
    case key::kBackspace:
      // Steps left, then removes the character now under the cursor: in "ABC" at position 3 the B
      // goes and "AC" stays. Nothing happens at position 1.
      if (s_.CharPosition > 1) {
        --s_.CharPosition;
        RemoveAtPosition();
      }
      return KeyResult::kContinue;
    default:
      return OnTyped(key);
  }
}

// A pass that ends keeps its last field highlighted, except after Escape on the header.
// ScreenSwitched has to be tested too: Escape on screen 2 or 3 has by now set CurrentScreen to the
// header and would look the same.
void FieldEngine::AfterField() {
  const bool escaped_on_header = Screen() == kHeaderScreen && !s_.ScreenSwitched &&
                                 s_.LastKey == f_.common.KeyEscape;
  if (!leave_ || escaped_on_header) UnhighlightField();
}

void FieldEngine::Advance(KeyResult result) {
  if (result == KeyResult::kGoTo) {
    s_.CurrentRow = target_row_;
    s_.CurrentField = target_field_;
    return;
  }
  // Past the last field the cursor takes the first field of the next row, and after the last row
  // it returns to row 1. Typing the last position of the last field wraps this way, while OnEnter
  // holds the cursor there.
  if (++s_.CurrentField <= LastField()) return;
  s_.CurrentField = FirstField();
  if (++s_.CurrentRow > Rows()) s_.CurrentRow = 1;
}

void FieldEngine::EndOfPass() {
  if (!s_.ScreenSwitched) {
    RtTextColours(f_.ChosenColourA, f_.ChosenColourB);
    f_.UseNormalColours();
    // Only a processed Add uses up a TRANS number. The last key is tested as well because
    // ActionLetter may still hold the A of an earlier process key when Escape ends the pass.
    if (s_.LastKey != f_.common.KeyEscape && s_.ActionLetter == "A") {
      if (s_.ProposedTrans.empty()) s_.ProposedTrans = ProposedTransText(f_, f_.area.mivo.InvoiceCounterValue);
      AdvanceTransCounter(f_, s_);
    }
  }
  if (pass_screen_ == kHeaderScreen) NormaliseTransField();
}

// Only notes the target; Advance applies it after AfterField, so until then CurrentField is not
// yet the new one.
FieldEngine::KeyResult FieldEngine::GoTo(int row, int field) {
  target_row_ = row;
  target_field_ = field;
  return KeyResult::kGoTo;
}

FieldEngine::KeyResult FieldEngine::OnScreenKey(int target) {
  frame::MivoTail& t = f_.area.mivo;
  // The rows of the shown line page are stored before anything else, so the check of the billing
  // screen that may follow runs after the typed lines are kept, even if the switch is then
  // refused.
  if (Screen() == kDetailScreen && target != kDetailScreen) StorePageRows(f_);
  if (target == kBillingScreen) {
    CheckBillInputs(f_, s_);
    if (!BillingScreenAllowed(f_, s_, engine_)) {
      f_.PrepareWarning();
      return KeyResult::kContinue;
    }
    f_.MessageLineMode = 1;
    f_.MessageText.clear();
    f_.MessageLine();
  }
  if (target == kDetailScreen && t.ScreenPageCount[kDetailScreen] < 1) t.ScreenPageCount[kDetailScreen] = 1;
  // Has to run before CurrentScreen changes, since it takes the last row and field of the screen
  // being left.
  EndFieldLoops();
  leave_ = true;
  s_.ScreenSwitched = true;
  t.CurrentScreen = static_cast<float>(target);
  return KeyResult::kEndPass;
}

FieldEngine::KeyResult FieldEngine::OnEnter() {
  // The last field of the last row has no next one, so Enter stays and only puts the cursor back
  // to position 1.
  if (s_.CurrentRow == Rows() && s_.CurrentField == LastField()) {
    s_.CharPosition = 1;
    PlaceFieldCursor();
    return KeyResult::kContinue;
  }
  return KeyResult::kNextField;
}

FieldEngine::KeyResult FieldEngine::OnFirstField() {
  // The cursor never rests on a passed-over field, so being at the top is measured against the
  // first field it can stand on.
  int first_shown = FirstField();
  while (first_shown < LastField() && PassedOver(first_shown)) ++first_shown;
  // On the detail screen the first press goes to the top of the shown page; a press made there, at
  // position 1, turns to page 1.
  if (Screen() == kDetailScreen && s_.CurrentRow == 1 && s_.CurrentField == first_shown &&
      s_.CharPosition == 1 && f_.area.mivo.ScreenPage[kDetailScreen] != 1) {
    TurnLinePage(f_, 1);
    painting_.RedrawScreen();
  }
  return GoTo(1, FirstField());
}

FieldEngine::KeyResult FieldEngine::OnLastField() {
  frame::MivoTail& t = f_.area.mivo;
  if (Screen() != kDetailScreen) return GoTo(1, LastField());
  const int pages = static_cast<int>(t.ScreenPageCount[kDetailScreen]);
  // Mirrors OnFirstField: from the end of a page the key turns to the last page and puts the
  // cursor at its top. On the last page it does nothing more.
  if (s_.CurrentRow == Rows() && s_.CurrentField == LastField()) {
    if (static_cast<int>(t.ScreenPage[kDetailScreen]) == pages) return KeyResult::kContinue;
    TurnLinePage(f_, pages);
    painting_.RedrawScreen();
    return GoTo(1, FirstField());
  }
  return GoTo(Rows(), LastField());
}

FieldEngine::KeyResult FieldEngine::OnGroup(bool next) {
  frame::MivoTail& t = f_.area.mivo;
  const int screen = Screen();
  if (screen == kDetailScreen) {
    const int page = static_cast<int>(t.ScreenPage[kDetailScreen]);
    // Without a page to turn to there is no redraw, but the cursor still goes to the first field.
    if (TurnLinePage(f_, next ? page + 1 : page - 1)) painting_.RedrawScreen();
    return GoTo(1, FirstField());
  }
  const int groups = static_cast<int>(std::fabs(t.ScreenGroupCount[static_cast<size_t>(screen)]));
  if (groups < 1) return KeyResult::kContinue;
  const auto start = [&](int g) {
    // The start table holds six elements for each screen, with group g of a screen at 6 * screen +
    // g.
    return static_cast<int>(t.FieldGroupStart[static_cast<size_t>(6 * screen + g)]);
  };
  int holding = 1;
  // Searching from the last group down finds the one holding the cursor. With starts 1, 10 and 20,
  // field 12 is in group 2: next goes to field 20, previous to field 1. Both directions wrap round
  // at the ends.
  for (int g = groups; g >= 1; --g)
    if (start(g) <= s_.CurrentField) {
      holding = g;
      break;
    }
  const int target = next ? (holding == groups ? 1 : holding + 1) : (holding == 1 ? groups : holding - 1);
  return GoTo(1, start(target));
}

FieldEngine::KeyResult FieldEngine::OnProcess() {
  frame::MivoTail& t = f_.area.mivo;
  s_.ActionLetter = t.EntryRecord[1].substr(0, 1);
  const bool writes = s_.ActionLetter == "A" || s_.ActionLetter == "C" || s_.ActionLetter == "D";
  // The right to read only holds for every action that writes: a Delete is
  // refused as an Add or a Change is.
  if (writes && f_.UserIsReadOnly()) {
    f_.AccessDenied();
    f_.MessageLineMode = 1;
    f_.MessageText.clear();
    f_.MessageLine();
    HighlightField(false);
    return KeyResult::kContinue;
  }
  // Actions other than Add and Change end the pass here, without the job and header checks below.
  if (s_.ActionLetter != "A" && s_.ActionLetter != "C") {
    leave_ = true;
    EndFieldLoops();
    return KeyResult::kEndPass;
  }
  if (JobIsBlank(t)) {
    f_.PrepareWarning();
    HighlightField(false);
    return KeyResult::kContinue;
  }
  s_.CheckFailed = false;
  leave_ = true;
  const int row = s_.CurrentRow;
  if (!CheckHeaderBeforeProcess(f_, s_, [this] { AfterFieldDispatch(f_, s_, engine_); })) {
    // Taking leave_ back keeps the pass alive. The jump uses CurrentField as it stands after the
    // check, so a field the check moved to gets the cursor.
    leave_ = false;
    f_.PrepareWarning();
    return GoTo(row, s_.CurrentField);
  }
  EndFieldLoops();
  return KeyResult::kEndPass;
}

FieldEngine::KeyResult FieldEngine::OnClear() {
  frame::MivoTail& t = f_.area.mivo;
  const int screen = Screen();
  std::string& record = t.EntryRecord[static_cast<size_t>(SelectEntryRecord(t, screen, s_.CurrentRow))];
  // Blanks the record without changing its length, because the fields are read from fixed places
  // in it.
  record.assign(record.size(), ' ');
  f_.UseNormalColours();
  for (int n = FirstField(); n <= LastField(); ++n) {
    if (PassedOver(n) || Length(n) == 0) continue;
    const size_t i = At(n);
    // The last FieldExtraB characters of a field are not on the screen: length 10 with 2 of them
    // clears 8 cells.
    const int shown = Length(n) - static_cast<int>(t.FieldExtraB[i]);
    PrintAt(f_, static_cast<int>(t.FieldRow[i]) + s_.CurrentRow - 1, static_cast<int>(t.FieldValueCol[i]),
            std::string(static_cast<size_t>(shown > 0 ? shown : 0), ' '));
  }
  if (screen == kDetailScreen) return GoTo(s_.CurrentRow, FirstField());
  ClearInvoice(f_, s_, engine_);
  ClearHeaderLookUps(f_, s_, engine_);
  f_.KeyBuffer = std::string(frame::kKeyWidth, ' ');
  f_.KeyNumber = 0;
  // Called while SavedKeyNumber still holds the old key, so the fields of that key and of key 0
  // are both marked; only then is it reset.
  MarkCurrentField(s_.SavedKeyNumber);
  s_.SavedKeyNumber = 0;
  // Blanking the header record also wiped the action letter in its first position, so it is put
  // back from the entry still selected.
  SetActionLetter(t, ActionLetterOf(t, static_cast<int>(t.ActionIndex)));
  painting_.ShowInvoiceTotal();
  return GoTo(1, FirstField());
}

FieldEngine::KeyResult FieldEngine::OnBrowse(bool previous) {
  f_.RecordOp = previous ? op::kGetPrevious : op::kGetNext;
  (previous ? s_.BrowsePrevious : s_.BrowseNext) = true;
  // The look-up runs without leaving the field, so the key can be pressed again to go on to the
  // next record. The operation set above lasts until the next arrival.
  AfterFieldDispatch(f_, s_, engine_);
  HighlightField(true);
  return KeyResult::kContinue;
}

FieldEngine::KeyResult FieldEngine::OnStepAction(bool back) {
  frame::MivoTail& t = f_.area.mivo;
  const int count = static_cast<int>(t.ActionCount);
  const int previous = static_cast<int>(t.ActionIndex);
  // Wraps at both ends: with 8 entries, a step back from 1 gives 8 and a step on from 8 gives 1.
  int index = previous + (back ? -1 : 1);
  if (index < 1) index = count;
  if (index > count) index = 1;
  t.ActionIndex = static_cast<float>(index);
  chosen_letter_ = ActionLetterOf(t, index);
  SetActionLetter(t, chosen_letter_);
  painting_.ShowActionBar(previous);
  PlaceFieldCursor();
  return KeyResult::kContinue;
}

FieldEngine::KeyResult FieldEngine::OnPreviousField() {
  if (s_.CurrentField > FirstField()) return GoTo(s_.CurrentRow, s_.CurrentField - 1);
  if (s_.CurrentRow > 1) return GoTo(s_.CurrentRow - 1, LastField());
  return KeyResult::kContinue;
}

FieldEngine::KeyResult FieldEngine::OnTyped(const std::string& key) {
  // A key that is no character (an extended key, a control code) would
  // put a byte into the record that no one can read back: refused.
  if (key.empty() || static_cast<unsigned char>(key[0]) < 32) {
    f_.PrepareWarning();
    return KeyResult::kContinue;
  }
  const int field = s_.CurrentField;
  const int length = Length(field);
  std::string text = rt::Fit(Text(field), length);
  const size_t at = static_cast<size_t>(s_.CharPosition - 1);
  if (insert_) {
    // The text is cut back to the field's length, so the last character drops out: X inserted at
    // position 2 of "ABCD" gives "AXBC".
    text.insert(at, 1, key[0]);
    text.resize(static_cast<size_t>(length));
    SetText(field, text);
    PrintRestOfField(s_.CharPosition);
    changed_ = true;
  } else {
    text[at] = key[0];
    SetText(field, text);
    f_.MessageText = key.substr(0, 1);
    f_.ShowText();
    // Typing over the first position starts a new value: 9 typed on "125.00" leaves just "9".
    if (s_.CharPosition == 1) BlankField();
    // A filled field moves on by itself, with no leaving key for RecalcBeforeLeavingAmount to see,
    // so the amount is computed here.
    if (Screen() == kBillingScreen && s_.CharPosition == length) Recalc(field);
  }
  ++s_.CharPosition;
  if (s_.CharPosition > length) return KeyResult::kNextField;
  PlaceFieldCursor();
  return KeyResult::kContinue;
}

void FieldEngine::RemoveAtPosition() {
  const int field = s_.CurrentField;
  const int length = Length(field);
  std::string text = rt::Fit(Text(field), length);
  if (s_.CharPosition > length) return;
  text.erase(static_cast<size_t>(s_.CharPosition - 1), 1);
  // The blank added at the end keeps the field at its full width after the removal.
  SetText(field, text + " ");
  if (s_.KeyIndex == key::kBackspace) {
    PlaceFieldCursor();
    f_.MessageText = f_.common.FieldKeyTable[key::kFieldEchoText];
    f_.ShowText();
  }
  PrintRestOfField(s_.CharPosition);
  PlaceFieldCursor();
  changed_ = true;
}

void FieldEngine::PrintRestOfField(int from) {
  const frame::MivoTail& t = f_.area.mivo;
  const size_t i = At(s_.CurrentField);
  f_.UseReverseColours();
  const int shown = Length(s_.CurrentField) - static_cast<int>(t.FieldExtraB[i]);
  // Only the part on the screen is printed. With length 30 and 5 characters off the screen, 25
  // show, and from position 20 the last 6 are printed.
  if (from > shown) return;
  PrintAt(f_, static_cast<int>(t.FieldRow[i]) + s_.CurrentRow - 1,
          static_cast<int>(t.FieldValueCol[i]) + from - 1,
          rt::Fit(Text(s_.CurrentField), shown).substr(static_cast<size_t>(from - 1)));
}

void FieldEngine::RecalcBeforeLeavingAmount(const std::string& key) {
  if (Screen() != kBillingScreen) return;
  // Position 1 with no change mark means the amount was not touched, so its stored value stays as
  // it is.
  if (!changed_ && s_.CharPosition == 1) return;
  const frame::JobCostCommon& c = f_.common;
  const int index = s_.KeyIndex;
  // Lists the keys that really leave the amount. Previous field on field 1, and Enter or next
  // field on the last one, keep the cursor where it is and are left out.
  const bool leaves = key == c.KeyScreen3 || key == c.KeyScreen1 || index == key::kProcess ||
                      index == key::kClear || index == key::kRowUp || index == key::kRowDown ||
                      (index == key::kPreviousField && s_.CurrentField > 1) ||
                      ((index == key::kNextField || key == c.KeyEnter) && s_.CurrentField < LastField()) ||
                      key == c.KeyEscape || key == c.KeyNextGroup || key == c.KeyPreviousGroup ||
                      key == c.KeyLastField || key == c.KeyFirstField;
  if (leaves) Recalc(s_.CurrentField);
}

void FieldEngine::Recalc(int field) {
  // When nothing was recalculated, the results and the formula error line stay as they are.
  if (!RecalcBilling(f_, s_, engine_, field)) return;
  painting_.ShowBillingResults();
  ShowFormulaErrorLine(f_, engine_);
}

void FieldEngine::ShowFieldTwoUntilRepeat() {
  const int row = s_.CurrentRow;
  f_.UseReverseColours();
  for (int r = 1; r <= Rows(); ++r) {
    s_.CurrentRow = r;
    ShowFieldText(f_, Screen(), 2, r, {f_.common.NormalBackground, f_.common.NormalForeground}, true);
  }
  // Keys are read directly here, past OneKey, so nothing but the same key ends the view; other
  // keys give a warning and leave LastKey and KeyIndex alone.
  for (;;) {
    f_.GetKey();
    if (f_.KeyAnswer == f_.common.FieldKeyTable[kSecondColumnKey]) break;
    f_.PrepareWarning();
  }
  painting_.RedrawScreen();
  s_.CurrentRow = row;
}

void FieldEngine::ChooseAction() {
  if (Screen() != kHeaderScreen) return;
  frame::MivoTail& t = f_.area.mivo;
  const int previous = static_cast<int>(t.ActionIndex);
  // The cast matters because the action key codes lie above 127, where a signed char would be
  // negative. An answer that is not a single character gives -1 and matches no code.
  const int code = f_.KeyAnswer.size() == 1 ? static_cast<unsigned char>(f_.KeyAnswer[0]) : -1;
  for (const auto& [key_code, letter] : kActionKeys)
    if (key_code == code) chosen_letter_ = letter;
  // With no matching code, chosen_letter_ keeps the letter chosen before and that entry is
  // selected again. A letter not on the bar leaves ActionIndex unchanged.
  for (int i = 1; i <= static_cast<int>(t.ActionCount); ++i)
    if (ActionLetterOf(t, i) == chosen_letter_) {
      t.ActionIndex = static_cast<float>(i);
      SetActionLetter(t, chosen_letter_);
      break;
    }
  painting_.ShowActionBar(previous);
}

void FieldEngine::NormaliseTransField() {
  frame::MivoTail& t = f_.area.mivo;
  const std::string typed = FieldText(t, kHeaderScreen, kTransField, 1);
  // KeyBuffer gets the normalised form even for a blank field; only a typed number is written back
  // to the record and the screen.
  f_.KeyBuffer = TransNumberForm(typed);
  f_.NormaliseKey();
  if (rt::IsBlank(typed)) return;  // a blank TRANS stays blank for the process check
  SetFieldText(t, kHeaderScreen, kTransField, 1, f_.KeyBuffer);
  const size_t i = static_cast<size_t>(frame::FieldIndex(kHeaderScreen, kTransField));
  PrintAt(f_, static_cast<int>(t.FieldRow[i]), static_cast<int>(t.FieldValueCol[i]),
          FieldText(t, kHeaderScreen, kTransField, 1));
}

// The first filled header field from field 2 on decides which key is used. With all of them blank
// the result is field 2, key number 0 and a blank key text.
int FieldEngine::FindFieldByKey(std::string& key) {
  const frame::MivoTail& t = f_.area.mivo;
  const int last = static_cast<int>(t.ScreenLastField[kHeaderScreen]);
  for (int n = 2; n <= last; ++n) {
    const std::string text = FieldText(t, kHeaderScreen, n, 1);
    if (rt::IsBlank(text)) continue;
    f_.KeyNumber = t.FieldKeyNo[static_cast<size_t>(frame::FieldIndex(kHeaderScreen, n))];
    key = text;
    return n;
  }
  f_.KeyNumber = 0;
  key = FieldText(t, kHeaderScreen, 2, 1);
  return 2;
}

void FieldEngine::MarkCurrentField(int16_t previous_key_number) {
  const frame::MivoTail& t = f_.area.mivo;
  if (Screen() != kHeaderScreen) return;
  const int last = static_cast<int>(t.ScreenLastField[kHeaderScreen]);
  for (int n = 2; n <= last; ++n) {
    const size_t i = static_cast<size_t>(frame::FieldIndex(kHeaderScreen, n));
    const int16_t key = t.FieldKeyNo[i];
    // Fields of either key number get the marks, those of the one given and those of the one now
    // in KeyNumber.
    if (key != previous_key_number && key != f_.KeyNumber) continue;
    RtSetColours(f_.common.NormalForeground, f_.common.NormalBackground);
    const int row = static_cast<int>(t.FieldRow[i]);
    const int column = static_cast<int>(t.FieldLabelCol[i]);
    // A label starting in column 1 has no cell to its left, so the left mark is left out.
    if (column > 1) RtPrintAt(row, column - 1, std::string(1, static_cast<char>(kLeftMark)));
    RtPrintAt(row, column + static_cast<int>(t.FieldLabel[i].size()),
              std::string(1, static_cast<char>(kRightMark)));
  }
}

bool FieldEngine::ZoomWindow() {
  if (s_.CurrentRow < 1) s_.CurrentRow = 1;
  // Screen 1, field 18 gives the program name followed by 000001018.
  const std::string name =
      std::string(kZoomProgramName) + "000" + ThreeDigits(Screen()) + ThreeDigits(s_.CurrentField);
  std::string result;
  int16_t unused = 0;
  screen::Zoom(name, Text(s_.CurrentField), result, "", unused);
  // An empty result leaves the field as it was and tells the caller to stay in it; a longer one is
  // cut to the field's length.
  if (result.empty()) return false;
  SetText(s_.CurrentField, result.substr(0, static_cast<size_t>(Length(s_.CurrentField))));
  return true;
}

void FieldEngine::HighlightField(bool full) {
  const frame::JobCostCommon& c = f_.common;
  f_.UseHighlightColours();
  ShowField(s_.CurrentField, s_.CurrentRow, c.NormalForeground, c.NormalBackground, full);
  PlaceFieldCursor();
}

// Works on left_field_ and left_row_, not on the current position, because EndFieldLoops or a
// header check may already have moved that one.
void FieldEngine::UnhighlightField() {
  if (left_field_ < 1) return;
  const frame::JobCostCommon& c = f_.common;
  f_.UseReverseColours();
  ShowField(left_field_, left_row_, c.NormalBackground, c.NormalForeground, false);
}

void FieldEngine::ShowField(int field, int row, int pair_a, int pair_b, bool full) {
  const frame::MivoTail& t = f_.area.mivo;
  if (Screen() == kHeaderScreen) {
    // A FieldFlagB of 1 means that the field shares the label of the one before. If 21 and 22
    // carry it, the label of field 20 is painted for all three.
    int label = field;
    while (label > 1 && t.FieldFlagB[At(label)] == 1) --label;
    const size_t i = At(label);
    if (pair_a == 0 && t.FieldFlagC[i] != 0)
      RtSetColours(f_.common.AltForegroundD, f_.common.NormalForeground);
    PrintAt(f_, static_cast<int>(t.FieldRow[i]), static_cast<int>(t.FieldLabelCol[i]), t.FieldLabel[i]);
  }
  ShowFieldText(f_, Screen(), field, row, {static_cast<int16_t>(pair_a), static_cast<int16_t>(pair_b)},
                full);
}

// Prints its blanks where the output position stands, so it must follow directly after the first
// character has been shown. That character stays in the record.
void FieldEngine::BlankField() {
  const int length = Length(s_.CurrentField);
  if (length <= 1) return;
  const std::string text = rt::Fit(Text(s_.CurrentField), length);
  f_.MessageText = std::string(static_cast<size_t>(length - 1), ' ');
  f_.ShowText();
  SetText(s_.CurrentField, text.substr(0, 1));
}

void FieldEngine::PlaceFieldCursor() {
  const frame::MivoTail& t = f_.area.mivo;
  const frame::JobCostCommon& c = f_.common;
  const size_t i = At(s_.CurrentField);
  f_.UseReverseColours();
  // Table rows are those of the first line: FieldRow 8 with CurrentRow 3 puts the cursor on row
  // 10. The column counts from the value's start in the same way.
  f_.CursorRow = static_cast<int16_t>(static_cast<int>(t.FieldRow[i]) + s_.CurrentRow - 1);
  f_.CursorColumn = static_cast<int16_t>(static_cast<int>(t.FieldValueCol[i]) + s_.CharPosition - 1);
  f_.MoveCursor();
  RtPlaceCursor(f_.CursorRow, f_.CursorColumn, 1, static_cast<int>(c.CursorStartLine),
                static_cast<int>(c.CursorStopLine));
  // Set last, so that the next typed character is shown in the colours of the highlighted field.
  RtTextColours(c.NormalForeground, c.NormalBackground);
}

void FieldEngine::SaveMarkerCells() {
  const frame::MivoTail& t = f_.area.mivo;
  marker_cells_.clear();
  const size_t i = At(s_.CurrentField);
  const int first = static_cast<int>(t.FieldExtraA[i]);
  if (first == 0) return;
  const int row = static_cast<int>(t.FieldRow[i]) + s_.CurrentRow - 1;
  // Keeps character and attribute of each cell as a pair and stops at column 80, the last of the
  // row.
  for (int k = 0; k < static_cast<int>(t.FieldExtraB[i]) && first + k <= 80; ++k)
    marker_cells_.emplace_back(RtScreenFn(row, first + k, 0), RtScreenFn(row, first + k, 1));
}

void FieldEngine::RestoreMarkerCells() {
  if (left_field_ < 1 || marker_cells_.empty()) return;
  const frame::MivoTail& t = f_.area.mivo;
  const frame::JobCostCommon& c = f_.common;
  const size_t i = static_cast<size_t>(frame::FieldIndex(Screen(), left_field_));
  const int first = static_cast<int>(t.FieldExtraA[i]);
  const int row = static_cast<int>(t.FieldRow[i]) + left_row_ - 1;
  std::string kept;
  for (const auto& cell : marker_cells_) kept += static_cast<char>(cell.first);
  f_.UseNormalColours();
  // Prints the whole run in normal colours first; the loop then repaints single cells from their
  // kept attributes.
  RtPrintAt(row, first, kept);
  for (size_t k = 0; k < marker_cells_.size(); ++k) {
    const int attribute = marker_cells_[k].second;
    if (attribute == c.NormalBackground) continue;
    // Splits the attribute into its two colours: 23 gives foreground 7 on background 1. The
    // highest bit is dropped by the % 8.
    RtSetColours(attribute % 16, attribute / 16 % 8);
    RtPrintAt(row, first + static_cast<int>(k), kept.substr(k, 1));
  }
  // Emptied so that the same cells are not put back a second time over later output.
  marker_cells_.clear();
}

// Leaves the position as if every row and field had been gone through, with the cursor one past
// the last character. The next pass sets row and field anew.
void FieldEngine::EndFieldLoops() {
  s_.CurrentRow = Rows();
  s_.CurrentField = LastField();
  s_.CharPosition = Length(LastField()) + 1;
}

}  // namespace billing

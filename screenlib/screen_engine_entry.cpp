// The entry loop: field by field over the current screen, a key at a time.
//
// Keys are those the menu put into the hand-over area: the named keys
// (screen keys, Enter, Esc, first and last field, next and previous group,
// Insert, Delete, Left, Right), the zoom key and FieldKeyTable 1-16 (see
// field_key). Each key is classified once into a KeyAction; one handler a
// action does what the key means, so that a program's variant of the loop
// replaces only the classification or the handlers it needs.
#include <algorithm>

#include "records/record_fields.h"
#include "runtime/text.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"
#include "screenlib/screen_engine.h"

namespace screen {
namespace {

bool IsNumber(int type) {
  return type == kIntegerField || type == kSingleField || type == kDoubleField;
}

bool RefusedOnScreen2(int k) {
  using namespace field_key;
  return k == kProcess || (k >= kShowAgainFirst && k <= kShowAgainLast) || k == kPreviousAction ||
         k == kNextAction;
}

// The actions of keys that the field is shown at rest for before they act.
bool ShownAtRestFirst(KeyAction a) {
  return a == KeyAction::kProcess || a == KeyAction::kClear || a == KeyAction::kShowAgain ||
         a == KeyAction::kBrowsePrevious || a == KeyAction::kBrowseNext;
}

// The keys that end the pass with the field's value kept.
bool KeepsTheValue(KeyAction a) {
  return a == KeyAction::kProcess || a == KeyAction::kScreen1 || a == KeyAction::kScreen2 ||
         a == KeyAction::kScreen3;
}

}  // namespace

KeyAction ScreenProgram::ClassifyKey(ScreenEngine& e, const std::string& key, int index) {
  return e.ClassifyKey(key, index);
}

void ScreenEngine::ChooseAction() {
  if (screen != 1) return;
  static const struct {
    int code;
    char letter;
  } kCodes[] = {{219, 'A'}, {235, 'C'}, {212, 'I'}, {221, 'D'},
                {222, 'F'}, {227, 'L'}, {238, 'N'}, {214, 'P'}};
  previous_action = current_action;
  const std::string& key = f.KeyAnswer;
  if (key.size() == 1) {
    for (const auto& c : kCodes)
      if (static_cast<unsigned char>(key[0]) == c.code) chosen_letter_ = c.letter;
  }
  for (size_t i = 1; i < actions.size(); ++i) {
    if (actions[i].text.size() > 1 && actions[i].text[1] == chosen_letter_) {
      current_action = static_cast<int>(i);
      break;
    }
  }
  ShowActionBar();
}

int ScreenEngine::FieldKeyIndex(const std::string& key) const {
  for (int i = 1; i <= field_key::kLast; ++i) {
    const std::string& entry = f.common.FieldKeyTable[static_cast<size_t>(i)];
    if (!entry.empty() && entry == key) return i;
  }
  return field_key::kNone;
}

KeyAction ScreenEngine::ClassifyKey(const std::string& key, int index) const {
  if (screen == 2 && RefusedOnScreen2(index)) return KeyAction::kRefuse;
  const frame::JobCostCommon& c = f.common;
  if (key == c.KeyScreen1) return screen == 1 ? KeyAction::kIgnore : KeyAction::kScreen1;
  if (key == c.KeyScreen2) return screen == 2 ? KeyAction::kIgnore : KeyAction::kScreen2;
  if (key == c.KeyScreen3) return screen == 3 ? KeyAction::kIgnore : KeyAction::kScreen3;
  if (key == c.KeyEnter) return KeyAction::kEnter;
  if (key == c.KeyEscape) return KeyAction::kEscape;
  if (key == c.KeyFirstField) return KeyAction::kFirstField;
  if (key == c.KeyPreviousGroup) return KeyAction::kPreviousGroup;
  if (key == c.KeyLastField) return KeyAction::kLastField;
  if (key == c.KeyNextGroup) return KeyAction::kNextGroup;
  if (key == c.KeyInsert) return KeyAction::kInsert;
  if (key == c.KeyDelete) return KeyAction::kDelete;
  if (key == c.KeyLeft) return KeyAction::kLeft;
  if (key == c.KeyRight) return KeyAction::kRight;
  if (key == ZoomKey) return KeyAction::kZoom;
  using namespace field_key;
  switch (index) {
    case kProcess: return KeyAction::kProcess;
    case kClear: return KeyAction::kClear;
    case kBrowsePrevious: return KeyAction::kBrowsePrevious;
    case kBrowseNext: return KeyAction::kBrowseNext;
    case kPreviousAction: return KeyAction::kPreviousAction;
    case kNextAction: return KeyAction::kNextAction;
    case kRowUp: return KeyAction::kRowUp;
    case kRowDown: return KeyAction::kRowDown;
    case kNextField: return KeyAction::kNextField;
    case kPreviousField: return KeyAction::kPreviousField;
    case kBackspace: return KeyAction::kBackspace;
    default: break;
  }
  if (index >= kShowAgainFirst && index <= kShowAgainLast) return KeyAction::kShowAgain;
  // Only a character is typed: an extended key or a control key that
  // matched nothing above has no meaning here, and is refused rather than
  // put into the field.
  if (key.size() != 1 || static_cast<unsigned char>(key[0]) < 0x20 || key[0] == '\x7F')
    return KeyAction::kRefuse;
  return KeyAction::kType;
}

bool ScreenEngine::MayLeaveField() {
  if (program.CheckOnLeaving(*this, field)) return true;
  f.PrepareWarning();
  return false;
}

int ScreenEngine::LeaveFieldFor(int target) {
  return target == kStayInField || target == field || MayLeaveField() ? target : field;
}

// The check placed after the field runs before a key takes the cursor off
// it: before the process and screen keys act, after a move is known. Esc
// and the clear key keep nothing of the field and leave unchecked.
int ScreenEngine::HandleKey(KeyAction action) {
  if (ShownAtRestFirst(action)) UnhighlightField();
  if (KeepsTheValue(action) && !MayLeaveField()) return field;
  const int next = HandleOwnOrEngine(action);
  if (KeepsTheValue(action) || action == KeyAction::kEscape || action == KeyAction::kClear ||
      next == kPassDone)
    return next;
  return LeaveFieldFor(next);
}

int ScreenEngine::HandleOwnOrEngine(KeyAction action) {
  if (const std::optional<int> own = program.HandleKey(*this, action)) return *own;
  switch (action) {
    case KeyAction::kType: return OnTyped();
    case KeyAction::kIgnore: return kStayInField;
    case KeyAction::kRefuse: f.PrepareWarning(); return kStayInField;
    case KeyAction::kScreen1: return OnScreenKey(1, true);
    case KeyAction::kScreen2: return OnScreenKey(2, true);
    case KeyAction::kScreen3: return OnScreenKey(3, false);
    case KeyAction::kEnter:
    case KeyAction::kNextField: return OnEnter();
    case KeyAction::kEscape: return OnEscape();
    case KeyAction::kFirstField: return OnFirstField();
    case KeyAction::kPreviousGroup: return OnPreviousGroup();
    case KeyAction::kLastField: return OnLastField();
    case KeyAction::kNextGroup: return OnNextGroup();
    case KeyAction::kInsert: return OnInsert();
    case KeyAction::kDelete: return OnDelete();
    case KeyAction::kLeft: return OnLeft();
    case KeyAction::kRight: return OnRight();
    case KeyAction::kZoom: return OnZoom();
    case KeyAction::kProcess: return OnProcess();
    case KeyAction::kClear: return OnClear();
    case KeyAction::kShowAgain: return OnShowAgain();
    case KeyAction::kBrowsePrevious: return OnBrowse(true);
    case KeyAction::kBrowseNext: return OnBrowse(false);
    case KeyAction::kPreviousAction: return OnStepAction(true);
    case KeyAction::kNextAction: return OnStepAction(false);
    case KeyAction::kRowUp: return OnRowUp();
    case KeyAction::kRowDown: return OnRowDown();
    case KeyAction::kPreviousField: return OnPreviousField();
    case KeyAction::kBackspace: return OnBackspace();
  }
  return kStayInField;
}

int ScreenEngine::OnScreenKey(int target_screen, bool validate) {
  if (validate) {
    const int failing = program.ValidateScreenFields(*this);
    if (failing != 0) {
      f.PrepareWarning();
      return failing;
    }
  }
  done = true;
  screen = target_screen;
  repaint = true;
  return kPassDone;
}

int ScreenEngine::OnEnter() { return field == FieldCount(screen) ? kStayInField : field + 1; }

int ScreenEngine::OnEscape() {
  done = true;
  if (screen != 1) {
    screen = 1;
    repaint = true;
  }
  return kPassDone;
}

int ScreenEngine::OnFirstField() { return FirstEntryField(screen); }

int ScreenEngine::OnLastField() { return FieldCount(screen); }

// The holding group is the last group whose first field is not after the
// current field.
int ScreenEngine::OnPreviousGroup() {
  if (GroupCount(screen) > 1) {
    int holding = 0;
    for (int g = 1; g <= GroupCount(screen); ++g)
      if (Group(screen, g).first <= field) holding = g;
    const int before = holding <= 1 ? GroupCount(screen) : holding - 1;
    return Group(screen, before).first;
  }
  return std::max(FirstEntryField(screen), field - 3);
}

int ScreenEngine::OnNextGroup() {
  if (GroupCount(screen) > 1) {
    int holding = 0;
    for (int g = 1; g <= GroupCount(screen); ++g)
      if (Group(screen, g).first <= field) holding = g;
    return Group(screen, holding % GroupCount(screen) + 1).first;
  }
  return field + 3 <= FieldCount(screen) ? field + 3 : FirstEntryField(screen);
}

int ScreenEngine::OnInsert() {
  insert = !insert;
  return kStayInField;
}

void ScreenEngine::PrintRestOfField() {
  const FieldDefinition& d = Field(screen, field);
  PrintClipped(d.row, d.value_column + position - 1,
               records::GetText(Text(screen), d.start + position - 1, d.length - position + 1));
}

void ScreenEngine::RemoveAtPosition() {
  std::string value = FieldText(screen, field);
  value.erase(static_cast<size_t>(position - 1), 1);
  SetFieldText(screen, field, value);
}

int ScreenEngine::OnDelete() {
  RemoveAtPosition();
  PrintRestOfField();
  PlaceFieldCursor();
  return kStayInField;
}

int ScreenEngine::OnLeft() {
  if (position > 1) --position;
  PlaceFieldCursor();
  return kStayInField;
}

int ScreenEngine::OnRight() {
  if (position < Field(screen, field).length) ++position;
  PlaceFieldCursor();
  return kStayInField;
}

int ScreenEngine::OnZoom() {
  if (!ZoomField()) {
    HighlightField(false);
    PlaceFieldCursor();
    return kStayInField;
  }
  if (field == FieldCount(screen)) {
    HighlightField(true);
    return kStayInField;
  }
  return field + 1;
}

int ScreenEngine::OnProcess() {
  if (program.MayProcess(*this)) {
    done = true;
    return kPassDone;
  }
  f.PrepareWarning();
  HighlightField(true);
  return kStayInField;
}

// On screen 1 the action letter stays; there every screen's text is
// cleared, elsewhere only the current screen's.
int ScreenEngine::OnClear() {
  if (screen == 1) {
    Text(1).replace(1, std::string::npos, Text(1).size() - 1, ' ');
    Text(2).assign(Text(2).size(), ' ');
    Text(3).assign(Text(3).size(), ' ');
  } else {
    Text(screen).assign(Text(screen).size(), ' ');
  }
  f.UseNormalColours();
  const int first = FirstEntryField(screen);
  for (int n = first; n <= FieldCount(screen); ++n) {
    const FieldDefinition& e = Field(screen, n);
    PrintClipped(e.row, e.value_column,
                 std::string(static_cast<size_t>(std::max(0, e.length - e.cover_cells)), ' '));
  }
  f.KeyBuffer = std::string(frame::kKeyWidth, ' ');
  f.KeyNumber = 0;
  MarkKeyFields();
  KeptKeyNumber = 0;
  KeptKeyText = f.KeyBuffer;
  program.ScreenCleared(*this);
  return first;
}

int ScreenEngine::OnShowAgain() {
  HighlightField(true);
  return kStayInField;
}

int ScreenEngine::OnBrowse(bool previous) {
  browse_previous = previous;
  browse_next = !previous;
  f.RecordOp = previous ? recman::op::kGetPrevious : recman::op::kGetNext;
  AfterFieldCheck();
  HighlightField(true);
  return kStayInField;
}

int ScreenEngine::OnStepAction(bool previous) {
  const int items = static_cast<int>(actions.size()) - 1;
  if (items < 1) return kStayInField;
  previous_action = current_action;
  if (previous) {
    current_action = current_action <= 1 ? items : current_action - 1;
  } else {
    current_action = current_action >= items ? 1 : current_action + 1;
  }
  ShowActionBar();
  PlaceFieldCursor();
  return kStayInField;
}

int ScreenEngine::OnPreviousField() {
  return field == FirstEntryField(screen) ? FieldCount(screen) : field - 1;
}

// On screen 1 a row is a field; elsewhere the program tells how many fields
// a row holds, and a step past the first or the last field stops on it.
int ScreenEngine::OnRowUp() {
  if (screen == 1) return OnPreviousField();
  const int target = std::max(1, field - program.RowStep(*this, field));
  return target == field ? kStayInField : target;
}

int ScreenEngine::OnRowDown() {
  if (screen == 1) return OnEnter();
  const int target = std::min(FieldCount(screen), field + program.RowStep(*this, field));
  return target == field ? kStayInField : target;
}

int ScreenEngine::OnBackspace() {
  if (position == 1) return kStayInField;
  --position;
  RemoveAtPosition();
  const std::string& echo = f.common.FieldKeyTable[field_key::kFieldEchoText];
  if (!echo.empty()) RtPrintAtCursor(echo);
  PrintRestOfField();
  PlaceFieldCursor();
  return kStayInField;
}

// Typing at the first position replaces the whole field; after the last
// position the field is finished.
int ScreenEngine::OnTyped() {
  const std::string typed = last_key.substr(0, 1);
  if (typed.empty()) return kStayInField;
  const FieldDefinition& d = Field(screen, field);
  if (insert) {
    std::string value = FieldText(screen, field);
    value.insert(static_cast<size_t>(position - 1), typed);
    SetFieldText(screen, field, value);
    PrintRestOfField();
  } else {
    RtPrintAtCursor(typed);
    Text(screen)[static_cast<size_t>(d.start + position - 2)] = typed[0];
    if (position == 1) BlankField();
  }
  ++position;
  if (position <= d.length) PlaceFieldCursor();
  return kStayInField;
}

// The action-selection keys change the action and are not the field's.
void ScreenEngine::ReadFieldKey() {
  const auto read = [&] {
    f.GetKeySwitchA = IsNumber(Field(screen, field).type) ? 1 : 0;
    if (read_key) {
      read_key();
    } else {
      f.GetKey();
    }
  };
  read();
  while (f.GetKeySwitchC == 1) {
    f.GetKeySwitchC = 0;
    ChooseAction();
    PlaceFieldCursor();
    read();
  }
  last_key = f.KeyAnswer;
  last_index = FieldKeyIndex(last_key);
}

// Handles the keys of one field; returns the field to go to next, kPassDone
// when the pass ends.
int ScreenEngine::RunField() {
  position = 1;
  while (position <= Field(screen, field).length) {
    ReadFieldKey();
    const int next = HandleKey(program.ClassifyKey(*this, last_key, last_index));
    if (next != kStayInField) return next;
  }
  return LeaveFieldFor(field + 1);
}

void ScreenEngine::EditFields() {
  for (;;) {
    done = false;
    pass_screen = screen;
    ShowPromptLines();
    int next = FirstEntryField(screen);
    while (next <= FieldCount(screen)) {
      field = next;
      RestoreMarkerCells();
      insert = false;
      if (!(last_index >= field_key::kRowUp && last_index <= field_key::kPreviousField)) {
        f.RecordOp = recman::op::kGetEqual;
        const int back = program.CheckOnArrival(*this, field);
        if (back != 0) {
          f.PrepareWarning();
          field = back;
        }
        AfterFieldCheck();
      }
      FieldLeft = field;
      SaveMarkerCells();
      HighlightField(true);
      next = RunField();
      if ((!repaint && last_key == f.common.KeyEscape) || !done) UnhighlightField();
      if (done) break;
    }
    if (done) break;
  }
  RtTextColours(f.common.NormalBackground, f.common.NormalForeground);
  if (pass_screen == 1 && FieldCount(screen) >= 2 && Field(screen, 2).type == kTextField)
    NormaliseKeyField();
}

}  // namespace screen

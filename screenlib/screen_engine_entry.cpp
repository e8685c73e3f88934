// The entry loop: field by field over the current screen, a key at a time.
//
// Keys are those the menu put into the hand-over area: the named keys
// (screen keys, Enter, Esc, first and last field, next and previous group,
// Insert, Delete, Left, Right), the zoom key and FieldKeyTable 1-16:
// 1 process, 2 clear, 3-6 show the field again, 7 and 8 browse the
// reference file, 9 and 10 previous and next action, 11 and 12 a row up
// and down, 13 next field, 14 previous field, 15 delete the character
// before the cursor, 16 typed like any character.
#include <algorithm>

#include "frame/record_fields.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"
#include "screenlib/screen_engine.h"

namespace screen {
namespace {

constexpr int kDone = -1;
constexpr int kStay = 0;

bool IsNumber(int type) {
  return type == kIntegerField || type == kSingleField || type == kDoubleField;
}

bool RefusedOnScreen2(int k) {
  return k == 1 || (k >= 3 && k <= 6) || k == 9 || k == 10;
}

}  // namespace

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

// Handles the keys of one field; returns the field to go to next, kDone
// when the pass ends.
int ScreenEngine::RunField() {
  const FieldDefinition& d = Field(screen, field);
  const int count = FieldCount(screen);
  const int first = FirstEntryField(screen);
  const auto read = [&] {
    f.GetKeySwitchA = IsNumber(d.type) ? 1 : 0;
    if (read_key) {
      read_key();
    } else {
      f.GetKey();
    }
  };
  const auto at = [&](int pos) { return d.start + pos - 1; };
  const auto print_rest = [&] {
    PrintClipped(d.row, d.value_column + position - 1,
                 frame::GetText(text[screen], at(position), d.length - position + 1));
  };
  const auto remove_at_position = [&] {
    std::string value = FieldText(screen, field);
    value.erase(static_cast<size_t>(position - 1), 1);
    SetFieldText(screen, field, value);
  };

  position = 1;
  while (position <= d.length) {
    read();
    while (f.GetKeySwitchC == 1) {
      f.GetKeySwitchC = 0;
      ChooseAction();
      PlaceFieldCursor();
      read();
    }
    const std::string key = f.KeyAnswer;
    last_key = key;
    int k = 0;
    for (int i = 1; i <= 16; ++i) {
      if (!f.common.FieldKeyTable[static_cast<size_t>(i)].empty() &&
          f.common.FieldKeyTable[static_cast<size_t>(i)] == key) {
        k = i;
        break;
      }
    }
    last_index = k;
    if (screen == 2 && RefusedOnScreen2(k)) {
      f.PrepareWarning();
      continue;
    }
    const rt::JobCostCommon& c = f.common;
    const auto leave_for = [&](int target_screen) {
      const int failing = program.ValidateScreenFields(*this);
      if (failing != 0) {
        f.PrepareWarning();
        return failing;
      }
      done = true;
      screen = target_screen;
      repaint = true;
      return kDone;
    };
    if (key == c.KeyScreen1) {
      if (screen == 1) continue;
      return leave_for(1);
    }
    if (key == c.KeyScreen2) {
      if (screen == 2) continue;
      return leave_for(2);
    }
    if (key == c.KeyScreen3) {
      if (screen == 3) continue;
      done = true;
      screen = 3;
      repaint = true;
      return kDone;
    }
    if (key == c.KeyEnter) {
      if (field == count) continue;
      return field + 1;
    }
    if (key == c.KeyEscape) {
      done = true;
      if (screen != 1) {
        screen = 1;
        repaint = true;
      }
      return kDone;
    }
    if (key == c.KeyFirstField) return first;
    if (key == c.KeyPreviousGroup) {
      if (GroupCount(screen) > 1) {
        int holding = 0;
        for (int g = 1; g <= GroupCount(screen); ++g)
          if (Group(screen, g).first <= field) holding = g;
        const int before = holding <= 1 ? GroupCount(screen) : holding - 1;
        return Group(screen, before).first;
      }
      return std::max(first, field - 3);
    }
    if (key == c.KeyLastField) return count;
    if (key == c.KeyNextGroup) {
      if (GroupCount(screen) > 1) {
        int holding = 0;
        for (int g = 1; g <= GroupCount(screen); ++g)
          if (Group(screen, g).first <= field) holding = g;
        return Group(screen, holding % GroupCount(screen) + 1).first;
      }
      return field + 3 <= count ? field + 3 : first;
    }
    if (key == c.KeyInsert) {
      insert = !insert;
      continue;
    }
    if (key == c.KeyDelete) {
      remove_at_position();
      print_rest();
      PlaceFieldCursor();
      continue;
    }
    if (key == c.KeyLeft) {
      if (position > 1) --position;
      PlaceFieldCursor();
      continue;
    }
    if (key == c.KeyRight) {
      if (position < d.length) ++position;
      PlaceFieldCursor();
      continue;
    }
    if (key == ZoomKey) {
      if (!ZoomField()) {
        HighlightField(false);
        PlaceFieldCursor();
        continue;
      }
      if (field == count) {
        HighlightField(true);
        continue;
      }
      return field + 1;
    }
    if (k >= 1 && k <= 8) UnhighlightField();
    switch (k) {
      case 1:
        if (program.MayProcess(*this)) {
          done = true;
          return kDone;
        }
        f.PrepareWarning();
        HighlightField(true);
        continue;
      case 2: {
        if (screen == 1) {
          text[1].replace(1, std::string::npos, text[1].size() - 1, ' ');
          text[2].assign(text[2].size(), ' ');
          text[3].assign(text[3].size(), ' ');
        } else {
          text[screen].assign(text[screen].size(), ' ');
        }
        f.UseNormalColours();
        for (int n = first; n <= count; ++n) {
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
      case 3:
      case 4:
      case 5:
      case 6:
        HighlightField(true);
        continue;
      case 7:
      case 8:
        browse_previous = k == 7;
        browse_next = k == 8;
        f.RecordOp = k == 7 ? recman::op::kGetPrevious : recman::op::kGetNext;
        AfterFieldCheck();
        HighlightField(true);
        continue;
      case 9:
      case 10: {
        const int items = static_cast<int>(actions.size()) - 1;
        if (items < 1) continue;
        previous_action = current_action;
        if (k == 9) {
          current_action = current_action <= 1 ? items : current_action - 1;
        } else {
          current_action = current_action >= items ? 1 : current_action + 1;
        }
        ShowActionBar();
        PlaceFieldCursor();
        continue;
      }
      case 11:
      case 14:
        if (k == 11 && screen != 1) {
          const int target = field - program.RowStep(*this, field);
          if (target < 1) continue;
          return target;
        }
        return field == first ? count : field - 1;
      case 12:
      case 13:
        if (k == 12 && screen != 1) {
          const int target = field + program.RowStep(*this, field);
          if (target > count) continue;
          return target;
        }
        if (field == count) continue;
        return field + 1;
      case 15:
        if (position == 1) continue;
        --position;
        remove_at_position();
        if (!c.FieldKeyTable[17].empty()) RtPrintAtCursor(c.FieldKeyTable[17]);
        print_rest();
        PlaceFieldCursor();
        continue;
      default:
        break;
    }
    // Typed into the field.
    const std::string typed = key.substr(0, 1);
    if (typed.empty()) continue;
    if (insert) {
      std::string value = FieldText(screen, field);
      value.insert(static_cast<size_t>(position - 1), typed);
      SetFieldText(screen, field, value);
      print_rest();
    } else {
      RtPrintAtCursor(typed);
      text[screen][static_cast<size_t>(at(position) - 1)] = typed[0];
      if (position == 1) BlankField();
    }
    ++position;
    if (position <= d.length) PlaceFieldCursor();
  }
  return field + 1;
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
      if (!(last_index >= 11 && last_index <= 14)) {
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
      const int left = next - 1;
      if (!program.CheckOnLeaving(*this, left)) {
        f.PrepareWarning();
        next = left;
      }
    }
    if (done) break;
  }
  RtTextColours(f.common.NormalBackground, f.common.NormalForeground);
  if (pass_screen == 1 && FieldCount(screen) >= 2 && Field(screen, 2).type == kTextField)
    NormaliseKeyField();
}

}  // namespace screen

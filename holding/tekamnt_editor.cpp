// TEKAMNT's screen: painting from the field table, the action bar, the
// per-entry display, the entry loop with its keys, the zoom hook and the
// search key from the entries.
#include <algorithm>
#include <cmath>

#include "frame/common_functions.h"
#include "records/record_fields.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "holding/tekamnt.h"
#include "screenlib/zoom_window.h"

namespace holding {
namespace {

constexpr int kDone = -1000;  // the entry loop ends

// Each text opens with a blank, so text[1] is the action's letter. ChooseAction finds items by
// that letter, so no two items may share one.
const struct {
  const char* text;
  int column;
} kActionItems[] = {{" Add ", 12},     {" Change ", 17}, {" Delete ", 25}, {" Inquire ", 33},
                    {" First ", 42},   {" Last ", 49},   {" Next ", 55},   {" Prior ", 61}};
constexpr int kActionCount = 8;

// The codes lie above 127, so they are compared with the key's byte as unsigned char; a plain char
// may be signed and would then not match. The letter is looked up in kActionItems, so the two
// tables may stand in different orders.
const struct {
  int code;
  char letter;
} kActionKeys[] = {{219, 'A'}, {235, 'C'}, {212, 'I'}, {221, 'D'},
                   {222, 'F'}, {227, 'L'}, {238, 'N'}, {214, 'P'}};

const char kKeyMarkOpen = '\x10';
const char kKeyMarkClose = '\x11';

void Print(int row, int column, const std::string& text) {
  screen::ScreenEngine::PrintClipped(row, std::clamp(column, 1, 80), text);
}

}  // namespace

// Walks back from e to the nearest entry with group code 0, whose label stands for the group. With
// codes 0, 5, 5 at entries 3 to 5, entry 5 leads to 3. If no such entry is found, e is its own
// lead.
int Tekamnt::LeadEntry(int e) const {
  for (int k = e; k >= FirstDataEntry(); --k)
    if (table[k].group_code == 0) return k;
  return e;
}

std::string Tekamnt::Label(int e) const { return table[e].label; }

void Tekamnt::PrintEntry(int e) { Print(table[e].row, table[e].value_column, Text(e)); }

void Tekamnt::PaintScreen() {
  f.UseNormalColours();
  f.CallRtExt53();
  // The run time's RtExt53 leaves the screen as it is: the painting starts
  // from a clear screen in the normal pair.
  RtClearScreen();
  f.UseReverseColours();
  const int top_rows = multi_record ? 4 : 3;
  for (int row = 1; row <= top_rows; ++row) RtPrintAt(row, 1, std::string(79, ' '));
  f.BoxTop = 1;
  f.BoxLeft = 1;
  f.BoxWidth = 79;
  f.BoxHeight = static_cast<float>(top_rows);
  f.DrawBox();
  Print(2, static_cast<int>(std::lround((80.0 - static_cast<double>(f.ProgramTitle.size())) / 2)),
        f.ProgramTitle);
  f.MessageLineMode = 1;
  f.MessageText = "";
  f.MessageLine();
  for (int k = 0; k < table.DrawnBoxes(); ++k) {
    const GroupBox& b = table.boxes[static_cast<size_t>(k)];
    const FieldTableEntry& first = table[b.first];
    // The box is measured from its first and last entries and the first label. With rows 8 and 12
    // the top is 7 and the height 12 - 7 + 2 = 7, so the border takes rows 7 and 13 and the loop
    // below clears 8 to 12. The two spare columns inside hold the key marks.
    const int top = first.row - 1;
    const int left = first.label_column - 2;
    const int width = static_cast<int>(first.label.size()) + 4;
    const int height = table[b.last].row - top + 2;
    f.UseReverseColours();
    f.BoxTop = static_cast<float>(top);
    f.BoxLeft = static_cast<float>(left);
    f.BoxWidth = static_cast<float>(width);
    f.BoxHeight = static_cast<float>(height);
    f.DrawBox();
    for (int row = top + 1; row <= top + height - 2; ++row)
      RtPrintAt(row, left + 1, std::string(static_cast<size_t>(width - 2), ' '));
  }
  f.UseHighlightColours();
  // A second pass, after the boxes: a caption sits one row above its box's top edge, where a box
  // drawn later could cover it.
  for (int k = 0; k < table.DrawnBoxes(); ++k) {
    const GroupBox& b = table.boxes[static_cast<size_t>(k)];
    if (!b.caption.empty()) Print(table[b.first].row - 2, table[b.first].label_column - 2, b.caption);
  }
  for (int e = 1; e <= LastEntry(); ++e) {
    const FieldTableEntry& d = table[e];
    if (d.label.empty()) continue;
    if (d.group_code != 0 && d.group_code != kShownOnly) {
      f.UseHighlightColours();
    } else {
      f.UseReverseColours();
    }
    const std::string mark_open = d.key_number != kNotAKey ? std::string(1, kKeyMarkOpen) : " ";
    const std::string mark_close = d.key_number != kNotAKey ? std::string(1, kKeyMarkClose) : " ";
    Print(d.row, d.label_column - 1, mark_open + d.label + mark_close);
  }
  if (multi_record) {
    action_previous = action_current;
    ShowActionBarChoice();
  }
}

void Tekamnt::ShowAllFields() {
  f.UseNormalColours();
  for (int e = FirstDataEntry(); e <= LastEntry(); ++e) {
    FormatFieldForDisplay(table, e, values, image);
    PrintEntry(e);
  }
}

// Redraws just the two marks around a key entry's label, telling the entries of the key in
// f.KeyNumber from the rest by colour. f.KeyNumber must therefore be set before the call.
void Tekamnt::MarkKeyFields() {
  if (!multi_record) return;
  for (int e = 2; e <= LastEntry(); ++e) {
    const FieldTableEntry& d = table[e];
    if (d.key_number == kNotAKey || d.label.empty()) continue;
    if (d.key_number != f.KeyNumber) {
      f.UseReverseColours();
    } else {
      f.UseAltColoursC();
    }
    Print(d.row, d.label_column - 1, std::string(1, kKeyMarkOpen));
    Print(d.row, d.label_column + static_cast<int>(d.label.size()), std::string(1, kKeyMarkClose));
  }
  f.UseNormalColours();
}

// The previous item is drawn first, so when both indexes name the same item the highlight wins.
// Both count from 1 and must lie within the action table.
void Tekamnt::ShowActionBarChoice() {
  const auto& previous = kActionItems[action_previous - 1];
  const auto& chosen = kActionItems[action_current - 1];
  f.UseReverseColours();
  Print(3, previous.column, previous.text);
  f.UseHighlightColours();
  Print(3, chosen.column, chosen.text);
  // The first image byte carries the action's letter; RecordEntryLoop reads it to decide whether
  // input has to be verified.
  if (!image.empty()) image[0] = chosen.text[1];
  f.UseNormalColours();
}

void Tekamnt::ChooseAction(const std::string& key) {
  // Saved before the choice changes, so that ShowActionBarChoice can take the highlight off the
  // old item.
  action_previous = action_current;
  const auto& keys = f.common.FieldKeyTable;
  if (key == keys[screen::field_key::kPreviousAction]) {
    action_current = action_current == 1 ? kActionCount : action_current - 1;
  } else if (key == keys[screen::field_key::kNextAction]) {
    action_current = action_current == kActionCount ? 1 : action_current + 1;
  } else if (key.size() == 1) {
    for (const auto& k : kActionKeys) {
      if (static_cast<unsigned char>(key[0]) != k.code) continue;
      for (int i = 1; i <= kActionCount; ++i)
        if (kActionItems[i - 1].text[1] == k.letter) action_current = i;
    }
  }
  ShowActionBarChoice();
}

void Tekamnt::HighlightField() {
  if (current < FirstDataEntry() || current > LastEntry()) return;
  const int lead = LeadEntry(current);
  const FieldTableEntry& l = table[lead];
  if (l.lookup_code > 0) {
    RtSetColours(f.common.AltForegroundD, f.common.NormalForeground);
  } else {
    f.UseHighlightColours();
  }
  Print(l.row, l.label_column, l.label);
  f.UseReverseColours();
  PrintEntry(current);
  RtPlaceCursor(table[current].row, std::clamp(table[current].value_column, 1, 80), 1,
                static_cast<int>(f.common.CursorStartLine), static_cast<int>(f.common.CursorStopLine));
}

void Tekamnt::UnhighlightField(int e) {
  if (e < FirstDataEntry() || e > LastEntry()) return;
  const FieldTableEntry& l = table[LeadEntry(e)];
  f.UseReverseColours();
  Print(l.row, l.label_column, l.label);
  ShowFieldNormal(e);
}

void Tekamnt::ShowFieldNormal(int e) {
  f.UseNormalColours();
  PrintEntry(e);
}

// Called once the first character has been typed over: the old rest of the entry goes, on the
// screen and in the image alike. An entry of length 6 keeps its first position and gets five
// blanks after it.
void Tekamnt::BlankField() {
  const FieldTableEntry& d = table[current];
  if (d.length <= 1) return;
  const std::string blanks(static_cast<size_t>(d.length - 1), ' ');
  Print(d.row, d.value_column + 1, blanks);
  records::PutText(image, d.image_position + 1, d.length - 1, blanks);
}

void Tekamnt::PlaceFieldCursor() {
  const FieldTableEntry& d = table[current];
  f.UseReverseColours();
  RtPlaceCursor(d.row, std::clamp(d.value_column + position - 1, 1, 80), 1,
                static_cast<int>(f.common.CursorStartLine), static_cast<int>(f.common.CursorStopLine));
}

void Tekamnt::ShowPromptLines() { engine.ShowPromptLines(); }

// Returns false with nothing stored when the window gives back an empty text. Otherwise the result
// goes into the current entry, and current may have moved on by the return, so the caller must
// read it afresh.
bool Tekamnt::ZoomField() {
  const FieldTableEntry& d = table[current];
  int number = current;
  // Makes up for unused codes before code 5: if entry 6 has code 5 and entry 5 has code 3, the
  // number is 6 + 4 - 3 = 7, the same as if code 4 stood between them.
  if (d.lookup_code == 5 && current > 1) number = current + 4 - table[current - 1].lookup_code;
  const std::string name = engine.program_name + frame::ZeroPadNumber(std::to_string(selection_number), 3) +
                           "000" + frame::ZeroPadNumber(std::to_string(number), 3);
  std::string start = Text(current);
  std::string options;
  if (d.type == kOptionalDate && current < LastEntry()) {
    start += Text(current + 1);
    const std::string& file = f.FileName(30);
    options = "f" + std::string(1, static_cast<char>(file.size())) + file;
  }
  std::string result;
  int16_t unused = 0;
  screen::Zoom(name, start, result, options, unused);
  if (result.empty()) return false;
  SetText(current, result);
  // A long result runs on into the entries that follow: with lengths 6 and 4, ten characters fill
  // the first with six and the next with four. current ends on the last entry filled, which is
  // left for the caller to print.
  if (d.lookup_code >= 7) {
    size_t used = static_cast<size_t>(d.length);
    while (used < result.size() && current < LastEntry()) {
      f.UseNormalColours();
      PrintEntry(current);
      ++current;
      SetText(current, result.substr(used));
      used += static_cast<size_t>(table[current].length);
    }
  }
  return true;
}

// The first filled entry from 2 on decides which key is used, and its number is returned; with all
// of them blank it is entry 2. The key text itself is left in f.KeyBuffer.
int Tekamnt::BuildKeyFromFields() {
  f.KeyBuffer = std::string(frame::kKeyWidth, ' ');
  int e = 2;
  for (int k = 2; k <= LastEntry(); ++k) {
    if (!rt::IsBlank(Text(k))) {
      e = k;
      break;
    }
  }
  f.KeyNumber = static_cast<int16_t>(table[e].key_number);
  std::string key;
  // A job number is put together from entries 2 to 6, each filled part normalised by itself.
  // NormaliseKey works on f.KeyBuffer, so the part is swapped in and out again; blank parts go in
  // as they are to keep the later ones in position.
  if (e == 2 && selection->first_job_entry > 0) {
    for (int k = 2; k <= 6 && k <= LastEntry(); ++k) {
      std::string part = Text(k);
      if (!rt::IsBlank(part)) {
        std::swap(part, f.KeyBuffer);
        f.NormaliseKey();
        std::swap(part, f.KeyBuffer);
      }
      key += part;
    }
  } else {
    key = KeyValue(table, e, values);
  }
  records::PutText(f.KeyBuffer, 1, std::max(frame::kKeyWidth, static_cast<int>(key.size())), key);
  return e;
}

// Runs in two levels: the outer loop arrives at an entry and settles the one just left, the inner
// loop handles keys until next is set. next is 0 to keep reading, kDone to end, and otherwise the
// entry to go to. On return exit_key holds the key that ended it.
void Tekamnt::RecordEntryLoop() {
  const frame::JobCostCommon& c = f.common;
  const auto& keys = c.FieldKeyTable;
  const auto index_of = [&](const std::string& key) {
    for (int i = 1; i <= screen::field_key::kLast; ++i)
      if (!keys[static_cast<size_t>(i)].empty() && keys[static_cast<size_t>(i)] == key) return i;
    return 0;
  };
  const int first = FirstDataEntry();
  const int last = LastEntry();
  const auto skipped = [&](int e) { return table[e].group_code < 0 || table[e].length == 0; };
  left_for_checks = kNoEntry;
  left_for_lookups = kNoEntry;
  process = false;
  exit_key.clear();
  ShowPromptLines();
  int i = first;
  for (;;) {
    // Arriving at entry i.
    insert = false;
    // The key that brought us here decides which way skipped entries are passed; a backward key
    // must go on backward, or it would be thrown back to where it came from.
    direction = last_index == 11 || last_index == 14 || last_key == c.KeyPreviousGroup ||
                        last_key == c.KeyFirstField
                    ? -1
                    : 1;
    while (i >= first && i <= last && skipped(i)) i += direction;
    if (i > last) {
      i = last;
      while (i > first && skipped(i)) --i;
    }
    // Shown-only entries at the start of the table: the first enterable
    // one after them (the move back stops at the first data entry).
    if (i < first) {
      i = first;
      while (i < last && skipped(i)) ++i;
    }
    current = i;
    // The check of an entry is put off until the next arrival, when current already names the new
    // entry. The lookup runs just for forward moves, so going back does not start it.
    if (left_for_checks != kNoEntry) CheckFieldByType(left_for_checks);
    left_for_checks = current;
    if (left_for_lookups != kNoEntry && direction == 1) AfterFieldLookUp(left_for_lookups);
    left_for_lookups = current;
    HighlightField();
    position = 1;

    int next = 0;  // 0: read the next key in the entry
    while (next == 0) {
      const FieldTableEntry& d = table[current];
      f.GetKeySwitchA = IsNumberType(d.type) ? 1 : 0;
      f.GetKey();
      // An answer with GetKeySwitchC at 1 is used up here, as an action choice or a warning, and
      // another key is read, so the branches below do not see it.
      while (f.GetKeySwitchC == 1) {
        f.GetKeySwitchC = 0;
        if (multi_record) {
          ChooseAction(f.KeyAnswer);
          PlaceFieldCursor();
        } else {
          f.PrepareWarning();
        }
        f.GetKeySwitchA = IsNumberType(d.type) ? 1 : 0;
        f.GetKey();
      }
      last_key = f.KeyAnswer;
      const std::string& key = last_key;
      const int k = index_of(key);
      last_index = k;
      // These keys take the highlight off before they act, so a branch that stays in the entry has
      // to put it back, as again() does.
      if (k >= 1 && k <= 8) UnhighlightField(current);
      const auto again = [&] {
        HighlightField();
        PlaceFieldCursor();
      };
      // Stays on the last entry instead of running past it; a typed-full entry, by contrast, sets
      // current + 1 itself and wraps to the first.
      const auto enter = [&] {
        if (current == last) {
          HighlightField();
          position = 1;
          PlaceFieldCursor();
          return 0;
        }
        return current + 1;
      };
      const auto one_back = [&] { return current > first ? current - 1 : first; };
      const int boxes = table.DrawnBoxes();
      if (key == c.KeyEnter || k == 13) {
        next = enter();
      } else if (key == c.KeyEscape) {
        UnhighlightField(current);
        process = true;
        exit_key = key;
        next = kDone;
      } else if (key == c.KeyFirstField) {
        next = first;
      } else if (key == c.KeyPreviousGroup) {
        if (boxes > 1) {
          int box = 0;
          for (int b = 0; b < boxes; ++b)
            if (table.boxes[static_cast<size_t>(b)].first <= current) box = b;
          // Boxes form a ring: with three boxes, back from box 0 goes to box 2. The search above
          // takes the last box that starts at or before current.
          box = box == 0 ? boxes - 1 : box - 1;
          next = table.boxes[static_cast<size_t>(box)].first;
        } else {
          next = std::max(first, current - 3);
        }
      } else if (key == c.KeyLastField) {
        next = last;
      } else if (key == c.KeyNextGroup) {
        if (boxes > 1) {
          int box = -1;
          for (int b = 0; b < boxes; ++b)
            if (table.boxes[static_cast<size_t>(b)].first <= current) box = b;
          box = box + 1 >= boxes ? 0 : box + 1;
          next = table.boxes[static_cast<size_t>(box)].first;
        } else {
          next = current + 3 > last ? first : current + 3;
        }
      } else if (key == c.KeyInsert) {
        insert = !insert;
      } else if (key == c.KeyDelete) {
        std::string t = Text(current);
        t.erase(static_cast<size_t>(position - 1), 1);
        SetText(current, t + " ");
        f.UseReverseColours();
        PrintEntry(current);
        PlaceFieldCursor();
      } else if (key == c.KeyLeft || key == c.KeyRight) {
        position = std::clamp(position + (key == c.KeyLeft ? -1 : 1), 1, d.length);
        PlaceFieldCursor();
      } else if (key == engine.ZoomKey) {
        if (!ZoomField()) {
          again();
        } else {
          // ZoomField may have moved current on, so the pending check and lookup are pointed at
          // the entry it ended on.
          left_for_checks = current;
          left_for_lookups = current;
          next = enter();
        }
      } else if (k == 1) {
        process = true;
        const char letter = image.empty() ? ' ' : image[0];
        // Input is verified when there is no action bar, or for the letters C and A; the other
        // actions end the loop without it.
        if (!multi_record || letter == 'C' || letter == 'A') {
          if (!VerifyInput()) {
            process = false;
            ShowPromptLines();
            left_for_checks = kNoEntry;
            left_for_lookups = kNoEntry;
            i = current;
            next = current;
            continue;
          }
        }
        exit_key = key;
        next = kDone;
      } else if (k == 2) {
        // This wipes the action letter in the first image byte too, so the bar is redrawn straight
        // after to put it back.
        image.assign(image.size(), ' ');
        if (multi_record) ShowActionBarChoice();
        for (int e = first; e <= last; ++e) ShowFieldNormal(e);
        clearing = true;
        for (int e = first; e <= last; ++e)
          if (table[e].lookup_code != 0) LookUpByCode(e);
        clearing = false;
        SavedKey = std::string(frame::kKeyWidth, ' ');
        SavedKeyNumber = 0;
        f.KeyNumber = 0;
        f.KeyBuffer = SavedKey;
        record_shown = false;
        MarkKeyFields();
        left_for_checks = kNoEntry;
        left_for_lookups = kNoEntry;
        next = first;
      } else if (k == 3 || k == 4) {
        unlock_state = 0;
        again();
      } else if (k == 5) {
        // unlock_state follows a key sequence: index 5 takes it from 0 to 1, index 6 from 1 to 2,
        // and index 5 again drops the signs of the group codes, so -3 becomes 3 and -99 becomes 0.
        // Entries passed over for a negative code can then be entered; those of length 0 still
        // cannot. Indexes 3 and 4 set it back to 0.
        if (unlock_state == 2) {
          for (int e = first; e <= last; ++e) {
            int& g = table[e].group_code;
            g = std::abs(g);
            if (g == 99) g = 0;
          }
          unlock_state = 0;
        } else {
          unlock_state = unlock_state == 0 ? 1 : 0;
        }
        again();
      } else if (k == 6) {
        unlock_state = unlock_state == 1 ? 2 : 0;
        again();
      } else if (k == 7 || k == 8) {
        f.RecordOp = k == 7 ? recman::op::kGetPrevious : recman::op::kGetNext;
        browse_prior = k == 7;
        browse_next = k == 8;
        AfterFieldLookUp(current);
        HighlightField();
        PlaceFieldCursor();
      } else if (k == 9 || k == 10) {
        if (multi_record) ChooseAction(key);
        PlaceFieldCursor();
      } else if (k == 11 || k == 12) {
        // By one group: the size of a group is its absolute group code.
        const auto g_of = [&](int e) { return std::abs(table[e].group_code); };
        const int g = g_of(current);
        if (g < 99) {
          int target = current;
          const auto has = [&](int e, int code) { return e >= first && e <= last && g_of(e) == code; };
          if (k == 11) {
            // target stops one short, since one_back or enter below takes the last step: with size
            // 4, entry 12 goes to 9 and then 8, or forward to 15 and then 16. An entry of the same
            // code must stand there for the move to count.
            if (g > 1 && current - g >= first && (has(current - g + 1, g) || has(current - g, g))) {
              target = current - g + 1;
            } else if (current + 1 <= last) {
              const int h = g_of(current + 1);
              if (h < 99 && h > 1 && current - h + 1 >= first && has(current - h + 1, h))
                target = current - h + 1;
            }
          } else {
            if (g > 1 && current + g <= last && (has(current + g + 1, g) || has(current + g, g))) {
              target = current + g - 1;
            } else if (current + 1 <= last) {
              const int h = g_of(current + 1);
              if (h < 99 && current + h + 1 <= last && has(current + h + 1, h) && h > 1)
                target = current + h - 1;
            }
          }
          current = target;
        }
        next = k == 11 ? one_back() : enter();
      } else if (k == 14) {
        next = one_back();
      } else if (k == 15) {
        if (position > 1) {
          // position moves first, so the erased character is the one left of the cursor: from 4 it
          // becomes 3, and index 2 goes. The blank added keeps the entry's width.
          --position;
          std::string t = Text(current);
          t.erase(static_cast<size_t>(position - 1), 1);
          SetText(current, t + " ");
          f.UseReverseColours();
          Print(d.row, d.value_column + position - 1,
                keys[screen::field_key::kFieldEchoText] + t.substr(static_cast<size_t>(position - 1)));
          PlaceFieldCursor();
        }
      } else if (key.size() != 1 || static_cast<unsigned char>(key[0]) < 0x20 || key[0] == '\x7F') {
        // Only a character is typed: a key that means nothing here is
        // refused rather than put into the entry.
        f.PrepareWarning();
      } else {
        std::string t = Text(current);
        if (insert) {
          t.insert(static_cast<size_t>(position - 1), key);
          SetText(current, t);
        } else {
          t[static_cast<size_t>(position - 1)] = key[0];
          SetText(current, t);
          // Typing over the first position starts the entry afresh; in insert mode the old text is
          // kept.
          if (position == 1) BlankField();
        }
        f.UseReverseColours();
        PrintEntry(current);
        ++position;
        if (position > d.length) {
          next = current + 1;
        } else {
          PlaceFieldCursor();
        }
      }
    }
    if (next == kDone) break;
    if (!process) UnhighlightField(current);
    i = next > last ? first : next;
  }
  if (exit_key == c.KeyEscape && multi_record) return;
  f.UseNormalColours();
  if (multi_record && !IsNumberType(table[2].type)) {
    // The key of the record read last stays in KeyBuffer for the actions.
    std::string text = Text(2);
    std::swap(text, f.KeyBuffer);
    f.NormaliseKey();
    std::swap(text, f.KeyBuffer);
    // A result made up of zeros alone, or an empty one, is not written back, so entry 2 keeps what
    // it held.
    if (text.find_first_not_of('0') != std::string::npos) {
      SetText(2, text);
      PrintEntry(2);
    }
  }
}

}  // namespace holding

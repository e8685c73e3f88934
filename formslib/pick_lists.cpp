#include "formslib/pick_lists.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "formslib/edit_keys.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "screenlib/boxes.h"

namespace forms {

namespace {

constexpr int kMessageBoxColours = 98;
constexpr std::size_t kStateLength = 12;
constexpr char kBarLeft = '\x10';   // ►
constexpr char kBarRight = '\x11';  // ◄
constexpr char kThumb = '\xB2';     // ▓
constexpr const char* kMore = "\xB5More  \xC6";  // ╡More  ╞

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string UpperText(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), Upper);
  return text;
}

int StateInt(const std::string& state, int n) {
  const auto lo = static_cast<unsigned char>(state[static_cast<std::size_t>(2 * n)]);
  const auto hi = static_cast<unsigned char>(state[static_cast<std::size_t>(2 * n + 1)]);
  return static_cast<int16_t>(lo | (hi << 8));
}

void PutStateInt(std::string& state, int value) {
  state += static_cast<char>(value & 0xFF);
  state += static_cast<char>((value >> 8) & 0xFF);
}

// A pick list on the screen: where its box stands and which part of the
// items it shows.
struct PickView {
  std::vector<std::string> items;
  std::string title;
  int colour_mode = 0;
  int top = 0;
  int left = 0;
  int width = 0;
  int count = 0;
  int visible = 0;
  int selected = 1;
  int offset = 0;

  bool Scrolling() const { return count > visible; }
  int TitleRows() const { return title.empty() ? 0 : 2; }
  int ItemRow(int visible_row) const { return top + TitleRows() + visible_row; }
  int BottomRow() const { return ItemRow(visible + 1); }

  void Place(int at_top, int at_left) {
    top = at_top != 0 ? at_top : std::max(1, 13 - (visible + 2 + TitleRows()) / 2);
    left = at_left != 0 ? at_left : std::max(1, 41 - (width + 6) / 2);
  }

  void ScrollIntoView() {
    if (selected <= offset) offset = selected - 1;
    if (selected > offset + visible) offset = selected - visible;
  }

  void ListColours() const {
    if (colour_mode == kMessageBoxColours) {
      RtColourSet4D();
    } else {
      RtColourSet45();
    }
  }

  void DrawBox() const {
    ListColours();
    screen::DrawFrameBox(top, -left, visible, width + 6, title);
    if (Scrolling()) RtPrintAt(BottomRow(), left + width - 5, kMore);
    DrawRows();
  }

  // The visible rows without the bar, the thumb and the indicator.
  void DrawRows() const {
    ListColours();
    for (int r = 1; r <= visible; ++r) {
      std::string line;
      RtCentreIn(width + 4, items[static_cast<std::size_t>(offset + r - 1)], line);
      RtPrintAt(ItemRow(r), left, screen::box_char::kVertical + line + screen::box_char::kVertical);
    }
    if (Scrolling()) RtPrintAt(BottomRow(), left + width + 1, " ");
  }

  void DrawBar() const {
    if (count == 0) return;
    const int row = ItemRow(selected - offset);
    RtExt49();
    RtCursorAt(row, left + 1);
    RtShadowCells(width + 4);
    RtExt4B();
    RtPrintAt(row, left + 1, std::string(1, kBarLeft));
    RtPrintAt(row, left + width + 4, std::string(1, kBarRight));
    if (!Scrolling()) return;
    if (colour_mode == kMessageBoxColours) {
      RtExt4C();
    } else {
      RtColourSet44();
    }
    const int thumb = (selected - 1) * visible / count + 1;
    RtPrintAt(top + TitleRows() + thumb, left + width + 5, std::string(1, kThumb));
    const char indicator = offset == 0 ? '\x19' : offset == count - visible ? '\x18' : '\x12';
    RtPrintAt(BottomRow(), left + width + 1, std::string(1, indicator));
  }

  std::string State() const {
    std::string state;
    for (int value : {selected, offset, width, count, visible, Scrolling() ? -1 : 0}) PutStateInt(state, value);
    return state;
  }
};

std::vector<std::string> ItemSet(const ItemTable& items, int set) {
  if (set < 1 || set > static_cast<int>(items.size())) return {};
  return items[static_cast<std::size_t>(set - 1)];
}

PickView MakeView(int top, int left, int rows, int colour_mode, const std::string& title, const ItemTable& items,
                  int set) {
  PickView view;
  view.items = ItemSet(items, set);
  while (!view.items.empty() && view.items.back().empty()) view.items.pop_back();
  view.title = title;
  view.colour_mode = colour_mode;
  view.count = static_cast<int>(view.items.size());
  view.width = std::max<int>(10, static_cast<int>(title.size()));
  for (const std::string& item : view.items) view.width = std::max<int>(view.width, static_cast<int>(item.size()));
  view.visible = std::clamp(rows, 0, view.count);
  view.Place(top, left);
  return view;
}

// Finds the first item from `from` whose first characters are the search
// text; false when none is.
bool FindByPrefix(PickView& view, const std::string& search, int from) {
  for (int i = std::max(from, 1); i <= view.count; ++i) {
    if (UpperText(view.items[static_cast<std::size_t>(i - 1)].substr(0, search.size())) == search) {
      view.selected = i;
      return true;
    }
  }
  return false;
}

// Finds the next item after the selected one (wrapping) whose first
// non-blank character is `c`; false when none is.
bool FindByInitial(PickView& view, char c) {
  for (int step = 1; step < view.count; ++step) {
    const int i = (view.selected - 1 + step) % view.count + 1;
    const std::string& item = view.items[static_cast<std::size_t>(i - 1)];
    const std::size_t first = item.find_first_not_of(' ');
    if (first != std::string::npos && Upper(item[first]) == Upper(c)) {
      view.selected = i;
      return true;
    }
  }
  return false;
}

// Applies a movement key; false when it is refused.
bool MoveBar(PickView& view, int code) {
  if (view.count == 0) return false;
  const int last_shown = view.offset + view.visible;
  switch (code) {
    case scan::kPgUp: {
      view.selected -= std::min(view.visible, view.selected - 1);
      view.offset -= std::min(view.visible, view.offset);
      break;
    }
    case scan::kPgDn: {
      const int step = std::min(view.visible, view.count - view.selected);
      if (step == 0) return false;
      view.selected += step;
      view.offset = std::min(view.offset + step, view.count - view.visible);
      break;
    }
    case scan::kUp:
      if (view.selected == 1) return false;
      --view.selected;
      break;
    case scan::kDown:
      if (view.selected == view.count) return false;
      ++view.selected;
      break;
    case scan::kHome:
      if (view.selected != view.offset + 1) {
        view.selected = view.offset + 1;
      } else if (view.selected == 1) {
        return false;
      } else {
        view.selected = 1;
      }
      break;
    case scan::kEnd:
      if (view.selected != last_shown) {
        view.selected = last_shown;
      } else if (view.selected == view.count) {
        return false;
      } else {
        view.selected = view.count;
      }
      break;
    default:
      return false;
  }
  view.ScrollIntoView();
  return true;
}

void ShowChoice(int row, int column, const std::string& result, int foreground, int background) {
  RtSetColours(background, foreground);
  RtPrintAt(row, column, result.substr(0, 1));
  RtSetColours(foreground, background);
  if (result.size() > 1) RtPrintAt(row, column + 1, result.substr(1));
  RtExt14(row, column);
}

}  // namespace

std::vector<std::string> SplitCommaList(const std::string& list) {
  std::vector<std::string> items;
  if (list.empty()) return items;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = list.find(',', from);
    items.push_back(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos || items.size() == kCommaListItems) break;
    from = comma + 1;
  }
  return items;
}

void PickList(int top, int left, int rows, int colour_mode, const std::string& title, const ItemTable& items,
              int set, int help_context, std::string& state, const std::string& current, int& result) {
  const bool keep_screen = colour_mode >= 0;
  std::string image;
  if (keep_screen) RtSaveScreen(image);
  RtSetHelpContext(help_context);
  PickView view = MakeView(top, left, rows, colour_mode, title, items, set);
  if (state.size() == kStateLength && view.count > 0) {
    view.selected = std::clamp(StateInt(state, 0), 1, view.count);
    view.offset = std::clamp(StateInt(state, 1), 0, view.count - view.visible);
    view.ScrollIntoView();
  }
  const std::string wanted = rt::TrimRight(current);
  for (int i = 1; i <= view.count; ++i) {
    if (rt::TrimRight(view.items[static_cast<std::size_t>(i - 1)]) == wanted) {
      view.selected = i;
      view.offset = std::max(i - view.visible, 0);
      break;
    }
  }
  view.DrawBox();

  std::string search;
  for (;;) {
    view.DrawBar();
    std::string key;
    RtExt15(key);
    view.DrawRows();
    if (key == "\x1b") {
      result = 0;
      break;
    }
    int extra = 0;
    if (key != "\r" && ScanCode(key) != 0) ExitKeyIndex(key, extra);
    if (key == "\r" || extra > 0) {
      result = extra > 0 ? -(exit_code::kExtraKey + extra) : view.count == 0 ? 0 : view.selected;
      if (state != "!") state = view.State();
      break;
    }
    std::string typed = key;
    int alt = 0;
    AltKeyChar(typed, alt);
    bool accepted = true;
    if (alt == 1 || (key.size() == 1 && !search.empty())) {
      search += Upper(typed[0]);
      accepted = FindByPrefix(view, search, search.size() == 1 ? 1 : view.selected);
      if (!accepted) search.clear();
    } else if (key.size() == 1) {
      accepted = view.count > 0 && FindByInitial(view, key[0]);
    } else {
      search.clear();
      accepted = MoveBar(view, ScanCode(key));
    }
    if (accepted) {
      view.ScrollIntoView();
      view.DrawRows();
    } else {
      RtBeep();
    }
  }
  if (keep_screen) RtRestoreScreen(image);
}

void RedrawPickList(int top, int left, int /*unused*/, const std::string& title, const ItemTable& items, int set,
                    const std::string& state) {
  if (state.size() != kStateLength) return;
  PickView view = MakeView(0, 0, 0, 0, title, items, set);
  view.count = std::clamp(StateInt(state, 3), 0, static_cast<int>(view.items.size()));
  view.width = std::max(StateInt(state, 2), 0);
  view.visible = std::clamp(StateInt(state, 4), 0, view.count);
  view.selected = std::clamp(StateInt(state, 0), 1, std::max(view.count, 1));
  view.offset = std::clamp(StateInt(state, 1), 0, view.count - view.visible);
  view.ScrollIntoView();
  view.Place(top, left);
  view.DrawBox();
  view.DrawBar();
}

void CommaMenu(int top, int left, int colour_mode, const std::string& title, const std::string& list,
               int help_context, const std::string& current, int& result) {
  result = 0;
  if (list.empty()) return;
  std::string state = "!";
  PickList(top, left, static_cast<int>(kCommaListItems), colour_mode, title, {SplitCommaList(list)}, 1,
           help_context, state, current, result);
}

void ChoiceField(int row, int column, int width, int list_top, int list_left, int list_rows, int list_colour_mode,
                 const std::string& list_title, const std::string& current, const std::vector<std::string>& items,
                 int help_context, std::string& result, int& index, int& exit_code) {
  RtSetHelpContext(help_context);
  index = 0;
  result = "";
  exit_code = exit_code::kEnter;
  int foreground = 7;
  int background = 0;
  screen::GetScreenColour(row, column, foreground, background);
  const std::vector<std::string> choices(items.begin(), std::find(items.begin(), items.end(), std::string()));
  const int count = static_cast<int>(choices.size());
  if (count == 0) return;

  const std::string wanted = rt::TrimRight(current);
  index = 1;
  for (int i = 1; i <= count && !wanted.empty(); ++i) {
    if (choices[static_cast<std::size_t>(i - 1)].compare(0, wanted.size(), wanted) == 0) {
      index = i;
      break;
    }
  }
  const auto take = [&](int i) {
    index = i;
    result = rt::Fit(choices[static_cast<std::size_t>(i - 1)], width);
  };
  take(index);

  for (;;) {
    ShowChoice(row, column, result, foreground, background);
    std::string key;
    if (const int code = ReadEditorKey(key); code != 0) {
      exit_code = code;
      break;
    }
    const int code = ScanCode(key);
    if (code == scan::kF7) {
      take(index == 1 ? count : index - 1);
    } else if (code == scan::kF8) {
      take(index == count ? 1 : index + 1);
    } else if (code == scan::kHome) {
      take(1);
    } else if (code == scan::kEnd) {
      take(count);
    } else if (code == scan::kAltZ) {
      std::string state;
      int chosen = 0;
      PickList(list_top, list_left, list_rows, list_colour_mode, list_title, {choices}, 1, help_context, state,
               rt::TrimRight(result), chosen);
      if (chosen <= -exit_code::kExtraKey) {
        exit_code = -chosen;
        break;
      }
      if (chosen > 0) {
        take(chosen);
        break;
      }
    } else if (key.size() == 1) {
      int same = 0;
      SameInitial(key, choices[static_cast<std::size_t>(index - 1)], same);
      for (int step = 1; same == 0 && step < count; ++step) {
        const int i = (index - 1 + step) % count + 1;
        SameInitial(key, choices[static_cast<std::size_t>(i - 1)], same);
        if (same != 0) take(i);
      }
      if (same != 0) break;
      RtBeep();
    } else {
      RtBeep();
    }
  }
  RtSetColours(foreground, background);
  RtPrintAt(row, column, result);
}

void ChoiceFieldFromList(int row, int column, int width, int list_top, int list_left, int list_rows,
                         int list_colour_mode, const std::string& list_title, const std::string& current,
                         const std::string& list, int help_context, std::string& result, int& index,
                         int& exit_code) {
  ChoiceField(row, column, width, list_top, list_left, list_rows, list_colour_mode, list_title, current,
              SplitCommaList(list), help_context, result, index, exit_code);
}

}  // namespace forms

#pragma once

#include <string>
#include <vector>

namespace forms {

// The selection controls of the print screens: the light-bar pick list in
// a framed box, the small menu of a comma-separated list and the choice
// field that cycles through a list in place.

// A table of item sets: table[set - 1][i - 1] is item i of set `set`.
using ItemTable = std::vector<std::vector<std::string>>;

// The most items a comma-separated list gives; the rest is cut.
constexpr std::size_t kCommaListItems = 8;

// The items of a comma-separated list, an empty text between two commas
// giving an empty item; "" gives none.
std::vector<std::string> SplitCommaList(const std::string& list);

// The light-bar pick list. Shows the items of `set` (up to the last one
// that is not "") in a double-line box at (top, left) (0 centres it) with
// `rows` visible rows, the title in a row of its own, "╡More  ╞" and a
// scroll thumb when the items do not fit. Colour mode 98 draws in the
// message-box colours, any other in the list colours; a negative mode does
// not save and restore the screen. The item equal to `current` is selected
// at the start. Keys: up, down, PgUp, PgDn, Home, End; a character finds
// the next item with that first letter; Alt+letters and the characters
// after them find an item by its first characters.
// result := the chosen index at Enter (0 when the list has no item), 0 at
// Esc, -(100 + n) at the n-th extra exit key.
// `state` is six 2-byte integers (selected, first shown - 1, text width,
// item count, visible rows, -1 when scrolling); one of 12 bytes places the
// bar at the start, and it is written at Enter and at an extra exit key
// unless it is "!".
void PickList(int top, int left, int rows, int colour_mode, const std::string& title, const ItemTable& items,
              int set, int help_context, std::string& state, const std::string& current, int& result);

// Draws a pick list as the 12-byte `state` describes it; a state of
// another length draws nothing. The third number is not read.
void RedrawPickList(int top, int left, int unused, const std::string& title, const ItemTable& items, int set,
                    const std::string& state);

// A pick list of 8 rows over the items of a comma-separated list (at most
// 8); an empty list returns 0 at once.
void CommaMenu(int top, int left, int colour_mode, const std::string& title, const std::string& list,
               int help_context, const std::string& current, int& result);

// The choice field at (row, column), `width` wide, over `items` up to the
// first "": starts at the item that begins with `current` (the first when
// none does) and shows its first character in swapped colours. F7 and F8
// step back and on (wrapping), Home and End go to the first and the last,
// a character takes the next item with that first letter and leaves with
// 255, Alt-Z opens the pick list at (list_top, list_left). result := the
// item padded or cut to the width, index := its number; exit codes as the
// editors. No items: result "", index 0, exit 255.
void ChoiceField(int row, int column, int width, int list_top, int list_left, int list_rows, int list_colour_mode,
                 const std::string& list_title, const std::string& current, const std::vector<std::string>& items,
                 int help_context, std::string& result, int& index, int& exit_code);

// The choice field over the items of a comma-separated list (at most 8).
void ChoiceFieldFromList(int row, int column, int width, int list_top, int list_left, int list_rows,
                         int list_colour_mode, const std::string& list_title, const std::string& current,
                         const std::string& list, int help_context, std::string& result, int& index,
                         int& exit_code);

}  // namespace forms

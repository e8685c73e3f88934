/*
 * Edits one text field or one masked number in place on the screen, key by key. Both editors run
 * the same loop: draw the state, read a key through ReadEditorKey, leave when it gives an exit
 * code, otherwise apply the key or beep. After the loop the result is built and the field is drawn
 * again in the cell's own colours. The text state sits in one static TextEdit so that a later call
 * can resume it, while the number state lasts for one call.
 */
#include "formslib/field_editors.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "formslib/edit_keys.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "screenlib/boxes.h"
#include "screenlib/number_format.h"

namespace forms {

namespace {

constexpr char kLeftArrow = '\x1B';
constexpr char kRightArrow = '\x1A';
constexpr char kBar = '\xB3';        // │
constexpr char kInsertBar = '\xBA';  // ║

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number the run time reads from the start of `text`: blanks are
// passed over, a sign, digits and one "." are taken, any other character
// ends it.
double LeadingValue(const std::string& text) {
  std::string number;
  bool point = false;
  for (char c : text) {
    if (c == ' ') continue;
    // A sign counts only before the first digit or point, so "12-3" reads as 12.
    if ((c == '-' || c == '+') && number.empty()) {
      number += c;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else if (IsDigit(c)) {
      number += c;
    } else {
      break;
    }
  }
  // With no digits taken, as for "" or "-", strtod gives 0.
  return std::strtod(number.c_str(), nullptr);
}

// The edit state of the text editor, kept between a return on F2-F10 in
// mode "" and the resumption in mode "+".
struct TextEdit {
  std::string buffer;
  int length = 0;
  int offset = 0;  // characters scrolled out on the left
  int cursor = 1;  // 1-based position in the buffer
  bool insert = false;
  // The insert state from before key CHR(254), which turns inserting on; CHR(255) brings it back.
  bool kept_insert = false;
  // While set, the first accepted character wipes the initial text. Any accepted key clears it, so
  // moving or deleting first keeps the text.
  bool first_key_replaces = true;
  // Set once the last position has been typed. The cursor cannot advance from there, so this flag
  // stops a further character from overwriting the cell.
  bool typed_last = false;
  int foreground = 7;
  int background = 0;
};

// There is one state for the whole program: starting another field in a mode other than "+"
// discards an edit that waits to be resumed.
TextEdit& KeptTextEdit() {
  static TextEdit kept;
  return kept;
}

void ShowTextEdit(const TextEdit& e, int row, int column, int width) {
  // Background and foreground are passed in exchanged order, which gives the swapped colours
  // during editing; EndTextEdit passes them the right way round.
  RtSetColours(e.background, e.foreground);
  const std::string visible = e.buffer.substr(static_cast<std::size_t>(e.offset), static_cast<std::size_t>(width));
  if (width == e.length) {
    RtPrintAt(row, column, visible);
  } else {
    const char bar = e.insert ? kInsertBar : kBar;
    // The min keeps the start within the buffer, where substr at exactly the length gives "". The
    // right arrow stands only for filled cells beyond the view, not for empty ones.
    const std::string beyond = e.buffer.substr(static_cast<std::size_t>(std::min(e.offset + width, e.length)));
    const bool more = beyond.find_first_not_of(kEmptyCell) != std::string::npos;
    RtPrintAt(row, column - 2,
              std::string(1, e.offset > 0 ? kLeftArrow : ' ') + bar + visible + bar + (more ? kRightArrow : ' '));
  }
  // Turns the buffer position into a screen column: with column 10, offset 5 and cursor 10 this is
  // 10 + 10 - 5 - 1 = 14, the last of five visible columns.
  RtExt14(row, column + e.cursor - e.offset - 1);
}

// Scrolls just far enough to bring the cursor back into view. With width 5, cursor 10 gives offset
// 5 and shows positions 6 to 10; going back to cursor 5 then gives offset 4.
void KeepCursorVisible(TextEdit& e, int width) {
  if (e.cursor <= e.offset) e.offset = e.cursor - 1;
  if (e.cursor > e.offset + width) e.offset = e.cursor - width;
}

// Gives a 1-based position, or 0 when the buffer is full, which is how the entered length becomes
// -1 in EndTextEdit.
int FirstEmpty(const TextEdit& e) {
  const std::size_t at = e.buffer.find(kEmptyCell);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// Closes the gap from the right and appends an empty cell, so the buffer keeps exactly `length`
// characters, which the indexing elsewhere relies on.
void RemoveAt(TextEdit& e, int position) {
  e.buffer.erase(static_cast<std::size_t>(position - 1), 1);
  e.buffer += kEmptyCell;
}

// A movement key: false (and a beep) when the cursor cannot move.
bool Move(TextEdit& e, int to) {
  if (to == e.cursor) return false;
  e.cursor = to;
  return true;
}

// Applies an editing or movement key; false when the key is refused.
bool EditKey(TextEdit& e, int code) {
  // For "ABC" in five positions the first empty cell is 4, so this is 3 and Ctrl+End goes to 4. In
  // a full field the min below holds the cursor on position 5.
  const int last_filled = FirstEmpty(e) == 0 ? e.length : FirstEmpty(e) - 1;
  switch (code) {
    case scan::kIns:
      e.insert = !e.insert;
      return true;
    case scan::kDel:
      RemoveAt(e, e.cursor);
      return true;
    case scan::kCtrlLeft:
      return e.cursor > 1 && Move(e, e.cursor - 1);
    case scan::kCtrlRight:
      // The 0-based index `cursor` is the cell to the right of the cursor. The length test comes
      // first, as without it the cursor could step past the last position.
      return e.cursor < e.length && e.buffer[static_cast<std::size_t>(e.cursor)] != kEmptyCell &&
             Move(e, e.cursor + 1);
    case scan::kCtrlHome:
      return Move(e, 1);
    case scan::kCtrlEnd:
      return Move(e, std::min(last_filled + 1, e.length));
    default:
      return false;
  }
}

bool Backspace(TextEdit& e) {
  char& here = e.buffer[static_cast<std::size_t>(e.cursor - 1)];
  // On a filled last cell, or in a one-character field, the cell under the cursor is emptied and
  // the cursor stays. Elsewhere the character to the left goes: "ABCD" in five positions with the
  // cursor on 5 becomes "ABC" with the cursor on 4.
  if (e.length == 1 || (e.cursor == e.length && here != kEmptyCell)) {
    here = kEmptyCell;
    return true;
  }
  if (e.cursor == 1) return false;
  --e.cursor;
  RemoveAt(e, e.cursor);
  return true;
}

enum class Typed { kRefused, kStored, kEnds };

Typed TypeCharacter(TextEdit& e, int type, bool ends_at_last, char c, int width) {
  // The refusals stand before the wipe below, so a wrong first key leaves the initial text whole.
  if ((type == 7 || type == 8) && !IsDigit(c) && c != ' ') return Typed::kRefused;
  if (e.cursor == e.length && e.typed_last) return Typed::kRefused;
  if (e.first_key_replaces) e.buffer.assign(static_cast<std::size_t>(e.length), kEmptyCell);
  if (e.insert) {
    // Inserting makes the buffer one too long and the resize drops its last character: X at
    // position 2 of a full "ABCDE" gives "AXBCD".
    e.buffer.insert(static_cast<std::size_t>(e.cursor - 1), 1, c);
    e.buffer.resize(static_cast<std::size_t>(e.length));
  } else {
    e.buffer[static_cast<std::size_t>(e.cursor - 1)] = c;
  }
  if (e.cursor == e.length) {
    if (ends_at_last) return Typed::kEnds;
    e.typed_last = true;
    return Typed::kStored;
  }
  ++e.cursor;
  KeepCursorVisible(e, width);
  return Typed::kStored;
}

void EndTextEdit(const TextEdit& e, int row, int column, int width, int type, std::string& result,
                 int& entered_length, const std::string& empty_text) {
  RtExt13();
  // Taken from the buffer before the empty cells turn into blanks, since afterwards they can't be
  // told from typed blanks.
  entered_length = FirstEmpty(e) - 1;
  result = e.buffer;
  std::replace(result.begin(), result.end(), kEmptyCell, ' ');
  if (type == 7 || type == 8) {
    // ZeroFill passes over blanks, so "1 2  " becomes "00012". A blank field of type 8 is left as
    // it is.
    if (!rt::IsBlank(result)) {
      result = ZeroFill(result, e.length);
    } else if (type == 7) {
      result = ZeroFill("0", e.length);
    }
  }
  RtSetColours(e.foreground, e.background);
  // A type 7 result has been filled with zeros by now, so it never shows the empty text.
  if (rt::IsBlank(result) && !empty_text.empty()) {
    RtPrintAt(row, column, std::string(static_cast<std::size_t>(width), ' '));
    RtPrintAt(row, column, empty_text);
  } else if (width == e.length) {
    RtPrintAt(row, column, result.substr(0, static_cast<std::size_t>(width)));
  } else {
    // The two blanks on each side wipe the arrows and bars drawn by ShowTextEdit.
    RtPrintAt(row, column - 2, "  " + result.substr(0, static_cast<std::size_t>(width)) + "  ");
  }
}

// The number being edited through its mask: the sign, the integer digits
// and the fraction digits, with the cursor in one of the two parts.
struct NumberEdit {
  std::string mask;
  std::vector<int> integer_at;   // 0-based mask positions of the integer "#"
  std::vector<int> fraction_at;  // those of the fraction "#" the mask can show
  bool negative = false;
  std::string digits;
  std::string fraction = std::string(5, '0');
  bool in_fraction = false;
  int fraction_pos = 1;
  bool first_digit_clears = true;

  // Sorts the "#" positions into the two parts. "###,###.##" gives integer positions 0, 1, 2, 4,
  // 5, 6 and fraction positions 8 and 9; fraction places beyond the five that `fraction` holds are
  // left out.
  explicit NumberEdit(const std::string& m) : mask(m) {
    const std::size_t point = mask.find('.');
    for (std::size_t i = 0; i < mask.size(); ++i) {
      if (mask[i] != '#') continue;
      if (point == std::string::npos || i < point) {
        integer_at.push_back(static_cast<int>(i));
      } else if (fraction_at.size() < fraction.size()) {
        fraction_at.push_back(static_cast<int>(i));
      }
    }
    // A mask with no integer "#" starts, and stays, in the fraction, so CursorOffset never asks
    // the empty integer list.
    in_fraction = integer_at.empty() && !fraction_at.empty();
  }

  // The leftmost integer position stays free for the sign.
  std::size_t Capacity() const { return integer_at.empty() ? 0 : integer_at.size() - 1; }

  // Reads the state back from the number as formatted through the mask, so it needs a text laid
  // out position by position like the mask.
  void Take(const std::string& shown) {
    const std::size_t point = mask.find('.');
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] == '-') negative = true;
      if (IsDigit(shown[i]) && (point == std::string::npos || i < point)) digits += shown[i];
    }
    // For all zeros the search gives npos and the min turns it into the full size, so 0 leaves no
    // digits at all.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    for (std::size_t k = 0; k < fraction_at.size(); ++k) {
      const char c = shown[static_cast<std::size_t>(fraction_at[k])];
      fraction[k] = IsDigit(c) ? c : '0';
    }
  }

  std::string Shown() const {
    const std::string integer = (negative ? "-" : "") + digits;
    std::string out;
    // The integer is set right-aligned in 20 characters: "-12" gets 17 blanks in front. The inner
    // min keeps the unsigned subtraction from wrapping.
    screen::FillNumberMask(std::string(20 - std::min<std::size_t>(integer.size(), 20), ' ') + integer, fraction,
                           mask, out);
    return out;
  }

  // Integer digits enter from the right, so the cursor rests on the last integer "#"; only in the
  // fraction does it move. At least one of the lists must be filled.
  int CursorOffset() const {
    return in_fraction ? fraction_at[static_cast<std::size_t>(fraction_pos - 1)] : integer_at.back();
  }

  // Applies a character key; false when it is refused.
  bool Type(char c) {
    // The signs are handled before the split into parts, so they work from the fraction too.
    if (c == '-') {
      if (integer_at.empty() || negative) return false;
      negative = true;
      return true;
    }
    if (c == '+') {
      if (!negative) return false;
      negative = false;
      return true;
    }
    if (in_fraction) return TypeInFraction(c);
    if (c == '.') {
      if (fraction_at.empty()) return false;
      in_fraction = true;
      fraction_pos = 1;
      return true;
    }
    if (c == '\b') {
      if (digits.empty()) return false;
      digits.pop_back();
      return true;
    }
    if (!IsDigit(c)) return false;
    // A digit typed first starts a new number, sign and fraction included: 12 over 1234.50 gives
    // 12.00.
    if (first_digit_clears) {
      negative = false;
      digits.clear();
      fraction.assign(fraction.size(), '0');
    }
    // "###,###.##" has six integer positions and takes five digits, so 1234567 stores 12345 and
    // refuses the last two.
    if (digits.size() >= Capacity()) return false;
    if (digits == "0") digits.clear();
    digits += c;
    return true;
  }

  bool TypeInFraction(char c) {
    char& here = fraction[static_cast<std::size_t>(fraction_pos - 1)];
    if (c == '\b') {
      here = '0';
      if (fraction_pos == 1) {
        // Going back past the first fraction place returns to the integer part, where the next
        // backspace removes a digit.
        in_fraction = integer_at.empty();
      } else {
        --fraction_pos;
      }
      return true;
    }
    if (!IsDigit(c)) return false;
    here = c;
    // On the last place the position stays and further digits overwrite it: 12.345 typed into two
    // places ends as 12.35.
    if (fraction_pos < static_cast<int>(fraction_at.size())) ++fraction_pos;
    return true;
  }
};

}  // namespace

void NumberEntry(int row, int column, const std::string& mask, double initial, double& result, int& exit_code,
                 int help_context) {
  exit_code = exit_code::kEnter;
  // Leaves before any drawing or key reading, so `result` keeps the caller's value.
  if (mask.empty()) return;
  RtSetHelpContext(help_context);
  int foreground = 7;
  int background = 0;
  screen::GetScreenColour(row, column, foreground, background);
  NumberEdit e(mask);
  std::string shown;
  screen::FormatNumber(initial, mask, shown);
  e.Take(shown);

  for (;;) {
    RtSetColours(background, foreground);
    RtPrintAt(row, column, shown);
    RtExt14(row, column + (e.integer_at.empty() && e.fraction_at.empty() ? 0 : e.CursorOffset()));
    std::string key;
    if (const int code = ReadEditorKey(key); code != 0) {
      exit_code = code;
      break;
    }
    const bool accepted = key.size() == 1 && e.Type(key[0]);
    // Cleared by refused keys as well: after a refused x on 8, typing 5 gives 85, not 5.
    e.first_digit_clears = false;
    if (!accepted) {
      RtBeep();
      continue;
    }
    shown = e.Shown();
  }
  RtExt13();
  // The result is read from the shown text after every exit key, Esc included, so Esc does not
  // bring back `initial`. Formatting it again makes the screen agree with the returned value.
  ParseNumber(shown, result);
  screen::FormatNumber(result, mask, shown);
  RtSetColours(foreground, background);
  RtPrintAt(row, column, shown);
}

void ParseNumber(const std::string& text, double& value) {
  std::string kept;
  for (char c : text) {
    if (c == '-' || c == '.' || IsDigit(c)) kept += c;
  }
  value = LeadingValue(kept);
}

std::string ZeroFill(const std::string& text, int n) {
  // The first character of the converted number is the place of the sign, which fabs has left
  // unused, so it is cut off.
  std::string digits = screen::DoubleToString(std::fabs(LeadingValue(text))).substr(1);
  const std::size_t width = static_cast<std::size_t>(std::max(n, 0));
  if (digits.size() >= width) return digits.substr(digits.size() - width);
  return std::string(width - digits.size(), '0') + digits;
}

void FieldEntry(int row, int column, int width, int length, int type, const std::string& initial,
                std::string& result, int& entered_length, int help_context, int& exit_code, std::string& mode,
                const std::string& empty_text) {
  // This value also serves a field that ends by itself on its last position, since that path sets
  // no other code.
  exit_code = exit_code::kEnter;
  RtSetHelpContext(help_context);
  TextEdit& e = KeptTextEdit();
  const bool ends_at_last = length < 0;
  // In mode "+" `initial` and `length` are not taken over: buffer, cursor, length and colours come
  // from the kept state, and only the sign of `length` still counts.
  if (mode != "+") {
    e = TextEdit{};
    e.length = std::max(std::abs(length), 1);
    screen::GetScreenColour(row, column, e.foreground, e.background);
    // An empty text wider than the field, left from an earlier display, would otherwise stick out
    // beside it.
    if (static_cast<int>(empty_text.size()) > width) {
      RtPrintAt(row, column, std::string(empty_text.size(), ' '));
    }
    e.buffer = rt::Fit(initial, e.length);
    const std::size_t nul = e.buffer.find('\0');
    // Empty cells begin at the first CHR(0), or else after the last nonblank character, so blanks
    // inside the text stay typed blanks.
    const std::size_t empty_from = nul != std::string::npos ? nul : rt::TrimRight(e.buffer).size();
    std::fill(e.buffer.begin() + static_cast<long>(empty_from), e.buffer.end(), kEmptyCell);
  }
  width = std::clamp(width, 1, e.length);

  for (;;) {
    ShowTextEdit(e, row, column, width);
    std::string key;
    if (const int code = ReadEditorKey(key); code != 0) {
      exit_code = code;
      break;
    }
    const int code = ScanCode(key);
    // Extra exit keys were matched above and win over this. F5 has scan code 63, which gives 12 +
    // 63 - 60 = 15.
    if (code >= scan::kF2 && code <= scan::kF10 && mode != "!") {
      exit_code = exit_code::kF2 + code - scan::kF2;
      if (mode == "@") break;
      mode = "+";
      // Returns without EndTextEdit: `result` and `entered_length` stay untouched and the field
      // remains drawn as being edited.
      return;
    }
    bool accepted = true;
    // The empty-cell mark cannot be typed, because a stored one would count as an empty position.
    const bool typed = code == 0 && key.size() == 1 && key[0] != kEmptyCell && key[0] != '\xFE' && key[0] != '\xFF' &&
                       key[0] != '\b';
    if (typed) {
      const Typed outcome = TypeCharacter(e, type, ends_at_last, key[0], width);
      accepted = outcome != Typed::kRefused;
      if (accepted) e.first_key_replaces = false;
      if (outcome == Typed::kEnds) break;
    } else {
      if (key == "\xFE") {
        e.kept_insert = e.insert;
        e.insert = true;
      } else if (key == "\xFF") {
        e.insert = e.kept_insert;
      } else if (key == "\b") {
        accepted = Backspace(e);
      } else {
        accepted = code != 0 && EditKey(e, code);
      }
      // Cleared even by a refused key, after which a character may overwrite the last position.
      e.typed_last = false;
      if (accepted) e.first_key_replaces = false;
      KeepCursorVisible(e, width);
    }
    if (!accepted) RtBeep();
  }
  EndTextEdit(e, row, column, width, type, result, entered_length, empty_text);
}

}  // namespace forms

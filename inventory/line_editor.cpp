// The page editor: fifteen transaction lines a page, field by field, with
// the keys of the job-cost programs.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "frame/frame.h"
#include "inventory/duraent.h"
#include "inventory/line_layout.h"
#include "runtime/rt.h"
#include "runtime/text.h"

namespace inventory {
namespace {

// A single character, code 233, so OneKey has to test for it before a one-character key is taken
// as typed text.
const std::string kZoomKey = "\xE9";

namespace key {
// These are slots of the frame's FieldKeyTable, and ranges of them are tested: 1 to 8 put the
// field at rest before the switch, 11 to 14 are cursor moves. Slots 5, 6, 9 and 10 only highlight
// the field again.
constexpr int kProcess = 1, kClear = 2, kRepeat = 3, kColumnView = 4, kBrowsePrevious = 7,
              kBrowseNext = 8, kLineUp = 11, kLineDown = 12, kNextField = 13, kPreviousField = 14,
              kBackspace = 15, kTyped = 16;
}

// The page as a key or an arrival at a field found it: whatever changed
// its lines since is a change to be asked about before leaving; moving to
// another page is none.
struct PageWatch {
  explicit PageWatch(const DuraentState& s) : page(s.CurrentPage), lines(s.PageLine) {}
  void NoteChange(DuraentState& s) const {
    // The page number is compared first, because after a page turn PageLine holds other lines that
    // nobody typed. The flag is only ever set here, not cleared.
    if (s.CurrentPage == page && s.PageLine != lines) s.LinesChanged = 1;
  }
  int page;
  std::array<std::string, kLinesPerPage + 1> lines;
};

// The cells a field covers while it is edited, kept to be put back.
struct MarkerCells {
  int row = 0, column = 0;
  std::vector<std::pair<int, int>> cells;  // character, attribute
};

struct Editor {
  frame::Frame& f;
  DuraentState& s;
  MarkerCells marker;
  // Good for one arrival: Arrive then leaves out the after-field work and resets it. It is set
  // when the cursor stays on a field whose look-up has just been done.
  bool skip_after_work = false;

  const LineField& Def(int field) const { return s.Fields[static_cast<size_t>(field)]; }
  // A reference to the line s.Line names now; after s.Line changes, it has to be asked for again.
  std::string& Line() { return s.PageLine[static_cast<size_t>(s.Line)]; }
  // A copy: a changed text reaches the page only through SetFieldText.
  std::string Text() { return FieldText(s, Line(), s.Field); }

  // The highest field not hidden, or 1 when there is none. With fields 14 to 17 hidden it is 13,
  // the type field.
  int LastField() const {
    int last = 1;
    for (int n = 1; n <= s.FieldCount; ++n)
      if (!Def(n).IsHidden()) last = n;
    return last;
  }
  // Decides which way Arrive steps over hidden fields. With field 12 hidden, going back from 13
  // has to pass on to 11; stepping forwards would return the cursor to 13 each time.
  bool BackwardsKey() const {
    return s.KeyIndex == key::kLineUp || s.KeyIndex == key::kPreviousField ||
           s.LastKey == f.common.KeyPreviousGroup || s.LastKey == f.common.KeyFirstField;
  }
  // Keys that only move the cursor. After them Arrive fills in no defaults and makes no look-ups.
  bool MoveKey() const {
    return (s.KeyIndex >= key::kLineUp && s.KeyIndex <= key::kPreviousField) ||
           s.LastKey == f.common.KeyNextGroup || s.LastKey == f.common.KeyPreviousGroup ||
           s.LastKey == f.common.KeyFirstField || s.LastKey == f.common.KeyLastField;
  }

  void SkipHidden(bool backwards) {
    while (s.Field >= 1 && s.Field <= s.FieldCount && Def(s.Field).IsHidden()) s.Field += backwards ? -1 : 1;
    if (s.Field < 1) s.Field = 1;
    // Running off the end settles on the last visible field, not on FieldCount, which may itself
    // be hidden.
    if (s.Field > s.FieldCount) s.Field = LastField();
  }

  // Has to run before the field is highlighted at full length, which draws over these cells. A
  // field without a cover column leaves the marker empty.
  void SaveMarkerCells() {
    marker = MarkerCells{};
    const LineField& d = Def(s.Field);
    if (d.cover_column == 0) return;
    marker.row = FieldRow(d, s.Line);
    marker.column = d.cover_column;
    for (int c = d.cover_column; c < d.cover_column + d.cover_cells; ++c)
      marker.cells.emplace_back(RtScreenFn(marker.row, c, 0), RtScreenFn(marker.row, c, 1));
  }
  void RestoreMarkerCells() {
    for (size_t i = 0; i < marker.cells.size(); ++i) {
      const int attribute = marker.cells[i].second;
      // The low four bits are the foreground and the rest the background: 0x1E gives 14 on 1.
      RtSetColours(attribute & 0x0F, attribute >> 4);
      RtPrintAt(marker.row, marker.column + static_cast<int>(i), std::string(1, static_cast<char>(marker.cells[i].first)));
    }
    // Emptied so that a second Unhighlight, as the line-up and line-down moves may cause, does not
    // print the cells again.
    marker = MarkerCells{};
  }

  void PlaceCursor() {
    const LineField& d = Def(s.Field);
    f.UseReverseColours();
    RtPlaceCursor(FieldRow(d, s.Line), d.column + s.Position - 1, 1,
                  static_cast<int>(f.common.CursorStartLine), static_cast<int>(f.common.CursorStopLine));
  }
  // Also puts the cursor back on the first position, so every key that ends in a new highlight
  // restarts the field.
  void Highlight(bool full) {
    ShowLineField(f, s, s.Line, s.Field, true, full);
    s.Position = 1;
    PlaceCursor();
  }
  // Draws at the current line and field, so it has to be called before either changes. The covered
  // cells come last, over whatever the full-length field left there.
  void Unhighlight() {
    ShowLineField(f, s, s.Line, s.Field, false, false);
    RestoreMarkerCells();
  }

  // The after-field work on arrival at the current field.
  void AfterFieldWork() {
    // The field left is taken as the nearest visible one before the arrival: arriving at 13 with
    // 12 hidden, it is 11.
    const int arriving = s.Field;
    int left = arriving - 1;
    while (left >= 1 && Def(left).IsHidden()) --left;
    if (left >= 1) AfterLineField(f, s, left);
    // A look-up may send the cursor elsewhere; the defaults below are then not for this arrival.
    if (s.Field != arriving) return;
    if (arriving == kMonthField + 1 && rt::IsBlank(Line().substr(kDateStart - 1, 6))) DefaultLineDate(f, s);
    // Looks three fields back: arriving at field 8 it tests field 5, the month, so the date is
    // checked once its parts are passed. The first condition keeps the index in range.
    if (s.Field > kMonthField && Def(s.Field - 3).type == kDateFieldType) CheckLineDate(f, s);
    if (s.Field == kWipSecondPart && s.AccountsOn && DefaultAccount(f, s, 0))
      s.Field = LookUpAccount(f, s, 0) ? kPurchaseSecondPart : kWipSecondPart;
    if (s.Field == kPurchaseSecondPart && s.AccountsOn && DefaultAccount(f, s, 1)) {
      if (LookUpAccount(f, s, 1)) {
        s.Field = 1;
        s.Line = s.Line == kLinesPerPage ? 1 : s.Line + 1;
      } else {
        s.Field = kPurchaseFirstPart;
      }
    }
  }

  void Arrive() {
    SkipHidden(BackwardsKey());
    if (!skip_after_work && !MoveKey()) {
      // Set anew for each arrival, since a browse key leaves 7 or 6 here.
      f.RecordOp = 5;
      AfterFieldWork();
      // The after-field work may have moved the cursor to a hidden field, so the skip is repeated,
      // now always forwards.
      SkipHidden(false);
    }
    skip_after_work = false;
    SaveMarkerCells();
    Highlight(true);
    const int type = Def(s.Field).type;
    if (type != kTextFieldType && type != kAccountFieldType) f.GetKeySwitchA = 1;
  }

  // To the next field; from the last field of a line to the next line,
  // and from line 15 to line 1 of the same page.
  void NextField() {
    const int last = LastField();
    if (s.Field < last) {
      ++s.Field;
      return;
    }
    // The line can be left only with a purchase account that is found; otherwise the cursor stays,
    // and the next arrival does not repeat the look-up.
    if (s.AccountsOn && last == kPurchaseSecondPart) {
      if (!LookUpAccount(f, s, 1)) {
        skip_after_work = true;
        return;
      }
    } else if (last == kTypeField) {
      ChooseTransactionType(f, s);
      // A type that is filled in but not recognised holds the cursor here; a blank one lets it
      // pass.
      if (s.TypeIndexShown == 0 && !rt::IsBlank(Text())) {
        skip_after_work = true;
        return;
      }
    }
    s.Field = 1;
    if (s.Line == kLinesPerPage) {
      s.Line = 1;
      ShowPromptLines(f, s);
    } else {
      ++s.Line;
    }
  }

  void ToFirstLine() {
    s.Line = 1;
    s.Field = 1;
  }

  // Blanks the line in the page and on the screen. The screen is cleared field by field over the
  // shown width, so whatever stands between the fields remains.
  void ClearLine() {
    marker = MarkerCells{};
    s.LinesChanged = 1;
    Line() = BlankLine();
    f.UseNormalColours();
    for (int n = 1; n <= s.FieldCount; ++n) {
      const LineField& d = Def(n);
      if (!d.IsHidden() && d.length > 0)
        RtPrintAt(FieldRow(d, s.Line), d.column, std::string(static_cast<size_t>(d.ShownWidth()), ' '));
    }
  }

  void RepeatFieldFromAbove() {
    if (s.Line > 1) SetFieldText(s, Line(), s.Field, FieldText(s, s.PageLine[static_cast<size_t>(s.Line - 1)], s.Field));
  }

  // Prints the field at full length on all fifteen lines, over the neighbouring columns, until the
  // same key is pressed again.
  void ShowColumnInFull() {
    const LineField& d = Def(s.Field);
    f.UseReverseColours();
    for (int line = 1; line <= kLinesPerPage; ++line)
      RtPrintAt(FieldRow(d, line), d.column, FieldText(s, s.PageLine[static_cast<size_t>(line)], s.Field));
    RtPlaceCursor(1, 1, 0, 0, 0);
    // The help text is blanked only while the prompt lines are drawn, as its keys do not work in
    // this view.
    const std::string saved_help = s.KeyHelp;
    s.KeyHelp = "";
    ShowPromptLines(f, s);
    s.KeyHelp = saved_help;
    for (;;) {
      f.GetKey();
      if (f.KeyAnswer == f.common.FieldKeyTable[key::kColumnView]) break;
      f.PrepareWarning();
    }
    // The whole page is drawn anew, so the kept cells are not needed any more.
    marker = MarkerCells{};
    ShowTransactionPage(f, s);
    ShowPageLines(f, s);
    ShowPromptLines(f, s);
  }

  bool AskAbort() {
    f.CursorRow = 25;
    f.CursorColumn = 1;
    f.MoveCursor();
    RtTextColours(f.common.NormalBackground, f.common.NormalForeground);
    f.MessageText = f.BlanksToLineEnd();
    f.ShowText();
    f.PrepareWarning();
    // Asks again until the answer is Y or N.
    for (;;) {
      f.MessageText = "Abort without processing entries (Y/N)? ";
      f.MessageWindowRow = 25;
      f.MessageWindowHold = 1;
      f.MessageWindowOption = 1;
      f.MessageWindowDefault = "N";
      f.MessageWindow();
      // The next window of the frame (the exit message) asks nothing.
      f.MessageWindowOption = 0;
      f.MessageWindowDefault = "";
      if (f.MessageWindowAnswer == "Y") return true;
      if (f.MessageWindowAnswer == "N") return false;
    }
  }

  // Returns true when the field was finished (its last position typed).
  bool Type(const std::string& typed) {
    const LineField& d = Def(s.Field);
    // Set directly, because typing the same character over itself changes no line and would escape
    // the page comparison.
    s.LinesChanged = 1;
    std::string text = Text();
    const size_t at = static_cast<size_t>(s.Position - 1);
    const int row = FieldRow(d, s.Line);
    f.UseReverseColours();
    if (!s.InsertOn) {
      text[at] = typed[0];
      // Overtyping the first position starts the field afresh: X typed on "ABCD" leaves X and
      // three blanks. Later positions replace one character only.
      if (s.Position == 1) text = rt::Fit(text.substr(0, 1), d.length);
      SetFieldText(s, Line(), s.Field, text);
      RtPrintAt(row, d.column, text.substr(0, s.Position == 1 ? text.size() : 0));
      RtPrintAt(row, d.column + s.Position - 1, text.substr(at, 1));
      // The last position finishes the field without Enter, so a field of length 1 ends with its
      // first character.
      if (s.Position == d.length) {
        Unhighlight();
        NextField();
        return true;
      }
      ++s.Position;
    } else {
      // Insert shifts the rest right and drops what passes the end: X at position 2 of "ABCD"
      // gives "AXBC". In this mode the last position does not finish the field.
      text.insert(at, 1, typed[0]);
      text.resize(static_cast<size_t>(d.length));
      SetFieldText(s, Line(), s.Field, text);
      RtPrintAt(row, d.column + s.Position - 1, text.substr(at));
      if (s.Position < d.length) ++s.Position;
    }
    PlaceCursor();
    return false;
  }

  // Keys in the current field until the cursor leaves it. Whatever a key
  // changes on the page counts as a change, however it was made.
  void EditField() {
    for (;;) {
      const PageWatch watch(s);
      const bool left = OneKey();
      watch.NoteChange(s);
      if (left) return;
    }
  }

  // One key; true when the cursor leaves the field.
  bool OneKey() {
    // Kept for the browse keys, whose look-up may move the cursor.
    const int line = s.Line, field = s.Field;
    f.GetKey();
    s.LastKey = f.KeyAnswer;
    const std::string& k = s.LastKey;
    const auto& c = f.common;
    s.KeyIndex = 0;
    // The first matching slot wins; a key that is in none leaves KeyIndex at 0.
    for (int i = 1; i <= key::kTyped; ++i)
      if (c.FieldKeyTable[static_cast<size_t>(i)] == k) {
        s.KeyIndex = i;
        break;
      }
    const LineField& d = Def(s.Field);
    // The next-field key works like Enter, unless the key in that slot has an action of its own
    // below.
    if (k == c.KeyEnter || (s.KeyIndex == key::kNextField && !IsNamed(k))) {
      if (k == c.KeyEnter && s.Field == LastField() && s.AccountsOn && s.Field == kPurchaseSecondPart) {
        f.RecordOp = 5;
        // An account that is not found keeps the cursor in the field, with the line left as typed.
        if (!LookUpAccount(f, s, 1)) {
          Highlight(false);
          return false;
        }
      }
      if (s.Line == kLinesPerPage && s.Field == LastField()) return false;
      Unhighlight();
      NextField();
      return true;
    }
    if (k == c.KeyEscape) {
      Unhighlight();
      // From a later page Esc only returns to page 1; a second Esc there ends the entry, with a
      // question if lines were changed.
      if (s.CurrentPage != 1) {
        GoToPage(f, s, 1);
        ToFirstLine();
        return true;
      }
      if (s.LinesChanged == 0 || AskAbort()) {
        s.Done = true;
        return true;
      }
      // The question overwrote row 25, so the prompt lines are drawn again.
      ShowPromptLines(f, s);
      Highlight(true);
      return false;
    }
    if (k == c.KeyFirstField) {
      if (!(s.Line == 1 && s.Field == 1 && s.Position == 1)) {
        Unhighlight();
        ToFirstLine();
        return true;
      }
      if (s.CurrentPage != 1) {
        Unhighlight();
        GoToPage(f, s, 1);
        ToFirstLine();
        return true;
      }
      return false;
    }
    if (k == c.KeyLastField) {
      if (!(s.Line == kLinesPerPage && s.Field == LastField())) {
        Unhighlight();
        s.Line = kLinesPerPage;
        s.Field = LastField();
        return true;
      }
      if (s.CurrentPage != s.PageCount) {
        Unhighlight();
        GoToPage(f, s, s.PageCount);
        ToFirstLine();
        return true;
      }
      return false;
    }
    if (k == c.KeyNextGroup) {
      Unhighlight();
      marker = MarkerCells{};
      GoToPage(f, s, s.CurrentPage + 1);
      ToFirstLine();
      return true;
    }
    if (k == c.KeyPreviousGroup) {
      Unhighlight();
      if (s.CurrentPage != 1) {
        marker = MarkerCells{};
        GoToPage(f, s, s.CurrentPage - 1);
      }
      ToFirstLine();
      return true;
    }
    if (k == c.KeyInsert) {
      // The mode stays on across fields, lines and pages until the key is pressed again.
      s.InsertOn = !s.InsertOn;
      return false;
    }
    if (k == c.KeyDelete) {
      std::string text = Text();
      // The rest of the field closes up: at position 2 of "ABCD" the screen shows "ACD" and a
      // blank, the cursor staying where it is.
      text.erase(static_cast<size_t>(s.Position - 1), 1);
      SetFieldText(s, Line(), s.Field, text);
      f.UseReverseColours();
      RtPrintAt(FieldRow(d, s.Line), d.column + s.Position - 1, rt::Fit(text, d.length).substr(static_cast<size_t>(s.Position - 1)));
      PlaceCursor();
      return false;
    }
    if (k == c.KeyLeft || k == c.KeyRight) {
      if (k == c.KeyLeft && s.Position > 1) --s.Position;
      if (k == c.KeyRight && s.Position < d.length) ++s.Position;
      PlaceCursor();
      return false;
    }
    if (k == kZoomKey) {
      if (!DuraZoomField(f, s)) {
        Highlight(false);
        return false;
      }
      s.LinesChanged = 1;
      Unhighlight();
      // There is no next field on the page here, so the cursor arrives at the same field again,
      // without another look-up.
      if (s.Line == kLinesPerPage && s.Field == LastField()) {
        skip_after_work = true;
        return true;
      }
      NextField();
      return true;
    }
    // These keys put the field at rest first, so each of their cases has to leave the field or
    // highlight it again.
    if (s.KeyIndex >= 1 && s.KeyIndex <= 8) Unhighlight();
    switch (s.KeyIndex) {
      case key::kProcess:
        // Processing starts from page 1 only; on other pages the key just warns.
        if (s.CurrentPage != 1) {
          f.PrepareWarning();
          Highlight(true);
          return false;
        }
        // Page 1 is in memory and has to be stored before the pages are recorded.
        SavePage(f, s);
        s.LinesChanged = 0;
        s.Done = true;
        return true;
      case key::kClear:
        ClearLine();
        Highlight(true);
        return false;
      case key::kRepeat:
        if (rt::IsBlank(Text())) {
          RepeatFieldFromAbove();
          ShowLineField(f, s, s.Line, s.Field, false, false);
          NextField();
          return true;
        }
        Highlight(true);
        return false;
      case key::kColumnView:
        if (d.cover_cells > 0) ShowColumnInFull();
        Highlight(true);
        return false;
      case 5: case 6: case 9: case 10:
        Highlight(true);
        return false;
      case key::kBrowsePrevious:
      case key::kBrowseNext: {
        (s.KeyIndex == key::kBrowsePrevious ? s.BrowsePrevious : s.BrowseNext) = true;
        // The look-up runs for the current field itself, not for one left behind. The switches are
        // cleared right after it, so that the next ordinary look-up does not browse, and the
        // cursor goes back to where it was.
        f.RecordOp = s.KeyIndex == key::kBrowsePrevious ? 7 : 6;
        AfterLineField(f, s, field);
        s.BrowsePrevious = s.BrowseNext = false;
        s.Field = field;
        s.Line = line;
        Highlight(true);
        return false;
      }
      case key::kLineUp:
        if (s.Line == 1) {
          Highlight(true);
          return false;
        }
        Unhighlight();
        --s.Line;
        return true;
      case key::kLineDown:
        if (s.Line == kLinesPerPage) {
          Highlight(true);
          return false;
        }
        Unhighlight();
        ++s.Line;
        return true;
      case key::kPreviousField:
        Unhighlight();
        if (s.Field == 1 && s.Line > 1) {
          --s.Line;
          s.Field = LastField();
        } else if (s.Field > 1) {
          --s.Field;
        }
        return true;
      case key::kBackspace:
        // Blanks the character to the left without closing up: at position 3 of "ABCD" the text
        // becomes "A CD" and the position 2.
        if (s.Position > 1) {
          --s.Position;
          std::string text = Text();
          text[static_cast<size_t>(s.Position - 1)] = ' ';
          SetFieldText(s, Line(), s.Field, text);
          f.UseReverseColours();
          RtPrintAt(FieldRow(d, s.Line), d.column + s.Position - 1, " ");
          PlaceCursor();
        }
        return false;
      default:
        break;
    }
    // An empty key, or a longer one outside slot 16, is no text. Single characters go on to Type
    // even when no slot matched.
    if (k.empty() || (k.size() > 1 && s.KeyIndex != key::kTyped)) {
      f.PrepareWarning();
      return false;
    }
    return Type(k);
  }

  // The keys OneKey tests one by one after the next-field test. A key given its own action there
  // belongs here too, or it would act as next field when it shares that slot.
  bool IsNamed(const std::string& k) const {
    const auto& c = f.common;
    return k == c.KeyEscape || k == c.KeyFirstField || k == c.KeyPreviousGroup || k == c.KeyLastField ||
           k == c.KeyNextGroup || k == c.KeyInsert || k == c.KeyDelete || k == c.KeyLeft ||
           k == c.KeyRight || k == kZoomKey;
  }
};

}  // namespace

void TransactionEntryLoop(frame::Frame& f, DuraentState& s) {
  // The initialiser follows the member order of Editor.
  Editor e{f, s, {}, false};
  s.Done = false;
  s.Line = 1;
  s.Field = 1;
  s.KeyIndex = 0;
  // With no last key, the first arrival does not count as a move. The page number is left to the
  // caller.
  s.LastKey.clear();
  ShowPromptLines(f, s);
  while (!s.Done) {
    const PageWatch watch(s);
    e.Arrive();  // the defaults and look-ups of the field just left
    watch.NoteChange(s);
    e.EditField();
  }
}

}  // namespace inventory

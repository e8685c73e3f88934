// The table-driven screen engine of the maintenance programs: up to three
// entry screens run from a field table. The engine keeps each screen's
// text (the characters of every field at its start position) and the
// field values, draws fields, moves the cursor through them and reacts to
// keys, looks fields up in reference files (with browsing that wraps),
// opens the zoom window for a field and builds record keys from the key
// fields. A program packs its records from the field values itself.
//
// What differs between the programs that run on it (their painting, their
// field checks, the rows of their grids, what clearing forgets, and where
// their keys mean other things, the keys' classification and handlers)
// comes in through ScreenProgram, which the program implements. The field
// tables come from a FieldTableSource (screen_engine_tables.h), the screen
// texts and field values through FieldValues.
//
// The engine works on the frame's variables (CurrentFile, RecordOp,
// KeyBuffer, KeyNumber, the colour pairs) as every job-cost routine does.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"

namespace screen {

inline constexpr int kScreenCount = 3;
inline constexpr int kMaxFields = 112;
inline constexpr int kMaxGroups = 10;

// Field types.
inline constexpr int kIntegerField = 1;   // 2-byte integer
inline constexpr int kSingleField = 2;    // 4-byte real
inline constexpr int kTextField = 3;
inline constexpr int kDoubleField = 4;    // 8-byte real
inline constexpr int kDateField = 5;      // text, first of three date parts
inline constexpr int kAccountField = 6;   // text, first of two account parts

inline constexpr int kNoKey = -1;

// The elements of FieldKeyTable as this engine reads them: the index of a
// key in the table names its action (see KeyAction). The menu puts the
// keys in; element 17 holds FieldEchoText.
namespace field_key {
inline constexpr int kNone = 0;  // the key stands in no element
inline constexpr int kProcess = 1;
inline constexpr int kClear = 2;
inline constexpr int kShowAgainFirst = 3;  // 3 to 6 show the field again
inline constexpr int kShowAgainLast = 6;
inline constexpr int kBrowsePrevious = 7;
inline constexpr int kBrowseNext = 8;
inline constexpr int kPreviousAction = 9;
inline constexpr int kNextAction = 10;
inline constexpr int kRowUp = 11;
inline constexpr int kRowDown = 12;
inline constexpr int kNextField = 13;
inline constexpr int kPreviousField = 14;
inline constexpr int kBackspace = 15;
inline constexpr int kTyped = 16;  // typed into the field like any character
inline constexpr int kLast = 16;   // the last element that names an action
inline constexpr int kFieldEchoText = 17;
}  // namespace field_key

// What one key does in the field loop. The engine classifies each key once
// (ScreenEngine::ClassifyKey) and runs the handler of its action.
enum class KeyAction {
  kType,     // typed into the field
  kIgnore,   // nothing happens; the next key is read
  kRefuse,   // the warning; the next key is read
  kScreen1,  // the screen keys (never for the current screen)
  kScreen2,
  kScreen3,
  kEnter,
  kEscape,
  kFirstField,
  kPreviousGroup,
  kLastField,
  kNextGroup,
  kInsert,
  kDelete,
  kLeft,
  kRight,
  kZoom,
  kProcess,
  kClear,
  kShowAgain,
  kBrowsePrevious,
  kBrowseNext,
  kPreviousAction,
  kNextAction,
  kRowUp,
  kRowDown,
  kNextField,
  kPreviousField,
  kBackspace,
};

// What a key's handler leaves for the field loop: a field number (the
// cursor goes to that field, or enters the same field afresh), or one of
// these.
inline constexpr int kStayInField = 0;  // the next key is read in the field
inline constexpr int kPassDone = -1;    // the entry pass ends

struct FieldDefinition {
  std::string label;       // empty for grid fields the program captions
  int row = 0;
  int column = 0;          // where the label starts
  int length = 0;
  int type = kTextField;
  int key_number = kNoKey;
  int shares_label = 0;    // 1: on screen 1 shown with the label before it
  int label_colour = 0;    // not 0: label in AltForegroundD (see ShowField)
  int cover_column = 0;    // first cell the full display covers; 0 none
  int cover_cells = 0;
  // Computed when the table is loaded.
  int start = 0;           // 1-based position in the screen text
  int value_column = 0;
};

// A table entry in the order the tables give it.
inline FieldDefinition TableEntry(const std::string& label, int row, int column, int length,
                                  int type, int key = kNoKey, int shares_label = 0,
                                  int label_colour = 0, int cover_column = 0,
                                  int cover_cells = 0) {
  return FieldDefinition{label,        row,          column,       length,      type, key,
                         shares_label, label_colour, cover_column, cover_cells, 0,    0};
}

struct FieldGroup {
  int first = 0;
  int last = 0;
};

// One screen of a program's field table, as its source gives it
// (screen_engine_tables.h). `fields` holds the entry fields from the
// screen's first entry field on, in order (on screen 1 field 1 is the
// action field, which SetupActionBar makes). The engine computes start
// positions and value columns unless the source placed the fields itself.
struct ScreenTable {
  int group_count = 0;  // its absolute value counts
  std::vector<FieldGroup> groups;
  std::vector<FieldDefinition> fields;
  int text_width = 0;   // the width of the screen text
  bool placed = false;  // start and value_column come with the fields
};

class FieldTableSource;

struct ActionItem {
  std::string text;  // " Add " ...: the letter is the second character
  int column = 0;
};

// A value pair for a field's characters: the chosen colour words.
enum class ValuePair { kNormal, kReverse };

// The field values the engine works on: the screen text of each screen
// (every field's characters at its start position) and each field's text
// value and number (LoadFieldValues, FormatFieldForDisplay). ScreenTexts
// holds them in the engine; a program whose values live elsewhere (entry
// records, the rows of a line page) gives the engine its own.
class FieldValues {
 public:
  virtual ~FieldValues() = default;
  // Screen s gets `fields` fields (numbered from 1) and a text of `width`
  // blanks; its values become empty.
  virtual void Prepare(int s, int fields, int width) = 0;
  // The text of screen s (for a screen of several rows, of the row in hand).
  virtual std::string& Text(int s) = 0;
  virtual std::string& FieldString(int s, int n) = 0;  // types 3, 5, 6
  virtual double& FieldNumber(int s, int n) = 0;       // types 1, 2, 4
};

class ScreenTexts : public FieldValues {
 public:
  void Prepare(int s, int fields, int width) override;
  std::string& Text(int s) override { return text_[static_cast<size_t>(s)]; }
  std::string& FieldString(int s, int n) override {
    return strings_[static_cast<size_t>(s)][static_cast<size_t>(n)];
  }
  double& FieldNumber(int s, int n) override {
    return numbers_[static_cast<size_t>(s)][static_cast<size_t>(n)];
  }

 private:
  std::array<std::string, kScreenCount + 1> text_{};
  std::array<std::vector<std::string>, kScreenCount + 1> strings_{};
  std::array<std::vector<double>, kScreenCount + 1> numbers_{};
};

class ScreenEngine;

// The program's part of the engine. Every hook has a neutral default.
class ScreenProgram {
 public:
  virtual ~ScreenProgram() = default;
  // Draws the fixed part of the current screen (its table-driven part
  // through ScreenEngine::PaintFromTable when the program wants it).
  virtual void PaintScreen(ScreenEngine&) {}
  // The checks of the field just left, run on arrival at `field`: 0 when
  // they pass, else the field to go back to (the engine gives the warning).
  virtual int CheckOnArrival(ScreenEngine&, int /*field*/) { return 0; }
  // The check placed after `field`, run before the cursor leaves it for
  // another field or another screen and before the process key is
  // accepted (not for Esc and the clear key, which keep nothing typed):
  // false gives the warning and the cursor enters `field` again.
  virtual bool CheckOnLeaving(ScreenEngine&, int /*field*/) { return true; }
  // The current screen is left with a screen key: 0, or the failing field.
  virtual int ValidateScreenFields(ScreenEngine&) { return 0; }
  // The process key may end the pass.
  virtual bool MayProcess(ScreenEngine&) { return true; }
  // Fields from `field` to the same place one row down on the current
  // screen (not screen 1): the step of the up and down keys.
  virtual int RowStep(ScreenEngine&, int /*field*/) { return 1; }
  // A look-up of an account (a type-6 field and the next one), run by
  // AfterFieldCheck with FieldLeft on the first or the second part.
  virtual void CheckAccountField(ScreenEngine&) {}
  // The clear key forgot the screen's entries.
  virtual void ScreenCleared(ScreenEngine&) {}
  // The action of `key`, whose FieldKeyTable index is `index` (0: none).
  // A program whose keys mean other things classifies them itself.
  virtual KeyAction ClassifyKey(ScreenEngine& e, const std::string& key, int index);
  // A program's own handling of an action: a field loop result (see
  // kStayInField), or nothing for the engine's handler.
  virtual std::optional<int> HandleKey(ScreenEngine&, KeyAction) { return std::nullopt; }
};

class ScreenEngine {
 public:
  ScreenEngine(frame::Frame& f, ScreenProgram& program);
  ScreenEngine(const ScreenEngine&) = delete;
  ScreenEngine& operator=(const ScreenEngine&) = delete;

  frame::Frame& f;
  ScreenProgram& program;

  // ---- Set-up (once at start) -------------------------------------------
  // The program name as 8 characters and the zoom key (code 233).
  void SetProgramIdentity(const std::string& name);
  // Field 1 of screen 1 as the action field at (row, column) with the whole
  // bar as its label and the value column given; `items` with their
  // columns; `current` the item chosen at start.
  void SetupActionBar(int row, int column, int value_column, const std::string& bar,
                      std::vector<ActionItem> items, int current);
  // Loads screen `s` from its table and computes start positions and value
  // columns (unless the table comes placed); the screen text becomes blanks
  // of the table's text width. Screen 1 must have its action field
  // (SetupActionBar) first.
  void ReadFieldDefinition(int s, const ScreenTable& table);
  // Every screen's table from `source`.
  void LoadFieldTables(const FieldTableSource& source);

  std::string program_name;
  std::string ZoomKey;
  std::array<std::string, kScreenCount + 1> title{};
  std::array<std::string, kScreenCount + 1> key_help{};
  // The reference file of account fields (zoom options, look-ups).
  int account_file = 30;
  // The table number of the zoom names (program name, table, screen, field).
  int zoom_table = 0;

  // ---- Tables and values ------------------------------------------------
  int FieldCount(int s) const { return static_cast<int>(fields_[s].size()) - 1; }
  int FirstEntryField(int s) const { return s == 1 ? 2 : 1; }
  int GroupCount(int s) const { return static_cast<int>(groups_[s].size()); }
  const FieldGroup& Group(int s, int g) const { return groups_[s][g - 1]; }
  const FieldDefinition& Field(int s, int n) const { return fields_[s][n]; }
  // The values the engine works on from now: the program's own instead of
  // the engine's ScreenTexts. REQUIRES: before the tables are loaded.
  void UseFieldValues(FieldValues& values);
  // The screen text of screen s and a field's characters in it.
  std::string& Text(int s) const { return values_->Text(s); }
  std::string FieldText(int s, int n) const;
  void SetFieldText(int s, int n, const std::string& value);
  // Field values: texts for types 3, 5, 6, numbers for 1, 2, 4.
  std::string& FieldString(int s, int n) const { return values_->FieldString(s, n); }
  double& FieldNumber(int s, int n) const { return values_->FieldNumber(s, n); }

  std::vector<ActionItem> actions;  // 1-based: actions[0] unused
  int current_action = 1;
  int previous_action = 1;

  // ---- Working state ----------------------------------------------------
  int screen = 1;            // current screen
  int field = 1;             // current field
  int position = 1;          // character position in the current field
  int FieldLeft = 0;         // the field just left
  int pass_screen = 1;       // the screen on which the entry pass began
  bool insert = false;
  int last_index = 0;        // FieldKeyTable index of the last key (0: none)
  std::string last_key;
  bool done = false;
  bool repaint = false;
  // The key kept between entry passes for the browsing actions.
  int16_t KeptKeyNumber = 0;
  std::string KeptKeyText;
  // Look-up parameters (set before LookUpReferenceCode).
  int reference_file = 0;
  int description_position = 1;
  int description_length = 0;
  int description_offset = 0;
  bool no_show = false;
  // What the last look-up found: the description (blanks when no look-up
  // was made) and whether a record was read.
  std::string lookup_description;
  bool lookup_made = false;
  bool lookup_found = false;
  // Browse switches.
  bool browse_previous = false;
  bool browse_next = false;
  bool browsing = false;
  int browse_field = 0;
  // Reads one key into f.KeyAnswer (default: the frame's GetKey).
  std::function<void()> read_key;

  // ---- Display (screen_engine_display.cpp) --------------------------------
  // The field's value into the screen text (numbers rounded to cents).
  void FormatFieldForDisplay(int s, int n);
  // Every field's value from the screen texts.
  void LoadFieldValues();
  void ShowAllFields(int s);
  void ShowField(int n, ValuePair pair, bool full);
  void ShowFieldText(int n, ValuePair pair, bool full);
  void HighlightField(bool full);
  void UnhighlightField();
  void BlankField();
  void PlaceFieldCursor();
  void ShowPromptLines();
  void SaveMarkerCells();
  void RestoreMarkerCells();
  void MarkKeyFields();
  // Drawn on screen 1 only; elsewhere only the chosen letter changes.
  void ShowActionBar();
  // Group boxes, labels with their key marks, date separators and (screen
  // 1) the action bar of the current screen, from its table.
  void PaintFromTable();
  void RedrawScreen();
  // `text` at (row, column), cut so that nothing passes column 80.
  static void PrintClipped(int row, int column, const std::string& text);

  // ---- Entry (screen_engine_entry.cpp) ------------------------------------
  // One entry pass over the current screen (see the header comment of
  // screen_engine_entry.cpp for the keys).
  void EditFields();
  void ChooseAction();
  // The index of `key` in FieldKeyTable (the first element equal to it), or
  // field_key::kNone.
  int FieldKeyIndex(const std::string& key) const;
  // The engine's own classification: on screen 2 the process, show-again
  // and action keys are refused; the named keys come before the table's.
  KeyAction ClassifyKey(const std::string& key, int index) const;
  // The engine's handler of each action, on the current field at the
  // current position; each returns a field loop result (see kStayInField).
  int HandleKey(KeyAction action);
  int OnScreenKey(int target_screen, bool validate);
  int OnEnter();
  int OnEscape();
  int OnFirstField();
  int OnPreviousGroup();
  int OnLastField();
  int OnNextGroup();
  int OnInsert();
  int OnDelete();
  int OnLeft();
  int OnRight();
  int OnZoom();
  int OnProcess();
  int OnClear();
  int OnShowAgain();
  int OnBrowse(bool previous);
  int OnStepAction(bool previous);
  int OnRowUp();
  int OnRowDown();
  int OnPreviousField();
  int OnBackspace();
  int OnTyped();

  // ---- Look-up, zoom, keys (screen_engine_lookup.cpp) ---------------------
  // The after-field routine: an account part just left (or browsed) is
  // looked up through the program's CheckAccountField; a browse key
  // elsewhere gives the warning.
  void AfterFieldCheck();
  // Reads the reference record named by FieldLeft (with the next field
  // for an account) and shows it; see lookup_description.
  void LookUpReferenceCode();
  void SelectSearchOp();
  void SelectFallbackSearchOp();
  // The zoom window for the current field; true when it gave a result
  // (then written into the field, and an account's second part).
  bool ZoomField();
  // A zoom result into the current field: a result longer than an
  // account's first part goes on into its second part (the current field
  // then moves there); any other field takes the result's first characters.
  void TakeZoomResult(const std::string& result);
  // KeyNumber and KeyBuffer from the first filled field of screen 1
  // (KeyNumber -1: no usable key). Returns that field (2 when none).
  int BuildKeyFromFields();
  // Field 2 of screen 1 through the key normaliser.
  void NormaliseKeyField();

 private:
  void ShowValue(int n, ValuePair pair, bool full);
  int LabelHead(int n) const;
  void SetChosen(ValuePair pair);
  std::string FitField(int s, int n, const std::string& value) const;

  ScreenTexts own_values_;
  FieldValues* values_ = &own_values_;
  std::array<std::vector<FieldDefinition>, kScreenCount + 1> fields_{};
  std::array<std::vector<FieldGroup>, kScreenCount + 1> groups_{};
  int RunField();
  void ReadFieldKey();
  int HandleOwnOrEngine(KeyAction action);
  // The check placed after the current field; false gives the warning.
  bool MayLeaveField();
  // `target` when the cursor may go there (or stays), else the current
  // field, entered again.
  int LeaveFieldFor(int target);
  void PrintRestOfField();
  void RemoveAtPosition();

  std::vector<std::pair<int, int>> saved_cells_;  // character, attribute
  char chosen_letter_ = ' ';
};

// The number a text reads (blanks and no number read 0).
double TextValue(const std::string& text);

// True when `s` is not empty and holds nothing but "0": a key that the
// key normaliser made of a blank field, which a look-up does not read.
bool OnlyZeros(std::string_view s);
// The operation of a browse (get previous or next: `previous`, `next`)
// from `key` in a field whose cursor stands at `position`: from an
// all-zero key get first (previous) or get last (next); from a key that
// was typed (position above 1) get less or equal (previous) or get greater
// or equal (next); otherwise `op` stays.
int16_t SearchOp(std::string_view key, bool previous, bool next, int position, int16_t op);
// The operation that starts a browse again from an end of the file: get
// last (previous) or get first (next); otherwise `op`.
int16_t FallbackSearchOp(bool previous, bool next, int16_t op);

}  // namespace screen

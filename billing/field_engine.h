// The field engine of invoice entry: one entry pass over the current
// screen (the header, the billing page, or the detail page's eighteen
// rows), a key at a time. It types and edits the field's characters,
// moves between fields, rows, field groups and line pages, switches
// screens, browses reference files, opens the zoom window, steps through
// the action bar, switches the invoice's sign, clears, and checks the
// header before an Add or a Change. When it returns the command loop finds
// in the state the last key, whether a screen key ended the pass, the
// current screen and the chosen action.
//
// What the engine shows of a whole screen (a page redrawn, the prompt
// lines, the action bar, the caption, the results) it asks of an
// EntryPainting, which the program wires to its screen painting.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "billing/entry_state.h"

namespace frame {
class Frame;
}

namespace billing {

class BillingEngine;

// The painting of the entry screens as the field engine needs it. Each
// routine has a neutral default, so that a test can run without one.
class EntryPainting {
 public:
  virtual ~EntryPainting() = default;
  // The current screen painted anew with all its fields (after a line page
  // changed or a line was inserted, and after the second amount column).
  virtual void RedrawScreen() {}
  // The key-help lines of the current screen.
  virtual void RefreshPromptLines() {}
  // The action bar with the selected entry; `previous` is the one before.
  virtual void ShowActionBar(int /*previous*/) {}
  // "CREDIT MEMO" shown or blanked by the invoice's sign.
  virtual void ShowCreditMemoCaption() {}
  // The result column of the billing page.
  virtual void ShowBillingResults() {}
  // The invoice total on the header screen.
  virtual void ShowInvoiceTotal() {}
};

// The program name that names the zoom definitions of the entry fields.
inline constexpr const char* kZoomProgramName = "MIVOBILL";
// The zoom key: the character of code 233.
inline const std::string kZoomKey(1, static_cast<char>(233));

class FieldEngine {
 public:
  // An engine over the program's frame, state and billing engine; they
  // and `painting` must outlive it.
  FieldEngine(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine, EntryPainting& painting);
  FieldEngine(const FieldEngine&) = delete;
  FieldEngine& operator=(const FieldEngine&) = delete;

  // One entry pass over the current screen from its first field of row 1,
  // until the user leaves it (Esc, a screen key, the process key). Leaves
  // LastKey, ScreenSwitched, CurrentScreen and ActionLetter for the command
  // loop; after an Add's pass whose TRANS is the proposed number the
  // transaction counter has been taken. A pass that began on the header
  // leaves a TRANS that is not blank in its five-digit form
  // (TransNumberForm).
  void EditFields();

  // The header's first non-blank field from 2 on (2 when all are blank):
  // KeyNumber its key number (-1 for a field that is no key), `key` its
  // text. Returns the field.
  int FindFieldByKey(std::string& key);
  // The key marks (the characters 16 and 17 around the label) of every
  // header field whose key number is `previous_key_number` or KeyNumber.
  void MarkCurrentField(int16_t previous_key_number);
  // The zoom window of the current field; true with a result, which the
  // field then holds (its first FieldLength characters).
  bool ZoomWindow();

 private:
  enum class KeyResult { kContinue, kNextField, kGoTo, kEndPass };

  int Screen() const;
  int Rows() const;
  int FirstField() const;
  int LastField() const;
  size_t At(int field) const;
  int Length(int field) const;
  bool PassedOver(int field) const;
  std::string Text(int field) const;
  void SetText(int field, const std::string& text);

  void ArriveAtField();
  KeyResult OneKey();
  KeyResult Handle(const std::string& key);
  void AfterField();
  void Advance(KeyResult result);
  void EndOfPass();

  KeyResult GoTo(int row, int field);
  KeyResult OnScreenKey(int target);
  KeyResult OnEnter();
  KeyResult OnFirstField();
  KeyResult OnLastField();
  KeyResult OnGroup(bool next);
  KeyResult OnProcess();
  KeyResult OnClear();
  KeyResult OnBrowse(bool previous);
  KeyResult OnStepAction(bool back);
  KeyResult OnPreviousField();
  KeyResult OnTyped(const std::string& key);
  void RemoveAtPosition();
  void RecalcBeforeLeavingAmount(const std::string& key);
  void Recalc(int field);
  void ShowFieldTwoUntilRepeat();
  void ChooseAction();
  void NormaliseTransField();

  void HighlightField(bool full);
  void UnhighlightField();
  void ShowField(int field, int row, int pair_a, int pair_b, bool full);
  void BlankField();
  void PlaceFieldCursor();
  void PrintRestOfField(int from);
  void SaveMarkerCells();
  void RestoreMarkerCells();
  void EndFieldLoops();

  frame::Frame& f_;
  InvoiceEntryState& s_;
  BillingEngine& engine_;
  EntryPainting& painting_;

  bool leave_ = false;
  bool insert_ = false;
  bool changed_ = false;
  int pass_screen_ = 1;
  int left_field_ = 0;
  int left_row_ = 1;
  int target_row_ = 1;
  int target_field_ = 1;
  std::vector<std::pair<int, int>> marker_cells_;  // character, attribute
  char chosen_letter_ = 'A';
};

}  // namespace billing

// The one-line screen and key routines: each hands frame variables to one
// service of the run-time.
#include <algorithm>

#include "frame/frame.h"
#include "runtime/rt.h"

namespace frame {

void Frame::UseChosenColours() { RtSetColours(ChosenColourA, ChosenColourB); }
void Frame::UseNormalColours() { RtSetColours(common.NormalBackground, common.NormalForeground); }
void Frame::UseReverseColours() { RtSetColours(common.NormalForeground, common.NormalBackground); }
void Frame::UseHighlightColours() { RtSetColours(common.AltForegroundA, common.NormalForeground); }
void Frame::UseAltColoursB() { RtSetColours(common.AltForegroundB, common.NormalForeground); }
void Frame::UseAltColoursC() { RtSetColours(common.AltForegroundC, common.NormalBackground); }

void Frame::ShowText() {
  if (MessageText.empty()) return;
  RtPrintText(MessageText, PrintTextMode);
  if (PrintTextMode == 1) {
    output_column_ = std::min(81, output_column_ + static_cast<int>(MessageText.size()));
  } else {
    output_column_ = 1;
  }
}

void Frame::MoveCursor() {
  RtCursorAt(CursorRow, CursorColumn);
  output_column_ = CursorColumn;
}

std::string Frame::BlanksToLineEnd() const {
  int count = 80 - output_column_;
  return std::string(count > 0 ? static_cast<size_t>(count) : 0, ' ');
}

void Frame::CallRtExt53() { RtExt53(); }

void Frame::GetKey() {
  RtGetKey(GetKeySwitchA, GetKeySwitchB, common.KeyReaderOption, GetKeySwitchC, KeyAnswer);
}

void Frame::PrepareForPrompt() {
  RtExt20();
  RtExt28();
}

void Frame::GetPromptKey() {
  PrepareForPrompt();
  GetKey();
}

void Frame::CallRtExt04() { RtExt04(KeyAnswer); }
void Frame::CallRtExt20() { RtExt20(); }
void Frame::NormaliseKey() { RtEditKey(KeyBuffer); }
void Frame::NormaliseWorkText() { RtExt05(WorkText); }
void Frame::PrepareWarning() { RtExt3D(); }

void Frame::MessageWindow() {
  const int unset = 0;
  RtMessageWindow(static_cast<int>(MessageWindowRow), static_cast<int>(MessageWindowHold),
                  MessageText, static_cast<int>(MessageWindowOption), unset,
                  static_cast<int>(MessageWindowSwitchA), static_cast<int>(MessageWindowSwitchB),
                  static_cast<int>(MessageWindowSwitchC), MessageWindowDefault, ProgramTitle,
                  common.KeyReaderOption,
                  std::vector<std::string>(common.FieldKeyTable.begin(),
                                           common.FieldKeyTable.end()),
                  common.KeyEnter, common.KeyEscape, MessageWindowAnswer, KeyAnswer);
}

void Frame::MessageLine() {
  RtMessageLine(static_cast<int>(MessageLineMode), MessageText);
  MessageWindowHold = 0;
}

void Frame::ShowReverseMessageAndWait(const std::string& text, bool escape_too) {
  CursorRow = 25;
  CursorColumn = 1;
  MoveCursor();
  UseReverseColours();
  MessageText = text;
  ShowText();
  MessageText = BlanksToLineEnd();
  ShowText();
  UseNormalColours();
  PrepareWarning();
  do {
    GetPromptKey();
  } while (KeyAnswer != common.KeyEnter && !(escape_too && KeyAnswer == common.KeyEscape));
}

void Frame::DrawBox() {
  RtDrawBox(static_cast<int>(BoxTop), static_cast<int>(BoxLeft), static_cast<int>(BoxWidth),
            static_cast<int>(BoxHeight));
}

void Frame::DrawCharacterBox() {
  const int top = static_cast<int>(BoxTop), left = static_cast<int>(BoxLeft);
  const int width = static_cast<int>(BoxWidth), height = static_cast<int>(BoxHeight);
  std::string across;
  for (int i = 0; i < width - 2; ++i) across += "\xC4";
  RtPrintAt(top, left, "\xDA" + across + "\xBF");
  for (int i = 1; i <= height - 2; ++i) {
    RtPrintAt(top + i, left, "\xB3");
    RtPrintAt(top + i, left + width - 1, "\xB3");
  }
  RtPrintAt(top + height - 1, left, "\xC0" + across + "\xD9");
}

void Frame::AttachSharedArea() {
  RtSharedAreaAddr(common.SharedAreaOffset, common.SharedAreaSegment);
}

}  // namespace frame

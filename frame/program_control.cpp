// Program start, the error trap and the transfer of control.
#include "frame/frame.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"
#include "runtime/settings.h"

namespace frame {

void Frame::ProgramStart() {
  rt::Start(form.name, &area);
  StartUp();
}

void Frame::StartUp() {
  LastFileNumber = kLastFileNumber;
  NextProgram = AppPrefix() + "MENU";
  if (form.reattach_at_start) {
    for (int n = 1; n <= LastFileNumber; ++n)
      if (common.FileStatus[n] > 1) RtReattachFile(static_cast<int16_t>(n), common.FileStatus[n]);
  }
  AttachSharedArea();
  PrintTextMode = 1;
  TakeRightFromSettings(common, rt::CurrentSettings().user_right);
}

void Frame::ErrorTrap(const rt::RuntimeError& error) { ErrorTrapWindow(error, false); }

void Frame::ErrorTrapWindow(const rt::RuntimeError& error, bool in_record_call) {
  if (transferring_) TransferControl();
  ErrorCode = static_cast<float>(error.code);
  ErrorPlace = static_cast<float>(error.place);
  RtErrorWindow(error.code, error.place, CheckedFileName, ProgramTitle, common.KeyEnter,
                common.KeyEscape, KeyAnswer);
  if (KeyAnswer != common.KeyEnter) TransferControl();
  if (in_record_call) {
    MessageText = "";
    return;
  }
  RtExt3A(ProgramTitle);
  RtMessageLine(1, MessageText);
}

void Frame::TransferControl() {
  // Entered again from inside itself (a failing close or directory reset,
  // an error on the way out): what is left is skipped. A run-time error on
  // the way out skips the rest of that step; the program still ends.
  if (!transferring_) {
    transferring_ = true;
    try {
      MessageLineMode = 1;
      MessageLine();
      MessageText = form.exit_message ? form.exit_message(*this) : "RETURNING TO MENU";
      MessageWindowRow = 25;
      MessageWindowHold = 1;
      MessageWindowSwitchB = 1;
      MessageWindow();
      if (form.files_to_close) {
        for (int n : form.files_to_close(*this)) {
          CurrentFile = n;
          CloseDataFile();
        }
      }
      if (form.detach_all_after_close) DetachAllFieldBuffers();
      RecordOp = recman::op::kSetDirectory;
      KeyBuffer = common.FilePath[0] + common.RootPath + std::string(1, '\0');
      CallRecordManager();
      if (form.reset_key_at_hand_over) {
        KeyBuffer = std::string(kKeyWidth, ' ');
        KeyNumber = 0;
      }
      RtPlaceCursor(23, 1, 0, static_cast<int>(common.CursorStartLine),
                    static_cast<int>(common.CursorStopLine));
      RtClearScreen();
    } catch (const rt::RuntimeError&) {
    }
  }
  try {
    if (!NextProgram.empty()) {
      RtBeforeHandOver();
      RtHandOver(NextProgram);
    }
  } catch (const rt::RuntimeError&) {
  }
  RtEnd();
}

void Frame::AccessDenied() {
  MessageText = "Access Denied  -  Press <Enter> to continue";
  MessageLineMode = 3;
  MessageLine();
  do {
    PrepareWarning();
    GetPromptKey();
  } while (KeyAnswer != common.KeyEnter);
}

void TakeRightFromSettings(JobCostCommon& common, const std::string& settings_right) {
  if (settings_right == "R") common.StatusText[0] = "R";
}

int RunProgram(void (*run)()) {
  try {
    run();
  } catch (const rt::RuntimeError& error) {
    std::string answer;
    RtErrorWindow(error.code, error.place, "", "", "\r", "\x1b", answer);
    RtEnd();
  }
  return 0;
}

}  // namespace frame

// The record-manager call of the job-cost programs and its status classes.
#include <chrono>
#include <thread>

#include "frame/frame.h"
#include "runtime/rt.h"

namespace frame {
namespace {

constexpr int16_t kClose = 1;
constexpr int16_t kUnlock = 27;
constexpr int16_t kNotOpen = 3;
constexpr int16_t kFatal = 99;
constexpr int16_t kUpdateConflict = 80;
constexpr int16_t kLockA = 84;
constexpr int16_t kLockB = 85;
constexpr int16_t kServerLost = 91;

const char* const kLockActive =
    "LOCK ACTIVE                                 <Enter>=Retry,   <Esc>=Abort/Exit";
const char* const kConflict =
    "UPDATE CONFLICT - Must Re-Inquire & Update                   <Enter>=Continue";

bool IsNormal(int status) {
  return status == 0 || status == 4 || status == 5 || status == 8 || status == 9 ||
         status == 10;
}

bool IsNetwork(int status) { return status >= kUpdateConflict && status <= kServerLost; }

// The pause between two tries on a locked record: one millisecond a count,
// so that the installation's count means the same on every machine.
void BusyWait(int count) {
  for (int i = 1; i <= count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

void Frame::CallRecordManager() {
  for (;;) {
    try {
      UpdateConflictMet = false;
      LockRetryCount = 0;
      if (KeyBuffer.size() < kKeyWidth) KeyBuffer.resize(kKeyWidth, ' ');
      IssueRecordCall();
      return;
    } catch (const rt::RuntimeError& error) {
      if (transferring_) throw;
      ErrorTrapWindow(error, true);
    }
  }
}

void Frame::IssueRecordCall() {
  for (;;) {
    int16_t file_number = static_cast<int16_t>(CurrentFile);
    if (CurrentFile < 0) rt::RaiseRuntimeError(9);
    RtRecordCall(RecordOp, RecordStatus, KeyBuffer, KeyNumber, CurrentBuffer(), file_number,
                 CurrentState());
    if ((RecordOp == kClose || RecordOp == kUnlock) && RecordStatus == kNotOpen) return;
    if (RecordStatus == kFatal) FatalFileError();
    if (QuietStatusFlag == 1) {
      QuietStatusFlag = 0;
      if (RecordStatus != kUpdateConflict && RecordStatus != kLockA && RecordStatus != kLockB &&
          RecordStatus != kServerLost)
        return;
    }
    if (IsNormal(RecordStatus)) return;
    if (!IsNetwork(RecordStatus)) FatalFileError();
    switch (RecordStatus) {
      case kServerLost:
        LostServer();
      case kLockA:
      case kLockB:
        LockHeld();
        continue;  // the same request again
      case kUpdateConflict:
        UpdateConflict();
        return;
      default:
        FatalFileError();
    }
  }
}

// Returns when the request is to be issued again; Esc on the LOCK ACTIVE
// line leaves through TransferControl.
void Frame::LockHeld() {
  int limit = common.LockRetryLimit < 0 ? 0 : common.LockRetryLimit;
  BusyWait(common.LockDelayCount);
  LockRetryCount = LockRetryCount + 1;
  if (LockRetryCount <= static_cast<float>(limit)) return;
  PrepareWarning();
  MessageText = kLockActive;
  MessageLine();
  do {
    GetPromptKey();
  } while (KeyAnswer != common.KeyEnter && KeyAnswer != common.KeyEscape);
  if (KeyAnswer == common.KeyEscape) TransferControl();
  LockRetryCount = 0;
  MessageLineMode = 1;
  MessageLine();
  // The first call after Enter is made even with a limit of 0.
  BusyWait(common.LockDelayCount);
  LockRetryCount = LockRetryCount + 1;
}

void Frame::UpdateConflict() {
  PrepareWarning();
  MessageText = kConflict;
  MessageLine();
  do {
    GetPromptKey();
  } while (KeyAnswer != common.KeyEnter);
  RecordStatus = 0;
  UpdateConflictMet = true;
}

void Frame::LostServer() {
  MessageText = "Server no longer active";
  MessageWindowSwitchA = 1;
  MessageWindowSwitchC = 1;
  MessageWindow();
  MessageText = "<Esc>=Return to Dos";
  MessageLine();
  PrepareWarning();
  do {
    GetPromptKey();
  } while (KeyAnswer != common.KeyEscape);
  RtEnd();
}

void Frame::ShowFatalWindow(const std::string& status_text) {
  std::string file_name =
      CurrentFile >= 0 && CurrentFile <= kLastFileNumber ? FileName(CurrentFile) : "";
  RtFatalFileError(CurrentFile, RecordOp, KeyNumber, KeyBuffer, file_name, ProgramTitle,
                   status_text, RecordStatus, common.KeyEscape);
}

void Frame::FatalFileError() {
  ShowFatalWindow(StatusTextOf(RecordStatus));
  TransferControl();
}

}  // namespace frame

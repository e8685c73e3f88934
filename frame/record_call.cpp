// The record-manager call of the job-cost programs and its status classes.
#include "frame/common_functions.h"
#include "frame/frame.h"
#include "frame/runtime_error.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"

namespace frame {
namespace {

namespace op = recman::op;
namespace status = recman::status;

const char* const kLockActive =
    "LOCK ACTIVE                                 <Enter>=Retry,   <Esc>=Abort/Exit";
const std::string kConflict = std::string(kUpdateConflictText) + std::string(19, ' ') + "<Enter>=Continue";

bool IsNormal(int s) {
  return s == status::kOk || s == status::kKeyNotFound || s == status::kDuplicateKey ||
         s == status::kInvalidPositioning || s == status::kEndOfFile || s == status::kKeyNotModifiable;
}

bool IsNetwork(int s) { return s >= status::kConflict && s <= status::kServerLost; }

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
    if (CurrentFile < 0) rt::RaiseRuntimeError(kRuntimeSubscriptOutOfRange);
    RtRecordCall(RecordOp, RecordStatus, KeyBuffer, KeyNumber, CurrentBuffer(), file_number,
                 CurrentState());
    NoteTransaction();
    if ((RecordOp == op::kClose || RecordOp == op::kUnlock) && RecordStatus == status::kNotOpen) return;
    if (RecordStatus == status::kFatal) FatalFileError();
    if (QuietStatusFlag == 1) {
      QuietStatusFlag = 0;
      if (RecordStatus != status::kConflict && RecordStatus != status::kRecordInUse &&
          RecordStatus != status::kFileInUse && RecordStatus != status::kServerLost)
        return;
    }
    if (IsNormal(RecordStatus)) return;
    if (!IsNetwork(RecordStatus)) FatalFileError();
    switch (RecordStatus) {
      case status::kServerLost:
        LostServer();
      case status::kRecordInUse:
      case status::kFileInUse:
        if (transaction_open_ && attempts_running_ > 0) EndAttempt();
        LockHeld();
        continue;  // the same request again
      case status::kConflict:
        UpdateConflict();
        return;
      default:
        FatalFileError();
    }
  }
}

void Frame::NoteTransaction() {
  if (RecordOp == op::kBeginTransaction && RecordStatus == status::kOk) transaction_open_ = true;
  if ((RecordOp == op::kEndTransaction && RecordStatus == status::kOk) ||
      RecordOp == op::kAbortTransaction)
    transaction_open_ = false;
}

// The transaction is undone before the lock is waited for, so that the
// store's other writers go on meanwhile.
void Frame::EndAttempt() {
  int16_t abort = op::kAbortTransaction;
  int16_t abort_status = 0;
  std::string key(kKeyWidth, ' ');
  int16_t key_number = 0;
  std::string data;
  int16_t file_number = static_cast<int16_t>(CurrentFile);
  int16_t state = 0;
  RtRecordCall(abort, abort_status, key, key_number, data, file_number, state);
  transaction_open_ = false;
  throw AttemptEnded{};
}

void Frame::RunAttempt(const std::function<void()>& attempt) {
  float retries = 0;
  for (;;) {
    ++attempts_running_;
    try {
      attempt();
      --attempts_running_;
      return;
    } catch (const AttemptEnded&) {
      --attempts_running_;
    } catch (...) {
      --attempts_running_;
      throw;
    }
    LockRetryCount = retries;
    LockHeld();
    retries = LockRetryCount;
  }
}

// Returns when the request is to be issued again; Esc on the LOCK ACTIVE
// line leaves through TransferControl.
void Frame::LockHeld() {
  int limit = common.LockRetryLimit < 0 ? 0 : common.LockRetryLimit;
  RtAwaitLockHolder(common.LockDelayCount);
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
  RtAwaitLockHolder(common.LockDelayCount);
  LockRetryCount = LockRetryCount + 1;
}

void Frame::UpdateConflict() {
  PrepareWarning();
  MessageText = kConflict;
  MessageLine();
  do {
    GetPromptKey();
  } while (KeyAnswer != common.KeyEnter);
  RecordStatus = status::kOk;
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

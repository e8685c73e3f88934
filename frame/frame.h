// The frame of the job-cost programs (MIVO, MIVOMNT, MIVOBILL, MIVOPOST,
// TEKAMNT, DURAENT): one state object with the frame's variables over the
// program's hand-over area, and the routines every program repeats: the
// record-manager call with its status classes, opening and closing files,
// program start, the error trap, the transfer of control and the one-line
// screen routines.
//
// The routines take no arguments: the caller sets frame variables
// (CurrentFile, RecordOp, KeyBuffer, MessageText, CursorRow ...) and reads
// results from frame variables (RecordStatus, KeyAnswer, ...).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/jobcost_area.h"
#include "runtime/rt_error.h"

namespace frame {

class Frame;

// What differs between the programs: where the key lives, whether the
// start re-attaches field buffers, and the form of the transfer of control.
struct ProgramForm {
  std::string name;                  // the program's name ("MIVO")
  bool reattach_at_start = true;     // re-register field buffers left open
  bool key_in_area = false;          // KeyBuffer/KeyNumber are area.mivo's
  bool reset_key_at_hand_over = false;  // 30 blanks and key 0 before leaving
  // The text shown while control is transferred.
  std::function<std::string(const Frame&)> exit_message;
  // The files the program closes before it leaves, in this order.
  std::function<std::vector<int>(const Frame&)> files_to_close;
  bool detach_all_after_close = false;  // DetachAllFieldBuffers after them
};

inline constexpr int kKeyWidth = 30;

// What the message line says when a record changed under the user's
// update; a program that finds such a change itself says the same.
inline constexpr const char* kUpdateConflictText = "UPDATE CONFLICT - Must Re-Inquire & Update";

// The states a slot is opened in (its FileStatus before OpenDataFile).
inline constexpr int16_t kRecordManagerFile = -1;
inline constexpr int16_t kWithFieldBuffer = -2;
inline constexpr int16_t kLocalFile = -3;
// The blank key a stat call is given.
inline constexpr int kStatKeyLength = 64;

class Frame {
 public:
  // The frame of one program run over `area`. The area must outlive it.
  Frame(JobCostArea& area, ProgramForm form);
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  JobCostArea& area;
  JobCostCommon& common;  // area.common
  const ProgramForm form;

 private:
  std::string own_key_buffer_;
  int16_t own_key_number_ = 0;

 public:
  // ---- The record-manager request ------------------------------------
  int CurrentFile = 0;            // 0-40: a file-table slot; above 40 outside it
  int16_t RecordOp = 0;
  int16_t RecordStatus = 0;
  std::string& KeyBuffer;         // the program's own, or area.mivo.KeyBuffer
  int16_t& KeyNumber;             // the program's own, or area.mivo.KeyNumber
  float LockRetryCount = 0;
  int16_t QuietStatusFlag = 0;    // 1: the next call hands back its status
  // Set when the last CallRecordManager met an update conflict (the caller
  // saw status 0); cleared at the start of every call. Callers that write
  // in several steps stop before their next write when it is set.
  bool UpdateConflictMet = false;
  // Record buffer and state of a file outside the file table (numbers
  // above 40, e.g. the zoom window's 45).
  std::string OutsideRecordBuffer;
  int16_t OutsideFileStatus = 0;

  // ---- Opening files -------------------------------------------------
  float DefaultRecordLength = 0;
  float OpenMode = 0;
  int16_t FieldBufferWanted = 0;
  float MessageSetUpDone = 0;
  std::string BufferFilePath;

  // ---- Start, error trap, transfer of control --------------------------
  std::string NextProgram;
  int16_t LastFileNumber = kLastFileNumber;
  int16_t PrintTextMode = 1;
  float ErrorCode = 0;
  float ErrorPlace = 0;
  std::string CheckedFileName;
  std::string ProgramTitle;

  // ---- Screen and keys -----------------------------------------------
  std::string MessageText;
  int16_t CursorRow = 1;
  int16_t CursorColumn = 1;
  float MessageLineMode = 1;
  int16_t ChosenColourA = 0;
  int16_t ChosenColourB = 0;
  float BoxTop = 0, BoxLeft = 0, BoxWidth = 0, BoxHeight = 0;
  float GetKeySwitchA = 0, GetKeySwitchB = 0, GetKeySwitchC = 0;
  std::string KeyAnswer;
  std::string WorkText;
  float MessageWindowRow = 0;
  float MessageWindowHold = 0;
  float MessageWindowSwitchA = 0;
  float MessageWindowSwitchB = 0;
  float MessageWindowSwitchC = 0;
  float MessageWindowOption = 0;
  std::string MessageWindowDefault;
  std::string MessageWindowAnswer;

  // ---- File table ----------------------------------------------------
  // The slot's elements; a number outside 0-40 raises run-time error 9.
  std::string& FilePath(int n);
  int16_t& FileStatus(int n);
  std::string& FileName(int n);
  std::string& RecordBuffer(int n);
  float& FieldBufferLength(int n);
  float& RecordLength(int n);
  std::string& AppPrefix() { return common.FieldKeyTable[20]; }
  // The status's text for the fatal window: "" above 100 (and below 0).
  std::string StatusTextOf(int status) const;
  // True when the menu gave the user only the right to read ("R" in
  // element 0 of StatusText): the program shows records but writes none.
  bool UserIsReadOnly() const;

  // ---- Record manager (record_call.cpp) --------------------------------
  // One operation on CurrentFile: the key is padded to 30 characters, the
  // status classified. Returns only for 0, 4, 5, 8, 9, 10, for 3 after a
  // close or unlock, and after an update conflict (with status 0). A lock
  // is retried LockRetryLimit times, then the LOCK ACTIVE line offers to
  // retry (Enter) or leave (Esc, TransferControl); a lost server (91) ends
  // the program to the operating system; every other status ends it
  // through the fatal file-error window and TransferControl. A run-time
  // error inside the call goes to the error trap; Enter there starts the
  // call again from its start.
  void CallRecordManager();
  // The same call without clearing the retry count or padding the key.
  void IssueRecordCall();
  // Runs `attempt`, a unit of writes that begins a transaction and ends or
  // aborts it. A writer never waits for another user's record lock while
  // it holds the store's turn: a lock (84, 85) met between the begin and
  // the end aborts the transaction, which lets the turn go, and ends the
  // attempt; the lock retries, the LOCK ACTIVE line and Esc then act on the
  // whole attempt, which runs again from its start after each retry. The
  // attempt must therefore take nothing from an earlier run of itself.
  // Outside an attempt a lock met inside a transaction is retried in place.
  void RunAttempt(const std::function<void()>& attempt);
  // Shows the fatal file-error window for RecordStatus, then
  // TransferControl.
  [[noreturn]] void FatalFileError();

  // ---- Files (data_files.cpp) ----------------------------------------
  // Opens slot CurrentFile as its FileStatus asks (-1 record-manager file,
  // -2 with a field buffer, -3 local random-access file).
  void OpenDataFile();
  // Opens file `name` in slot `number` as `state` asks (see OpenDataFile)
  // with `length` as its record length until the file says its own, under
  // the error trap at place `number`: a failure shows why (the fatal
  // window, or the error window, where Enter tries again).
  void OpenFile(int number, const std::string& name, int16_t state, int length);
  // Closes slot CurrentFile (status 3 counts as closed) and frees it.
  void CloseDataFile();
  void DetachFieldBuffer();
  void DetachAllFieldBuffers();
  // Gives slot CurrentFile its field buffer: the local file itself (-3),
  // or for a record-manager file its buffer file in the work directory,
  // registered as the file's data buffer. Called by OpenDataFile, and by a
  // program for a file the menu left open with a plain buffer; a failure
  // there raises the run-time error and leaves the slot as it was.
  void OpenFieldBuffer();
  // FilePath(CurrentFile) from FileName(CurrentFile) by the drive table.
  void BuildDataFilePath();

  // ---- Start, trap, end (program_control.cpp) ----------------------------
  // rt::Start for form.name, then the frame's start-up: the exit target
  // AppPrefix + "MENU", field buffers re-attached (when the form says so),
  // the shared data area attached.
  void ProgramStart();
  // The frame's start-up without rt::Start (for a program that has made it).
  void StartUp();
  // Runs `statement` under the error trap: a run-time error shows the
  // error window; Enter runs the statement again, Esc ends the program
  // through TransferControl. `place` is shown as where the error arose.
  template <class Statement>
  void Trapped(int place, Statement&& statement);
  template <class Statement>
  void Trapped(Statement&& statement) { Trapped(0, statement); }
  // The error window for `error` (ErrorCode, ErrorPlace, CheckedFileName,
  // ProgramTitle). Returns when the user pressed Enter, so that the caller
  // runs the failed statement again; Esc goes to TransferControl.
  void ErrorTrap(const rt::RuntimeError& error);
  // Shows the exit message, closes the form's files, sets the record
  // manager's directory back and hands control to NextProgram. Anything
  // failing inside it hands over at once; a failing hand-over ends the
  // program to the operating system.
  [[noreturn]] void TransferControl();
  // "Access Denied" on the message line until Enter.
  void AccessDenied();

  // ---- Screen routines (screen_primitives.cpp) ---------------------------
  void UseChosenColours();
  void UseNormalColours();
  void UseReverseColours();
  void UseHighlightColours();
  void UseAltColoursB();
  void UseAltColoursC();
  void ShowText();
  void MoveCursor();
  void CallRtExt53();
  void ReturnAtOnce() {}
  void GetKey();
  // The pre-prompt routine, then GetKey: every message that waits for
  // Enter or Esc reads its key so.
  void GetPromptKey();
  void PrepareForPrompt();
  void CallRtExt04();
  void CallRtExt20();
  void NormaliseKey();
  void NormaliseWorkText();
  void PrepareWarning();
  void MessageWindow();
  void MessageLine();
  // `text` on row 25 from column 1 in the reverse pair, blanks to the end
  // of the line, the warning signal; keys are read until KeyEnter (or
  // KeyEscape, when `escape_too`). MessageText is left as the blanks.
  void ShowReverseMessageAndWait(const std::string& text, bool escape_too);
  void DrawBox();
  void DrawCharacterBox();
  void AttachSharedArea();
  // 80 - (the output column) blanks: to column 79. The output column is the
  // one MoveCursor and ShowText leave.
  std::string BlanksToLineEnd() const;

 private:
  void ErrorTrapWindow(const rt::RuntimeError& error, bool in_record_call);
  struct AttemptEnded {};
  void NoteTransaction();
  [[noreturn]] void EndAttempt();
  void LockHeld();
  void UpdateConflict();
  [[noreturn]] void LostServer();
  void ShowFatalWindow(const std::string& status_text);
  int16_t& CurrentState();
  std::string& CurrentBuffer();

  int output_column_ = 1;
  bool transferring_ = false;
  bool transaction_open_ = false;  // a begin succeeded, no end or abort yet
  int attempts_running_ = 0;
};

// Runs a program's `run` (its whole life, ProgramStart included). A
// run-time error that no statement of it trapped still shows the error
// window, and the program then ends to the operating system (the state
// that could have gone on is gone), so that no exception leaves main.
// Returns the exit status for main.
int RunProgram(void (*run)());

// The user's right at a program's start: the settings' right ("R": read
// only) is the user's, whatever the hand-over area brought; the area can
// narrow it (a menu may start a program read-only) but never widen it.
void TakeRightFromSettings(JobCostCommon& common, const std::string& settings_right);

template <class Statement>
void Frame::Trapped(int place, Statement&& statement) {
  for (;;) {
    try {
      statement();
      return;
    } catch (rt::RuntimeError& error) {
      if (error.place == 0) error.place = place;
      ErrorTrap(error);
    }
  }
}

}  // namespace frame

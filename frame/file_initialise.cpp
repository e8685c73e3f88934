#include "frame/file_initialise.h"

#include <string>

#include "frame/common_functions.h"
#include "frame/frame.h"
#include "recman/little_endian.h"
#include "recman/stat_buffer.h"
#include "recman/status_codes.h"
#include "runtime/random_file.h"
#include "runtime/rt.h"
#include "runtime/rt_screen.h"

namespace frame {
namespace {

namespace op = recman::op;

const char* const kDeletingRecord = "Deleting Record";
constexpr int kCountRow = 13;
constexpr int kCountColumn = 25;
// The run time's "File already exists".
constexpr int kBackupExists = 58;

void At(Frame& f, int row, int column) {
  f.CursorRow = static_cast<int16_t>(row);
  f.CursorColumn = static_cast<int16_t>(column);
  f.MoveCursor();
}

void Show(Frame& f, const std::string& text) {
  f.MessageText = text;
  f.ShowText();
}

void ClearMessageLine(Frame& f) {
  f.MessageText = "";
  f.MessageLineMode = 1;
  f.MessageLine();
}

// Row 25: the label in the reverse pair, then the file's name.
void ShowFileLabel(Frame& f, const std::string& label) {
  At(f, 25, 1);
  f.UseReverseColours();
  Show(f, label);
  f.UseNormalColours();
  Show(f, " " + f.FileName(f.CurrentFile) + std::string(8, ' '));
}

void OpenQuietly(Frame& f, int16_t state) {
  f.MessageSetUpDone = 1;
  f.FileStatus(f.CurrentFile) = state;
  f.OpenDataFile();
}

// Step 5 of the initialise: the record-manager handle and the local file
// of the slot closed, the slot's state left as it was.
void CloseSlot(Frame& f) {
  const int16_t state = f.FileStatus(f.CurrentFile);
  if (state > 0) {
    f.RecordOp = op::kClose;
    f.CallRecordManager();
  }
  if (state == kLocalFile || state > 1) RtCloseRandom(f.CurrentFile);
}

long RecordCountOf(Frame& f) {
  std::string& buffer = f.RecordBuffer(f.CurrentFile);
  const std::string kept = buffer;
  f.KeyNumber = 0;
  f.KeyBuffer = std::string(kStatKeyLength, ' ');
  buffer = std::string(recman::kStatBufferLength, ' ');
  f.RecordOp = op::kStat;
  f.CallRecordManager();
  long count = 0;
  if (f.RecordStatus == 0) count = recman::GetU32(buffer.data() + recman::kStatRecordCountOffset);
  buffer = kept;
  return count;
}

void ShowMessage(Frame& f, const std::string& message) {
  f.MessageWindowSwitchC = 1;
  f.MessageWindowSwitchA = 1;
  f.MessageText = message;
  f.MessageWindow();
  f.MessageText = "<Esc>=Return to Menu";
  f.MessageLine();
  RtPlaceCursor(1, 1, 0, static_cast<int>(f.common.CursorStartLine),
                static_cast<int>(f.common.CursorStopLine));
  f.PrepareWarning();
  do {
    f.GetPromptKey();
  } while (f.KeyAnswer != f.common.KeyEscape);
}

// The data file `destination` renamed to its backup, `source` copied in
// its place and the backup removed. The backup stands beside the file
// under the file's own name, so that it can never be another file; one
// left by an earlier run is never overwritten: the copy is refused. Returns
// 0, or the error number once its message was shown; the data file then
// keeps its old content.
int CopyKeepingBackup(Frame& f, const std::string& source, const std::string& destination) {
  const std::string backup = destination + ".CHK";
  int16_t missing = 1;
  RtFileExists(backup, missing);
  if (missing == 0) {
    ShowMessage(f, "Can't Init: " + destination + ", its backup " + backup + " exists (Error=" +
                       std::to_string(kBackupExists) + ")");
    return kBackupExists;
  }
  int error = RtRenameFile(destination, backup);
  const bool no_backup = error == rt::kErrFileNotFound;  // nothing to keep
  if (no_backup) error = 0;
  if (error != 0) {
    ShowMessage(f, "Can't Init: " + destination + " currently in use (Error=" + std::to_string(error) + ")");
    return error;
  }
  int16_t status = 0;
  RtExt55(source + std::string(1, '\0'), destination + std::string(1, '\0'), status);
  if (status != 0) {
    if (!no_backup) RtRenameFile(backup, destination);
    ShowMessage(f, "Init Failed: Source=" + source + ", Dest=" + destination + ", Status=" +
                       std::to_string(status));
    return recman::status::kFatal;
  }
  if (!no_backup) RtDeleteFile(backup);
  return 0;
}

}  // namespace

int16_t InitializeFile(Frame& f, FileInitialise& s) {
  ClearMessageLine(f);
  if (f.FilePath(f.CurrentFile).empty()) OpenQuietly(f, kRecordManagerFile);
  ShowFileLabel(f, "INITIALIZING FILE:");
  f.KeyNumber = 0;
  f.KeyBuffer = std::string(kStatKeyLength, ' ');
  f.RecordBuffer(f.CurrentFile) = std::string(recman::kStatBufferLength, ' ');
  f.RecordOp = op::kStat;
  f.QuietStatusFlag = 1;
  f.CallRecordManager();
  if (f.RecordStatus == 0) {
    CloseSlot(f);
    f.FileStatus(f.CurrentFile) = 1;
    f.KeyBuffer = f.FilePath(f.CurrentFile) + "\\" + f.FileName(f.CurrentFile) + std::string(1, '\0');
    f.FilePath(f.CurrentFile) = "";
    f.RecordOp = op::kCreate;
    f.QuietStatusFlag = 1;
    f.CallRecordManager();
  }
  int16_t status = 0;
  if (f.RecordStatus != 0) status = PurgeFile(f, s);
  if (f.FilePath(f.CurrentFile).empty() && s.InitReopenFlag == 1) {
    ClearMessageLine(f);
    OpenQuietly(f, static_cast<int16_t>(s.InitReopenState));
  }
  if (!f.FilePath(f.CurrentFile).empty() && s.InitReopenFlag == 0) f.CloseDataFile();
  // A file re-created and not opened again leaves a free slot, never one
  // that looks open.
  if (f.FilePath(f.CurrentFile).empty()) f.FileStatus(f.CurrentFile) = 0;
  s.InitReopenFlag = 0;
  return status;
}

int16_t PurgeFile(Frame& f, FileInitialise& s) {
  f.MessageText = "";
  f.MessageWindowSwitchC = 1;
  f.MessageWindow();
  ClearMessageLine(f);
  if (f.FilePath(f.CurrentFile).empty()) OpenQuietly(f, kRecordManagerFile);
  ShowFileLabel(f, "PURGING FILE:");
  const long held = RecordCountOf(f);
  f.UseNormalColours();
  At(f, kCountRow, kCountColumn);
  Show(f, kDeletingRecord);
  const int count_column = kCountColumn + static_cast<int>(std::string(kDeletingRecord).size()) + 1;
  f.KeyNumber = 0;
  f.KeyBuffer = std::string(kKeyWidth, ' ');
  f.RecordOp = op::kGetFirst;
  f.CallRecordManager();
  while (f.RecordStatus == 0 && !f.UpdateConflictMet) {
    s.PurgeCount = s.PurgeCount + 1;
    At(f, kCountRow, count_column);
    Show(f, NumberText(static_cast<long long>(s.PurgeCount)) + " of" + NumberText(held));
    f.RecordOp = op::kDelete;
    f.CallRecordManager();
    if (f.RecordStatus != 0 || f.UpdateConflictMet) break;
    f.RecordOp = op::kGetNext;
    f.CallRecordManager();
  }
  const int16_t status = f.UpdateConflictMet ? recman::status::kConflict : f.RecordStatus;
  f.MessageText = "";
  f.MessageWindowSwitchC = 1;
  f.MessageWindow();
  ClearMessageLine(f);
  if (status == recman::status::kEndOfFile) return 0;
  f.MessageText = f.StatusTextOf(status);
  return status;
}

void InitializeFileByCopy(Frame& f, FileInitialise& s) {
  ClearMessageLine(f);
  At(f, 25, 1);
  f.ChosenColourA = f.common.NormalForeground;
  f.ChosenColourB = f.common.NormalBackground;
  f.UseChosenColours();
  Show(f, "INITIALIZING FILE:");
  f.ChosenColourA = f.common.NormalBackground;
  f.ChosenColourB = f.common.NormalForeground;
  f.UseChosenColours();
  Show(f, " " + f.FileName(f.CurrentFile));
  CloseSlot(f);
  f.BuildDataFilePath();
  const std::string& name = f.FileName(f.CurrentFile);
  const std::string source =
      f.FilePath(0) + f.common.RootPath + f.common.InitialFilesDir + "\\" + name;
  const std::string destination = f.FilePath(f.CurrentFile) + "\\" + name;
  const int error = CopyKeepingBackup(f, source, destination);
  f.FilePath(f.CurrentFile) = "";
  if (s.InitReopenFlag == 1) {
    f.MessageSetUpDone = 1;
    ClearMessageLine(f);
    f.FileStatus(f.CurrentFile) = static_cast<int16_t>(s.InitReopenState);
    f.OpenDataFile();
  }
  s.InitReopenFlag = 0;
  if (error != 0) f.TransferControl();
}

}  // namespace frame

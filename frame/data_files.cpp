// Opening and closing the files of the file table.
#include "frame/common_functions.h"
#include "frame/file_paths.h"
#include "frame/frame.h"
#include "recman/stat_buffer.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"

namespace frame {
namespace {

constexpr int kFallbackRecordLength = 255;

std::string Blanks(float length) {
  return std::string(length > 0 ? static_cast<size_t>(length) : 0, ' ');
}

}  // namespace

void Frame::OpenDataFile() {
  if (MessageSetUpDone == 0) {
    MessageSetUpDone = 1;
    MessageWindowSwitchA = 1;
    MessageWindowSwitchC = 1;
    MessageText = "";
    MessageWindow();
    MessageLineMode = 1;
    MessageLine();
  }
  CursorRow = 25;
  CursorColumn = 1;
  MoveCursor();
  UseReverseColours();
  MessageText = "OPENING FILE:";
  ShowText();
  UseNormalColours();
  MessageText = " " + FileName(CurrentFile) + std::string(8, ' ');
  ShowText();

  if (!FilePath(CurrentFile).empty()) {
    // The fatal window names the slot; the user's right in element 0 of
    // StatusText is left as it is.
    RecordStatus = 0;
    KeyBuffer = FilePath(CurrentFile);
    ShowFatalWindow("File No." + NumberText(CurrentFile) + " in use prior to open");
    TransferControl();
  }
  BuildDataFilePath();
  const int16_t requested = FileStatus(CurrentFile);
  if (requested == kLocalFile) {
    if (RecordLength(CurrentFile) < 1) RecordLength(CurrentFile) = DefaultRecordLength;
    if (RecordLength(CurrentFile) < 1) RecordLength(CurrentFile) = kFallbackRecordLength;
  } else {
    FieldBufferWanted = requested == kWithFieldBuffer ? 1 : 0;
    FileStatus(CurrentFile) = 1;
    KeyNumber = static_cast<int16_t>(OpenMode);
    KeyBuffer = FilePath(CurrentFile) + "\\" + FileName(CurrentFile) + std::string(1, '\0');
    RecordOp = recman::op::kOpen;
    CallRecordManager();
    KeyBuffer = std::string(kStatKeyLength, ' ');
    RecordOp = recman::op::kStat;
    KeyNumber = 0;
    RecordBuffer(CurrentFile) = std::string(recman::kStatBufferLength, ' ');
    CallRecordManager();
    const std::string& stat = RecordBuffer(CurrentFile);
    int length = stat.size() >= 2 ? static_cast<unsigned char>(stat[0]) |
                                        (static_cast<unsigned char>(stat[1]) << 8)
                                  : 0;
    RecordLength(CurrentFile) = static_cast<float>(static_cast<int16_t>(length));
  }
  FieldBufferLength(CurrentFile) = RecordLength(CurrentFile);
  if (requested == kLocalFile || FieldBufferWanted == 1) {
    OpenFieldBuffer();
  } else {
    RecordBuffer(CurrentFile) = Blanks(FieldBufferLength(CurrentFile));
  }
  FieldBufferWanted = 0;
  OpenMode = 0;
}

void Frame::OpenFile(int number, const std::string& name, int16_t state, int length) {
  Trapped(number, [&] {
    CurrentFile = number;
    FileName(number) = name;
    FileStatus(number) = state;
    RecordLength(number) = static_cast<float>(length);
    DefaultRecordLength = static_cast<float>(length);
    OpenDataFile();
  });
}

void Frame::OpenFieldBuffer() {
  const bool local = FileStatus(CurrentFile) == kLocalFile;
  if (local) {
    BufferFilePath = FilePath(CurrentFile) + "\\" + FileName(CurrentFile);
  } else {
    std::string name = AppPrefix() + ZeroPadNumber(std::to_string(CurrentFile), 2) + "FLD.TMP";
    std::string directory, owner;
    BuildFilePath(name, 0, directory, owner);
    BufferFilePath = directory + "\\" + name;
  }
  int error = RtOpenRandom(CurrentFile, BufferFilePath,
                           static_cast<int>(RecordLength(CurrentFile)));
  if (error != 0) {
    // While opening, the slot goes back to what the caller asked for, so
    // that Enter in the error window opens it again from the start.
    if (local || FieldBufferWanted == 1) {
      if (!local) {
        std::string key(kKeyWidth, ' '), data;
        int16_t status = 0;
        RtRecordCall(recman::op::kClose, status, key, 0, data, static_cast<int16_t>(CurrentFile),
                     FileStatus(CurrentFile));
        FileStatus(CurrentFile) = kWithFieldBuffer;
      }
      FilePath(CurrentFile).clear();
      FieldBufferWanted = 0;
    }
    rt::RaiseRuntimeError(error);
  }
  RecordBuffer(CurrentFile) = Blanks(FieldBufferLength(CurrentFile));
  if (!local) RtReattachFile(static_cast<int16_t>(CurrentFile), FileStatus(CurrentFile));
}

void Frame::CloseDataFile() {
  if (FileStatus(CurrentFile) > 0) {
    RecordOp = recman::op::kClose;
    CallRecordManager();
  }
  if (FileStatus(CurrentFile) == kLocalFile || FileStatus(CurrentFile) > 1)
    RtCloseRandom(CurrentFile);
  FilePath(CurrentFile).clear();
  FileName(CurrentFile).clear();
  RecordLength(CurrentFile) = 0;
  FieldBufferLength(CurrentFile) = 0;
  FileStatus(CurrentFile) = 0;
}

void Frame::DetachFieldBuffer() {
  if (FileStatus(CurrentFile) > 1) {
    RtCloseRandom(CurrentFile);
    FileStatus(CurrentFile) = 1;
    RecordBuffer(CurrentFile) = Blanks(RecordLength(CurrentFile));
  }
}

void Frame::DetachAllFieldBuffers() {
  const int kept = CurrentFile;
  for (CurrentFile = 1; CurrentFile <= kLastFileNumber; ++CurrentFile) DetachFieldBuffer();
  CurrentFile = kept;
}

}  // namespace frame

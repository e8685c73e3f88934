#include "frame/frame.h"

#include <utility>

#include "frame/runtime_error.h"

namespace frame {
namespace {

constexpr int kLastStatusText = 100;

int Slot(int n) {
  if (n < 0 || n > kLastFileNumber) rt::RaiseRuntimeError(kRuntimeSubscriptOutOfRange);
  return n;
}

}  // namespace

Frame::Frame(JobCostArea& program_area, ProgramForm program_form)
    : area(program_area),
      common(program_area.common),
      form(std::move(program_form)),
      KeyBuffer(form.key_in_area ? program_area.mivo.KeyBuffer : own_key_buffer_),
      KeyNumber(form.key_in_area ? program_area.mivo.KeyNumber : own_key_number_) {}

std::string& Frame::FilePath(int n) { return common.FilePath[Slot(n)]; }
int16_t& Frame::FileStatus(int n) { return common.FileStatus[Slot(n)]; }
std::string& Frame::FileName(int n) { return common.FileName[Slot(n)]; }
std::string& Frame::RecordBuffer(int n) { return common.RecordBuffer[Slot(n)]; }
float& Frame::FieldBufferLength(int n) { return common.FieldBufferLength[Slot(n)]; }
float& Frame::RecordLength(int n) { return common.RecordLength[Slot(n)]; }

bool Frame::UserIsReadOnly() const { return common.StatusText[0] == "R"; }

std::string Frame::StatusTextOf(int status) const {
  if (status < 0 || status > kLastStatusText) return "";
  return common.StatusText[static_cast<size_t>(status)];
}

int16_t& Frame::CurrentState() {
  return CurrentFile > kLastFileNumber ? OutsideFileStatus : FileStatus(CurrentFile);
}

std::string& Frame::CurrentBuffer() {
  return CurrentFile > kLastFileNumber ? OutsideRecordBuffer : RecordBuffer(CurrentFile);
}

}  // namespace frame

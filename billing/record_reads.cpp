#include "billing/record_reads.h"

#include "frame/frame.h"
#include "frame/record_fields.h"

namespace billing {

int16_t ReadRecord(frame::Frame& f, int file, int16_t op, int16_t key_number,
                   std::string_view key) {
  f.CurrentFile = file;
  f.RecordOp = op;
  f.KeyNumber = key_number;
  f.KeyBuffer.assign(key);
  f.CallRecordManager();
  return f.RecordStatus;
}

RecordWalk::RecordWalk(frame::Frame& f, int file, int16_t key_number)
    : f_(f), file_(file), key_number_(key_number) {}

int16_t RecordWalk::First(int16_t op, std::string_view key) {
  const int16_t status = ReadRecord(f_, file_, op, key_number_, key);
  key_ = f_.KeyBuffer;
  return status;
}

int16_t RecordWalk::Next() {
  const int16_t status = ReadRecord(f_, file_, kGetNext, key_number_, key_);
  key_ = f_.KeyBuffer;
  return status;
}

const std::string& RecordWalk::record() const { return f_.RecordBuffer(file_); }

bool PastPrefix(std::string_view field, std::string_view prefix) {
  return frame::Fit(field, static_cast<int>(prefix.size())) > prefix;
}

bool StartsWith(std::string_view field, std::string_view prefix) {
  return frame::Fit(field, static_cast<int>(prefix.size())) == prefix;
}

std::string TrimRight(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace billing

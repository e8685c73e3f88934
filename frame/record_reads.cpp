#include "frame/record_reads.h"

#include "frame/frame.h"
#include "recman/status_codes.h"
#include "runtime/text.h"

namespace frame {

int16_t ReadRecord(Frame& f, int file, int16_t op, int16_t key_number, std::string_view key) {
  f.CurrentFile = file;
  f.RecordOp = op;
  f.KeyNumber = key_number;
  f.KeyBuffer.assign(key);
  f.CallRecordManager();
  return f.RecordStatus;
}

RecordWalk::RecordWalk(Frame& f, int file, int16_t key_number)
    : f_(f), file_(file), key_number_(key_number) {}

int16_t RecordWalk::First(int16_t op, std::string_view key) {
  const int16_t status = ReadRecord(f_, file_, op, key_number_, key);
  key_ = f_.KeyBuffer;
  return status;
}

int16_t RecordWalk::Next() {
  const int16_t status = ReadRecord(f_, file_, recman::op::kGetNext, key_number_, key_);
  key_ = f_.KeyBuffer;
  return status;
}

const std::string& RecordWalk::record() const { return f_.RecordBuffer(file_); }

bool PastPrefix(std::string_view field, std::string_view prefix) {
  return rt::Fit(field, static_cast<int>(prefix.size())) > prefix;
}

bool StartsWith(std::string_view field, std::string_view prefix) {
  return rt::Fit(field, static_cast<int>(prefix.size())) == prefix;
}

}  // namespace frame

// Reads through the frame's record-manager call: the frame handles every
// status but 0, 4, 5, 8, 9 and 10, so a read returns only those. The
// operation codes are recman::op's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace frame {

class Frame;

// Operation `op` on `file` with `key` (padded by the frame) and key number
// `key_number`. Returns the status; the record is f.RecordBuffer(file).
int16_t ReadRecord(Frame& f, int file, int16_t op, int16_t key_number, std::string_view key);

// A walk along one key of one file. It keeps its own key number and key
// buffer between its reads, so that a read of another file in between
// (a description looked up while the walk goes on) does not move it.
class RecordWalk {
 public:
  RecordWalk(Frame& f, int file, int16_t key_number);
  // The first read: `op` (get equal, greater, greater or equal) with `key`.
  int16_t First(int16_t op, std::string_view key);
  // Get next from the record read last.
  int16_t Next();
  const std::string& record() const;

 private:
  Frame& f_;
  int file_;
  int16_t key_number_;
  std::string key_;
};

// True when the first `prefix.size()` characters of `field` (blank-padded
// when shorter) compare greater than `prefix`: a walk from `prefix` has
// passed the records that start with it.
bool PastPrefix(std::string_view field, std::string_view prefix);
// True when `field` starts with `prefix` (blank-padded when shorter).
bool StartsWith(std::string_view field, std::string_view prefix);

}  // namespace frame

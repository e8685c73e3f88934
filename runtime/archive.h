// Byte archives for the session image: little-endian integers and reals,
// texts with a 4-byte length. A Reader never reads past its input; once a
// read fails every later read fails and ok() is false. A Sizer counts the
// bytes a Writer would write, so that the writer's buffer is made once at
// its full size (a hand-over writes the image at every program's end).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace rt {

class ArchiveSizer {
 public:
  template <class T>
  void operator()(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
      size_ += sizeof(uint32_t) + value.size();
    } else if constexpr (std::is_arithmetic_v<T>) {
      size_ += sizeof(T);
    } else {
      for (const auto& e : value) (*this)(e);
    }
  }
  size_t size() const { return size_; }

 private:
  size_t size_ = 0;
};

class ArchiveWriter {
 public:
  ArchiveWriter() = default;
  // Writes after the bytes of `start`, which keeps its capacity.
  explicit ArchiveWriter(std::string start) : out_(std::move(start)) {}

  template <class T>
  void operator()(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
      Raw(static_cast<uint32_t>(value.size()));
      out_.append(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
      Raw(value);
    } else {
      for (const auto& e : value) (*this)(e);
    }
  }
  const std::string& bytes() const { return out_; }
  std::string take() && { return std::move(out_); }

 private:
  template <class T>
  void Raw(T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out_.append(b, sizeof(T));
  }
  std::string out_;
};

class ArchiveReader {
 public:
  // REQUIRES: in outlives the reader.
  explicit ArchiveReader(std::string_view in) : in_(in) {}

  template <class T>
  void operator()(T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
      uint32_t n = 0;
      Raw(n);
      if (!ok_ || n > in_.size() - pos_) {
        ok_ = false;
        return;
      }
      value.assign(in_.data() + pos_, n);
      pos_ += n;
    } else if constexpr (std::is_arithmetic_v<T>) {
      Raw(value);
    } else {
      for (auto& e : value) (*this)(e);
    }
  }
  bool ok() const { return ok_; }
  bool at_end() const { return pos_ == in_.size(); }

 private:
  template <class T>
  void Raw(T& v) {
    if (!ok_ || in_.size() - pos_ < sizeof(T)) {
      ok_ = false;
      return;
    }
    std::memcpy(&v, in_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
  }
  std::string_view in_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// The bytes of a struct with VisitFields(v), each of its parts in turn,
// in a buffer made once at its full size.
template <class... T>
std::string SaveFields(const T&... parts) {
  ArchiveSizer sizer;
  (const_cast<T&>(parts).VisitFields(sizer), ...);
  std::string bytes;
  bytes.reserve(sizer.size());
  ArchiveWriter w(std::move(bytes));
  (const_cast<T&>(parts).VisitFields(w), ...);
  return std::move(w).take();
}

// Reads a struct with VisitFields(v) from the whole of blob. On false the
// struct is partly read: read into a fresh one and keep it only on true.
template <class T>
bool ReadFields(T& fresh, std::string_view blob) {
  ArchiveReader r(blob);
  fresh.VisitFields(r);
  return r.ok() && r.at_end();
}

// Loads a struct from blob; on false it is left as it was.
template <class T>
bool LoadFields(T& value, const std::string& blob) {
  T copy;
  if (!ReadFields(copy, blob)) return false;
  value = std::move(copy);
  return true;
}

}  // namespace rt

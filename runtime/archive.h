// Byte archives for the session image: little-endian integers and reals,
// texts with a 4-byte length. A Reader never reads past its input; once a
// read fails every later read fails and ok() is false.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rt {

class ArchiveWriter {
 public:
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

// Saves and loads a struct with VisitFields(v) through the archives.
template <class T>
std::string SaveFields(const T& value) {
  ArchiveWriter w;
  const_cast<T&>(value).VisitFields(w);
  return w.bytes();
}

template <class T>
bool LoadFields(T& value, const std::string& blob) {
  T copy;
  ArchiveReader r(blob);
  copy.VisitFields(r);
  if (!r.ok() || !r.at_end()) return false;
  value = std::move(copy);
  return true;
}

}  // namespace rt

// A stand-in terminal for tests and the benchmark: keys are typed into a
// pseudo-terminal that the terminal backend reads, and every byte the
// backend writes lands in a file that can be read back. The screen size
// is 80 x 25.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace rt {

class TestTerminal {
 public:
  TestTerminal();
  ~TestTerminal();
  TestTerminal(const TestTerminal&) = delete;
  TestTerminal& operator=(const TestTerminal&) = delete;

  bool ok() const { return in_ != nullptr && out_ != nullptr; }
  std::FILE* in() const { return in_; }
  std::FILE* out() const { return out_; }

  // Types `bytes` as a terminal would send them.
  void Type(std::string_view bytes);
  // Every byte written to the terminal so far.
  std::string Output() const;
  std::size_t OutputSize() const;

 private:
  int master_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
};

}  // namespace rt

#include "runtime/display_test_terminal.h"

#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace rt {

TestTerminal::TestTerminal() {
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
  // ncurses sets the modes of its output, which here is a file, so the
  // keyboard side is made raw here.
  termios modes{};
  tcgetattr(slave, &modes);
  cfmakeraw(&modes);
  tcsetattr(slave, TCSANOW, &modes);
  in_ = fdopen(slave, "r");
  out_ = std::tmpfile();
  // The output is no terminal, so ncurses takes the size from these.
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
}

TestTerminal::~TestTerminal() {
  if (in_ != nullptr) std::fclose(in_);
  if (out_ != nullptr) std::fclose(out_);
  if (master_ >= 0) close(master_);
}

void TestTerminal::Type(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string TestTerminal::Output() const {
  std::fflush(out_);
  const int fd = fileno(out_);
  std::string text(OutputSize(), '\0');
  const ssize_t n = pread(fd, text.data(), text.size(), 0);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

std::size_t TestTerminal::OutputSize() const {
  std::fflush(out_);
  struct stat st {};
  if (fstat(fileno(out_), &st) != 0) return 0;
  return static_cast<std::size_t>(st.st_size);
}

}  // namespace rt

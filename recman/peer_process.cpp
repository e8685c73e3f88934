#include "recman/peer_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "recman/record_text.h"
#include "recman/status_codes.h"

extern char** environ;

namespace recman::testing {

namespace {

std::string Hex(const std::string& bytes) { return bytes.empty() ? "-" : recman::RecordToHex(bytes); }

std::string Bytes(const std::string& hex) {
  std::string out, error;
  if (hex != "-") HexToRecord(hex, &out, &error);
  return out;
}

}  // namespace

PeerProcess::PeerProcess(const std::string& store, bool faults) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::string program = RECMAN_PEER_PROGRAM;
  std::string store_arg = store;
  std::string faults_arg = faults ? "faults" : "none";
  char* argv[] = {program.data(), store_arg.data(), faults_arg.data(), nullptr};
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  to_peer_ = in[1];
  from_peer_ = out[0];
}

PeerProcess::~PeerProcess() {
  if (to_peer_ >= 0) close(to_peer_);
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
  if (from_peer_ >= 0) close(from_peer_);
}

Result PeerProcess::Call(int operation, const std::string& key, int key_number,
                         const std::string& data, int file_number) {
  std::ostringstream line;
  line << "call " << operation << " " << file_number << " " << key_number << " " << Hex(key)
       << " " << Hex(data) << "\n";
  return Ask(line.str());
}

void PeerProcess::AwaitLockHolder(int milliseconds) {
  Ask("await " + std::to_string(milliseconds) + "\n");
}

Result PeerProcess::Ask(const std::string& text) {
  Result r;
  if (pid_ <= 0) return r;
  if (write(to_peer_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return r;
  std::size_t end;
  while ((end = pending_.find('\n')) == std::string::npos) {
    char chunk[4096];
    const ssize_t n = read(from_peer_, chunk, sizeof chunk);
    if (n <= 0) return r;
    pending_.append(chunk, n);
  }
  std::istringstream answer(pending_.substr(0, end));
  pending_.erase(0, end + 1);
  std::string key_hex, data_hex;
  if (!(answer >> r.status >> key_hex >> data_hex)) r.status = -1;
  r.key = Bytes(key_hex);
  r.data = Bytes(data_hex);
  return r;
}

void PeerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

int AfterTheDeadLetGo(const std::function<int()>& call) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    const int got = call();
    if ((got != status::kRecordInUse && got != status::kFileInUse) ||
        std::chrono::steady_clock::now() > give_up)
      return got;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace recman::testing

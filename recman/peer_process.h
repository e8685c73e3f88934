// A peer process for the two-process tests: recman_peer, spawned with
// pipes on its stdin and stdout.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "recman/test_support.h"

namespace recman::testing {

class PeerProcess {
 public:
  // Starts the peer on the store; faults switches its fault injection on.
  explicit PeerProcess(const std::string& store, bool faults = false);
  // Ends the peer's input and waits for it.
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  bool running() const { return pid_ > 0; }
  // One call in the peer; status -1 when the peer did not answer.
  Result Call(int operation, const std::string& key, int key_number, const std::string& data,
              int file_number);
  // The peer's lock delay of at most milliseconds after a refused call.
  void AwaitLockHolder(int milliseconds);
  // SIGKILL, then waits for the peer's death.
  void Kill();

 private:
  pid_t pid_ = -1;
  int to_peer_ = -1;
  int from_peer_ = -1;
  std::string pending_;

  // Sends one line and reads the answer.
  Result Ask(const std::string& line);
};

// The status of call once a killed peer's hold is gone. The SQLite store's
// locks go with the process; the server lets a dead client's session go a
// moment after its socket closes, so until then call may still meet the
// peer's lock (84) or open (85). Gives up after ten seconds.
int AfterTheDeadLetGo(const std::function<int()>& call);

}  // namespace recman::testing

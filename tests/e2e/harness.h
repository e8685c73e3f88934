// A throw-away installation for end-to-end tests, and running a program in
// it headless: a key script in, the screen dumps out.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct RunResult {
  int exit_code = -1;
  std::string screen;   // the last screen: 25 lines
  std::string log;      // every screen dumped, in order
  long beeps = 0;
};

class Installation {
 public:
  // Makes the folder with suite.toml (the demo's layout; programs from the
  // build; extra lines appended to the settings) and its drive folders.
  explicit Installation(const std::string& extra_settings = "");
  // A second machine of `first`, which keeps its store on a server: a
  // folder of its own with first's settings and text files (not its users'
  // files), on the same server store.
  struct SecondMachine {
    const Installation& first;
  };
  explicit Installation(SecondMachine machine);
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  const std::string& home() const { return home_; }
  // Runs program (a name of the build's bin folder or a full path) with the
  // key script; env entries "NAME=value" are added.
  RunResult Run(const std::string& program, const std::string& keys,
                const std::vector<std::string>& args = {},
                const std::vector<std::string>& env = {}) const;
  // Host path of a file below the installation.
  std::string Path(const std::string& relative) const { return home_ + "/" + relative; }
  // Replaces the first `from` of suite.toml by `to` (none: left as it is).
  void ChangeSetting(const std::string& from, const std::string& to) const;
  // What `recutil --store <this installation's store> args` writes to its
  // output. `args` are shell words: a redirection at their end decides
  // where recutil's messages go (by default where the test's go). With
  // `status`, pclose()'s status goes there (0: it succeeded).
  std::string Recutil(const std::string& args, int* status = nullptr) const;
  // recutil over the store with its output dropped; system()'s status
  // (0: it succeeded).
  int RecutilStatus(const std::string& args) const;
  // Moves the store onto the empty server store `connection` names: every
  // file copied (recutil copy), suite.toml set to reach the server, the
  // database file removed. False when that fails.
  bool MoveStoreToServer(const std::string& connection);
  // The store as recutil's --store takes it.
  const std::string& store() const { return store_; }
  // Makes this a new installation of one's own from a company's
  // description, as ./suite new-installation --company does (make_home.sh
  // --new over the build's empty store), in place of the test settings and
  // store made here: its store on the server store that `server` names
  // (an empty one), or without it in its database file. Returns whether
  // make_home.sh succeeded.
  bool MakeNewFromCompany(const std::string& description, const std::string& server = "");

 private:
  std::string home_;
  std::string store_;
};

// The screens of a run's log, in order (each 25 lines of UTF-8 text).
std::vector<std::string> Dumps(const std::string& log);
// Row `row` (1-25) of one screen dump.
std::string Row(const std::string& dump, int row);

// How MakeDemoHome leaves the demo's suite.toml.
struct DemoSettings {
  bool programs_of_this_build = true;  // bin: the build's bin folder
  bool honour_faults = true;           // the record manager honours armed faults
};
// Makes `inst` a fresh copy of the demo installation (demo/make_home.sh
// --replace, over the demo store the build generated) with its tmp folder
// and suite.toml changed as `settings` says. Returns whether make_home.sh
// succeeded.
bool MakeDemoHome(const Installation& inst, const DemoSettings& settings = {});

// The records of recutil's dump text, one a line. A line that is no
// record's text is left out; its error goes to `errors` (a line each),
// when given.
std::vector<std::string> DumpedRecords(const std::string& dump, std::string* errors = nullptr);

// Every file of the installation's store by its name (the last part of its
// place in the installation), with its records along key 0. A dump line
// that is no record's text goes to `errors` with the file's place, when
// given.
std::map<std::string, std::vector<std::string>> StoreFiles(const Installation& inst, std::string* errors = nullptr);

// The "name=[value]" lines of a probe's report, in order; other lines are
// passed over.
std::vector<std::pair<std::string, std::string>> ProbeFindings(const std::string& report);

// What the shell command writes to its standard output (empty when it
// cannot be started); with `status`, pclose()'s status (-1: not started).
std::string Output(const std::string& command, int* status = nullptr);
// `s` with its first `from` replaced by `to` (none: `s` as it is).
std::string Replaced(std::string s, const std::string& from, const std::string& to);
// Ends the tmux server on `socket` and waits (up to five seconds) until the
// programs of its panes are gone, so that none still writes into an
// installation's folder while that folder is removed.
void EndTmuxServer(const std::string& socket);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace e2e

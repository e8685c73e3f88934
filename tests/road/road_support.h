// The keys of the road of invoices through the receivables menu, and users
// of one installation working at once, each in a session of their own:
// shared by the road's tests and the benchmark of many users.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace road {

// The header of an invoice for job HILL01, phase ELEC (format RT, with
// retainage) and one for job RIVR02, phase SITE (format CP, its lines
// filled from the job's costs): job, customer, TRANS proposed, then the
// invoice, age, from and thru dates.
extern const char* const kHillcrest;
extern const char* const kRiverside;
// Print to disk file `name`.OUT with the defaults (next number, all
// invoices, today's billing date, the first form); the viewer left. A key
// other than Esc goes first: an Esc typed ahead would end the print run's
// walk over the invoices.
std::string PrintToDisk(const std::string& name);
// Then detail pages from page 1 to disk file `name`.OUT, the viewer left.
std::string DetailToDisk(const std::string& name);
// Then post: the front end's last choice.
extern const char* const kPost;
// From the menu: print to disk file `name`.OUT, post, and leave.
std::string PrintAndPost(const std::string& name);
// The same for one of several users printing at once: only one run numbers
// invoices at a time, and the Enter after the run starts has a user told
// that another is printing try again (waiting up to the retry limit) until
// it is that user's turn; the viewer of a run that printed passes over it.
std::string PrintInTurnAndPost(const std::string& name);

bool Has(const std::string& text, const std::string& part);

// The files below `dir`, by their path relative to it.
std::set<std::string> FilesBelow(const std::string& dir);

// A session of `user` for `menu`, as that user's menu would have made it:
// its folder (private) below the installation's temporary folder; the
// setting that hands it to a program run. Fails the test when the session
// image cannot be written.
std::string Session(const e2e::Installation& inst, const std::string& user, const std::string& menu);

// Lets the installation's programs wait out record locks long enough for
// many users at once; false when its settings hold no retry limit.
bool RetryLongEnough(const e2e::Installation& inst);

// This process as another user of the installation's store (SUITE_HOME and
// TMPDIR point at the installation from now on): one record-manager call
// on its file number 1 with a 512-byte record buffer, as a program makes
// it; the status.
int16_t OtherUserCall(const e2e::Installation& inst, int operation, std::string key);

// Runs `keys` in the menu TOLVIN of `users` users at once (USER1, USER2
// and so on), each in a session of their own, with env added to each
// one's environment; their results.
std::vector<e2e::RunResult> AllAtOnce(const e2e::Installation& inst, int users, const std::string& keys,
                                      const std::vector<std::string>& env = {});

// Whether tmux can be run here (the terminal tests are skipped otherwise).
bool HaveTmux();

// A real terminal of its own (a tmux server on a socket of its own)
// running the built menu `menu` on the installation, as the suite's start
// command runs it, with the environment entries "NAME=value" of `env`
// added (shell words); 90 columns by 28 rows.
class Terminal {
 public:
  Terminal(const e2e::Installation& inst, const std::string& menu, const std::vector<std::string>& env = {});
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Waits until the pane shows `text` (and not `gone`, when given); the
  // pane as last seen. Fails the test when it never does.
  std::string WaitFor(const std::string& text, const std::string& gone = "");
  // The pane as it is now.
  std::string Pane();
  // Makes the terminal `columns` by `rows`, as a change of the window's
  // size does.
  void Resize(int columns, int rows);
  // tmux key names ("Enter", "F1", "Escape"), or literal text.
  void Keys(const std::string& names);
  void Type(const std::string& text);
  // Types a key script, in the notation of the headless runs
  // (runtime/key_script.h), key by key: its characters as text, its named
  // keys as tmux's. An Esc may only end it: a key typed right behind Esc
  // would be read together with it, as an Alt key. Fails the test on a
  // script it cannot type.
  void Script(const std::string& keys);
  // Whether the menu's program chain still runs in the terminal.
  bool Running();
  // Waits until the chain has ended; whether it has.
  bool Ended();

 private:
  std::string Tmux(const std::string& args);
  std::string socket_;
};

// Waits up to 30 seconds until `done` holds; whether it does.
bool WaitUntil(const std::function<bool()>& done);

}  // namespace road

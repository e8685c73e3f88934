// The run-time module's own state in one process: settings, paths, the
// session, the record manager, local files and the shared data area.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "recman/record_manager.h"
#include "runtime/dos_path.h"
#include "runtime/handover_area.h"
#include "runtime/random_file.h"
#include "runtime/session.h"
#include "runtime/settings.h"

namespace rt {

class RuntimeState {
 public:
  static RuntimeState& Get();

  bool created_session = false;  // this menu made the session folder
  std::vector<int> held_drives;  // locks on the user's per-user folders

  // Loads settings (exits with a message when they cannot be read).
  void LoadInstallation();
  const Settings& settings() const { return *settings_; }
  // The name of the user for the per-user drives: the session image's when
  // it carries one, else looked up here (a menu's session carries it on, so
  // the programs of a chain do not look it up again).
  const std::string& user_name();
  // REQUIRES: LoadInstallation has run.
  DosPathMapper& mapper();
  recman::RecordManager& record_manager();
  // Ends the record manager: its locks and its store connection go now, so
  // that the next program of a hand-over never meets them (a server sees a
  // dropped connection only a moment later).
  void CloseStore() { record_manager_.reset(); }
  RandomFiles& random_files() { return random_files_; }
  SessionImage& image() { return image_; }

  std::string program_name;
  std::string session_dir;
  HandOverArea* area = nullptr;
  bool is_menu = false;
  int help_context = 0;

  // Collects everything that must survive into the image and writes it.
  bool SaveImage(std::string& error);
  // Loads the image: the area of our family, shared area, local files,
  // record manager state, screen state. Returns false with error set.
  bool LoadImage(std::string& error, bool keys_only = false);

  // Resolves a program name through aliases; empty when unknown.
  std::string ResolveProgram(const std::string& name, std::string& canonical) const;

 private:
  RuntimeState() = default;
  std::optional<Settings> settings_;
  std::string user_name_;
  std::unique_ptr<DosPathMapper> mapper_;
  std::unique_ptr<recman::RecordManager> record_manager_;
  RandomFiles random_files_;
  SessionImage image_;
};

// Upper-cases a program name and drops a trailing ".EXE".
std::string ProgramKey(const std::string& name);

// Spawns the executable at `path` with `args` (args[0] its name; never a
// shell) and waits. Returns its exit status, 128 + the signal when a signal
// ended it, or -1 when it could not start; `message` says why it did not
// end normally. `quiet`: its standard input and output are /dev/null, so
// that nothing it writes reaches the screen.
int SpawnAndWait(const std::string& path, const std::vector<std::string>& args, std::string& message,
                 bool quiet = false);

}  // namespace rt

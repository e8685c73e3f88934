#include "runtime/runtime_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "runtime/failure_log.h"
#include "runtime/rt_screen.h"
#include "runtime/store_options.h"

namespace rt {

std::string ProgramKey(const std::string& name) {
  std::string key;
  for (char c : CutAtZero(name)) {
    if (c == ' ') continue;
    key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (key.size() > 4 && key.compare(key.size() - 4, 4, ".EXE") == 0) key.resize(key.size() - 4);
  return key;
}

RuntimeState& RuntimeState::Get() {
  static RuntimeState* state = new RuntimeState();
  return *state;
}

void RuntimeState::LoadInstallation() {
  if (settings_) return;
  std::string error;
  settings_ = LoadSettings(InstallationHome(), error);
  if (!settings_) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  // In a shared installation what one user makes (printed files, work
  // files of the shared folders) the others of the group may write too;
  // a user's own files stay theirs alone, being made 0600.
  if (settings_->store_group_shared) {
    const mode_t mask = ::umask(0);
    ::umask(mask & ~static_cast<mode_t>(070));
  }
}

namespace {

// A user name names the user's folder on each per-user drive: one plain
// folder name, never a path ("a/b") or "." and "..".
bool IsUserFolderName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

}  // namespace

const std::string& RuntimeState::user_name() {
  if (user_name_.empty())
    user_name_ = IsUserFolderName(image_.user_name) ? image_.user_name : CurrentUserName();
  return user_name_;
}

DosPathMapper& RuntimeState::mapper() {
  if (!mapper_) mapper_ = std::make_unique<DosPathMapper>(*settings_, user_name());
  return *mapper_;
}

recman::RecordManager& RuntimeState::record_manager() {
  if (!record_manager_) {
    record_manager_ = std::make_unique<recman::RecordManager>(
        StoreOptionsFor(*settings_), [this](const std::string& dos) { return mapper().ToHost(dos); });
    if (!record_manager_->StoreFault().empty()) {
      std::fprintf(stderr, "%s\n", record_manager_->StoreFault().c_str());
      LogFailure(record_manager_->StoreFault());
    }
  }
  return *record_manager_;
}

std::string RuntimeState::ResolveProgram(const std::string& name, std::string& canonical) const {
  canonical = ProgramKey(name);
  for (int hops = 0; hops < 8; ++hops) {
    auto al = settings_->aliases.find(canonical);
    if (al == settings_->aliases.end()) break;
    canonical = al->second;
  }
  auto it = settings_->programs.find(canonical);
  if (it == settings_->programs.end()) return "";
  return it->second;
}

bool RuntimeState::SaveImage(std::string& error) {
  if (session_dir.empty()) return true;
  if (area && area->family() != Family::kNone) {
    std::string& blob = area->family() == Family::kJobCost ? image_.jobcost_area : image_.print_area;
    std::string().swap(blob);  // the old bytes go first: the new take their memory
    blob = area->Save();
  }
  image_.local_files.clear();
  for (const auto& [n, f] : random_files_.files())
    image_.local_files.push_back({static_cast<int16_t>(n), f.dos_path, f.host_path,
                                  f.record_length});
  if (record_manager_) image_.record_manager = record_manager_->SaveOpenState();
  image_.screen = SaveScreenState();
  image_.help_context = help_context;
  image_.user_name = user_name();
  return WriteSessionImage(session_dir, image_, error);
}

bool RuntimeState::LoadImage(std::string& error, bool keys_only) {
  auto loaded = ReadSessionImage(session_dir, error);
  if (!loaded) return false;
  if (keys_only) {
    image_.screen = loaded->screen;
    return true;
  }
  if (area) {
    const std::string& blob =
        area->family() == Family::kJobCost ? loaded->jobcost_area : loaded->print_area;
    if (!blob.empty() && !area->Load(blob)) {
      error = "The hand-over area in the session image is damaged";
      return false;
    }
  }
  image_ = std::move(*loaded);
  random_files_.CloseAll();
  // Each open file is found again by its DOS path, never by the host path
  // the image carries: an image made by hand cannot open a file elsewhere.
  // The files a program keeps open across a hand-over are its work files
  // and the printed-invoice list, all on the user's own drive: an image
  // that names another file (a shared data or definition file) is refused.
  for (const auto& f : image_.local_files) {
    auto host = mapper().ToHost(f.dos_path);
    if (!host || !mapper().OnPerUserDrive(f.dos_path)) {
      error = "The open files in the session image are damaged";
      return false;
    }
    random_files_.Open(f.file_number, *host, f.dos_path, f.record_length,
                       mapper().OnPerUserDrive(f.dos_path));
  }
  if (!image_.record_manager.empty() && !record_manager().RestoreOpenState(image_.record_manager)) {
    error = "The open files in the session image are damaged";
    return false;
  }
  help_context = image_.help_context;
  return true;
}

}  // namespace rt

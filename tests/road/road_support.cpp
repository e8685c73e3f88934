#include "tests/road/road_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "runtime/session.h"

namespace road {

const char* const kHillcrest = "HILL01ELEC<Enter><Enter><Enter><Enter>040196040196030196033196<F1>";
const char* const kRiverside = "RIVR02SITE<Enter><Enter><Enter><Enter>040196040196010196033196<F1>";
const char* const kPost = "<End><Enter>";

std::string PrintToDisk(const std::string& name) {
  return "<Enter><Enter><Enter><Enter><Enter><Down><Down><Enter>" + name + "<Enter><Home><Esc>";
}

std::string DetailToDisk(const std::string& name) {
  return "<Down><Enter><Enter><Down><Down><Enter>" + name + "<Enter><Home><Esc>";
}

std::string PrintAndPost(const std::string& name) { return "3" + PrintToDisk(name) + kPost + "<Esc>"; }

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Session(const e2e::Installation& inst, const std::string& user, const std::string& menu) {
  const std::string dir = inst.Path("tmp/" + user + "-" + menu);
  std::filesystem::create_directories(dir);
  ::chmod(dir.c_str(), 0700);
  rt::SessionImage image;
  image.menu_name = menu;
  image.user_name = user;
  std::string error;
  EXPECT_TRUE(rt::WriteSessionImage(dir, image, error)) << error;
  return "SUITE_SESSION=" + dir;
}

bool RetryLongEnough(const e2e::Installation& inst) {
  std::string settings = e2e::ReadFile(inst.Path("suite.toml"));
  const std::string retries = "retry_limit = 3";
  const size_t at = settings.find(retries);
  if (at == std::string::npos) return false;
  settings.replace(at, retries.size(), "retry_limit = 5000");
  e2e::WriteFile(inst.Path("suite.toml"), settings);
  return true;
}

std::vector<e2e::RunResult> AllAtOnce(const e2e::Installation& inst, int users, const std::string& keys) {
  std::vector<e2e::RunResult> results(users);
  std::vector<std::string> sessions;
  for (int u = 0; u < users; ++u) sessions.push_back(Session(inst, "USER" + std::to_string(u + 1), "TOLVIN"));
  std::vector<std::thread> threads;
  for (int u = 0; u < users; ++u)
    threads.emplace_back([&, u] { results[u] = inst.Run("TOLVIN", keys, {}, {sessions[u]}); });
  for (std::thread& t : threads) t.join();
  return results;
}

}  // namespace road

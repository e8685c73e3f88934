// Stores made by earlier versions of the record manager: opened, they are
// brought to the present format once and keep every record and its order.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>

#include "recman/status_codes.h"
#include "recman/test_support.h"

namespace recman {
namespace {

constexpr char kFile[] = "C:\\DATA\\CUST";

// Runs sql on the database at path; returns the SQLite result.
int Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open(path.c_str(), &db);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc;
}

TEST(recman_StoreFormat, AKeyWithDuplicatesOfAnEarlierStoreGetsItsOrder) {
  testing::TempDir dir;
  const std::string store = dir.path() + "/store.db";
  {
    RecordManager rm(testing::TestOptions(store), testing::UpperCaseLocation);
    ASSERT_EQ(testing::MakeFile(rm, kFile, "length 12 key 1+4 key 5+3 dup mod"), 0);
    ASSERT_EQ(testing::OpenAs(rm, kFile, 1), 0);
    ASSERT_EQ(testing::InsertAll(rm, 1, {"A001XYZhello", "A003ABCworld", "A002XYZthird"}), 0);
  }
  // The tables as the earlier version made them: duplicates by position.
  ASSERT_EQ(Sql(store,
                "DROP INDEX rm_rec_1_k1; ALTER TABLE rm_rec_1 DROP COLUMN o1;"
                " CREATE INDEX rm_rec_1_k1 ON rm_rec_1(k1, pos);"
                " DELETE FROM rm_meta WHERE name = 'format';"),
            SQLITE_OK);
  RecordManager rm(testing::TestOptions(store), testing::UpperCaseLocation);
  ASSERT_EQ(testing::OpenAs(rm, kFile, 1), 0);
  EXPECT_EQ(testing::Walk(rm, 1, 1, 12),
            (std::vector<std::string>{"A003ABCworld", "A001XYZhello", "A002XYZthird"}));
  ASSERT_EQ(testing::InsertAll(rm, 1, {"A004XYZfours"}), 0);
  EXPECT_EQ(testing::Walk(rm, 1, 1, 12).back(), "A004XYZfours");
}

StoreOptions InInstallation(const std::string& home) {
  StoreOptions options = testing::TestOptions(home + "/store/suite.db");
  options.installation_home = home;
  return options;
}

std::optional<std::string> AsIs(const std::string& path) { return path; }

std::vector<std::string> Locations(RecordManager& rm) {
  std::vector<FileSummary> files;
  rm.ListFiles(&files);
  std::vector<std::string> locations;
  for (const FileSummary& f : files) locations.push_back(f.location);
  return locations;
}

// A store that knew its files by host path: converted when first opened in
// its installation; one that moved before that is taken over by rehome.
TEST(recman_StoreFormat, HostPathsBecomePlacesOnce) {
  testing::TempDir dir;
  const std::string home = dir.path() + "/inst";
  const std::string file = home + "/c/SUITE/DATA/CUST";
  const std::string outside = "/elsewhere/CUST";
  std::filesystem::create_directories(home + "/store");
  {
    RecordManager rm(testing::TestOptions(home + "/store/suite.db"), AsIs);
    ASSERT_EQ(testing::MakeFile(rm, file, "length 12 key 1+4"), 0);
    ASSERT_EQ(testing::MakeFile(rm, outside, "length 12 key 1+4"), 0);
    EXPECT_EQ(Locations(rm), (std::vector<std::string>{outside, file}));
  }
  std::filesystem::copy(home, dir.path() + "/moved", std::filesystem::copy_options::recursive);
  {
    RecordManager rm(InInstallation(home), AsIs);
    EXPECT_EQ(Locations(rm), (std::vector<std::string>{outside, "c/SUITE/DATA/CUST"}));
    EXPECT_EQ(testing::OpenAs(rm, file, 1), 0);
  }
  const std::string moved = dir.path() + "/moved";
  RecordManager rm(InInstallation(moved), AsIs);
  EXPECT_EQ(testing::OpenAs(rm, moved + "/c/SUITE/DATA/CUST", 1), status::kFileNotFound);
  ASSERT_EQ(rm.TakeOverPlaces(home), 0);
  EXPECT_EQ(testing::OpenAs(rm, moved + "/c/SUITE/DATA/CUST", 1), 0);
  EXPECT_EQ(Locations(rm), (std::vector<std::string>{outside, "c/SUITE/DATA/CUST"}));
}

}  // namespace
}  // namespace recman

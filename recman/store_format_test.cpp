// Stores made by earlier versions of the record manager: opened, they are
// brought to the present format once and keep every record and its order.
#include <gtest/gtest.h>
#include <sqlite3.h>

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

}  // namespace
}  // namespace recman

// The SQLite store's rows of sqlite_sequence, where each file keeps the
// highest position it handed out: a file written inside a transaction has
// its row brought to the front (SQLite reads the rows before it at every
// insert), and hands out no position twice.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "recman/little_endian.h"
#include "recman/status_codes.h"
#include "recman/test_support.h"

namespace recman {
namespace {

// The text of the first column of the first row sql gives on the database
// at path ("" when none).
std::string FirstText(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string text;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
    text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return text;
}

std::string FileName(int n) { return "C:\\DATA\\F" + std::to_string(n); }

// A call on file 1 by key 0.
int Call(RecordManager& rm, int operation, const std::string& data = std::string(8, ' ')) {
  return testing::Run(rm, operation, std::string(30, ' '), 0, data, 1).status;
}

TEST(recman_StoreSequence, AFileWrittenInATransactionComesFirstAndHandsOutNoPositionTwice) {
  testing::TempDir dir;
  const std::string store = dir.path() + "/store.db";
  constexpr int kFiles = 12;
  {
    RecordManager rm(testing::TestOptions(store), testing::UpperCaseLocation);
    for (int n = 1; n <= kFiles; ++n) {
      ASSERT_EQ(testing::MakeFile(rm, FileName(n), "length 8 key 1+4 dup"), 0);
      ASSERT_EQ(testing::OpenAs(rm, FileName(n), 1), 0);
      ASSERT_EQ(testing::InsertAll(rm, 1, {"A001one.", "A002two."}), 0);
    }
    // The last record goes: its position stays handed out.
    ASSERT_EQ(Call(rm, op::kGetLast), 0);
    ASSERT_EQ(Call(rm, op::kDelete), 0);
  }
  const std::string last = FirstText(
      store, "SELECT 'rm_rec_' || id FROM rm_files WHERE location LIKE '%F" + std::to_string(kFiles) + "'");
  const std::string first_row = "SELECT name FROM sqlite_sequence ORDER BY rowid LIMIT 1";
  ASSERT_NE(FirstText(store, first_row), last);

  RecordManager rm(testing::TestOptions(store), testing::UpperCaseLocation);
  ASSERT_EQ(testing::OpenAs(rm, FileName(kFiles), 1), 0);
  ASSERT_EQ(Call(rm, op::kBeginTransaction), 0);
  ASSERT_EQ(Call(rm, op::kInsert, "A003new."), 0);
  EXPECT_EQ(GetU32(testing::PositionOf(rm, 1).data()), 3u);
  ASSERT_EQ(Call(rm, op::kEndTransaction), 0);
  EXPECT_EQ(FirstText(store, first_row), last);
  ASSERT_EQ(testing::InsertAll(rm, 1, {"A004new."}), 0);
  EXPECT_EQ(GetU32(testing::PositionOf(rm, 1).data()), 4u);
  EXPECT_EQ(FirstText(store, "SELECT seq FROM sqlite_sequence WHERE name = '" + last + "'"), "4");
}

}  // namespace
}  // namespace recman

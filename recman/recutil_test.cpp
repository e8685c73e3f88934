// recutil as people and test scripts use it: a real process, its output
// and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "recman/little_endian.h"
#include "recman/status_codes.h"
#include "recman/test_support.h"

namespace recman {
namespace {

struct Outcome {
  int exit = -1;
  std::string out;  // stdout and stderr
};

class recman_Recutil : public ::testing::Test {
 protected:
  Outcome Run(const std::string& args) { return RunOn(dir_.path() + "/s.db", args); }
  Outcome RunOn(const std::string& store, const std::string& args) {
    const std::string command =
        testing::ProgramDir() + "/recutil --store '" + store + "' " + args + " 2>&1";
    Outcome o;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return o;
    char chunk[4096];
    std::size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, p)) > 0) o.out.append(chunk, n);
    const int status = pclose(p);
    o.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  testing::TempDir dir_;
};

TEST_F(recman_Recutil, CreateLoadDumpStatListDelete) {
  ASSERT_EQ(Run("create 'c:\\data\\cust' length 12 key 1+4 key 5+3 dup mod").exit, 0);
  const std::string input = Write("in.txt", "A002XYZ\\x01\\x02abc\nA001ABChello\n");
  EXPECT_EQ(Run("load 'C:\\DATA\\CUST' " + input).out, "loaded 2 records into C:\\DATA\\CUST\n");
  EXPECT_EQ(Run("dump 'C:\\DATA\\CUST'").out, "A001ABChello\nA002XYZ\\x01\\x02abc\n");
  EXPECT_EQ(Run("dump 'C:\\DATA\\CUST' --key 1 --positions").out,
            "2 A001ABChello\n1 A002XYZ\\x01\\x02abc\n");
  EXPECT_EQ(Run("stat 'C:\\DATA\\CUST'").out,
            "C:\\DATA\\CUST\nrecords 2\nlength 12 key 1+4 key 5+3 dup mod\n");
  EXPECT_EQ(Run("list").out, "C:\\DATA\\CUST\t2\tlength 12 key 1+4 key 5+3 dup mod\n");
  const std::string hex = Write("hex.txt", "41303033 58595a 0000 6c6c6f\n");
  EXPECT_EQ(Run("load 'C:\\DATA\\CUST' --hex " + hex).exit, 0);
  EXPECT_EQ(Run("delete 'C:\\DATA\\CUST'").exit, 0);
  EXPECT_EQ(Run("list").out, "");
}

// A store copied to the server and back: every record at its position,
// duplicates in the order they arrived (also one updated into its group),
// owner names kept, and no position handed out again (also not that of a
// record deleted before the copy).
TEST_F(recman_Recutil, CopyToTheServerAndBackKeepsEveryRecordAndPosition) {
  RECMAN_SKIP_WITHOUT_SERVER(testing::Backend::kServer);
  const std::string original = dir_.path() + "/s.db";
  {
    RecordManager rm(testing::TestOptions(original), testing::UpperCaseLocation);
    ASSERT_EQ(testing::MakeFile(rm, "CUST", "length 12 key 1+4 key 5+3 dup mod"), 0);
    ASSERT_EQ(testing::MakeFile(rm, "EMPTY", "length 8 key 1+8"), 0);
    ASSERT_EQ(testing::OpenAs(rm, "CUST", 1), 0);
    ASSERT_EQ(testing::InsertAll(rm, 1, {"A001XYZhello", "A002ABCworld", "A003XYZthird",
                                         "A004XYZgone."}),
              0);
    ASSERT_EQ(testing::Run(rm, op::kDelete, "", 0, "", 1).status, 0);
    ASSERT_EQ(testing::Run(rm, op::kGetEqual, "A002", 0, std::string(12, ' '), 1).status, 0);
    ASSERT_EQ(testing::Run(rm, op::kUpdate, "", 0, "A002XYZmoved", 1).status, 0);
    ASSERT_EQ(testing::Run(rm, op::kGetEqual, "A001", 0, std::string(12, ' '), 1).status, 0);
    ASSERT_EQ(testing::Run(rm, op::kUpdate, "", 0, "A001XYZhallo", 1).status, 0);
    ASSERT_EQ(rm.SetOwnerName("EMPTY", "secret", ""), 0);
  }
  testing::TestStore server(testing::Backend::kServer);
  ASSERT_NE(server.name(), "");
  const std::string back = dir_.path() + "/back.db";
  ASSERT_EQ(RunOn(original, "copy '" + server.name() + "'").out, "");
  ASSERT_EQ(RunOn(server.name(), "copy '" + back + "'").out, "");
  const std::string want = "1 A001XYZhallo\n3 A003XYZthird\n2 A002XYZmoved\n";
  for (const std::string& store : {server.name(), back}) {
    SCOPED_TRACE(store);
    EXPECT_EQ(RunOn(store, "dump CUST --key 1 --positions").out, want);
    EXPECT_EQ(RunOn(store, "stat EMPTY").exit, 1) << "its owner name came along";
    RecordManager rm(testing::TestOptions(store), testing::UpperCaseLocation);
    ASSERT_EQ(testing::OpenAs(rm, "CUST", 1), 0);
    ASSERT_EQ(testing::InsertAll(rm, 1, {"A005XYZnewer"}), 0);
    EXPECT_EQ(GetU32(testing::PositionOf(rm, 1).data()), 5u);
  }
  EXPECT_NE(RunOn(original, "copy '" + back + "'").out.find("already holds files"),
            std::string::npos);
}

TEST_F(recman_Recutil, FaultsGiveMessagesAndExit1) {
  ASSERT_EQ(Run("create F length 10 key 1+4").exit, 0);
  struct Bad {
    std::string args;
    std::string message_part;
  };
  const std::vector<Bad> cases = {
      {"create G length 10 key 9+4", "bad description: a key segment lies outside the record"},
      {"create F length 10 key 1+4", "status 59"},
      {"load F " + Write("short.txt", "AAAA\n"), ":1: record is 4 bytes, the file's records are 10"},
      {"load F " + Write("esc.txt", "AAAAAAAAA\\q\n"), ":1: bad escape at column 10"},
      {"load F " + Write("dup.txt", "AAAA111111\nAAAA222222\n"), ":2: insert failed, nothing loaded: status 5"},
      {"dump NOFILE", "cannot open NOFILE: status 12"},
      {"delete NOFILE", "status 12"},
  };
  for (const Bad& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.exit, 1) << c.args;
    EXPECT_NE(o.out.find(c.message_part), std::string::npos) << c.args << ": " << o.out;
  }
  EXPECT_EQ(Run("stat F").out, "F\nrecords 0\nlength 10 key 1+4\n") << "failed loads left nothing";
  EXPECT_EQ(Run("load F --pad " + Write("pad.txt", "AB\n")).exit, 0);
  EXPECT_EQ(Run("dump F").out, "AB        \n");
}

TEST_F(recman_Recutil, OnlyCreateMakesAStore) {
  for (const char* args : {"list", "dump F", "stat F", "delete F", "fault F 5 84",
                           "owner F --clear"}) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.exit, 1) << args;
    EXPECT_NE(o.out.find("no data store at " + dir_.path() + "/s.db"), std::string::npos)
        << args << ": " << o.out;
    EXPECT_FALSE(std::ifstream(dir_.path() + "/s.db").good()) << args << " made the store";
  }
  EXPECT_EQ(Run("create F length 10 key 1+4").exit, 0);
  EXPECT_EQ(Run("list").exit, 0);
}

TEST_F(recman_Recutil, PlacesAreNotUpperCasedDosPathsAre) {
  ASSERT_EQ(Run("create c/SUITE/data/f length 10 key 1+4").exit, 0);
  ASSERT_EQ(Run("create 'c:\\x' length 10 key 1+4").exit, 0);
  EXPECT_EQ(Run("list").out, "C:\\X\t0\tlength 10 key 1+4\nc/SUITE/data/f\t0\tlength 10 key 1+4\n");
}

TEST_F(recman_Recutil, EveryStatusIsPrintedWithItsText) {
  ASSERT_EQ(Run("create F length 10 key 1+4").exit, 0);
  EXPECT_NE(Run("dump F --key 5").out.find("status 6 (Invalid key number)"), std::string::npos);
}

TEST_F(recman_Recutil, OwnerNameComesFromStdinAndAFile) {
  ASSERT_EQ(Run("create D length 10 key 1+4").exit, 0);
  ASSERT_EQ(Run("owner D < " + Write("name.txt", "s3cret\n")).exit, 0);
  EXPECT_NE(Run("dump D").out.find("status 51"), std::string::npos);
  EXPECT_EQ(Run("dump D --owner-file " + Write("name2.txt", "s3cret\n")).exit, 0);
  EXPECT_EQ(Run("list").out, "D\t0\tlength 10 key 1+4\towner\n");
  EXPECT_NE(Run("delete D").out.find("status 51 (Invalid owner)"), std::string::npos);
  EXPECT_NE(Run("owner D --clear").out.find("status 51"), std::string::npos);
  EXPECT_NE(Run("owner D --owner-file " + Write("bad.txt", "wrong\n") + " < " +
                Write("new.txt", "other\n")).out.find("status 51"),
            std::string::npos);
  EXPECT_EQ(Run("owner D --clear --owner-file " + Write("name3.txt", "s3cret\n")).exit, 0);
  EXPECT_EQ(Run("owner D < " + Write("name4.txt", "again\n")).exit, 0);
  EXPECT_EQ(Run("delete D --owner-file " + Write("name5.txt", "again\n")).exit, 0);
  EXPECT_EQ(Run("list").out, "");
}

}  // namespace
}  // namespace recman

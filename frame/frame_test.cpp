// The frame in this process over a throw-away installation: file paths,
// opening and closing, the record-manager call's rules that return to the
// caller, and the subscript rules. Ways out of the program (transfer of
// control, lost server, fatal window) are tested end to end in tests/frame.
#include "frame/frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "frame/file_paths.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"
#include "runtime/runtime_state.h"
#include "runtime/text.h"
#include "tests/e2e/harness.h"

namespace frame {
namespace {

// Thrown by the script-end handler to get back to the test when a key is read and the script has
// none left. It is no rt::RuntimeError, so the catch clause of Trapped lets it pass.
struct ScriptEnded {};

e2e::Installation* installation = nullptr;

// One installation for the process: the run-time reads its settings once.
// Each module has drives of its own here, so that the rules show which
// module's drive a file gets.
class InstallationEnv : public ::testing::Environment {
 public:
  // The settings file is finished and SUITE_HOME set before anything makes the run-time load its
  // settings; a later change would not be seen.
  void SetUp() override {
    installation = new e2e::Installation("[test]\nfault_injection = true\n");
    std::string toml = e2e::ReadFile(installation->home() + "/suite.toml");
    // In a module's pair the first letter is the data drive and the second the work drive: with JC
    // = "DE", JCJOBMST goes to D: and a JC work file to E:. The first replacement maps the added
    // letters to host folders.
    for (auto [from, to] : {std::pair{"C = \"c\"", "C = \"c\"\nD = \"d\"\nE = \"e\"\nF = \"f\"\nG = \"g\"\n"
                                                "H = \"h\"\nI = \"i\"\nL = \"l\""},
                            {"JC = \"CW\"", "JC = \"DE\""}, {"AP = \"CW\"", "AP = \"FG\""},
                            {"GL = \"CW\"", "GL = \"HI\""}, {"LOW = \"C\"", "LOW = \"L\""}}) {
      auto at = toml.find(from);
      // Stops when the generated settings no longer contain the expected text; replace would throw
      // on a position of npos.
      ASSERT_NE(at, std::string::npos) << from;
      toml.replace(at, std::string(from).size(), to);
    }
    e2e::WriteFile(installation->home() + "/suite.toml", toml);
    ::setenv("SUITE_HOME", installation->home().c_str(), 1);
    ::setenv("TMPDIR", installation->Path("tmp").c_str(), 1);
    // Records of 20 bytes keyed by 5 characters from position 1, so an insert of "C0001" padded to
    // 20 is found again under the key "C0001".
    Recutil("create " + installation->Path("c/SUITE/DATA/ARCUST") + " length 20 key 1+5");
    Recutil("create " + installation->Path("c/SUITE/DATA/MIVOHDR") + " length 1200 key 1+5");
    rt::SetScriptEndHandler([] { throw ScriptEnded{}; });
  }
  void TearDown() override { delete installation; }

  // The assertion returns from this helper only: a failed command marks the test as failed, but
  // the calling test runs on.
  static void Recutil(const std::string& args) {
    ASSERT_EQ(installation->RecutilStatus(args), 0) << "recutil " << args;
  }
};

// Registration happens while statics are initialised, before main runs the tests. GoogleTest owns
// the environment and deletes it.
[[maybe_unused]] const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new InstallationEnv);

// Reads the 80 columns of a row. Columns count from 1 and the string from 0, so substr(9, 11) is
// columns 10 to 20.
std::string ScreenRow(int row) {
  std::string text;
  for (int c = 1; c <= 80; ++c) text += static_cast<char>(RtScreenFn(row, c, 0));
  return text;
}

// A frame over a filled common part, as the menu leaves it.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(rt::InitHeadlessScreen("", "", error)) << error;
    auto& c = area_.common;
    c.KeyEnter = "\r";
    c.KeyEscape = "\x1b";
    // Three characters per code. The position of a code here selects its pair in the drive table
    // poked below.
    c.ModuleCodes = "AR JC AP IV GL UT ";
    c.RootPath = "\\SUITE\\";
    c.SubDir = {"DATA", "WORK", "OWN"};
    c.FilePath[0] = "C:";
    // Has to agree with the 20 added to SharedAreaOffset in the loop that writes the drive
    // letters.
    c.DriveTableOffset = 20;
    // AppPrefix() returns this element; it becomes the start of the buffer file names, such as
    // AR05FLD.TMP.
    c.FieldKeyTable[20] = "AR";
    // Two retries follow the first try, so a lasting lock is met three times before the LOCK
    // ACTIVE line appears.
    c.LockRetryLimit = 2;
    c.LockDelayCount = 0;
    // Element 0 doubles as the user's right. "TEXT0" is not "R", so the frame of these tests may
    // write.
    for (int i = 0; i <= 100; ++i) c.StatusText[i] = "TEXT" + std::to_string(i);
    ProgramForm form;
    form.name = "FRTEST";
    frame_ = std::make_unique<Frame>(area_, form);
    // Comes before the pokes, which take their address from SharedAreaSegment and
    // SharedAreaOffset.
    frame_->AttachSharedArea();
    // Pairs in the order of ModuleCodes: AR has C and W, JC has D and E, AP F and G, IV J and K,
    // GL H and I, UT U and V.
    const char drives[] = "CWDEFGJKHIUV";  // data and work drive per code
    for (int i = 0; i < 12; ++i)
      RtPokeByte(c.SharedAreaSegment, c.SharedAreaOffset + 20 + i, drives[i]);
  }

  // Starts the headless screen anew with these keys to be read. One read more than the script
  // holds runs the script-end handler, so a test also fails or unwinds when the frame prompts more
  // often than expected.
  void Keys(const std::string& script) {
    std::string error;
    ASSERT_TRUE(rt::InitHeadlessScreen(script, "", error)) << error;
  }

  // Plants `status` as the answer to the next `count` calls of `operation` on a file in the data
  // directory; after that the calls reach the file again. Arm("ARCUST", 5, 84, 1) makes one
  // get-equal report a lock, and the retry gets the real answer.
  void Arm(const std::string& file, int operation, int status, int count = 1) {
    InstallationEnv::Recutil("fault " + installation->Path("c/SUITE/DATA/" + file) + " " +
                             std::to_string(operation) + " " + std::to_string(status) +
                             " --count " + std::to_string(count));
  }

  // FileStatus carries the wanted state into OpenDataFile and the resulting state out of it.
  // CurrentFile stays at `n`, so the calls that follow in a test act on this file.
  void Open(int n, const std::string& name, int16_t state) {
    f().CurrentFile = n;
    f().FileName(n) = name;
    f().FileStatus(n) = state;
    f().OpenDataFile();
  }

  Frame& f() { return *frame_; }

  // Declared before frame_ and therefore destroyed after it: the frame holds references into the
  // area.
  JobCostArea area_;
  std::unique_ptr<Frame> frame_;
};

struct DataPathCase {
  std::string name, path;
};

// The letters at the start of the name choose the module, a dot in the name chooses between its
// two drives. JCTEMP.TMP belongs to JC, the second code, whose pair is D and E; the dot selects E
// and the work directory.
TEST_F(FrameTest, DataFilePathByModuleCodeAndDot) {
  const DataPathCase cases[] = {
      {"JCJOBMST", "D:\\SUITE\\DATA"},     // job-cost data drive
      {"ARCUST", "C:\\SUITE\\DATA"},
      {"MIVOSC3.TMP", "W:\\SUITE\\OWN"},   // the application's own dotted file
      {"MIVOHDR", "C:\\SUITE\\DATA"},
      {"TEKAHOLD", "F:\\SUITE\\DATA"},     // TEKA counts as payables
      {"DURA", "J:\\SUITE\\DATA"},         // DURA as inventory
      {"JCTEMP.TMP", "E:\\SUITE\\WORK"},   // another module's dotted file
      {"ZZFILE", "C:\\SUITE\\DATA"},       // unknown code: the first code's drives
      {"ZZFILE.TMP", "W:\\SUITE\\WORK"},
      {"HOBSCAN", "U:\\SUITE\\DATA"},
  };
  for (const auto& c : cases) {
    f().CurrentFile = 7;
    f().FileName(7) = c.name;
    f().BuildDataFilePath();
    EXPECT_EQ(f().FilePath(7), c.path) << c.name;
  }
}

struct FilePathCase {
  std::string name, directory, owner_in, owner_out;
};

// No frame takes part here, so the drives come from the rewritten settings and not from the poked
// table. That is why HOBSCAN gets C:\SUITE\UTIL here but U:\SUITE\DATA in the test above.
TEST(BuildFilePath, RulesInTheirOrder) {
  // One NUL character. Built by count, because the literal "\0" would convert to an empty string.
  const std::string z(1, '\0');
  const FilePathCase cases[] = {
      {"JCJOBMST", "D:\\SUITE\\DATA", "", z},
      {"jcjobmst", "D:\\SUITE\\DATA", "", z},  // any case
      {"MIVOSC3.TMP", "W:\\SUITE\\WORK", "", z},
      {"AR05FLD.TMP", "W:\\SUITE\\WORK", "OWN", "OWN" + z},
      {"TEKAHOLD", "F:\\SUITE\\DATA", "", z},
      {"FILE.DDF", "L:\\SUITE\\RESOURCE", "", "TESTDICT" + z},
      {"field.ddf", "L:\\SUITE\\RESOURCE", "X", "TESTDICT" + z},
      {"ARZOOM.ZDF", "L:\\SUITE\\RESOURCE", "", z},
      {"C:ARCUST", "", "", z},                  // carries its own drive
      {"C:\\OTHER\\ARCUST.DAT", "", "", z},
      {"UTPRINT", "C:\\SUITE\\UTIL", "", z},
      {"HOBSCAN", "C:\\SUITE\\UTIL", "", z},
      {"NIRVOSTE", "C:\\SUITE\\UTIL", "", z},
      {"UTLIST.TXT", "W:\\SUITE\\WORK", "", z},  // a dotted "UT" name is a work file
      {"GLACCT.DAT", "H:\\SUITE\\DATA", "", z},  // "GL" with another extension: data
      {"GLWORK.TMP", "I:\\SUITE\\WORK", "", z},  // "GL" .TMP: work file of "GLW"
      {"ZZFILE", "C:\\SUITE\\DATA", "", z},      // unknown code: the current drive
  };
  for (const auto& c : cases) {
    // Filled beforehand so that the names carrying their own drive prove that the directory is
    // emptied, not just left alone.
    std::string directory = "junk", owner = c.owner_in;
    BuildFilePath(c.name, 0, directory, owner);
    EXPECT_EQ(directory, c.directory) << c.name;
    EXPECT_EQ(owner, c.owner_out) << c.name;
  }
}

TEST_F(FrameTest, RecordManagerFileGetsItsLengthFromTheStat) {
  // A default that must lose: the file's own length of 1200, told by the stat call, replaces it in
  // the slot and sizes the record buffer.
  f().DefaultRecordLength = 255;
  f().OpenMode = -2;
  Open(3, "MIVOHDR", -1);
  EXPECT_EQ(f().FileStatus(3), 1);
  EXPECT_EQ(f().RecordLength(3), 1200);
  EXPECT_EQ(f().FieldBufferLength(3), 1200);
  EXPECT_EQ(f().RecordBuffer(3), std::string(1200, ' '));
  EXPECT_EQ(f().OpenMode, 0);  // for one open only
  EXPECT_EQ(f().FilePath(3), "C:\\SUITE\\DATA");
  EXPECT_EQ(ScreenRow(25).substr(0, 30), "OPENING FILE: MIVOHDR         ");
  f().CloseDataFile();
  EXPECT_EQ(f().FileStatus(3), 0);
  EXPECT_TRUE(f().FilePath(3).empty());
  EXPECT_TRUE(f().FileName(3).empty());
  f().CloseDataFile();  // a free slot: nothing to close
  EXPECT_EQ(f().FileStatus(3), 0);
}

// The name is the prefix, the slot number in two digits and FLD.TMP, so slots 5 and 13 get
// separate files although both hold ARCUST. FileStatus is above 1 while a field buffer is attached
// and falls back to 1, open with a plain buffer, when it is detached.
TEST_F(FrameTest, FieldBufferFileIsNamedByPrefixAndNumber) {
  Open(5, "ARCUST", -2);
  EXPECT_GT(f().FileStatus(5), 1);
  EXPECT_EQ(f().BufferFilePath, "W:\\SUITE\\WORK\\AR05FLD.TMP");
  EXPECT_EQ(f().RecordBuffer(5).size(), 20u);
  f().DetachFieldBuffer();
  EXPECT_EQ(f().FileStatus(5), 1);
  f().CloseDataFile();
  Open(13, "ARCUST", -2);
  EXPECT_EQ(f().BufferFilePath, "W:\\SUITE\\WORK\\AR13FLD.TMP");
  // A slot other than the one in use, to show that DetachAllFieldBuffers, which has to go through
  // the slots, puts CurrentFile back.
  f().CurrentFile = 2;
  f().DetachAllFieldBuffers();
  EXPECT_EQ(f().CurrentFile, 2);
  EXPECT_EQ(f().FileStatus(13), 1);
  f().CurrentFile = 13;
  f().CloseDataFile();
}

TEST_F(FrameTest, AFileOpenedPlainGetsItsFieldBufferLater) {
  Open(7, "ARCUST", -1);
  f().OpenFieldBuffer();
  EXPECT_GT(f().FileStatus(7), 1);
  EXPECT_EQ(f().BufferFilePath, "W:\\SUITE\\WORK\\AR07FLD.TMP");
  // The frame knows only the DOS path, so the host file is looked up by its name under the
  // installation.
  std::filesystem::path buffer_file;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(installation->home()))
    if (entry.path().filename() == "AR07FLD.TMP") buffer_file = entry.path();
  ASSERT_FALSE(buffer_file.empty());
  f().DetachFieldBuffer();
  f().CloseDataFile();

  // Its place taken by a folder, the buffer file cannot be opened: the
  // slot stays open with its plain buffer.
  std::filesystem::remove(buffer_file);
  std::filesystem::create_directory(buffer_file);
  Open(7, "ARCUST", -1);
  try {
    f().OpenFieldBuffer();
    ADD_FAILURE() << "opened over a folder";
  } catch (const rt::RuntimeError&) {
  }
  EXPECT_EQ(f().FileStatus(7), 1);
  EXPECT_EQ(f().FilePath(7), "C:\\SUITE\\DATA");
  // No record has this key. The key-not-found answer shows that the slot still reaches its file
  // after the failed OpenFieldBuffer.
  f().KeyBuffer = "X";
  f().RecordOp = recman::op::kGetEqual;
  f().CallRecordManager();
  EXPECT_EQ(f().RecordStatus, recman::status::kKeyNotFound) << "still open";
  f().CloseDataFile();
  std::filesystem::remove(buffer_file);
}

// With neither a length in the slot nor a default, the record length becomes 255. A length already
// in the slot goes before the default: 100 stays although the default is 64. FileStatus keeps -3
// after the open.
TEST_F(FrameTest, LocalFileRecordLength) {
  f().DefaultRecordLength = 0;
  Open(20, "FRLOCAL.TMP", -3);
  EXPECT_EQ(f().RecordLength(20), 255);
  EXPECT_EQ(f().FileStatus(20), -3);
  EXPECT_EQ(f().BufferFilePath, "W:\\SUITE\\WORK\\FRLOCAL.TMP");
  f().CloseDataFile();
  f().DefaultRecordLength = 64;
  f().RecordLength(20) = 100;
  Open(20, "FRLOCAL.TMP", -3);
  EXPECT_EQ(f().RecordLength(20), 100);
  f().CloseDataFile();
}

TEST_F(FrameTest, KeyIsPaddedTo30AndALongerKeyStays) {
  Open(6, "ARCUST", -1);
  f().RecordOp = recman::op::kGetEqual;
  f().KeyBuffer = "C0001";
  f().CallRecordManager();
  EXPECT_EQ(f().RecordStatus, 4);
  EXPECT_EQ(f().KeyBuffer.size(), 30u);
  f().KeyBuffer = std::string(40, 'Z');
  f().CallRecordManager();
  EXPECT_EQ(f().KeyBuffer.size(), 40u);
  // Status 3 returns to the caller only after a close or an unlock; after another operation it
  // would lead to the fatal window and out of the program.
  f().RecordOp = recman::op::kUnlock;  // nothing to unlock
  Arm("ARCUST", 27, 3);
  f().CallRecordManager();
  EXPECT_EQ(f().RecordStatus, 3);
  f().CloseDataFile();
}

TEST_F(FrameTest, CloseOfAFileNotOpenCountsAsClosed) {
  f().CurrentFile = 45;  // outside the file table, as the zoom window's file
  f().RecordOp = recman::op::kClose;
  f().CallRecordManager();
  EXPECT_EQ(f().RecordStatus, 3);
}

// With no retries allowed, the single planted lock leads straight to the LOCK ACTIVE line. Enter
// calls again, the fault is used up, and the missing key gives status 4; the retry count stands at
// 1 for both limits.
TEST_F(FrameTest, LockLimitBelowZeroActsAsZero) {
  Open(6, "ARCUST", -1);
  for (int16_t limit : {0, -1}) {
    area_.common.LockRetryLimit = limit;
    Arm("ARCUST", 5, 84, 1);
    Keys("<Enter>");
    f().RecordOp = recman::op::kGetEqual;
    f().KeyBuffer = "C0001";
    f().CallRecordManager();
    EXPECT_EQ(f().RecordStatus, 4);  // the call after Enter
    EXPECT_EQ(f().LockRetryCount, 1);
    EXPECT_EQ(ScreenRow(25).substr(0, 11), "LOCK ACTIVE");
  }
  f().CloseDataFile();
}

// Another user of the store: its own record manager, as another process
// has one (its record locks and its turn to write are its own).
class OtherUser {
 public:
  // Opens the store of the same installation through a second record manager, so its locks
  // conflict with those of the frame. LoadInstallation has to run first, since the store path and
  // the drive mapping come from the settings.
  OtherUser() {
    rt::RuntimeState& st = rt::RuntimeState::Get();
    st.LoadInstallation();
    recman::StoreOptions options;
    options.database_path = st.settings().store_path;
    options.installation_home = st.settings().home;
    options.create_missing = false;
    options.busy_timeout_ms = 1000;
    rm_ = std::make_unique<recman::RecordManager>(
        options, [&st](const std::string& dos) { return st.mapper().ToHost(dos); });
  }
  // Works on copies of key and data; a test sees nothing of the call but its status.
  int Call(int operation, const std::string& key, int file, std::string data = "") {
    std::string k = key;
    return rm_->Call(operation, k, 0, data, file);
  }

 private:
  std::unique_ptr<recman::RecordManager> rm_;
};

// The other user holds the lock on C0001 while the frame's attempt inserts a header and then wants
// that record. Each failed run must undo its insert and give up the turn to write; otherwise the
// other user's insert could not succeed while the LOCK ACTIVE line is up.
TEST_F(FrameTest, ALockMetInsideATransactionLetsTheOtherWritersGoOn) {
  namespace op = recman::op;
  OtherUser other;
  const std::string data = std::string("C:\\SUITE\\DATA\\");
  ASSERT_EQ(other.Call(op::kOpen, data + "ARCUST" + '\0', 1), 0);
  ASSERT_EQ(other.Call(op::kOpen, data + "MIVOHDR" + '\0', 2), 0);
  ASSERT_EQ(other.Call(op::kInsert, "", 1, rt::Fit("C0001", 20)), 0);
  // Takes the record lock that the attempt will run into. It stays until the kUnlock in the
  // handler below.
  ASSERT_EQ(other.Call(op::kGetEqual + op::kNoWaitLockBias, "C0001", 1, std::string(20, ' ')), 0);
  Open(6, "ARCUST", -1);
  Open(7, "MIVOHDR", -1);

  std::vector<std::string> events;
  // Returns the unit of work for RunAttempt. The header is captured by value because the returned
  // function outlives the parameter; the rest is captured by reference and lives as long as the
  // test.
  auto attempt = [&](const std::string& header) {
    return [&, header] {
      events.push_back("attempt");
      f().CurrentFile = 7;
      f().RecordOp = op::kBeginTransaction;
      f().CallRecordManager();
      // Filled again in each run, as RunAttempt requires: nothing may be left over from an aborted
      // run.
      f().RecordBuffer(7) = rt::Fit(header, 1200);
      f().RecordOp = op::kInsert;
      // Written before the locked record is read, so that an abort has something to undo.
      f().CallRecordManager();
      f().CurrentFile = 6;
      f().KeyBuffer = "C0001";
      f().RecordOp = op::kGetEqual + op::kNoWaitLockBias;
      // While the other user holds the lock, this call does not return: the transaction is aborted
      // and the run ends here, so neither the end of the transaction nor the "stored" entry is
      // reached.
      f().CallRecordManager();
      f().CurrentFile = 7;
      f().RecordOp = op::kEndTransaction;
      f().CallRecordManager();
      events.push_back("stored " + header);
    };
  };
  // On the LOCK ACTIVE line the other user writes and lets the lock go;
  // the attempt then runs again.
  rt::SetScriptEndHandler([&] {
    events.push_back(ScreenRow(25).substr(0, 11));
    // The status becomes part of the entry: "other wrote 0" says the insert went through at this
    // moment.
    events.push_back("other wrote " +
                     std::to_string(other.Call(op::kInsert, "", 2, rt::Fit("H0002", 1200))));
    other.Call(op::kUnlock, "", 1);
    throw ScriptEnded{};
  });
  // An empty script makes the first key read on the LOCK ACTIVE line run the handler, whose
  // exception then leaves RunAttempt.
  Keys("");
  try {
    f().RunAttempt(attempt("H0001"));
  } catch (const ScriptEnded&) {
  }
  rt::SetScriptEndHandler([] { throw ScriptEnded{}; });
  f().RunAttempt(attempt("H0001"));
  // Three runs are the first try and the two retries of LockRetryLimit. The fourth belongs to the
  // second RunAttempt, which finds the lock gone.
  EXPECT_EQ(events, (std::vector<std::string>{"attempt", "attempt", "attempt", "LOCK ACTIVE",
                                              "other wrote 0", "attempt", "stored H0001"}));
  f().CurrentFile = 7;
  f().RecordOp = op::kGetFirst;
  f().CallRecordManager();
  EXPECT_EQ(f().RecordBuffer(7).substr(0, 5), "H0001");
  f().RecordOp = op::kGetNext;
  f().CallRecordManager();
  EXPECT_EQ(f().RecordBuffer(7).substr(0, 5), "H0002");
  f().RecordOp = op::kGetNext;
  f().CallRecordManager();
  EXPECT_EQ(f().RecordStatus, recman::status::kEndOfFile) << "the undone attempts left nothing";
  // Empties both files, since the store is shared by the tests of this process and others expect
  // C0001 to be missing. Deleting the first record and asking for the first again ends when the
  // call returns a status other than 0.
  for (int n : {6, 7}) {
    f().CurrentFile = n;
    f().RecordOp = op::kGetFirst;
    while (f().CallRecordManager(), f().RecordStatus == 0) {
      f().RecordOp = op::kDelete;
      f().CallRecordManager();
      f().RecordOp = op::kGetFirst;
    }
    f().CloseDataFile();
  }
}

// The conflict reaches the caller as status 0, just like a good update; UpdateConflictMet is what
// tells the two apart.
TEST_F(FrameTest, UpdateConflictSetsTheFlagUntilTheNextCall) {
  Open(6, "ARCUST", -1);
  Arm("ARCUST", 3, 80, 1);
  Keys("<Esc><Enter>");
  f().RecordOp = recman::op::kUpdate;
  f().CallRecordManager();
  EXPECT_EQ(f().RecordStatus, 0);
  EXPECT_TRUE(f().UpdateConflictMet);
  f().RecordOp = recman::op::kGetEqual;
  f().CallRecordManager();
  EXPECT_FALSE(f().UpdateConflictMet);
  f().CloseDataFile();
}

TEST_F(FrameTest, QuietFlagCoversOneCall) {
  Open(6, "ARCUST", -1);
  // Status 2 is not among those handed back normally. Without the quiet flag it would end the
  // program through the fatal window.
  Arm("ARCUST", 15, 2, 1);
  f().QuietStatusFlag = 1;
  f().RecordOp = recman::op::kStat;
  f().CallRecordManager();
  EXPECT_EQ(f().RecordStatus, 2);
  EXPECT_EQ(f().QuietStatusFlag, 0);
  f().CloseDataFile();
}

TEST_F(FrameTest, OnlyTheRightRIsReadOnly) {
  for (const auto& [right, read_only] :
       std::vector<std::pair<std::string, bool>>{{"R", true}, {"", false}, {"W", false}, {"r", false}}) {
    f().common.StatusText[0] = right;
    EXPECT_EQ(f().UserIsReadOnly(), read_only) << "right \"" << right << "\"";
  }
}

// An "R" on either side gives "R"; the right to write needs both sides to be free of it.
TEST(FrameRight, TheAreaNeverWidensTheRightOfTheSettings) {
  struct Case {
    const char* settings;
    const char* area;
    const char* taken;
  };
  const Case cases[] = {{"R", "", "R"}, {"R", "R", "R"}, {"", "R", "R"}, {"", "", ""}};
  for (const Case& c : cases) {
    JobCostCommon common;
    common.StatusText[0] = c.area;
    TakeRightFromSettings(common, c.settings);
    EXPECT_EQ(common.StatusText[0], c.taken) << c.settings << "/" << c.area;
  }
}

// The two lookups differ outside their range: StatusTextOf answers with an empty text, while a
// file-table element raises error 9. The numbers -1 and 41 lie just outside 0-40.
TEST_F(FrameTest, IndexesOutsideTheirArrays) {
  EXPECT_EQ(f().StatusTextOf(100), "TEXT100");
  EXPECT_EQ(f().StatusTextOf(101), "");
  EXPECT_EQ(f().StatusTextOf(-1), "");
  for (int n : {-1, 41}) {
    try {
      f().FilePath(n);
      ADD_FAILURE() << n;
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.code, 9);
    }
  }
}

TEST_F(FrameTest, ErrorInTheRecordCallShowsTheWindowAndStartsTheCallAgain) {
  // File -1 raises "subscript out of range" inside the call each time:
  // Enter starts the call again (a second window), which the script ends.
  Keys("<Enter>");
  f().CurrentFile = -1;
  f().RecordOp = recman::op::kGetEqual;
  f().MessageText = "OLD";
  EXPECT_THROW(f().CallRecordManager(), ScriptEnded);
  EXPECT_EQ(f().ErrorCode, 9);
  EXPECT_EQ(f().MessageText, "");
}

TEST_F(FrameTest, TrappedStatementRunsAgainAfterEnter) {
  Keys("<Enter>");
  int runs = 0;
  f().Trapped(7, [&] {
    // Only the first run fails. The error carries no place of its own, so Trapped fills in its
    // argument 7, and code and place remain readable after the second run succeeds.
    if (++runs == 1) rt::RaiseRuntimeError(53);
  });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(f().ErrorCode, 53);
  EXPECT_EQ(f().ErrorPlace, 7);
}

TEST_F(FrameTest, ScreenRoutines) {
  f().CursorRow = 3;
  f().CursorColumn = 10;
  f().MoveCursor();
  // An empty text must leave the output column at 10, which gives 80 - 10 = 70 blanks. The 11
  // characters of HELLO WORLD then move it to 21 and leave 59.
  f().MessageText = "";
  f().ShowText();
  EXPECT_EQ(f().BlanksToLineEnd().size(), 70u);
  f().MessageText = "HELLO";
  f().ShowText();
  f().MessageText = " WORLD";
  f().ShowText();
  EXPECT_EQ(ScreenRow(3).substr(9, 11), "HELLO WORLD");
  EXPECT_EQ(f().BlanksToLineEnd().size(), 59u);
  f().CursorColumn = 80;
  f().MoveCursor();
  EXPECT_EQ(f().BlanksToLineEnd(), "");
  f().MessageWindowHold = 1;
  f().MessageText = "LINE";
  f().MessageLine();
  EXPECT_EQ(f().MessageWindowHold, 0);
  f().KeyBuffer = "   ";
  f().NormaliseKey();
  EXPECT_EQ(f().KeyBuffer, "000");
  f().WorkText = "AB  ";
  f().NormaliseWorkText();
  EXPECT_EQ(f().WorkText, "AB");
  // Width and height include the frame lines: from row 5 and column 5, width 4 ends at column 8
  // and height 3 at row 7. The checks read the top left corner, the right side and the bottom
  // right corner.
  f().BoxTop = 5;
  f().BoxLeft = 5;
  f().BoxWidth = 4;
  f().BoxHeight = 3;
  f().DrawCharacterBox();
  EXPECT_EQ(RtScreenFn(5, 5, 0), 0xDA);
  EXPECT_EQ(RtScreenFn(6, 8, 0), 0xB3);
  EXPECT_EQ(RtScreenFn(7, 8, 0), 0xD9);
}

void RaiseUntrapped() { rt::RaiseRuntimeError(52); }

// A run-time error that nothing trapped shows the error window and ends
// the program; it never leaves main as an exception (an abort).
TEST_F(FrameTest, AnErrorNoStatementTrappedStillReachesTheErrorWindow) {
  // The body runs in a child process. RunProgram has to end that process itself with status 0; if
  // it returned 0 instead, the added 7 would become the exit status and the test would fail.
  EXPECT_EXIT(
      {
        Keys("<Esc>");
        rt::SetScriptEndHandler(nullptr);
        std::exit(RunProgram(RaiseUntrapped) + 7);
      },
      ::testing::ExitedWithCode(0), "");
}

// KeyBuffer and KeyNumber are references bound when the frame is built. The frame keeps its own
// copy of the form, so changing `form` afterwards affects only the second frame, whose "X" leaves
// the area's "K" untouched.
TEST(FrameKey, KeyLivesInTheAreaForMivoAndMivobill) {
  JobCostArea area;
  ProgramForm form;
  form.key_in_area = true;
  Frame in_area(area, form);
  in_area.KeyBuffer = "K";
  in_area.KeyNumber = 2;
  EXPECT_EQ(area.mivo.KeyBuffer, "K");
  EXPECT_EQ(area.mivo.KeyNumber, 2);
  form.key_in_area = false;
  Frame own(area, form);
  own.KeyBuffer = "X";
  EXPECT_EQ(area.mivo.KeyBuffer, "K");
}

}  // namespace
}  // namespace frame

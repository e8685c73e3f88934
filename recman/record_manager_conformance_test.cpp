// Every operation and status of the record manager, case by case, on a
// real store. Each case starts from the same small file, open as file 1:
//
//   length 12  key 0 = 1+4 (unique, not modifiable)
//              key 1 = 5+3 (duplicates, modifiable)
//   inserted in this order (positions 1-4):
//     A001XYZhello  A003ABCworld  A002XYZthird  A004ABCfours
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "recman/little_endian.h"
#include "recman/status_codes.h"
#include "recman/test_support.h"

// The cases name only the fields of a step that differ from its defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace recman {
namespace {

using namespace std::string_literals;
using testing::Result;

constexpr char kFile[] = "C:\\DATA\\CUST";

struct Step {
  int op = 0;
  int key_number = 0;
  std::string key = std::string(30, ' ');
  std::optional<std::string> data;  // default: 12 blanks
  int expect = 0;
  std::string want_data;  // prefix of the data buffer after the call
  std::string want_key;   // prefix of the key buffer after the call
  int file = 1;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

// A get-direct buffer: the 4-byte position, blank-padded to the record.
std::string Pos(std::uint32_t position) {
  std::string data(12, ' ');
  PutU32(data.data(), position);
  return data;
}

std::string Path(const std::string& text) { return text + '\0'; }

// The same file opened again as file 2, which has no current record yet.
const Step kOpenSecond = {.op = 0, .key = Path(kFile), .file = 2};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"GetEqualFinds", {{.op = 5, .key = "A002", .want_data = "A002XYZthird", .want_key = "A002"}}},
      {"GetEqualMissingGives4", {{.op = 5, .key = "A009", .expect = 4}}},
      {"GetEqualOnDuplicatesGivesFirstInserted",
       {{.op = 5, .key_number = 1, .key = "XYZ", .want_data = "A001XYZhello"},
        {.op = 6, .key_number = 1, .want_data = "A002XYZthird", .want_key = "XYZ"},
        {.op = 6, .key_number = 1, .expect = 9}}},
      {"KeyBufferGetsKeyBlankFilled",
       {{.op = 12, .key_number = 1, .want_key = "ABC" + std::string(27, ' ')}}},
      {"KeyBufferLongerKeepsLength",
       {{.op = 5, .key = "A001" + std::string(60, ' '), .want_key = "A001" + std::string(60, ' ')}}},
      {"GetGreater", {{.op = 8, .key = "A002", .want_data = "A003"}}},
      {"GetGreaterPastEndGives9", {{.op = 8, .key = "A004", .expect = 9}}},
      {"GetGreaterOrEqualExact", {{.op = 9, .key = "A002", .want_data = "A002"}}},
      {"GetGreaterOrEqualShortKeyIsBlankPadded", {{.op = 9, .key = "A00", .want_data = "A001"}}},
      {"GetGreaterOrEqualPastEndGives9", {{.op = 9, .key = "B", .expect = 9}}},
      {"GetLess", {{.op = 10, .key = "A003", .want_data = "A002"}}},
      {"GetLessBeforeFirstGives9", {{.op = 10, .key = "A001", .expect = 9}}},
      {"GetLessOrEqualExact", {{.op = 11, .key = "A003", .want_data = "A003"}}},
      {"GetLessOrEqualBetween", {{.op = 11, .key = "A0025", .want_data = "A002"}}},
      {"GetLessOrEqualOnDuplicatesGivesLastInserted",
       {{.op = 11, .key_number = 1, .key = "XYZ", .want_data = "A002XYZthird"},
        {.op = 7, .key_number = 1, .want_data = "A001XYZhello"}}},
      {"GetLessOrEqualWithHighBytes",
       {{.op = 11, .key = "A00" + std::string(65, '\xff'), .want_data = "A004"}}},
      {"GetFirstAndNextWalkKeyOrder",
       {{.op = 12, .want_data = "A001"},
        {.op = 6, .want_data = "A002"},
        {.op = 6, .want_data = "A003"},
        {.op = 7, .want_data = "A002"}}},
      {"GetLastAndPrevious",
       {{.op = 13, .key_number = 1, .want_data = "A002XYZ"},
        {.op = 7, .key_number = 1, .want_data = "A001XYZ"},
        {.op = 7, .key_number = 1, .want_data = "A004ABC"}}},
      {"PreviousFromFirstGives9", {{.op = 12}, {.op = 7, .expect = 9}}},
      {"NextWithoutCurrencyGives8", {kOpenSecond, {.op = 6, .expect = 8, .file = 2}}},
      {"NextOnAnotherKeyGoesOnFromTheRecord",
       {{.op = 5, .key = "A001"}, {.op = 6, .key_number = 1, .want_data = "A002XYZ"}}},
      {"BadKeyNumberGives6", {{.op = 5, .key_number = 2, .key = "A001", .expect = 6}}},
      {"NegativeKeyNumberGives6", {{.op = 12, .key_number = -1, .expect = 6}}},
      {"ShortDataBufferGives22", {{.op = 12, .data = "12345", .expect = 22}}},
      {"LongerDataBufferKeepsItsTail",
       {{.op = 5, .key = "A001", .data = std::string(20, '*'), .want_data = "A001XYZhello********"}}},
      {"InsertThenFind",
       {{.op = 2, .data = "A005QQQnew..", .want_key = "A005"},
        {.op = 5, .key = "A005", .want_data = "A005QQQnew.."}}},
      {"InsertSetsCurrency", {{.op = 2, .data = "A000DDDfirst"}, {.op = 6, .want_data = "A001"}}},
      {"InsertOnAKeyWithDuplicatesGoesOnFromItsPlace",
       {{.op = 2, .key_number = 1, .data = "A005ABCnew.."},
        {.op = 7, .key_number = 1, .want_data = "A004ABCfours"},
        {.op = 7, .key_number = 1, .want_data = "A003ABCworld"},
        {.op = 2, .key_number = 1, .data = "A006ABCsixth"},
        {.op = 6, .key_number = 1, .want_data = "A001XYZhello"}}},
      {"InsertDuplicateOnUniqueKeyGives5", {{.op = 2, .data = "A001NEWxxxxx", .expect = 5}}},
      {"InsertShortBufferGives22", {{.op = 2, .data = "A009", .expect = 22}}},
      {"UpdateWithoutCurrencyGives8",
       {kOpenSecond, {.op = 3, .data = "A001XYZhello", .expect = 8, .file = 2}}},
      {"UpdateOfUnmodifiableKeyGives10",
       {{.op = 5, .key = "A001"}, {.op = 3, .data = "A009XYZhello", .expect = 10}}},
      {"UpdateOfModifiableKeyMovesRecord",
       {{.op = 5, .key = "A001"},
        {.op = 3, .key_number = 1, .data = "A001AAAhello", .want_key = "AAA"},
        {.op = 12, .key_number = 1, .want_data = "A001AAA"},
        {.op = 6, .key_number = 1, .want_data = "A003ABC"}}},
      {"UpdateIntoDuplicateOfUniqueKeyGives5",
       {{.op = 5, .key = "A001"}, {.op = 3, .data = "A002XYZhello", .expect = 10}}},
      {"DeleteThenNextGivesFollower",
       {{.op = 5, .key = "A002"},
        {.op = 4},
        {.op = 6, .want_data = "A003"},
        {.op = 5, .key = "A002", .expect = 4}}},
      {"DeleteThenPreviousGivesPredecessor",
       {{.op = 5, .key = "A002"}, {.op = 4}, {.op = 7, .want_data = "A001"}}},
      {"DeleteOfDuplicateThenNext",
       {{.op = 5, .key_number = 1, .key = "XYZ"}, {.op = 4}, {.op = 6, .key_number = 1, .want_data = "A002XYZ"}}},
      {"DeletesAlongDuplicatesLeaveTheRestInOrder",
       {{.op = 5, .key_number = 1, .key = "ABC", .want_data = "A003ABCworld"},
        {.op = 4},
        {.op = 6, .key_number = 1, .want_data = "A004ABCfours"},
        {.op = 4},
        {.op = 6, .key_number = 1, .want_data = "A001XYZhello"}}},
      {"GetEqualAfterADeleteFindsTheNextDuplicate",
       {{.op = 5, .key_number = 1, .key = "XYZ", .want_data = "A001XYZhello"},
        {.op = 4},
        {.op = 5, .key_number = 1, .key = "XYZ", .want_data = "A002XYZthird"}}},
      {"DeleteTwiceGives8", {{.op = 12}, {.op = 4}, {.op = 4, .expect = 8}}},
      {"UpdateAfterDeleteGives8", {{.op = 12}, {.op = 4}, {.op = 3, .data = "A001XYZhello", .expect = 8}}},
      {"GetPositionAndDirect",
       {{.op = 5, .key = "A003"},
        {.op = 22, .data = "    ", .want_data = "\x02\x00\x00\x00"s},
        {.op = 12},
        {.op = 23, .data = Pos(2), .want_data = "A003ABCworld", .want_key = "A003"}}},
      {"GetPositionWithoutCurrencyGives8", {kOpenSecond, {.op = 22, .data = "    ", .expect = 8, .file = 2}}},
      {"GetPositionShortBufferGives22", {{.op = 12}, {.op = 22, .data = "  ", .expect = 22}}},
      {"GetDirectThenNextAlongItsKey",
       {{.op = 23, .key_number = 1, .data = Pos(1), .want_data = "A001XYZ"},
        {.op = 6, .key_number = 1, .want_data = "A002XYZ"}}},
      {"GetDirectOfDeletedGives43",
       {{.op = 5, .key = "A003"}, {.op = 4}, {.op = 23, .data = Pos(2), .expect = 43}}},
      {"GetDirectNeverUsedGives43", {{.op = 23, .data = Pos(999), .expect = 43}}},
      {"GetDirectZeroGives43", {{.op = 23, .data = Pos(0), .expect = 43}}},
      {"GetDirectShortBufferGives22", {{.op = 23, .data = "\x01\x00"s, .expect = 22}}},
      {"GetDirectBadKeyGives6", {{.op = 23, .key_number = 5, .data = Pos(1), .expect = 6}}},
      {"PositionsAreNotReused",
       {{.op = 13}, {.op = 4}, {.op = 2, .data = "A009ZZZlast.."}, {.op = 22, .data = "    ", .want_data = "\x05\x00\x00\x00"s}}},
      {"StatGivesLengthCountAndKeys",
       {{.op = 15, .key = std::string(64, ' '), .data = std::string(400, ' '),
         .want_data = "\x0c\x00\x00\x04\x02\x00\x04\x00\x00\x00\x02\x00"s}}},
      {"StatShortBufferGives22", {{.op = 15, .data = std::string(20, ' '), .expect = 22}}},
      {"UnlockWithNothingLocked", {{.op = 27, .key_number = 1}}},
      {"LockedReadThenUnlock", {{.op = 205, .key = "A001", .want_data = "A001"}, {.op = 27}}},
      {"LockedGreaterOrEqual", {{.op = 209, .key = "A002", .want_data = "A002"}}},
      {"LockedGetDirect", {{.op = 223, .data = Pos(3), .want_data = "A002"}}},
      {"LockBiasOnWriteGives1", {{.op = 202, .data = "A005QQQnew..", .expect = 1}}},
      {"UnknownOperationGives1", {{.op = 16, .expect = 1}}},
      {"CloseThenCallsGive3",
       {{.op = 1}, {.op = 12, .expect = 3}, {.op = 1, .expect = 3}, {.op = 27, .expect = 3}}},
      {"FileNumberNotOpenGives3", {{.op = 12, .expect = 3, .file = 7}}},
      {"OpenMissingFileGives12",
       {{.op = 0, .key = Path("C:\\DATA\\NOFILE"), .expect = 12, .file = 2}}},
      {"OpenEmptyPathGives12", {{.op = 0, .key = Path(""), .expect = 12, .file = 2}}},
      {"OpenUnderAnyFileNumber",
       {{.op = 0, .key_number = -2, .key = Path(kFile), .file = 45},
        {.op = 13, .want_data = "A004", .file = 45}}},
      {"TwoSpellingsNameOneFile",
       {{.op = 0, .key = Path("c:\\data\\cust"), .file = 2}, {.op = 12, .want_data = "A001", .file = 2}}},
      {"ReadOnlyRefusesWritesWith46",
       {{.op = 0, .key_number = -2, .key = Path(kFile), .file = 2},
        {.op = 2, .data = "A005QQQnew..", .expect = 46, .file = 2},
        {.op = 12, .file = 2},
        {.op = 3, .data = "A001XYZhello", .expect = 46, .file = 2},
        {.op = 4, .expect = 46, .file = 2}}},
      {"ExclusiveOpenShutsOthersOut",
       {{.op = 0, .key_number = -4, .key = Path(kFile), .expect = 85, .file = 2},
        {.op = 1},
        {.op = 0, .key_number = -4, .key = Path(kFile), .file = 2},
        {.op = 0, .key = Path(kFile), .expect = 85, .file = 3}}},
      {"SetDirectory", {{.op = 17, .key = Path("C:\\SUITE"), .file = 0}}},
      {"SetDirectoryEmptyGives12", {{.op = 17, .key = Path(""), .expect = 12, .file = 0}}},
      {"AbortUndoesInsert",
       {{.op = 19},
        {.op = 2, .data = "A005QQQnew.."},
        {.op = 21},
        {.op = 5, .key = "A005", .expect = 4}}},
      {"EndKeepsInsert",
       {{.op = 19}, {.op = 2, .data = "A005QQQnew.."}, {.op = 20}, {.op = 5, .key = "A005"}}},
      {"AbortUndoesDelete",
       {{.op = 19}, {.op = 5, .key = "A002"}, {.op = 4}, {.op = 21}, {.op = 5, .key = "A002"}}},
      {"NestedBeginGives37", {{.op = 19}, {.op = 19, .expect = 37}, {.op = 21}}},
      {"EndWithoutBeginGives39", {{.op = 20, .expect = 39}, {.op = 21, .expect = 39}}},
      {"UpdatedIntoADuplicateGroupGoesLast",
       {{.op = 5, .key = "A001"},
        {.op = 3, .data = "A001ABChello"},
        {.op = 5, .key = "A003"},
        {.op = 3, .data = "A003ABCchang"},
        {.op = 12, .key_number = 1, .want_data = "A003ABCchang"},
        {.op = 6, .key_number = 1, .want_data = "A004ABCfours"},
        {.op = 6, .key_number = 1, .want_data = "A001ABChello"},
        {.op = 6, .key_number = 1, .want_data = "A002XYZthird"},
        {.op = 7, .key_number = 1, .want_data = "A001ABChello"},
        {.op = 2, .data = "A005ABCnew.."},
        {.op = 13, .key_number = 1, .want_data = "A002XYZthird"},
        {.op = 7, .key_number = 1, .want_data = "A005ABCnew.."},
        {.op = 7, .key_number = 1, .want_data = "A001ABChello"}}},
      {"DeletedCurrentDuplicateGoesOnInItsGroup",
       {{.op = 5, .key = "A002"},
        {.op = 3, .data = "A002ABCthird"},
        {.op = 12, .key_number = 1, .want_data = "A003ABCworld"},
        {.op = 6, .key_number = 1, .want_data = "A004ABCfours"},
        {.op = 4},
        {.op = 6, .key_number = 1, .want_data = "A002ABCthird"},
        {.op = 6, .key_number = 1, .want_data = "A001XYZhello"}}},
      {"RefusedNoWaitLockKeepsTheHeldOne",
       {{.op = 205, .key = "A001"},
        kOpenSecond,
        {.op = 205, .key = "A002", .file = 2},
        {.op = 205, .key = "A001", .expect = 84, .file = 2},
        {.op = 205, .key = "A002", .expect = 84}}},
      {"CloseInATransactionKeepsTheWrittenRecordsLocked",
       {kOpenSecond,
        {.op = 19},
        {.op = 5, .key = "A002"},
        {.op = 3, .data = "A002XYZchang"},
        {.op = 1},
        {.op = 205, .key = "A002", .expect = 84, .file = 2},
        {.op = 20},
        {.op = 205, .key = "A002", .want_data = "A002XYZchang", .file = 2}}},
  };
  return cases;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

using testing::Backend;

// Every case runs on each store.
class Conformance : public ::testing::TestWithParam<std::tuple<Case, Backend>> {};

TEST_P(Conformance, Steps) {
  const Backend backend = std::get<1>(GetParam());
  RECMAN_SKIP_WITHOUT_SERVER(backend);
  testing::TestStore store(backend);
  ASSERT_NE(store.name(), "");
  RecordManager rm(testing::TestOptions(store.name()), testing::UpperCaseLocation);
  ASSERT_EQ(testing::MakeFile(rm, kFile, "length 12 key 1+4 key 5+3 dup mod"), 0);
  ASSERT_EQ(testing::OpenAs(rm, kFile, 1), 0);
  ASSERT_EQ(testing::InsertAll(rm, 1, {"A001XYZhello", "A003ABCworld", "A002XYZthird",
                                       "A004ABCfours"}),
            0);
  int n = 0;
  for (const Step& step : std::get<0>(GetParam()).steps) {
    ++n;
    const Result r = testing::Run(rm, step.op, step.key, step.key_number,
                                  step.data.value_or(std::string(12, ' ')), step.file);
    ASSERT_EQ(r.status, step.expect) << "step " << n << " (operation " << step.op << ")";
    EXPECT_EQ(r.data.substr(0, step.want_data.size()), step.want_data) << "step " << n;
    EXPECT_EQ(r.key.substr(0, step.want_key.size()), step.want_key) << "step " << n;
  }
}

class recman_Positions : public ::testing::TestWithParam<Backend> {};

TEST_P(recman_Positions, NeverHandedOutTwiceAcrossDeleteAndCreate) {
  RECMAN_SKIP_WITHOUT_SERVER(GetParam());
  testing::TestStore store(GetParam());
  ASSERT_NE(store.name(), "");
  RecordManager rm(testing::TestOptions(store.name()), testing::UpperCaseLocation);
  ASSERT_EQ(testing::MakeFile(rm, kFile, "length 12 key 1+4"), 0);
  ASSERT_EQ(testing::OpenAs(rm, kFile, 1), 0);
  ASSERT_EQ(testing::InsertAll(rm, 1, {"A001XYZhello", "A002XYZhello"}), 0);
  const std::string before = testing::PositionOf(rm, 1);
  ASSERT_EQ(testing::Run(rm, op::kClose, "", 0, "", 1).status, 0);
  ASSERT_EQ(rm.DeleteFile(kFile, ""), 0);
  ASSERT_EQ(testing::MakeFile(rm, kFile, "length 12 key 1+4"), 0);
  ASSERT_EQ(testing::OpenAs(rm, kFile, 1), 0);
  ASSERT_EQ(testing::InsertAll(rm, 1, {"A001XYZhello"}), 0);
  EXPECT_GT(GetU32(testing::PositionOf(rm, 1).data()), GetU32(before.data()));
}

// A file longer than any batch a walk reads ahead, open as file 1: 700
// records of 12 bytes, key 0 = 1+4 (unique), key 1 = 5+3 (three values,
// each held by a third of the records); by_key0 and by_key1 hold them in
// the order of each key (duplicates in arrival order).
class recman_LongWalks : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    RECMAN_SKIP_WITHOUT_SERVER(GetParam());
    store_.emplace(GetParam());
    ASSERT_NE(store_->name(), "");
    rm_.emplace(testing::TestOptions(store_->name()), testing::UpperCaseLocation);
    ASSERT_EQ(testing::MakeFile(*rm_, kFile, "length 12 key 1+4 key 5+3 dup mod"), 0);
    ASSERT_EQ(testing::OpenAs(*rm_, kFile, 1), 0);
    std::vector<std::string> records;
    for (int i = 0; i < 700; ++i) {
      char r[16];
      std::snprintf(r, sizeof r, "%04dG%02d%05d", (i * 13) % 700, i % 3, i);
      records.push_back(r);
    }
    ASSERT_EQ(testing::InsertAll(*rm_, 1, records), 0);
    by_key0 = by_key1 = records;
    std::sort(by_key0.begin(), by_key0.end());
    std::stable_sort(by_key1.begin(), by_key1.end(),
                     [](const std::string& a, const std::string& b) {
                       return a.compare(4, 3, b, 4, 3) < 0;
                     });
  }

  std::optional<testing::TestStore> store_;
  std::optional<RecordManager> rm_;
  std::vector<std::string> by_key0, by_key1;
};

// Walks both ways on both kinds of key give every record once in key
// order, and a record that takes the current record's value after it was
// deleted is met.
TEST_P(recman_LongWalks, GiveEveryRecordOnceInKeyOrder) {
  RecordManager& rm = *rm_;
  for (const auto& [key, want] : {std::pair{0, by_key0}, std::pair{1, by_key1}}) {
    EXPECT_EQ(testing::Walk(rm, 1, key, 12), want) << "key " << key;
    std::vector<std::string> back;
    Result r = testing::Run(rm, op::kGetLast, std::string(30, ' '), key, std::string(12, ' '), 1);
    while (r.status == 0) {
      back.push_back(r.data);
      r = testing::Run(rm, op::kGetPrevious, r.key, key, std::string(12, ' '), 1);
    }
    EXPECT_EQ(r.status, status::kEndOfFile);
    EXPECT_EQ(std::vector<std::string>(back.rbegin(), back.rend()), want) << "key " << key;
  }
  // Into a walk on key 0: its current record goes and another takes its
  // value; the walk goes on with the newcomer, then the record after.
  ASSERT_EQ(testing::Run(rm, op::kGetFirst, std::string(30, ' '), 0, std::string(12, ' '), 1).status, 0);
  for (int i = 0; i < 20; ++i)
    ASSERT_EQ(testing::Run(rm, op::kGetNext, std::string(30, ' '), 0, std::string(12, ' '), 1).status, 0);
  ASSERT_EQ(testing::Run(rm, op::kDelete, "", 0, std::string(12, ' '), 1).status, 0);
  ASSERT_EQ(testing::OpenAs(rm, kFile, 2), 0);
  ASSERT_EQ(testing::InsertAll(rm, 2, {"0020Hnewcome"}), 0);
  EXPECT_EQ(testing::Run(rm, op::kGetNext, std::string(30, ' '), 0, std::string(12, ' '), 1).data,
            "0020Hnewcome");
  EXPECT_EQ(testing::Run(rm, op::kGetNext, std::string(30, ' '), 0, std::string(12, ' '), 1).data,
            by_key0[21]);
}

// Handles of one file walking one key in turns, one a few records ahead,
// each get every record once in key order: neither goes on from where the
// other stands.
TEST_P(recman_LongWalks, HandlesWalkingInTurnsEachGetEveryRecord) {
  RecordManager& rm = *rm_;
  ASSERT_EQ(testing::OpenAs(rm, kFile, 2), 0);
  for (const auto& [key, want] : {std::pair{0, by_key0}, std::pair{1, by_key1}}) {
    SCOPED_TRACE(key);
    std::vector<std::string> got[2];
    Result last[2];
    for (int h = 0; h < 2; ++h) {
      last[h] = testing::Run(rm, op::kGetFirst, std::string(30, ' '), key, std::string(12, ' '),
                             h + 1);
      ASSERT_EQ(last[h].status, 0);
      got[h].push_back(last[h].data);
    }
    const auto next = [&, key = key](int h) {
      last[h] = testing::Run(rm, op::kGetNext, last[h].key, key, std::string(12, ' '), h + 1);
      if (last[h].status == 0) got[h].push_back(last[h].data);
      return last[h].status == 0;
    };
    for (int i = 0; i < 5; ++i) next(0);
    bool on[2] = {true, true};
    while (on[0] || on[1])
      for (int h = 0; h < 2; ++h)
        if (on[h]) on[h] = next(h);
    EXPECT_EQ(last[0].status, status::kEndOfFile);
    EXPECT_EQ(last[1].status, status::kEndOfFile);
    EXPECT_EQ(got[0], want);
    EXPECT_EQ(got[1], want);
  }
}

// A walk that deletes each record it reaches, on a key with duplicates
// (one handle) and on a unique key (another), gets every record once in
// key order and leaves the file empty.
TEST_P(recman_LongWalks, AWalkDeletingEachRecordItReachesGetsEveryRecord) {
  RecordManager& rm = *rm_;
  ASSERT_EQ(testing::OpenAs(rm, kFile, 2), 0);
  std::vector<std::string> got;
  Result r = testing::Run(rm, op::kGetFirst, std::string(30, ' '), 1, std::string(12, ' '), 1);
  // Half the records by key 1, deleting each, then the rest by key 0 on
  // the second handle.
  for (size_t i = 0; r.status == 0 && i < by_key1.size() / 2; ++i) {
    got.push_back(r.data);
    ASSERT_EQ(testing::Run(rm, op::kDelete, "", 1, std::string(12, ' '), 1).status, 0);
    r = testing::Run(rm, op::kGetNext, r.key, 1, std::string(12, ' '), 1);
  }
  EXPECT_EQ(got, std::vector<std::string>(by_key1.begin(), by_key1.begin() + by_key1.size() / 2));
  std::vector<std::string> rest(by_key1.begin() + by_key1.size() / 2, by_key1.end());
  std::sort(rest.begin(), rest.end());
  got.clear();
  r = testing::Run(rm, op::kGetFirst, std::string(30, ' '), 0, std::string(12, ' '), 2);
  while (r.status == 0) {
    got.push_back(r.data);
    ASSERT_EQ(testing::Run(rm, op::kDelete, "", 0, std::string(12, ' '), 2).status, 0);
    r = testing::Run(rm, op::kGetNext, r.key, 0, std::string(12, ' '), 2);
  }
  EXPECT_EQ(r.status, status::kEndOfFile);
  EXPECT_EQ(got, rest);
  EXPECT_EQ(testing::Run(rm, op::kGetFirst, std::string(30, ' '), 0, std::string(12, ' '), 2).status,
            status::kEndOfFile);
}

INSTANTIATE_TEST_SUITE_P(recman, Conformance,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::ValuesIn(testing::Backends())),
                         [](const ::testing::TestParamInfo<std::tuple<Case, Backend>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  testing::BackendName(std::get<1>(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(recman, recman_Positions, ::testing::ValuesIn(testing::Backends()),
                         testing::BackendTestName);
INSTANTIATE_TEST_SUITE_P(recman, recman_LongWalks, ::testing::ValuesIn(testing::Backends()),
                         testing::BackendTestName);

}  // namespace
}  // namespace recman

// Operation codes and statuses of the record manager, numbered as the
// programs know them.
#pragma once

namespace recman {

namespace op {
inline constexpr int kOpen = 0;
inline constexpr int kClose = 1;
inline constexpr int kInsert = 2;
inline constexpr int kUpdate = 3;
inline constexpr int kDelete = 4;
inline constexpr int kGetEqual = 5;
inline constexpr int kGetNext = 6;
inline constexpr int kGetPrevious = 7;
inline constexpr int kGetGreater = 8;
inline constexpr int kGetGreaterOrEqual = 9;
inline constexpr int kGetLess = 10;
inline constexpr int kGetLessOrEqual = 11;
inline constexpr int kGetFirst = 12;
inline constexpr int kGetLast = 13;
inline constexpr int kCreate = 14;
inline constexpr int kStat = 15;
inline constexpr int kSetDirectory = 17;
inline constexpr int kBeginTransaction = 19;
inline constexpr int kEndTransaction = 20;
inline constexpr int kAbortTransaction = 21;
inline constexpr int kGetPosition = 22;
inline constexpr int kGetDirect = 23;
inline constexpr int kUnlock = 27;
// Added to a read's code: a single-record lock that waits for a holder to
// let go (bounded by the busy wait), or one that gives 84 at once.
inline constexpr int kWaitLockBias = 100;
inline constexpr int kNoWaitLockBias = 200;
}  // namespace op

// Open modes (the key number of an open); every other mode opens normally.
inline constexpr int kOpenNormal = 0;
inline constexpr int kOpenReadOnly = -2;
inline constexpr int kOpenExclusive = -4;

namespace status {
inline constexpr int kOk = 0;
inline constexpr int kInvalidOperation = 1;
inline constexpr int kIoError = 2;
inline constexpr int kNotOpen = 3;
inline constexpr int kKeyNotFound = 4;
inline constexpr int kDuplicateKey = 5;
inline constexpr int kBadKeyNumber = 6;
inline constexpr int kInvalidPositioning = 8;
inline constexpr int kEndOfFile = 9;
inline constexpr int kKeyNotModifiable = 10;
inline constexpr int kFileNotFound = 12;
inline constexpr int kDataBufferShort = 22;
inline constexpr int kPageSizeError = 24;
inline constexpr int kCreateError = 25;
inline constexpr int kNumberOfKeys = 26;
inline constexpr int kKeyPosition = 27;
inline constexpr int kRecordLength = 28;
inline constexpr int kKeyLength = 29;
inline constexpr int kTransactionActive = 37;
inline constexpr int kNoTransaction = 39;
inline constexpr int kInvalidRecordAddress = 43;
inline constexpr int kAccessDenied = 46;
inline constexpr int kBadOwner = 51;
inline constexpr int kFileExists = 59;
inline constexpr int kConflict = 80;
inline constexpr int kRecordInUse = 84;
inline constexpr int kFileInUse = 85;
inline constexpr int kServerLost = 91;
// A fault the record manager cannot go on from: the program ends.
inline constexpr int kFatal = 99;
}  // namespace status

// What a status means, in a few words for a message ("File not found");
// "Unknown status" for a number that is not a record-manager status. Every
// status named above has its text.
const char* StatusText(int status);

}  // namespace recman

#include "recman/status_codes.h"

namespace recman {
namespace {

struct Text {
  int status;
  const char* text;
};

// The one table of status texts: the fatal file-error window, the
// programs' messages and recutil all say these.
constexpr Text kTexts[] = {
    {status::kOk, "Operation successful"},
    {status::kInvalidOperation, "Invalid operation"},
    {status::kIoError, "I/O error"},
    {status::kNotOpen, "File not open"},
    {status::kKeyNotFound, "Key value not found"},
    {status::kDuplicateKey, "Duplicate key value"},
    {status::kBadKeyNumber, "Invalid key number"},
    {status::kInvalidPositioning, "Invalid positioning"},
    {status::kEndOfFile, "End of file"},
    {status::kKeyNotModifiable, "Key field may not be changed"},
    {status::kFileNotFound, "File not found"},
    {status::kDataBufferShort, "Data buffer too short"},
    {status::kPageSizeError, "Invalid page size"},
    {status::kCreateError, "File could not be created"},
    {status::kNumberOfKeys, "Invalid number of keys"},
    {status::kKeyPosition, "Invalid key position"},
    {status::kRecordLength, "Invalid record length"},
    {status::kKeyLength, "Invalid key length"},
    {status::kTransactionActive, "Transaction already active"},
    {status::kNoTransaction, "No transaction active"},
    {status::kInvalidRecordAddress, "Invalid record address"},
    {status::kAccessDenied, "Access to file denied"},
    {status::kBadOwner, "Invalid owner"},
    {status::kFileExists, "File already exists"},
    {status::kConflict, "Record changed by another user"},
    {status::kRecordInUse, "Record locked by another user"},
    {status::kFileInUse, "File locked by another user"},
    {status::kServerLost, "File server no longer active"},
    {status::kFatal, "Record manager not available"},
};

}  // namespace

const char* StatusText(int code) {
  for (const Text& t : kTexts)
    if (t.status == code) return t.text;
  return "Unknown status";
}

}  // namespace recman

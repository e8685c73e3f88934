#include "recman/status_codes.h"

namespace recman {

const char* StatusText(int code) {
  switch (code) {
    case status::kOk: return "done";
    case status::kInvalidOperation: return "invalid operation";
    case status::kIoError: return "I/O error";
    case status::kNotOpen: return "file not open";
    case status::kKeyNotFound: return "key value not found";
    case status::kDuplicateKey: return "duplicate key value";
    case status::kBadKeyNumber: return "invalid key number";
    case status::kInvalidPositioning: return "no current record";
    case status::kEndOfFile: return "end of file";
    case status::kKeyNotModifiable: return "key not modifiable";
    case status::kFileNotFound: return "file not found";
    case status::kDataBufferShort: return "data buffer too short";
    case status::kPageSizeError: return "page size error";
    case status::kCreateError: return "create error";
    case status::kNumberOfKeys: return "invalid number of keys";
    case status::kKeyPosition: return "invalid key position";
    case status::kRecordLength: return "invalid record length";
    case status::kKeyLength: return "invalid key length";
    case status::kTransactionActive: return "transaction already active";
    case status::kNoTransaction: return "no transaction active";
    case status::kInvalidRecordAddress: return "invalid record address";
    case status::kAccessDenied: return "access denied";
    case status::kBadOwner: return "wrong owner name";
    case status::kFileExists: return "file already exists";
    case status::kConflict: return "record changed by another user";
    case status::kRecordInUse: return "record in use";
    case status::kFileInUse: return "file in use";
    case status::kServerLost: return "data store lost";
    case status::kFatal: return "fatal record-manager fault";
    default: return "unknown status";
  }
}

}  // namespace recman

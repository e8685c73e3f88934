// Texts: the run time's texts of record-manager statuses (the record
// manager's own) and of run-time errors, and the key-text services.
#include <string>

#include "recman/status_codes.h"
#include "runtime/rt_screen.h"

namespace rt {

std::string RecordStatusText(int status) { return recman::StatusText(status); }

std::string RunTimeErrorText(int error_code) {
  switch (error_code) {
    case 3: return "RETURN without GOSUB";
    case 4: return "Out of DATA";
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 10: return "Duplicate definition";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 24: return "Device timeout";
    case 25: return "Device fault";
    case 27: return "Out of paper";
    case 39: return "CASE ELSE expected";
    case 50: return "FIELD overflow";
    case 51: return "Internal error";
    case 52: return "Bad file number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 59: return "Bad record length";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 63: return "Bad record number";
    case 64: return "Bad file name";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 72: return "Disk-media error";
    case 74: return "Rename across disks";
    case 75: return "Path/file access error";
    case 76: return "Path not found";
    default: return "Unknown error";
  }
}

}  // namespace rt

void RtRecordStatusText(int status, std::string& text) {
  text = rt::RecordStatusText(status);
}

void RtEditKey(std::string& text) {
  if (!text.empty() && text.find_first_not_of(' ') == std::string::npos)
    text.assign(text.size(), '0');
}

void RtExt05(std::string& text) {
  auto end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
}

// A company's description: the readable form (TOML) of the records an
// installation starts with, one list of records per file, each field by
// the name its file's layout gives it. Read here for the demo company and
// for a company's own data; every record is checked against its layout,
// its job numbers against the job-number levels, and its references to
// customers, formats and jobs against the records described or stored.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "recman/file_layout.h"

namespace company {

// One record of the description.
struct Record {
  std::string file;   // the file's name, as its layout gives it
  std::string bytes;  // the record, packed through the layout
  int line = 0;       // the description's line it starts on
};

// The record of `file` whose key `key_number` (0 the first) holds `key`,
// when the installation holds one; for a new installation nothing.
using StoredRecord =
    std::function<std::optional<std::string>(const std::string& file, int key_number, const std::string& key)>;

// A file's keys as the record manager sees them (a file the records layer
// lays out), and the value of `key` in `record`.
recman::FileLayout KeysOf(const std::string& file);
std::string KeyValue(const std::string& record, const recman::KeySpec& key);

// Reads the description in `path`. False with "path:line: reason" in
// error at the first record or field that does not fit: an unknown file or
// field, a value of the wrong kind or too long for its field, a job number
// that does not fit the job-number levels (JCONE "R2", described or
// stored), a reference to a customer, billing format or job that is
// neither described nor stored.
bool ReadDescription(const std::string& path, const StoredRecord& stored, std::vector<Record>& records,
                     std::string& error);

// Whether the installation holds a record of `file` equal to `record`
// byte for byte.
using StoredSame = std::function<bool(const std::string& file, const std::string& record)>;

// "path:line: FILE key N ..." for every record whose unique key is given
// twice in the description or is already stored, and for a record of a
// file without a unique key that is given twice or stored as it is;
// empty when there is none.
std::vector<std::string> KeyConflicts(const std::string& path, const std::vector<Record>& records,
                                      const StoredRecord& stored, const StoredSame& stored_same);

// The fields of `file` as the description names them, one a line: name,
// position, width and kind; false when there is no such file.
bool DescribeFields(const std::string& file, std::string& out);

}  // namespace company

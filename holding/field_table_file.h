// TEKAMNT's field table: the title, the group boxes and one entry per
// field of the maintenance screen, read from the field-table text file
// (application prefix + "M" + three-digit selection + ".DAT"). The file
// is outside input: every number in it is checked against the screen and
// against the record of the kept file before the program uses the table,
// and a table that does not fit is refused with the line it failed at.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace holding {

inline constexpr int kMaxEntries = 70;
inline constexpr int kMaxBoxes = 10;

// Entry types.
inline constexpr int kWholeNumber = 1;  // record: 2-byte integer
inline constexpr int kSingleNumber = 2; // record: 4-byte IEEE single
inline constexpr int kText = 3;
inline constexpr int kDoubleNumber = 4; // record: 8-byte IEEE double
inline constexpr int kDate = 5;         // year part of a date (month, day before it)
inline constexpr int kOptionalDate = 6;
inline constexpr int kLastType = 12;    // 7-12: texts with a check

inline constexpr int kNotAKey = -1;
inline constexpr int kShownOnly = -99;  // group code of a stand-alone entry only shown

inline bool IsNumberType(int type) {
  return type == kWholeNumber || type == kSingleNumber || type == kDoubleNumber;
}

struct FieldTableEntry {
  std::string label;
  int row = 0;
  int label_column = 0;
  int length = 0;
  int type = kText;
  int key_number = kNotAKey;
  int group_code = 0;
  int lookup_code = 0;
  // Derived when the entry is read.
  int image_position = 0;
  int value_column = 0;
};

struct GroupBox {
  std::string caption;
  int first = 0;
  int last = 0;
};

struct FieldTable {
  std::string title;
  int field_count = 0;  // the last entry number
  int group_count = 0;  // -1: one box item read, none drawn
  std::vector<GroupBox> boxes;
  std::array<FieldTableEntry, kMaxEntries + 1> entries{};  // 1-based
  int first_data_entry = 2;

  FieldTableEntry& operator[](int e) { return entries[static_cast<size_t>(e)]; }
  const FieldTableEntry& operator[](int e) const { return entries[static_cast<size_t>(e)]; }
  // The boxes drawn (none when group_count is -1).
  int DrawnBoxes() const { return group_count == -1 ? 0 : static_cast<int>(boxes.size()); }
  // The width of the screen image: every entry's length (the action field's too).
  int ImageLength() const;
  // The bytes the data entries take in the record.
  int RecordLength() const;
};

// Bytes an entry of `type` and `length` takes in the record.
int RecordBytes(int type, int length);

// What the table must fit: the mode, the kept file's record and keys, and
// for a selection with job-level entries where its five slots start.
struct TableLimits {
  bool multi_record = true;
  int record_length = 0;
  int key_count = 0;
  int first_job_entry = 0;  // 0: no job-level entries
};

struct TableFault {
  int line = 0;  // 1-based line of the file
  std::string what;
};

// Reads the field table from the file's lines: items separated by commas
// or line ends, a text item optionally in double quotes (a comma inside
// them belongs to the text), blank lines passed over. In multi-record mode
// entry 1 is the action field, which the program supplies; the file holds
// entries 2 to TableFieldCount. Returns the first fault, or nothing when
// the table fits `limits`.
std::optional<TableFault> ReadFieldTable(const std::vector<std::string>& lines,
                                         const TableLimits& limits, FieldTable& table);

// The message box's text for a refused table file (lines end with "~").
std::string TableFaultText(const std::string& file_name, const TableFault& fault);

}  // namespace holding

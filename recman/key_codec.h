// Key values: taken from a record or from a caller's key buffer, and put
// into a sortable form whose byte order (memcmp, then length) is the
// key's order, so that the store can index and compare keys as plain
// byte strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "recman/file_layout.h"

namespace recman {

// The key's bytes as they stand in the record, segments in order.
// REQUIRES: record holds at least the layout's record length.
std::string RecordKey(const KeySpec& key, std::string_view record);
// The same into *out, in the room it has.
void AssignRecordKey(const KeySpec& key, std::string_view record, std::string* out);

// The key value a caller's key buffer asks for: its first Length() bytes,
// blank-padded when the buffer is shorter.
std::string BufferKey(const KeySpec& key, std::string_view key_buffer);

// The sortable form of a key value as RecordKey or BufferKey give it:
// text as it is, integers and reals turned into unsigned big-endian forms
// that sort by value (negative zero as zero), each descending segment
// inverted.
std::string SortableKey(const KeySpec& key, std::string_view value);

// SortableKey(RecordKey(...)).
std::string SortableRecordKey(const KeySpec& key, std::string_view record);
// The same into *out, in the room it has (a walk makes a key a row).
void AssignSortableRecordKey(const KeySpec& key, std::string_view record, std::string* out);

// The sortable form of every key of the record, in key order.
std::vector<std::string> SortableKeys(const FileLayout& layout, std::string_view record);

}  // namespace recman

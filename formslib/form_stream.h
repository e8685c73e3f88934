// The definition stream of a form page, as the forms designer writes it
// and the loader reads it: a head ("1.0", two unused bytes, the header,
// footer and body line counts and the page length as 2-byte integers)
// and entries, each a window digit "1"-"4", a type letter, a 2-byte index
// and a 2-byte length L followed by L bytes of data; "99" ends it. The
// stream is kept in chunks of 506 bytes, one a definition record.
// These routines build streams and the data of their entries (for the
// forms builder and the tests); the loader reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace forms {

inline constexpr int kStreamHeadLength = 13;
inline constexpr int kEntryHeadLength = 6;

// A 2-byte little-endian integer as the stream and its entries hold it.
std::string Int16Bytes(int value);

// The head of a page's stream.
std::string FormStreamHead(int header_lines, int footer_lines, int body_lines, int page_length);

// One entry: window digit, type letter, index, length and data.
std::string FormStreamEntry(int window, char type, int index, const std::string& data);

// The end mark.
inline const char kFormStreamEnd[] = "99";

// The stream cut into the 506-byte chunks of its records, the last one
// padded with blanks.
std::vector<std::string> SplitFormStream(const std::string& stream);

// The data of a "D" entry: a field placed at line and column of its
// window. `source` is 'F' (formula field), 'C' (combine field) or any
// other character (a field taken by name).
std::string FieldPlacementData(int line, int column, int print_width, int attribute, char source,
                               const std::string& name, const std::string& mask = "",
                               const std::string& tag = "");

// A 14-byte field descriptor: file index (1-based, 0 for system fields),
// dictionary field id and file id, data type, offset (0-based in the
// record; the 1-based position for system fields), length, decimals and
// kind ("X ", "S ", "F ", "CH", "CV").
std::string FieldDescriptorData(int file_index, int field_id, int file_id, int type, int offset, int length,
                                int decimals, const std::string& kind);

// The data of a "J" entry: the joined file's key number and the name of
// the linking field (the designer's own text before it is not read).
std::string JoinSpecData(int key_number, const std::string& linking_field, const std::string& unused_text = "");

// The data of an "A" entry of window 3 or 4: the formula text.
std::string FormulaDefinitionData(const std::string& text);

// The text of a formula definition ("A" data of window 3 or 4).
std::string FormulaDefinitionText(const std::string& data);

// The data of a "P" entry: a print attribute and a desktop-publishing tag.
std::string WindowAttributeData(int attribute, const std::string& tag);

}  // namespace forms

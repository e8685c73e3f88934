// The zoom definition file (".ZDF"): its alias and definition records, the
// field lists that turn a data record into window text, and the options
// text with which a caller changes a definition for one call.
//
// All positions in records and texts are 1-based byte positions; record
// fields are little-endian. A zoom definition file is outside input: the
// readers below check every length and position against the record and
// give false for a record that does not fit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace screen {

// Record length of a zoom definition file, whatever its stat reports.
inline constexpr int kZoomRecordLength = 1008;
// Length of the names that key the records (after the type character).
inline constexpr int kZoomNameLength = 20;
// Most data lines a window shows.
inline constexpr int kZoomMaxLines = 20;
// Record type characters of key 0.
inline constexpr char kZoomAliasType = '0';
inline constexpr char kZoomDefinitionType = '1';

// Field type codes of a field list entry.
inline constexpr int kZoomFieldText = 0;
inline constexpr int kZoomFieldInteger = 1;
inline constexpr int kZoomFieldReal = 9;
inline constexpr int kZoomFieldNumericText = 80;
inline constexpr int kZoomFieldLiteral = 99;
inline constexpr int kZoomFieldPosition = 100;
// A byte of this value where an entry would start ends a field list.
inline constexpr int kZoomListEnd = 255;

// Flag bits of a field entry.
inline constexpr int kZoomKeepBlanks = 0x01;   // keep trailing blanks of a text
inline constexpr int kZoomSeparatorMask = 0x06;  // bits 1-2: the separator
// Separator codes (bits 1-2 of the entry flags, shifted down).
inline constexpr int kZoomSeparatorBar = 0;     // " │ "
inline constexpr int kZoomSeparatorDouble = 1;  // " ║ "
inline constexpr int kZoomSeparatorBlank = 2;   // " "
inline constexpr int kZoomSeparatorNone = 3;    // nothing

// Flag bits of a definition.
inline constexpr int kZoomFilterMode = 0x01;  // clear: key prefix mode
inline constexpr int kZoomCaseBlind = 0x02;   // typed text compares case-blind

// Where a window stands: top row, left column, width (frame included) and
// the number of data lines.
struct ZoomGeometry {
  int top = 0;
  int left = 0;
  int width = 0;
  int lines = 0;
};

// Returns true when a window of this geometry fits on the 80 x 25 screen
// with room for its frame, header, rule, lines, footer and key line: 1 to
// 20 lines, a width of at least 7 columns, bottom border on row 25 or above
// and right border on column 80 or left of it.
bool ZoomGeometryFits(const ZoomGeometry& geometry);

// Type "0": maps the zoom name a program asks for to a definition.
struct ZoomAlias {
  std::string zoom_name;        // as stored, blank-padded to 20
  std::string definition_name;  // blank-padded to 20
  ZoomGeometry geometry;
  std::string title;  // trailing blanks removed; empty: the definition's
};

// Type "1": what the window shows.
struct ZoomDefinition {
  std::string name;  // blank-padded to 20
  std::string title;  // trailing blanks removed
  ZoomGeometry geometry;  // used only with option D
  std::string data_file;  // trailing blanks removed
  int key_number = 0;
  int flags = 0;
  std::string header;
  std::string display_list;
  std::string result_list;
  std::string restrict_list;

  bool filter_mode() const { return (flags & kZoomFilterMode) != 0; }
  bool case_blind() const { return (flags & kZoomCaseBlind) != 0; }
};

// The key of a record: the type character and the name blank-padded or cut
// to 20 characters.
std::string ZoomRecordKey(char type, std::string_view name);

// Read a record as the window reads it. Give false when the record is not
// of the type or does not fit its own lengths (the four texts must lie
// inside the 1008 bytes, every field list must parse with ParseFieldList).
// The geometry is not checked here (see ZoomGeometryFits).
bool ParseZoomAlias(std::string_view record, ZoomAlias& alias);
bool ParseZoomDefinition(std::string_view record, ZoomDefinition& definition);

// The records as the window reads them, 1008 bytes, unused bytes blank.
// Give false when the texts do not fit in the record or a name or title is
// longer than its field.
bool MakeZoomAliasRecord(const ZoomAlias& alias, std::string& record);
bool MakeZoomDefinitionRecord(const ZoomDefinition& definition, std::string& record);

// One entry of a field list.
struct ZoomFieldSpec {
  int type = 0;
  int position = 0;  // 1-based position of the field in the data record
  int length = 0;    // length of the field in the record
  std::string mask;  // or the literal text of type 99
  int flags = 0;

  bool keep_blanks() const { return (flags & kZoomKeepBlanks) != 0; }
  int separator() const { return (flags & kZoomSeparatorMask) >> 1; }
};

// Splits a list text into its entries. An entry is 8 bytes (type, 2 unused,
// 2-byte position, length, mask length, flags) and its mask; a byte of 255
// where an entry would start, or the end of the text, ends the list. Gives
// false when an entry or its mask runs past the end of the text.
bool ParseFieldList(std::string_view list, std::vector<ZoomFieldSpec>& fields);

// The list text of entries (the inverse of ParseFieldList). Gives false for
// a value that does not fit its byte (a mask longer than 255, a position
// outside 0-65535).
bool MakeFieldList(const std::vector<ZoomFieldSpec>& fields, std::string& list);

// Gives true when every field of the list that reads the data record lies
// inside a record of record_length bytes and has a length above 0.
bool FieldListFitsRecord(std::string_view list, int record_length);

// The separator text of a separator code.
std::string ZoomSeparatorText(int code);

// Walks the list and appends each entry's text and its separator; at the
// end the last separator is removed when the text is longer than it.
// `position` is the record's 4-byte position for type 100 (empty: blanks).
// When `position` is "*", every text field reads as "*" characters and
// every number as 0 (the layout line that shows where a line's separators
// fall). Bytes a field would read past the end of the record read as
// blanks.
std::string BuildFieldListText(std::string_view list, std::string_view record,
                               std::string_view position);

// An empty mask gives the value unchanged. Otherwise the value is trimmed
// of trailing blanks unless keep is set; the output is as long as the mask:
// a "#" takes the next character of the value, another mask character is
// copied, and once a trimmed value is used up the rest stays blank.
std::string ApplyTextMask(std::string_view value, std::string_view mask, bool keep);

// The characters of text that may belong to a number: blank, "+", "-",
// "." and "0"-"9".
std::string NumericCharsOnly(std::string_view text);

// The value of a number held as text, read as far as it is a number
// (blanks skipped, an optional sign, digits, a point and decimals); 0 when
// it holds none.
double ReadNumberText(std::string_view text);

// The text that typed search characters `typed` make when laid out like a
// display line of `list`: each text field takes its share of the typed
// characters (through its mask), other fields show their mask, the
// separators as in a line. Empty typed text gives an empty text.
std::string BuildSearchLayout(std::string_view list, std::string_view typed);

// The options text of a call: letters, each but "D" followed by one byte
// holding the length n of its value and n characters.
struct ZoomOptions {
  std::optional<std::string> definition_file;  // F: the whole file name
  std::optional<std::string> data_file;        // f: the data file name
  std::optional<std::string> restrict_value;   // R
  std::optional<std::string> title;            // T
  bool by_definition = false;                  // D
};

// Reads the options; gives false at the first letter that is none of
// F, f, R, T, D (the options before it are kept). A value that runs past
// the end of the text is cut there. An empty "f" value counts as no "f".
bool ParseZoomOptions(std::string_view text, ZoomOptions& options);

// Gives true for a file name a definition or an option may name: not
// empty, without "\", "/", ":" or "..", and without control characters.
bool IsPlainFileName(std::string_view name);

}  // namespace screen

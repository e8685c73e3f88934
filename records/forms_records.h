// The records of the forms facility: the printer definitions (HOBSCAN,
// NIRVOSTE), the form titles and definitions (the application code +
// "KQTITL" / "KQDEFN") and the record manager's data dictionary (FILE.DDF,
// FIELD.DDF, in their published layout as far as the forms read them).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/field_table.h"

namespace records {

inline constexpr int kControlStringCount = 19;
inline constexpr int kControlStringWidth = 40;
inline constexpr int kFormStreamChunk = 506;  // stream bytes in one definition record

// HOBSCAN: a printer (key 0 the code).
struct PrinterRecord {
  std::string code;    // 2
  std::string name;    // 20
  std::string port;    // 10, e.g. "LPT1:"
  std::string server;  // 16, "" = local
  std::string queue;   // 16
};
const Layout<PrinterRecord>& PrinterLayout();

// NIRVOSTE: the printer's nineteen forms control strings (key 0 the code);
// fields control<k>.
struct ControlStringRecord {
  std::string code;
  std::array<std::string, kControlStringCount + 1> strings{};  // 1-19, 40 each
};
const Layout<ControlStringRecord>& ControlStringLayout();

// ARKQTITL (the application code + "KQTITL"): a form's title (key 0 application code, program and title).
struct FormTitleRecord {
  std::string app_code;  // 2
  std::string program;   // 8
  std::string title;     // 40
  int16_t form_number = 0;
};
const Layout<FormTitleRecord>& FormTitleLayout();

// ARKQDEFN: one chunk of a form page's definition stream (key 0 the
// form number and the sequence 1000 x (page - 1) + n).
struct FormDefinitionRecord {
  int16_t form_number = 0;
  int16_t sequence = 0;
  std::string stream;  // 506
};
const Layout<FormDefinitionRecord>& FormDefinitionLayout();

// A field placed on a form page (the data of a "D" entry of the definition
// stream): a 20-byte head, then the field's name, its mask and its
// desktop-publishing tag, each of the length the head gives. The builder
// writes placements and the loader, the preparation and the print engine
// read them through this one table.
struct FieldPlacementRecord {
  int16_t line = 0;         // within the window, 1-based
  int16_t column = 0;       // 1-based
  int16_t name_length = 0;
  int16_t print_width = 0;
  int16_t attribute = 0;    // a 2-byte integer whose tens and units digits pick the control strings
  std::string source;       // 1: "F" formula field, "C" combine field, other: a field by name
  int16_t mask_length = 0;
  int16_t form_index = 0;   // of the formula or combine named, set by the loader
  int16_t tag_length = 0;
  std::string name, mask, tag;  // after the head, not in the table
};
inline constexpr int kFieldPlacementHeadLength = 20;
const Layout<FieldPlacementRecord>& FieldPlacementLayout();
// The head with the three lengths taken from name, mask and tag, followed
// by them.
std::string PackFieldPlacement(FieldPlacementRecord placement);
// The head and the texts after it (a short entry reads as blank-filled;
// a negative length as 0).
FieldPlacementRecord UnpackFieldPlacement(std::string_view data);

// FILE.DDF: a file of the dictionary (key 0 the id, key 1 the name).
struct DictionaryFileRecord {
  int16_t id = 0;
  std::string name;      // 20: the file's name, optionally "-" and more
  std::string location;  // 64
};
const Layout<DictionaryFileRecord>& DictionaryFileLayout();

// FIELD.DDF: a field of a dictionary file (key 1 the file id).
struct DictionaryFieldRecord {
  int16_t id = 0;
  int16_t file_id = 0;
  std::string name;  // 20
  std::string type;  // 1 byte: the data type's code
  int16_t offset = 0;  // 0-based
  int16_t size = 0;
  std::string decimals;  // 1 byte
};
const Layout<DictionaryFieldRecord>& DictionaryFieldLayout();

}  // namespace records

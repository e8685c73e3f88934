// Form titles and the loader of one form page into the hand-over area:
// text lines, field placements, the fields each data window offers
// (system fields, fields of the record manager's dictionary, the form's
// formula and combine fields), joins, combines, formulas, window
// attributes and the page-end mode. The title and definition files
// (AppCode + "KQTITL" / "KQDEFN") are read through file number 15, the
// dictionary FILE.DDF and FIELD.DDF through file number 1; each is open
// only while it is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formslib/forms_area.h"

namespace forms {

inline constexpr int kFormFile = 15;
inline constexpr int kFormTitleLimit = 50;
// An entry longer than this cannot come from the designer: it ends the
// stream.
inline constexpr int kEntryLengthLimit = 4096;

// The titles of the title file in key 0 order (at most 50, of every
// application and program), trailing blanks removed. `status` is the
// open's; the file is closed again.
std::vector<std::string> ReadFormTitles(FormsCommon& area, int16_t& status);

// The form number of `title` under AppCode and ProgramName (key 0), and
// the title as the record holds it. A title that is not there shows "Can
// not load Form ... probably already in use.~" and gives 0. The title file
// is closed on every path.
int16_t LookUpFormTitle(FormsCommon& area, const std::string& title, std::string& found_title);

// Loads page FormPage of form `form_number`, replacing the page that was
// there. `status` is that of the definition file's open. A page whose
// file cannot be opened is left empty but for the system fields, so that
// no old layout stays under the new number. Entries whose window digit,
// index or count lies outside the tables are skipped; at most 66 lines a
// window are stored (elements 2-67), the counts stay as read. An entry
// longer than a record's chunk is read whole; a negative length or one
// above kEntryLengthLimit ends the stream.
void LoadFormPage(FormsCommon& area, int form_number, int16_t& status);

// Appends the dictionary file `name` (FILE.DDF key 1) and its fields
// (FIELD.DDF by file id) to data window `window`. A file that is not in
// the dictionary, or whose name on disk is not a DOS file name, shows
// "Unable to find file:~~  <name>~~  Please join the file again.~" and
// gives status -1; a window that reaches 250 fields shows "Maximum of 250
// fields for this window~exceeded. Some field names not loaded.~" and
// loads no more of that file.
void LoadDictionaryFields(FormsCommon& area, const std::string& name, int16_t& status, int window);

// Appends one system field (kind "S ") to data window `window`; ignored
// when the window is full.
void AddSystemField(FormsCommon& area, int window, const std::string& name, int position, int length);

// The 1-based index of the formula ('F') or combine ('C') `name` among
// those of window `window` (window 3 uses data window 1's); 0 when absent.
int FindFormFieldIndex(const FormsCommon& area, int window, char kind, const std::string& name);

// Binds the "F" and "C" placements of window `window` to their formula or
// combine (bytes 15-16 of the placement).
void ResolveFormDefinitionIndexes(FormsCommon& area, int window);

// True for a DOS file name without extension: 1-8 letters, digits and
// "_", "$", "#", "&", "@", "!", "%", "~".
bool IsDosFileName(const std::string& name);

}  // namespace forms

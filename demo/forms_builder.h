// The forms builder: the records of the forms facility's files made from
// a readable description (demo/forms.toml): form titles and definitions
// (each page's stream split into its records), the data dictionary of the
// files the forms may name (their fields taken from the records layer's
// layouts, so that no position is written twice) and the printer
// definitions with their control strings.
#pragma once

#include <string>
#include <vector>

namespace forms_builder {

// A file the builder makes: its name, its place below the installation
// (e.g. "c/SUITE/UTIL/HOBSCAN"), its DOS path, recutil's description of
// it and its records.
struct BuiltFile {
  std::string name;
  std::string location;
  std::string dos_path;
  std::string description;
  std::vector<std::string> records;
};

// The files of the description, in a fixed order: ARKQTITL, ARKQDEFN,
// FILE.DDF, FIELD.DDF, HOBSCAN, NIRVOSTE. Returns false with a message
// naming the place in the description when it cannot be built.
bool BuildFormsFiles(const std::string& toml_text, std::vector<BuiltFile>& files, std::string& error);

// What a page of the description gives each window, for checking a
// loaded page against the description: the text lines of windows 1-3,
// the placements' names of windows 1-3 in the description's order, the
// dictionary files and the formula names of data windows 1-2.
struct PageOutline {
  int header_lines = 0, footer_lines = 0, body_lines = 0, page_length = 0;
  std::vector<std::string> text[4];
  std::vector<std::string> placements[4];
  std::vector<std::string> files[3];
  std::vector<std::string> formulas[3];
};
bool DescribedPage(const std::string& toml_text, int form_number, int page, PageOutline& outline,
                   std::string& error);

}  // namespace forms_builder

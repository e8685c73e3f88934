#pragma once

#include <string>

namespace forms {

// The walk through a menu-definition file: a local file of 64-byte
// records (file number 99 while open). Record 1 holds the file's title
// (1-30), its number of menus (a 2-byte integer at 31) and two values (33,
// 35); each menu follows as a header record (title 1-30, number of items
// at 31, four values at 33, 35, 37, 39) and its item records (text 1-30,
// five values at 31 .. 39, command 41-64). Texts come back without their
// trailing blanks.

constexpr int kMenuFileNumber = 99;
constexpr int kMenuRecordLength = 64;

// Opens the menu file `name`: a name with ":" as it stands, otherwise the
// first that exists of <root>\<utility subdirectory>\name, the drive of
// module "LOW" with the root's path + "\RESOURCE\" + name, and <root> +
// "\RESOURCE\" + name. When none exists or the file cannot be opened or
// read, menu_count is 0 and nothing stays open. A walk starts after
// record 1.
void MenuOpen(const std::string& name, std::string& title, int& menu_count, int& value1, int& value2);

// Reads the next record as a menu header; item_count 0 when it cannot be
// read.
void MenuNextHeader(std::string& title, int& item_count, int& value1, int& value2, int& value3, int& value4);

// Reads the next record as an item; command "" when it cannot be read.
// The file is closed after the last item of the last menu.
void MenuNextItem(std::string& text, std::string& command, int& value1, int& value2, int& value3, int& value4,
                  int& value5);

// Closes the menu file.
void MenuClose();

}  // namespace forms

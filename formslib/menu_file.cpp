#include "formslib/menu_file.h"

#include <cstdint>

#include "runtime/rt.h"
#include "runtime/text.h"

namespace forms {

namespace {

// Where the walk stands: the last record read, the menus still to come
// and the items left of the current menu.
struct MenuWalk {
  bool open = false;
  long record = 0;
  long records = 0;  // whole records the file holds
  int menus_left = 0;
  int items_left = 0;
};

MenuWalk& Walk() {
  static MenuWalk walk;
  return walk;
}

int IntAt(const std::string& record, int position) {
  const auto lo = static_cast<unsigned char>(record[static_cast<std::size_t>(position - 1)]);
  const auto hi = static_cast<unsigned char>(record[static_cast<std::size_t>(position)]);
  return static_cast<int16_t>(lo | (hi << 8));
}

std::string TextAt(const std::string& record, int position, int length) {
  return rt::TrimRight(record.substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(length)));
}

bool Exists(const std::string& path) {
  int16_t result = 1;
  RtFileExists(path, result);
  return result == 0;
}

std::string FindMenuFile(const std::string& name) {
  if (name.find(':') != std::string::npos) return name;
  std::string root;
  std::string subdir;
  std::string drive;
  RtCurrentDir(root);
  RtSubdirName(subdir);
  RtModuleDir("LOW", drive);
  const std::string candidates[] = {
      root + "\\" + subdir + "\\" + name,
      drive.substr(0, 2) + (root.size() > 2 ? root.substr(2) : "") + "\\RESOURCE\\" + name,
      root + "\\RESOURCE\\" + name,
  };
  for (const std::string& path : candidates) {
    if (Exists(path)) return path;
  }
  return "";
}

// Reads the next record of the walk; false (and the file closed) when it
// cannot be read.
bool NextRecord(std::string& record) {
  MenuWalk& walk = Walk();
  if (!walk.open || walk.record >= walk.records || RtGetRecord(kMenuFileNumber, walk.record + 1, record) != 0 ||
      static_cast<int>(record.size()) < kMenuRecordLength) {
    MenuClose();
    return false;
  }
  ++walk.record;
  return true;
}

// The count at `position` of the record just read, when the records left
// can hold a record for each it counts; else the file is damaged or cut
// short (a blank count would read as 8,224): the walk ends and the count
// is 0.
int CountAt(const std::string& record, int position) {
  const MenuWalk& walk = Walk();
  const int count = IntAt(record, position);
  if (record.substr(static_cast<std::size_t>(position - 1), 2) == "  " || count < 0 ||
      count > walk.records - walk.record) {
    MenuClose();
    return 0;
  }
  return count;
}

}  // namespace

void MenuOpen(const std::string& name, std::string& title, int& menu_count, int& value1, int& value2) {
  MenuClose();
  menu_count = 0;
  const std::string path = FindMenuFile(name);
  if (path.empty() || !Exists(path) || RtOpenRandom(kMenuFileNumber, path, kMenuRecordLength) != 0) return;
  Walk().open = true;
  if (RtRandomRecordCount(kMenuFileNumber, Walk().records) != 0) Walk().records = 0;
  std::string record;
  if (!NextRecord(record)) return;
  title = TextAt(record, 1, 30);
  menu_count = CountAt(record, 31);
  value1 = IntAt(record, 33);
  value2 = IntAt(record, 35);
  Walk().menus_left = menu_count;
}

void MenuNextHeader(std::string& title, int& item_count, int& value1, int& value2, int& value3, int& value4) {
  item_count = 0;
  std::string record;
  if (!NextRecord(record)) return;
  title = TextAt(record, 1, 30);
  item_count = CountAt(record, 31);
  value1 = IntAt(record, 33);
  value2 = IntAt(record, 35);
  value3 = IntAt(record, 37);
  value4 = IntAt(record, 39);
  --Walk().menus_left;
  Walk().items_left = item_count;
}

void MenuNextItem(std::string& text, std::string& command, int& value1, int& value2, int& value3, int& value4,
                  int& value5) {
  command = "";
  std::string record;
  if (!NextRecord(record)) return;
  text = TextAt(record, 1, 30);
  value1 = IntAt(record, 31);
  value2 = IntAt(record, 33);
  value3 = IntAt(record, 35);
  value4 = IntAt(record, 37);
  value5 = IntAt(record, 39);
  command = TextAt(record, 41, 24);
  if (--Walk().items_left <= 0 && Walk().menus_left <= 0) MenuClose();
}

void MenuClose() {
  if (Walk().open) RtCloseRandom(kMenuFileNumber);
  Walk() = MenuWalk{};
}

}  // namespace forms

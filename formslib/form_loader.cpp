#include "formslib/form_loader.h"

#include <algorithm>
#include <cctype>

#include "formslib/form_stream.h"
#include "formslib/print_routines.h"
#include "formslib/record_layer.h"
#include "records/forms_records.h"
#include "records/record_fields.h"
#include "runtime/text.h"
#include "screenlib/message_box.h"

namespace forms {
namespace {

constexpr int kDictionaryFile = 1;
constexpr int kTextWidth = 140;
constexpr int kPageSequence = 1000;  // sequences of page p run from 1000 x (p - 1) + 1
constexpr int kTitleKeyWidth = 50;

struct SystemField {
  const char* name;
  int position, length;
};

constexpr SystemField kHeaderSystemFields[] = {
    {"@Date", 1, 6},           {"@PgNo", 7, 4},          {"@Terms", 11, 15},       {"@FOB", 26, 15},
    {"@ShipVia", 41, 15},      {"@L2ShortDesc", 56, 10}, {"@L3ShortDesc", 66, 10}, {"@L4ShortDesc", 76, 10},
    {"@COShortDesc", 86, 10},  {"@L2LongDesc", 96, 30},  {"@L3LongDesc", 126, 30}, {"@L4LongDesc", 156, 30},
    {"@COLongDesc", 186, 30},
};
constexpr SystemField kItemSystemFields[] = {
    {"@Date", 1, 6},          {"@TranDesc", 7, 15},     {"@L2ShortDesc", 22, 10}, {"@L3ShortDesc", 32, 10},
    {"@L4ShortDesc", 42, 10}, {"@COShortDesc", 52, 10}, {"@L2LongDesc", 62, 30},  {"@L3LongDesc", 92, 30},
    {"@L4LongDesc", 122, 30}, {"@COLongDesc", 152, 30},
};

// The width of a text line: FormTextWidth, or the form's 140 before the
// front end set it.
int TextWidth(const FormsCommon& area) { return area.FormTextWidth > 0 ? area.FormTextWidth : kTextWidth; }

void Close(FormsCommon& area, int file) {
  int16_t ignored = 0;
  RmClose(area, file, ignored);
}

// Clears every array of the page and gives each data window its system
// fields; lines 1..count of each window become blank lines of the form's
// width, the others empty.
void DefineSystemFields(FormsCommon& area) {
  area.FormEntryV.clear();
  area.PageEndMode = std::string(1, '\x02');
  for (auto& window : area.FormText) window.fill("");
  for (auto& window : area.FormPlacement) window.fill("");
  area.FormPlacementCount.fill(0);
  for (auto& window : area.FormFile) window.fill("");
  for (auto& window : area.FormJoin) window.fill("");
  area.FormFileCount.fill(0);
  for (auto& window : area.FormFieldName) window.fill("");
  for (auto& window : area.FormFieldDesc) window.fill("");
  area.FormFieldCount.fill(0);
  for (auto& window : area.FormCombine) window.fill("");
  area.FormCombineCount.fill(0);
  for (auto& window : area.FormFormula) window.fill("");
  area.FormFormulaCount.fill(0);
  const int counts[kWindows + 1] = {0, area.FormHeaderLines, area.FormBodyLines, area.FormFooterLines};
  for (size_t w = 1; w <= kWindows; ++w) {
    const int last = std::min(counts[w] + 1, kTextLineLimit);
    for (int element = 2; element <= last; ++element) area.FormText[w][static_cast<size_t>(element)] = std::string(static_cast<size_t>(TextWidth(area)), ' ');
    area.WindowTag[w] = "Body Text";
  }
  for (const SystemField& f : kHeaderSystemFields) AddSystemField(area, 1, f.name, f.position, f.length);
  for (const SystemField& f : kItemSystemFields) AddSystemField(area, 2, f.name, f.position, f.length);
}

// Reads chunk n of the page through the form file; blanks when it is
// missing.
std::string ReadChunk(FormsCommon& area, int form_number, int n) {
  const int sequence = kPageSequence * (area.FormPage - 1) + n;
  if (n >= kPageSequence) return std::string(records::kFormStreamChunk, ' ');
  int16_t status = 0;
  RmGetEqual(area, kFormFile, Int16Bytes(form_number) + Int16Bytes(sequence), kNoLock, status);
  if (status != 0) return std::string(records::kFormStreamChunk, ' ');
  return records::Unpack(records::FormDefinitionLayout(), area.RmData[kFormFile]).stream;
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Stores one entry of the stream; entries outside the tables are skipped.
void StoreEntry(FormsCommon& area, int window, char type, int index, const std::string& data, const std::string& whole) {
  const auto w = static_cast<size_t>(window);
  const auto i = static_cast<size_t>(std::max(index, 0));
  switch (type) {
    case 'U':
      if (InRange(window, 1, kWindows) && InRange(index, 2, kTextLineLimit))
        area.FormText[w][i] = rt::Fit(data, TextWidth(area));
      return;
    case 'D':
      if (InRange(window, 1, kWindows) && InRange(index, 1, kPlacementLimit) &&
          area.FormPlacementCount[w] < kPlacementLimit) {
        area.FormPlacement[w][i] = data;
        ++area.FormPlacementCount[w];
      }
      return;
    case 'S':
      if (InRange(window, 1, kDataWindows) && area.FormFieldCount[w] < kFieldLimit) {
        ++area.FormFieldCount[w];
        area.FormFieldDesc[w][static_cast<size_t>(area.FormFieldCount[w])] = data;
      }
      return;
    case 's':
      if (InRange(window, 1, kDataWindows) && area.FormFieldCount[w] >= 1)
        area.FormFieldName[w][static_cast<size_t>(area.FormFieldCount[w])] = data;
      return;
    case 'F':
      if (InRange(window, 1, kDataWindows) && area.FormFileCount[w] < kFileLimit) {
        int16_t status = 0;
        LoadDictionaryFields(area, data, status, window);
      }
      return;
    case 'J':
      if (InRange(window, 1, kDataWindows) && InRange(index, 1, kFileLimit)) area.FormJoin[w][i] = data;
      return;
    case 'C':
    case 'A': {
      if (!InRange(window, 1, 4) || !InRange(index, 1, type == 'C' ? kCombineLimit : kFormulaLimit)) return;
      auto& table = type == 'C' ? area.FormCombine : area.FormFormula;
      auto& counts = type == 'C' ? area.FormCombineCount : area.FormFormulaCount;
      if (window <= kDataWindows) {
        if (counts[w] >= (type == 'C' ? kCombineLimit : kFormulaLimit)) return;
        ++counts[w];
      }
      table[w][i] = data;
      return;
    }
    case 'P':
      if (InRange(window, 1, kWindows)) {
        area.WindowAttribute[w] = records::GetInt16(data, 1);
        area.WindowTag[w] = data.size() > 2 ? data.substr(2) : "";
      }
      return;
    case 'B':
      area.PageEndMode = data.substr(0, 1);
      return;
    case 'R':
      area.FormEntryR = whole;
      return;
    case 'V':
      area.FormEntryV = whole;
      return;
    default:
      return;
  }
}

// Reads the entries of the stream that follows the head; `stream` holds
// what is left of the chunks read so far, `next` the number of the next
// chunk.
void ReadEntries(FormsCommon& area, int form_number, std::string stream, int next) {
  const size_t chunk = records::kFormStreamChunk;
  auto fill = [&](size_t wanted) {
    while (stream.size() < wanted) stream += ReadChunk(area, form_number, next++);
  };
  for (;;) {
    fill(chunk);
    if (stream.compare(0, 2, kFormStreamEnd) == 0) return;
    const char digit = stream[0];
    if (digit < '1' || digit > '4') return;
    const int length = records::GetInt16(stream, 5);
    if (length < 0 || length > kEntryLengthLimit) return;
    const size_t whole = static_cast<size_t>(kEntryHeadLength + length);
    fill(whole);
    StoreEntry(area, digit - '0', stream[1], records::GetInt16(stream, 3),
               stream.substr(kEntryHeadLength, static_cast<size_t>(length)), stream.substr(0, whole));
    stream.erase(0, whole);
  }
}

}  // namespace

std::vector<std::string> ReadFormTitles(FormsCommon& area, int16_t& status) {
  std::vector<std::string> titles;
  RmOpen(area, kFormFile, 0, area.FormTitleFile, "", status);
  if (status != 0) return titles;
  int16_t read = 0;
  RmGetFirst(area, kFormFile, kNoLock, read);
  while (read == 0 && titles.size() < kFormTitleLimit) {
    titles.push_back(rt::TrimRight(records::Unpack(records::FormTitleLayout(), area.RmData[kFormFile]).title));
    RmGetNext(area, kFormFile, kNoLock, read);
  }
  Close(area, kFormFile);
  return titles;
}

int16_t LookUpFormTitle(FormsCommon& area, const std::string& title, std::string& found_title) {
  int16_t status = 0;
  RmOpen(area, kFormFile, 0, area.FormTitleFile, "", status);
  if (status != 0) return 0;
  const std::string key = rt::Fit(area.AppCode, 2) + rt::Fit(area.ProgramName, 8) + rt::Fit(title, 40);
  RmGetEqual(area, kFormFile, rt::Fit(key, kTitleKeyWidth), kNoLock, status);
  int16_t number = 0;
  if (status != 0) {
    screen::ErrorBox("Can not load Form ... probably already in use.~");
  } else {
    const records::FormTitleRecord r = records::Unpack(records::FormTitleLayout(), area.RmData[kFormFile]);
    number = r.form_number;
    found_title = rt::TrimRight(r.title);
  }
  Close(area, kFormFile);
  return number;
}

void LoadFormPage(FormsCommon& area, int form_number, int16_t& status) {
  RmOpen(area, kFormFile, 0, area.FormDefnFile, "", status);
  if (status != 0) {
    DefineSystemFields(area);
  } else {
    std::string stream = ReadChunk(area, form_number, 1);
    DefineSystemFields(area);
    if (stream.starts_with("1.0")) {
      area.FormHeaderLines = records::GetInt16(stream, 6);
      area.FormFooterLines = records::GetInt16(stream, 8);
      area.FormBodyLines = records::GetInt16(stream, 10);
      area.FormPageLength = records::GetInt16(stream, 12);
      DefineSystemFields(area);
      ReadEntries(area, form_number, stream.substr(kStreamHeadLength), 2);
    }
    Close(area, kFormFile);
  }
  for (int w = 1; w <= kWindows; ++w) ResolveFormDefinitionIndexes(area, w);
}

void LoadDictionaryFields(FormsCommon& area, const std::string& name, int16_t& status, int window) {
  if (window < 1 || window > kDataWindows) return;
  const auto w = static_cast<size_t>(window);
  RmOpen(area, kDictionaryFile, 0, "FILE.DDF", "", status);
  if (status != 0) return;
  RmSetKey(area, kDictionaryFile, 1);
  int16_t read = 0;
  RmGetEqual(area, kDictionaryFile, rt::Fit(name, 20), kNoLock, read);
  const records::DictionaryFileRecord file =
      records::Unpack(records::DictionaryFileLayout(), area.RmData[kDictionaryFile]);
  Close(area, kDictionaryFile);
  if (read != 0 || !IsDosFileName(rt::TrimRight(TextBeforeDash(file.name, "")))) {
    screen::ErrorBox("Unable to find file:~~  " + name + "~~  Please join the file again.~");
    status = -1;
    return;
  }
  ++area.FormFileCount[w];
  const int file_index = area.FormFileCount[w];
  area.FormFile[w][static_cast<size_t>(file_index)] = file.name;

  RmOpen(area, kDictionaryFile, 0, "FIELD.DDF", "", status);
  if (status != 0) return;
  RmSetKey(area, kDictionaryFile, 1);
  const std::string id = Int16Bytes(file.id);
  RmGetEqual(area, kDictionaryFile, id, kNoLock, read);
  while (read == 0 && area.RmData[kDictionaryFile].compare(2, 2, id) == 0) {
    if (area.FormFieldCount[w] >= kFieldLimit) {
      screen::ErrorBox("Maximum of" + RightJustifyNumber(kFieldLimit, 4) +
               " fields for this window~exceeded. Some field names not loaded.~");
      break;
    }
    const std::string& record = area.RmData[kDictionaryFile];
    const auto c = static_cast<size_t>(++area.FormFieldCount[w]);
    area.FormFieldName[w][c] = rt::TrimRight(records::GetText(record, 5, 20));
    area.FormFieldDesc[w][c] =
        Int16Bytes(file_index) + records::GetText(record, 1, 4) + records::GetText(record, 25, 6) + "X ";
    RmGetNext(area, kDictionaryFile, kNoLock, read);
  }
  Close(area, kDictionaryFile);
  status = 0;
}

void AddSystemField(FormsCommon& area, int window, const std::string& name, int position, int length) {
  if (window < 1 || window > kDataWindows) return;
  const auto w = static_cast<size_t>(window);
  if (area.FormFieldCount[w] >= kFieldLimit) return;
  const auto c = static_cast<size_t>(++area.FormFieldCount[w]);
  area.FormFieldName[w][c] = name;
  area.FormFieldDesc[w][c] = Int16Bytes(0) + Int16Bytes(0) + Int16Bytes(0) + std::string(1, '\0') +
                             Int16Bytes(position) + Int16Bytes(length) + std::string(1, '\0') + "S ";
}

int FindFormFieldIndex(const FormsCommon& area, int window, char kind, const std::string& name) {
  const int data_window = window == 3 ? 1 : window;
  if (data_window < 1 || data_window > kDataWindows) return 0;
  const auto w = static_cast<size_t>(data_window);
  const auto& names = kind == 'F' ? area.FormFormula[w] : area.FormCombine[w];
  const int count = std::min<int>(kind == 'F' ? area.FormFormulaCount[w] : area.FormCombineCount[w], kFormulaLimit);
  const std::string_view wanted = rt::TrimmedRight(name);
  for (int i = 1; i <= count; ++i)
    if (rt::TrimmedRight(names[static_cast<size_t>(i)]) == wanted) return i;
  return 0;
}

void ResolveFormDefinitionIndexes(FormsCommon& area, int window) {
  if (window < 1 || window > kWindows) return;
  const auto w = static_cast<size_t>(window);
  const int count = std::min<int>(area.FormPlacementCount[w], kPlacementLimit);
  for (int i = 1; i <= count; ++i) {
    std::string& placement = area.FormPlacement[w][static_cast<size_t>(i)];
    records::FieldPlacementRecord p = records::UnpackFieldPlacement(placement);
    const char source = p.source[0];
    if (source != 'F' && source != 'C') continue;
    p.form_index = static_cast<int16_t>(FindFormFieldIndex(area, window, source, p.name));
    records::PutFields(records::FieldPlacementLayout(), placement, p, {"form_index"});
  }
}

bool IsDosFileName(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c < 0x80 && std::isalnum(c)) || std::string_view("_$#&@!%~").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

}  // namespace forms

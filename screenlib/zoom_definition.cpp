#include "screenlib/zoom_definition.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "records/record_fields.h"
#include "runtime/text.h"
#include "screenlib/number_format.h"

namespace screen {

namespace {

// Where the record fields stand, 1-based.
constexpr int kTypePos = 1;
constexpr int kNamePos = 2;
constexpr int kAliasDefinitionPos = 22;
constexpr int kGeometryPos = 82;  // top, left, width, lines: a byte each
constexpr int kAliasTitlePos = 86;
constexpr std::size_t kTitleLength = 40;
constexpr int kDefinitionTitlePos = 42;
constexpr int kDataFilePos = 86;
constexpr std::size_t kDataFileLength = 12;
constexpr int kKeyNumberPos = 98;
constexpr int kFlagsPos = 100;
constexpr int kLengthsPos = 102;  // four words: the lengths of the four texts
constexpr int kTextsPos = 112;  // the four texts, one after the other

// A field-list entry: the type (byte 1), the record position (word at 4),
// the length (byte 6), the mask's length (byte 7), the flags (byte 8),
// then the mask.
constexpr std::size_t kEntryHeader = 8;
constexpr int kEntryTypePos = 1;
constexpr int kEntryPositionPos = 4;
constexpr int kEntryLengthPos = 6;
constexpr int kEntryMaskLengthPos = 7;
constexpr int kEntryFlagsPos = 8;

// The byte at 0-based `offset` of a list, as the walks count.
int ByteAt(std::string_view text, std::size_t offset) {
  return records::GetByte(text, static_cast<int>(offset) + 1);
}

ZoomGeometry ReadGeometry(std::string_view record) {
  return {records::GetByte(record, kGeometryPos), records::GetByte(record, kGeometryPos + 1),
          records::GetByte(record, kGeometryPos + 2), records::GetByte(record, kGeometryPos + 3)};
}

bool PutGeometry(std::string& record, const ZoomGeometry& g) {
  int pos = kGeometryPos;
  for (int v : {g.top, g.left, g.width, g.lines}) {
    if (v < 0 || v > 255) return false;
    records::PutByte(record, pos++, static_cast<uint8_t>(v));
  }
  return true;
}

// `text` at `pos` when it fits the field's `length`; false otherwise.
bool PutFitting(std::string& record, int pos, std::size_t length, std::string_view text) {
  if (text.size() > length) return false;
  records::PutText(record, pos, static_cast<int>(length), text);
  return true;
}

// The little-endian integer of `length` bytes (1, 2, else 4).
double ReadInteger(std::string_view field, int length) {
  auto byte = [&](std::size_t i) { return i < field.size() ? static_cast<unsigned char>(field[i]) : 0u; };
  if (length == 1) return byte(0);
  if (length == 2) return static_cast<std::int16_t>(byte(0) | (byte(1) << 8));
  std::uint32_t v = byte(0) | (byte(1) << 8) | (byte(2) << 16) | (static_cast<std::uint32_t>(byte(3)) << 24);
  return static_cast<std::int32_t>(v);
}

double ReadReal(std::string_view field, int length) {
  unsigned char bytes[8] = {};
  const std::size_t n = length == 4 ? 4 : 8;
  for (std::size_t i = 0; i < n && i < field.size(); ++i) bytes[i] = static_cast<unsigned char>(field[i]);
  if (n == 4) {
    float f;
    std::memcpy(&f, bytes, 4);
    return f;
  }
  double d;
  std::memcpy(&d, bytes, 8);
  return d;
}

// The bytes a field reads from the record; past its end blanks.
std::string FieldBytes(std::string_view record, const ZoomFieldSpec& f) {
  if (f.position < 1) return std::string(static_cast<std::size_t>(f.length), ' ');
  return records::GetText(record, f.position, f.length);
}

// Reads one entry at `offset`; gives false when it does not fit.
bool ReadEntry(std::string_view list, std::size_t offset, ZoomFieldSpec& f) {
  if (offset + kEntryHeader > list.size()) return false;
  const std::string_view entry = list.substr(offset);
  const std::size_t mask_length = static_cast<std::size_t>(records::GetByte(entry, kEntryMaskLengthPos));
  if (kEntryHeader + mask_length > entry.size()) return false;
  f.type = records::GetByte(entry, kEntryTypePos);
  f.position = records::GetWord(entry, kEntryPositionPos);
  f.length = records::GetByte(entry, kEntryLengthPos);
  f.flags = records::GetByte(entry, kEntryFlagsPos);
  f.mask = std::string(entry.substr(kEntryHeader, mask_length));
  return true;
}

// Walks the entries the window uses: stops at the end mark, the end of the
// text or an entry that does not fit.
template <typename Visit>
void WalkList(std::string_view list, Visit visit) {
  std::size_t offset = 0;
  ZoomFieldSpec f;
  while (offset < list.size() && ByteAt(list, offset) != kZoomListEnd && ReadEntry(list, offset, f)) {
    if (!visit(f)) return;
    offset += kEntryHeader + f.mask.size();
  }
}

bool ReadsRecord(int type) {
  return type == kZoomFieldText || type == kZoomFieldInteger || type == kZoomFieldReal ||
         type == kZoomFieldNumericText;
}

void RemoveLastSeparator(std::string& text, const std::string& last_separator) {
  if (!last_separator.empty() && text.size() > last_separator.size() && text.ends_with(last_separator))
    text.resize(text.size() - last_separator.size());
}

}  // namespace

bool ZoomGeometryFits(const ZoomGeometry& g) {
  return g.lines >= 1 && g.lines <= kZoomMaxLines && g.top >= 1 && g.left >= 1 && g.width >= 7 &&
         g.left + g.width - 1 <= 80 && g.top + g.lines + 5 <= 25;
}

std::string ZoomRecordKey(char type, std::string_view name) {
  return std::string(1, type) + rt::Fit(name, static_cast<int>(kZoomNameLength));
}

bool ParseZoomAlias(std::string_view record, ZoomAlias& alias) {
  if (record.size() < kZoomRecordLength || records::GetText(record, kTypePos, 1)[0] != kZoomAliasType) return false;
  alias.zoom_name = records::GetText(record, kNamePos, static_cast<int>(kZoomNameLength));
  alias.definition_name = records::GetText(record, kAliasDefinitionPos, static_cast<int>(kZoomNameLength));
  alias.geometry = ReadGeometry(record);
  alias.title = rt::TrimRight(records::GetText(record, kAliasTitlePos, static_cast<int>(kTitleLength)));
  return true;
}

bool ParseZoomDefinition(std::string_view record, ZoomDefinition& d) {
  if (record.size() < kZoomRecordLength || records::GetText(record, kTypePos, 1)[0] != kZoomDefinitionType) return false;
  d.name = records::GetText(record, kNamePos, static_cast<int>(kZoomNameLength));
  d.title = rt::TrimRight(records::GetText(record, kDefinitionTitlePos, static_cast<int>(kTitleLength)));
  d.geometry = ReadGeometry(record);
  d.data_file = rt::TrimRight(records::GetText(record, kDataFilePos, static_cast<int>(kDataFileLength)));
  d.key_number = records::GetByte(record, kKeyNumberPos);
  d.flags = records::GetByte(record, kFlagsPos);
  int pos = kTextsPos;
  std::string* texts[] = {&d.header, &d.display_list, &d.result_list, &d.restrict_list};
  for (int i = 0; i < 4; ++i) {
    const int length = records::GetWord(record, kLengthsPos + 2 * i);
    if (pos - 1 + length > static_cast<int>(kZoomRecordLength)) return false;
    *texts[i] = records::GetText(record, pos, length);
    pos += length;
  }
  std::vector<ZoomFieldSpec> fields;
  return ParseFieldList(d.display_list, fields) && ParseFieldList(d.result_list, fields) &&
         ParseFieldList(d.restrict_list, fields);
}

bool MakeZoomAliasRecord(const ZoomAlias& a, std::string& record) {
  record.assign(kZoomRecordLength, ' ');
  records::PutText(record, kTypePos, 1, std::string(1, kZoomAliasType));
  return PutFitting(record, kNamePos, kZoomNameLength, a.zoom_name) &&
         PutFitting(record, kAliasDefinitionPos, kZoomNameLength, a.definition_name) &&
         PutGeometry(record, a.geometry) && PutFitting(record, kAliasTitlePos, kTitleLength, a.title);
}

bool MakeZoomDefinitionRecord(const ZoomDefinition& d, std::string& record) {
  record.assign(kZoomRecordLength, ' ');
  records::PutText(record, kTypePos, 1, std::string(1, kZoomDefinitionType));
  if (!PutFitting(record, kNamePos, kZoomNameLength, d.name) ||
      !PutFitting(record, kDefinitionTitlePos, kTitleLength, d.title) || !PutGeometry(record, d.geometry) ||
      !PutFitting(record, kDataFilePos, kDataFileLength, d.data_file) || d.key_number < 0 || d.key_number > 255 ||
      d.flags < 0 || d.flags > 255)
    return false;
  records::PutByte(record, kKeyNumberPos, static_cast<uint8_t>(d.key_number));
  records::PutByte(record, kFlagsPos, static_cast<uint8_t>(d.flags));
  int pos = kTextsPos;
  const std::string* texts[] = {&d.header, &d.display_list, &d.result_list, &d.restrict_list};
  for (int i = 0; i < 4; ++i) {
    const int length = static_cast<int>(texts[i]->size());
    if (pos - 1 + length > static_cast<int>(kZoomRecordLength)) return false;
    records::PutWord(record, kLengthsPos + 2 * i, static_cast<uint16_t>(length));
    records::PutText(record, pos, length, *texts[i]);
    pos += length;
  }
  return true;
}

bool ParseFieldList(std::string_view list, std::vector<ZoomFieldSpec>& fields) {
  fields.clear();
  std::size_t offset = 0;
  ZoomFieldSpec f;
  while (offset < list.size() && ByteAt(list, offset) != kZoomListEnd) {
    if (!ReadEntry(list, offset, f)) return false;
    fields.push_back(f);
    offset += kEntryHeader + f.mask.size();
  }
  return true;
}

bool MakeFieldList(const std::vector<ZoomFieldSpec>& fields, std::string& list) {
  list.clear();
  for (const ZoomFieldSpec& f : fields) {
    if (f.type < 0 || f.type > 254 || f.position < 0 || f.position > 0xFFFF || f.length < 0 || f.length > 255 ||
        f.mask.size() > 255 || f.flags < 0 || f.flags > 255)
      return false;
    std::string entry(kEntryHeader, '\0');
    records::PutByte(entry, kEntryTypePos, static_cast<uint8_t>(f.type));
    records::PutWord(entry, kEntryPositionPos, static_cast<uint16_t>(f.position));
    records::PutByte(entry, kEntryLengthPos, static_cast<uint8_t>(f.length));
    records::PutByte(entry, kEntryMaskLengthPos, static_cast<uint8_t>(f.mask.size()));
    records::PutByte(entry, kEntryFlagsPos, static_cast<uint8_t>(f.flags));
    list += entry + f.mask;
  }
  return true;
}

bool FieldListFitsRecord(std::string_view list, int record_length) {
  std::vector<ZoomFieldSpec> fields;
  if (!ParseFieldList(list, fields)) return false;
  for (const ZoomFieldSpec& f : fields) {
    if (!ReadsRecord(f.type)) continue;
    if (f.position < 1 || f.length < 1 || f.position + f.length - 1 > record_length) return false;
  }
  return true;
}

std::string ZoomSeparatorText(int code) {
  switch (code) {
    case kZoomSeparatorBar: return " \xB3 ";
    case kZoomSeparatorDouble: return " \xBA ";
    case kZoomSeparatorBlank: return " ";
    default: return "";
  }
}

std::string BuildFieldListText(std::string_view list, std::string_view record, std::string_view position) {
  const bool layout = position == "*";
  std::string text;
  std::string separator;
  WalkList(list, [&](const ZoomFieldSpec& f) {
    switch (f.type) {
      case kZoomFieldText: {
        const std::string value = FieldBytes(record, f);
        if (f.mask.empty())
          text += value;
        else
          text += rt::Fit(ApplyTextMask(value, f.mask, f.keep_blanks()), static_cast<int>(f.mask.size()));
        break;
      }
      case kZoomFieldInteger:
      case kZoomFieldReal:
      case kZoomFieldNumericText: {
        double value = 0;
        if (!layout) {
          const std::string bytes = FieldBytes(record, f);
          if (f.type == kZoomFieldInteger)
            value = ReadInteger(bytes, f.length);
          else if (f.type == kZoomFieldReal)
            value = ReadReal(bytes, f.length);
          else
            value = ReadNumberText(NumericCharsOnly(bytes));
        }
        std::string out;
        FormatNumber(value, f.mask, out);
        text += out;
        break;
      }
      case kZoomFieldLiteral: text += f.mask; break;
      case kZoomFieldPosition: text += rt::Fit(position, 4); break;
      default: break;
    }
    separator = ZoomSeparatorText(f.separator());
    text += separator;
    return true;
  });
  RemoveLastSeparator(text, separator);
  return text;
}

std::string ApplyTextMask(std::string_view value, std::string_view mask, bool keep) {
  if (mask.empty()) return std::string(value);
  const std::string v = keep ? std::string(value) : rt::TrimRight(value);
  std::string out(mask.size(), ' ');
  std::size_t next = 0;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (!keep && next >= v.size()) break;
    if (mask[i] == '#') {
      if (next < v.size()) out[i] = v[next];
      ++next;
    } else {
      out[i] = mask[i];
    }
  }
  return out;
}

std::string NumericCharsOnly(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c == ' ' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) out += c;
  return out;
}

double ReadNumberText(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ') s += c;
  std::size_t i = 0;
  double sign = 1;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
  double value = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) value = value * 10 + (s[i] - '0');
  if (i < s.size() && s[i] == '.') {
    double scale = 0.1;
    for (++i; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i, scale /= 10)
      value += (s[i] - '0') * scale;
  }
  return sign * value;
}

std::string BuildSearchLayout(std::string_view list, std::string_view typed) {
  if (typed.empty()) return "";
  std::string text;
  std::string separator;
  std::size_t p = 0;
  int r = static_cast<int>(typed.size());
  WalkList(list, [&](const ZoomFieldSpec& f) {
    const int n = std::min(f.length, r);
    if (f.type == kZoomFieldText) {
      const std::string_view part = typed.substr(std::min(p, typed.size()), static_cast<std::size_t>(n));
      text += f.mask.empty() ? std::string(part) : ApplyTextMask(part, f.mask, f.keep_blanks());
    } else {
      text += f.mask;
    }
    separator = ZoomSeparatorText(f.separator());
    text += separator;
    if (n < f.length) return false;
    p += static_cast<std::size_t>(n);
    r -= n;
    return r >= 1;
  });
  RemoveLastSeparator(text, separator);
  return text;
}

bool ParseZoomOptions(std::string_view text, ZoomOptions& options) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char letter = text[i++];
    if (letter == 'D') {
      options.by_definition = true;
      continue;
    }
    if (letter != 'F' && letter != 'f' && letter != 'R' && letter != 'T') return false;
    const std::size_t n = i < text.size() ? static_cast<unsigned char>(text[i++]) : 0;
    std::string value(text.substr(std::min(i, text.size()), n));
    i += n;
    switch (letter) {
      case 'F': options.definition_file = value; break;
      case 'f':
        if (!value.empty()) options.data_file = value;
        break;
      case 'R': options.restrict_value = value; break;
      default: options.title = value; break;
    }
  }
  return true;
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20;
  });
}

}  // namespace screen

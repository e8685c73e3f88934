#include "recman/file_description.h"

#include <charconv>
#include <vector>

#include "recman/status_codes.h"

namespace recman {

namespace {

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char ch : text) {
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == ';') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(ch);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

bool Number(std::string_view text, int* value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool Segment(std::string_view text, KeySegment* s, std::string* error) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ':') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  const std::size_t plus = parts[0].find('+');
  if (plus == std::string_view::npos || !Number(parts[0].substr(0, plus), &s->position) ||
      !Number(parts[0].substr(plus + 1), &s->length)) {
    *error = "key segment '" + std::string(text) + "' is not POSITION+LENGTH";
    return false;
  }
  bool typed = false;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const bool type_word = parts[i] == "text" || parts[i] == "int" || parts[i] == "real";
    if ((type_word && typed) || (parts[i] == "desc" && s->descending)) {
      *error = "key segment '" + std::string(text) + "' gives '" + std::string(parts[i]) +
               "' or its type twice";
      return false;
    }
    typed = typed || type_word;
    if (parts[i] == "text") {
      s->type = KeyType::kText;
    } else if (parts[i] == "int") {
      s->type = KeyType::kInteger;
    } else if (parts[i] == "real") {
      s->type = KeyType::kReal;
    } else if (parts[i] == "desc") {
      s->descending = true;
    } else {
      *error = "key segment '" + std::string(text) + "': unknown word '" +
               std::string(parts[i]) + "' (text, int, real or desc)";
      return false;
    }
  }
  return true;
}

std::string LayoutFault(int status) {
  switch (status) {
    case status::kRecordLength:
      return "the record length must be 1 to 32767";
    case status::kPageSizeError:
      return "the page size must be a multiple of 512 from 512 to 4096";
    case status::kNumberOfKeys:
      return "a file needs at least one key and at most 24 key segments in all";
    case status::kKeyPosition:
      return "a key segment lies outside the record";
    case status::kKeyLength:
      return "a key segment's length does not fit its type (int 1, 2, 4, 8; real 4, 8) "
             "or a key is longer than 255";
    default:
      return "the layout is not valid";
  }
}

}  // namespace

bool ParseFileDescription(std::string_view text, FileLayout* layout, std::string* error) {
  const std::vector<std::string> words = Words(text);
  FileLayout read;
  bool have_length = false;
  bool have_page = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool has_next = i + 1 < words.size();
    if (w == "length" || w == "page") {
      int value = 0;
      if (!has_next || !Number(words[i + 1], &value)) {
        *error = "expected a number after '" + w + "'";
        return false;
      }
      bool& given = w == "length" ? have_length : have_page;
      if (given) {
        *error = "'" + w + "' is given twice";
        return false;
      }
      given = true;
      (w == "length" ? read.record_length : read.page_size) = value;
      ++i;
    } else if (w == "key") {
      if (!has_next) {
        *error = "expected key segments after 'key'";
        return false;
      }
      KeySpec key;
      std::string_view list = words[++i];
      for (bool more = true; more;) {
        const std::size_t comma = list.find(',');
        const std::string_view segment = list.substr(0, comma);
        if (segment.empty()) {
          *error = "key segments '" + words[i] + "' hold an empty segment (a comma too many)";
          return false;
        }
        KeySegment s;
        if (!Segment(segment, &s, error)) return false;
        key.segments.push_back(s);
        more = comma != std::string_view::npos;
        if (more) list = list.substr(comma + 1);
      }
      read.keys.push_back(std::move(key));
    } else if ((w == "dup" || w == "mod") && !read.keys.empty()) {
      bool& flag = w == "dup" ? read.keys.back().duplicates : read.keys.back().modifiable;
      if (flag) {
        *error = "'" + w + "' is given twice for one key";
        return false;
      }
      flag = true;
    } else {
      *error = "unexpected word '" + w + "' (length, page, key, dup, mod)";
      return false;
    }
  }
  if (!have_length) {
    *error = "the description gives no record length ('length N')";
    return false;
  }
  const int valid = ValidateLayout(read);
  if (valid != status::kOk) {
    *error = LayoutFault(valid);
    return false;
  }
  *layout = std::move(read);
  return true;
}

std::string DescribeLayout(const FileLayout& layout) {
  std::string text = "length " + std::to_string(layout.record_length);
  if (layout.page_size != 1024) text += " page " + std::to_string(layout.page_size);
  for (const KeySpec& key : layout.keys) {
    text += " key ";
    for (std::size_t i = 0; i < key.segments.size(); ++i) {
      const KeySegment& s = key.segments[i];
      if (i > 0) text += ",";
      text += std::to_string(s.position) + "+" + std::to_string(s.length);
      if (s.type == KeyType::kInteger) text += ":int";
      if (s.type == KeyType::kReal) text += ":real";
      if (s.descending) text += ":desc";
    }
    if (key.duplicates) text += " dup";
    if (key.modifiable) text += " mod";
  }
  return text;
}

}  // namespace recman

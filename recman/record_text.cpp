#include "recman/record_text.h"

namespace recman {

namespace {

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

bool HexByte(std::string_view two, char* out) {
  if (two.size() < 2) return false;
  const int hi = HexDigit(two[0]);
  const int lo = HexDigit(two[1]);
  if (hi < 0 || lo < 0) return false;
  *out = static_cast<char>(hi * 16 + lo);
  return true;
}

}  // namespace

constexpr char kHex[] = "0123456789ABCDEF";

std::string RecordToHex(std::string_view record) {
  std::string out;
  out.reserve(record.size() * 2);
  for (char ch : record) {
    const unsigned char u = static_cast<unsigned char>(ch);
    out.push_back(kHex[u >> 4]);
    out.push_back(kHex[u & 15]);
  }
  return out;
}

std::string RecordToText(std::string_view record) {
  std::string text;
  text.reserve(record.size());
  for (char ch : record) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (ch == '\\') {
      text += "\\\\";
    } else if (u >= 0x20 && u < 0x7f) {
      text.push_back(ch);
    } else {
      text += "\\x";
      text.push_back(kHex[u >> 4]);
      text.push_back(kHex[u & 15]);
    }
  }
  return text;
}

bool TextToRecord(std::string_view line, std::string* record, std::string* error) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      out.push_back(line[i]);
      continue;
    }
    if (i + 1 < line.size() && line[i + 1] == '\\') {
      out.push_back('\\');
      ++i;
      continue;
    }
    char byte = 0;
    if (i + 1 < line.size() && line[i + 1] == 'x' && HexByte(line.substr(i + 2), &byte)) {
      out.push_back(byte);
      i += 3;
      continue;
    }
    *error = "bad escape at column " + std::to_string(i + 1) + " (use \\\\ or \\xHH)";
    return false;
  }
  *record = std::move(out);
  return true;
}

bool HexToRecord(std::string_view line, std::string* record, std::string* error) {
  std::string out;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    char byte = 0;
    if (!HexByte(line.substr(i), &byte)) {
      *error = "bad hex at column " + std::to_string(i + 1);
      return false;
    }
    out.push_back(byte);
    i += 2;
  }
  *record = std::move(out);
  return true;
}

}  // namespace recman

#include "formslib/form_stream.h"

#include <utility>

#include "records/forms_records.h"
#include "records/record_fields.h"
#include "runtime/text.h"

namespace forms {

std::string Int16Bytes(int value) {
  std::string bytes;
  records::PutInt16(bytes, 1, static_cast<int16_t>(value));
  return bytes;
}

std::string FormStreamHead(int header_lines, int footer_lines, int body_lines, int page_length) {
  return "1.0  " + Int16Bytes(header_lines) + Int16Bytes(footer_lines) + Int16Bytes(body_lines) +
         Int16Bytes(page_length);
}

std::string FormStreamEntry(int window, char type, int index, const std::string& data) {
  return std::string(1, static_cast<char>('0' + window)) + type + Int16Bytes(index) +
         Int16Bytes(static_cast<int>(data.size())) + data;
}

std::vector<std::string> SplitFormStream(const std::string& stream) {
  std::vector<std::string> chunks;
  const size_t chunk = records::kFormStreamChunk;
  for (size_t at = 0; at < stream.size(); at += chunk) chunks.push_back(rt::Fit(stream.substr(at, chunk), chunk));
  return chunks;
}

std::string FieldPlacementData(int line, int column, int print_width, int attribute, char source,
                               const std::string& name, const std::string& mask, const std::string& tag) {
  records::FieldPlacementRecord p;
  p.line = static_cast<int16_t>(line);
  p.column = static_cast<int16_t>(column);
  p.print_width = static_cast<int16_t>(print_width);
  p.attribute = static_cast<int16_t>(attribute);
  p.source = std::string(1, source);
  p.name = name;
  p.mask = mask;
  p.tag = tag;
  return records::PackFieldPlacement(std::move(p));
}

std::string FieldDescriptorData(int file_index, int field_id, int file_id, int type, int offset, int length,
                                int decimals, const std::string& kind) {
  return Int16Bytes(file_index) + Int16Bytes(field_id) + Int16Bytes(file_id) + static_cast<char>(type) +
         Int16Bytes(offset) + Int16Bytes(length) + static_cast<char>(decimals) + rt::Fit(kind, 2);
}

std::string JoinSpecData(int key_number, const std::string& linking_field, const std::string& unused_text) {
  return " " + Int16Bytes(key_number) + Int16Bytes(static_cast<int>(unused_text.size())) +
         Int16Bytes(static_cast<int>(linking_field.size())) + "  " + unused_text + linking_field;
}

std::string FormulaDefinitionData(const std::string& text) {
  return Int16Bytes(static_cast<int>(text.size())) + "  " + text;
}

std::string FormulaDefinitionText(const std::string& data) {
  const int length = records::GetInt16(data, 1);
  if (length <= 0 || data.size() < 4) return "";
  return data.substr(4, static_cast<size_t>(length));
}

std::string WindowAttributeData(int attribute, const std::string& tag) { return Int16Bytes(attribute) + tag; }

}  // namespace forms

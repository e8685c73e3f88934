#include "records/record_fields.h"

#include <cstring>

#include "runtime/text.h"

namespace records {
namespace {

void Reserve(std::string& record, int pos, int width) {
  const size_t end = static_cast<size_t>(pos - 1 + width);
  if (record.size() < end) record.resize(end, ' ');
}

template <class T>
T GetRaw(std::string_view record, int pos) {
  char bytes[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) {
    const size_t at = static_cast<size_t>(pos - 1) + i;
    bytes[i] = at < record.size() ? record[at] : '\0';
  }
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

template <class T>
void PutRaw(std::string& record, int pos, T value) {
  Reserve(record, pos, sizeof(T));
  std::memcpy(record.data() + pos - 1, &value, sizeof(T));
}

}  // namespace

std::string GetText(std::string_view record, int pos, int width) {
  const size_t from = static_cast<size_t>(pos - 1);
  return rt::Fit(from < record.size() ? record.substr(from, static_cast<size_t>(width)) : "", width);
}

void PutText(std::string& record, int pos, int width, std::string_view text) {
  Reserve(record, pos, width);
  record.replace(static_cast<size_t>(pos - 1), static_cast<size_t>(width), rt::Fit(text, width));
}

int GetByte(std::string_view record, int pos) { return GetRaw<uint8_t>(record, pos); }
void PutByte(std::string& record, int pos, uint8_t value) { PutRaw(record, pos, value); }
int GetWord(std::string_view record, int pos) { return GetRaw<uint16_t>(record, pos); }
void PutWord(std::string& record, int pos, uint16_t value) { PutRaw(record, pos, value); }

int16_t GetInt16(std::string_view record, int pos) { return GetRaw<int16_t>(record, pos); }
void PutInt16(std::string& record, int pos, int16_t value) { PutRaw(record, pos, value); }

float GetSingle(std::string_view record, int pos) { return GetRaw<float>(record, pos); }
void PutSingle(std::string& record, int pos, float value) { PutRaw(record, pos, value); }

double GetReal(std::string_view record, int pos) {
  if (GetText(record, pos, 8) == std::string(8, ' ')) return 0;
  return GetRaw<double>(record, pos);
}
void PutReal(std::string& record, int pos, double value) { PutRaw(record, pos, value); }

}  // namespace records

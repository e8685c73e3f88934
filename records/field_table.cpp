/*
 * Reads and writes number fields as doubles and finds fields by name, for callers that have no
 * record type.
 */
#include "records/field_table.h"

namespace records {

double GetNumber(std::string_view record, const Field& field) {
  switch (field.kind) {
    case Kind::kInt16: return GetInt16(record, field.pos);
    case Kind::kSingle: return GetSingle(record, field.pos);
    case Kind::kReal: return GetReal(record, field.pos);
    case Kind::kText: break;
  }
  return 0;
}

void PutNumber(std::string& record, const Field& field, double value) {
  switch (field.kind) {
    // The cast drops any fraction, so 2.9 is stored as 2.
    case Kind::kInt16: PutInt16(record, field.pos, static_cast<int16_t>(value)); break;
    case Kind::kSingle: PutSingle(record, field.pos, static_cast<float>(value)); break;
    case Kind::kReal: PutReal(record, field.pos, value); break;
    case Kind::kText: break;
  }
}

// The pointer leads into `fields` and holds only while that vector is unchanged.
const Field* FileLayout::Find(std::string_view field_name) const {
  for (const Field& f : fields)
    if (f.name == field_name) return &f;
  return nullptr;
}

}  // namespace records

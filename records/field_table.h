// A record layout as one table of fields: each field's name, 1-based
// position, width and kind, and the member of the record type that holds
// it. The table drives both packing and unpacking, and lets a tool (the
// demo generator) fill a record by field name; no position is written
// anywhere else.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_fields.h"

namespace records {

enum class Kind { kText, kInt16, kSingle, kReal };

// Where a field stands. A number takes its own width (2, 4 or 8).
struct Field {
  std::string name;
  int pos = 0;
  int width = 0;
  Kind kind = Kind::kText;
};

// A field and the member of record type R that holds it. A field without a
// member is kept by the layout only: packing writes 0 into it when it is a
// real and leaves it blank otherwise; unpacking skips it.
template <class R>
struct Member : Field {
  std::function<std::string&(R&)> text;
  std::function<int16_t&(R&)> int16;
  std::function<float&(R&)> single;
  std::function<double&(R&)> real;
  // What a 2-byte integer holding two blanks reads as; unset: its bytes.
  std::optional<int16_t> blank_int16;
};

// A record type with no members of its own: a layout kept for the files'
// descriptions and for filling records by name.
struct NoMembers {};

// A file's layout: its name, record length, its keys as recutil's key
// words, and the fields.
template <class R>
struct Layout {
  std::string name;
  int length = 0;
  std::string keys;
  std::vector<Member<R>> fields;

  // recutil's description of the file.
  std::string Description() const { return "length " + std::to_string(length) + " " + keys; }
  // The field called `field_name`; nullptr when the layout has none.
  const Member<R>* Find(std::string_view field_name) const {
    for (const Member<R>& f : fields)
      if (f.name == field_name) return &f;
    return nullptr;
  }
};

// The layout of a record type that names its file, length and keys
// (R::kFileName, R::kLength, R::kKeys).
template <class R>
Layout<R> LayoutOf(std::vector<Member<R>> fields) {
  return {R::kFileName, R::kLength, R::kKeys, std::move(fields)};
}

// A field of `kind` at `pos`; its member is set by the builders below.
template <class R>
Member<R> Place(std::string name, int pos, int width, Kind kind) {
  Member<R> m;
  m.name = std::move(name);
  m.pos = pos;
  m.width = width;
  m.kind = kind;
  return m;
}

// Fields whose member `at` reaches (an element of an array, a member of a
// nested record); without `at` the field is the layout's only.
template <class R>
Member<R> TextAt(std::string name, int pos, int width, std::function<std::string&(R&)> at = {}) {
  Member<R> m = Place<R>(std::move(name), pos, width, Kind::kText);
  m.text = std::move(at);
  return m;
}
template <class R>
Member<R> RealAt(std::string name, int pos, std::function<double&(R&)> at = {}) {
  Member<R> m = Place<R>(std::move(name), pos, 8, Kind::kReal);
  m.real = std::move(at);
  return m;
}
template <class R>
Member<R> Int16At(std::string name, int pos, std::function<int16_t&(R&)> at = {}) {
  Member<R> m = Place<R>(std::move(name), pos, 2, Kind::kInt16);
  m.int16 = std::move(at);
  return m;
}
template <class R>
Member<R> SingleAt(std::string name, int pos, std::function<float&(R&)> at = {}) {
  Member<R> m = Place<R>(std::move(name), pos, 4, Kind::kSingle);
  m.single = std::move(at);
  return m;
}

// The same for a plain data member.
template <class R>
Member<R> Text(std::string name, int pos, int width, std::string R::*member) {
  return TextAt<R>(std::move(name), pos, width, [member](R& r) -> std::string& { return r.*member; });
}
template <class R>
Member<R> Real(std::string name, int pos, double R::*member) {
  return RealAt<R>(std::move(name), pos, [member](R& r) -> double& { return r.*member; });
}
template <class R>
Member<R> Int16(std::string name, int pos, int16_t R::*member) {
  return Int16At<R>(std::move(name), pos, [member](R& r) -> int16_t& { return r.*member; });
}
template <class R>
Member<R> Single(std::string name, int pos, float R::*member) {
  return SingleAt<R>(std::move(name), pos, [member](R& r) -> float& { return r.*member; });
}

// A number field's value as a double, and a number written by its kind.
double GetNumber(std::string_view record, const Field& field);
void PutNumber(std::string& record, const Field& field, double value);

// Writes field `f` of `r` into `out` (a real without a member as 0, other
// fields without one not at all).
template <class R>
void PutMember(std::string& out, const Member<R>& f, R& r) {
  switch (f.kind) {
    case Kind::kText:
      if (f.text) PutText(out, f.pos, f.width, f.text(r));
      break;
    case Kind::kInt16:
      if (f.int16) PutInt16(out, f.pos, f.int16(r));
      break;
    case Kind::kSingle:
      if (f.single) PutSingle(out, f.pos, f.single(r));
      break;
    case Kind::kReal:
      PutReal(out, f.pos, f.real ? f.real(r) : 0);
      break;
  }
}

// The record of `r`: `layout.length` blanks with every field written.
template <class R>
std::string Pack(const Layout<R>& layout, R r) {
  std::string out(static_cast<size_t>(layout.length), ' ');
  for (const Member<R>& f : layout.fields) PutMember(out, f, r);
  return out;
}

// Writes only the fields called `names` of `r` into `record`, which keeps
// every other byte: an update that changes some fields of a record whose
// other positions belong to someone else. A name the layout lacks is a
// programming fault and writes nothing.
template <class R>
void PutFields(const Layout<R>& layout, std::string& record, R r,
               std::initializer_list<std::string_view> names) {
  for (std::string_view name : names)
    if (const Member<R>* f = layout.Find(name)) PutMember(record, *f, r);
}

// The members of `record` (a short record reads as blank-filled).
template <class R>
R Unpack(const Layout<R>& layout, std::string_view record) {
  R r{};
  for (const Member<R>& f : layout.fields) {
    switch (f.kind) {
      case Kind::kText:
        if (f.text) f.text(r) = GetText(record, f.pos, f.width);
        break;
      case Kind::kInt16:
        if (!f.int16) break;
        f.int16(r) = f.blank_int16 && GetText(record, f.pos, 2) == "  " ? *f.blank_int16
                                                                         : GetInt16(record, f.pos);
        break;
      case Kind::kSingle:
        if (f.single) f.single(r) = GetSingle(record, f.pos);
        break;
      case Kind::kReal:
        if (f.real) f.real(r) = GetReal(record, f.pos);
        break;
    }
  }
  return r;
}

// A file's layout without its members: what the file descriptions and the
// filling by name need.
struct FileLayout {
  std::string name;
  int length = 0;
  std::string keys;
  std::vector<Field> fields;
  // A new record: what the record type packs when nothing is set.
  std::string empty_record;

  std::string Description() const { return "length " + std::to_string(length) + " " + keys; }
  const Field* Find(std::string_view field_name) const;
};

template <class R>
FileLayout Describe(const Layout<R>& layout) {
  FileLayout d{layout.name, layout.length, layout.keys, {}, Pack(layout, R{})};
  for (const Member<R>& f : layout.fields) d.fields.push_back(f);
  return d;
}

}  // namespace records

#include "records/forms_records.h"

#include <algorithm>

namespace records {

const Layout<PrinterRecord>& PrinterLayout() {
  using P = PrinterRecord;
  static const Layout<P> layout{"HOBSCAN", 80, "key 1+2", {
      Text("code", 1, 2, &P::code),
      Text("name", 3, 20, &P::name),
      Text("port", 23, 10, &P::port),
      Text("server", 45, 16, &P::server),
      Text("queue", 61, 16, &P::queue),
  }};
  return layout;
}

const Layout<ControlStringRecord>& ControlStringLayout() {
  using C = ControlStringRecord;
  static const Layout<C> layout = [] {
    std::vector<Member<C>> f = {Text("code", 1, 2, &C::code)};
    for (size_t k = 1; k <= kControlStringCount; ++k)
      f.push_back(TextAt<C>("control" + std::to_string(k), 6 + kControlStringWidth * static_cast<int>(k - 1),
                            kControlStringWidth, [k](C& c) -> std::string& { return c.strings[k]; }));
    return Layout<C>{"NIRVOSTE", 765, "key 1+2", std::move(f)};
  }();
  return layout;
}

const Layout<FormTitleRecord>& FormTitleLayout() {
  using T = FormTitleRecord;
  static const Layout<T> layout{"ARKQTITL", 52, "key 1+50", {
      Text("app_code", 1, 2, &T::app_code),
      Text("program", 3, 8, &T::program),
      Text("title", 11, 40, &T::title),
      Int16("form_number", 51, &T::form_number),
  }};
  return layout;
}

const Layout<FormDefinitionRecord>& FormDefinitionLayout() {
  using D = FormDefinitionRecord;
  static const Layout<D> layout{"ARKQDEFN", 4 + kFormStreamChunk, "key 1+2:int,3+2:int", {
      Int16("form_number", 1, &D::form_number),
      Int16("sequence", 3, &D::sequence),
      Text("stream", 5, kFormStreamChunk, &D::stream),
  }};
  return layout;
}

const Layout<FieldPlacementRecord>& FieldPlacementLayout() {
  using P = FieldPlacementRecord;
  static const Layout<P> layout{"", kFieldPlacementHeadLength, "", {
      Int16("line", 1, &P::line),
      Int16("column", 3, &P::column),
      Int16("name_length", 5, &P::name_length),
      Int16("print_width", 7, &P::print_width),
      Int16("attribute", 9, &P::attribute),
      Text("source", 11, 1, &P::source),
      Int16("mask_length", 13, &P::mask_length),
      Int16("form_index", 15, &P::form_index),
      Int16("tag_length", 19, &P::tag_length),
  }};
  return layout;
}

std::string PackFieldPlacement(FieldPlacementRecord placement) {
  placement.name_length = static_cast<int16_t>(placement.name.size());
  placement.mask_length = static_cast<int16_t>(placement.mask.size());
  placement.tag_length = static_cast<int16_t>(placement.tag.size());
  return Pack(FieldPlacementLayout(), placement) + placement.name + placement.mask + placement.tag;
}

FieldPlacementRecord UnpackFieldPlacement(std::string_view data) {
  FieldPlacementRecord p = Unpack(FieldPlacementLayout(), data);
  const int name = std::max<int>(p.name_length, 0), mask = std::max<int>(p.mask_length, 0);
  const int tag = std::max<int>(p.tag_length, 0);
  const int at = kFieldPlacementHeadLength + 1;
  p.name = GetText(data, at, name);
  p.mask = GetText(data, at + name, mask);
  p.tag = GetText(data, at + name + mask, tag);
  return p;
}

const Layout<DictionaryFileRecord>& DictionaryFileLayout() {
  using F = DictionaryFileRecord;
  static const Layout<F> layout{"FILE.DDF", 97, "key 1+2:int key 3+20", {
      Int16("id", 1, &F::id),
      Text("name", 3, 20, &F::name),
      Text("location", 23, 64, &F::location),
  }};
  return layout;
}

const Layout<DictionaryFieldRecord>& DictionaryFieldLayout() {
  using F = DictionaryFieldRecord;
  static const Layout<F> layout{"FIELD.DDF", 32, "key 1+2:int key 3+2:int dup", {
      Int16("id", 1, &F::id),
      Int16("file_id", 3, &F::file_id),
      Text("name", 5, 20, &F::name),
      Text("type", 25, 1, &F::type),
      Int16("offset", 26, &F::offset),
      Int16("size", 28, &F::size),
      Text("decimals", 30, 1, &F::decimals),
  }};
  return layout;
}

}  // namespace records

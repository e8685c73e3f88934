#include "records/printed_list.h"

namespace records {

const Layout<PrintedListHead>& PrintedListHeadLayout() {
  using R = PrintedListHead;
  static const Layout<R> layout = [] {
    Layout<R> l{kPrintedListFileName, kPrintedListRecordLength, "", {
        Int16("count", 1, &R::count),
        Text("post_as", 3, 1, &R::post_as),
    }};
    l.fields[0].blank_int16 = 0;
    return l;
  }();
  return layout;
}

const Layout<PrintedListEntry>& PrintedListEntryLayout() {
  using R = PrintedListEntry;
  static const Layout<R> layout{kPrintedListFileName, kPrintedListRecordLength, "", {
      Text("invoice_number", 1, 5, &R::invoice_number),
      Text("position", 6, 4, &R::position),
      Text("mark", 10, 1, &R::mark),
  }};
  return layout;
}

std::string EmptyPrintedListHead() { return Pack(PrintedListHeadLayout(), PrintedListHead{}); }

}  // namespace records

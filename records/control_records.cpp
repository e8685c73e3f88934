/*
 * Builds the field tables of the two control files, each once on first use. The JCONE table lays
 * the fields of several record kinds over the same bytes, so the record's code decides which names
 * apply.
 */
#include "records/control_records.h"

namespace records {

const Layout<NoMembers>& JobCostControlLayout() {
  using N = NoMembers;
  static const Layout<N> layout = [] {
    // billing_level shares position 3 with level1_length and type1_flags.
    std::vector<Member<N>> f = {TextAt<N>("code", 1, 2), TextAt<N>("billing_level", 3, 1)};
    // "R2": five 32-byte level blocks from 3.
    for (int i = 1; i <= 5; ++i) {
      const int b = 3 + 32 * (i - 1);
      const std::string n = "level" + std::to_string(i);
      f.push_back(Int16At<N>(n + "_length", b));
      f.push_back(TextAt<N>(n + "_short", b + 2, 10));
      f.push_back(TextAt<N>(n + "_long", b + 12, 20));
    }
    // "R3": types 1-3 in 19-byte blocks from 3 (two flags), types 4-13 in
    // 18-byte blocks from 60 (one flag).
    for (int i = 1; i <= 13; ++i) {
      const std::string n = "type" + std::to_string(i);
      // Type 3 starts at 41 and ends at 59, type 4 follows at 60, and type 13 ends at 239.
      const int b = i <= 3 ? 3 + 19 * (i - 1) : 60 + 18 * (i - 4);
      const int flags = i <= 3 ? 2 : 1;
      f.push_back(TextAt<N>(n + "_flags", b, flags));
      f.push_back(TextAt<N>(n + "_name", b + flags, 15));
      f.push_back(TextAt<N>(n + "_code", b + flags + 15, 1));
    }
    return Layout<N>{"JCONE", kControlRecordLength, "key 1+2", std::move(f)};
  }();
  return layout;
}

const Layout<ReceivablesControlRecord>& ReceivablesControlLayout() {
  using R = ReceivablesControlRecord;
  // Positions without a field here are blanked by Pack but kept by PutFields.
  static const Layout<R> layout{"ARONE", kControlRecordLength, "key 1+2", {
      Text("code", 1, 2, &R::code),
      Single("next_invoice", 9, &R::next_invoice),
      Single("next_trans", 13, &R::next_trans),
  }};
  return layout;
}

}  // namespace records

#include "records/inventory_files.h"

namespace records {
namespace {

template <class R>
Layout<R> Of(std::vector<Member<R>> fields) {
  return {R::kFileName, R::kLength, R::kKeys, std::move(fields)};
}

}  // namespace

const Layout<InventoryTransaction>& InventoryTransaction::Table() {
  using R = InventoryTransaction;
  static const Layout<R> layout = Of<R>({
      Text("item", 1, 18, &R::item),
      Text("description", 19, 30, &R::description),
      Text("location", 49, 5, &R::location),
      Text("units", 54, 10, &R::units),
      Text("date", 64, 6, &R::date),
      Text("job", 70, 20, &R::job_number),
      Text("type", 90, 1, &R::type),
      Text("wip_account", 91, 8, &R::wip_account),
      Text("purchase_account", 99, 8, &R::purchase_account),
  });
  return layout;
}

InventoryTransaction InventoryTransaction::Unpack(std::string_view r) { return records::Unpack(Table(), r); }
std::string InventoryTransaction::Pack() const { return records::Pack(Table(), *this); }

const Layout<ItemRecord>& ItemRecord::Table() {
  using R = ItemRecord;
  static const Layout<R> layout =
      Of<R>({Text("item", 1, 18, &R::item), Text("description", 19, 30, &R::description)});
  return layout;
}

const Layout<LocationRecord>& LocationRecord::Table() {
  using R = LocationRecord;
  static const Layout<R> layout =
      Of<R>({Text("location", 1, 5, &R::location), Text("description", 6, 30, &R::description)});
  return layout;
}

const Layout<ItemLocationRecord>& ItemLocationRecord::Table() {
  using R = ItemLocationRecord;
  static const Layout<R> layout = Of<R>({Text("item", 1, 18, &R::item), Text("location", 19, 5, &R::location),
                                         Real("on_hand", 24, &R::on_hand)});
  return layout;
}

const Layout<InventoryDefaultsRecord>& InventoryDefaultsRecord::Table() {
  using R = InventoryDefaultsRecord;
  static const Layout<R> layout = Of<R>({
      Text("code", 1, 2, &R::code),
      Text("accounts_on", 3, 1, &R::accounts_on),
      Text("wip_account", 4, 8, &R::default_wip_account),
      Text("purchase_account", 12, 8, &R::default_purchase_account),
      Text("allowed_types", 21, 15, &R::allowed_types),
  });
  return layout;
}

InventoryDefaultsRecord InventoryDefaultsRecord::Unpack(std::string_view r) {
  return records::Unpack(Table(), r);
}

}  // namespace records

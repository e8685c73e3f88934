/*
 * Copies the store's settings into the record manager's options without checking them; the SQLite
 * path and the server string are both handed over, whichever is in use.
 */
#include "runtime/store_options.h"

namespace rt {

recman::StoreOptions StoreOptionsFor(const Settings& settings) {
  recman::StoreOptions options;
  options.database_path = settings.store_path;
  options.server = settings.store_server;
  options.fault_injection = settings.fault_injection;
  options.create_missing = false;
  options.group_shared = settings.store_group_shared;
  options.installation_home = settings.home;
  return options;
}

}  // namespace rt

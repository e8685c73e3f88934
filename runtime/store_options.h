// The record manager's options for an installation's data store, from its
// settings: the SQLite database or the server's connection, the place of
// the installation, group sharing and the test-only fault injection.
#pragma once

#include "recman/record_manager.h"
#include "runtime/settings.h"

namespace rt {

// A store that is not there is never made (create_missing false): an
// installation comes with its own.
recman::StoreOptions StoreOptionsFor(const Settings& settings);

}  // namespace rt

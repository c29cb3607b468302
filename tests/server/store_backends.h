// SPDX-License-Identifier: MIT
// The calendar stores under test, each opened on a database of its own: the
// store contract's table runs once against each.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "server/calendar_store.h"
#include "server/store_sql.h"

namespace moonsheet::server::testing {

class StoreBackend {
 public:
  virtual ~StoreBackend() = default;
  // A store on a new, empty database; nullptr with the problem when the
  // backend cannot run here (the test then skips with it).
  virtual std::unique_ptr<CalendarStore> OpenNew(std::string& problem) = 0;
  // Another store on the database of the last OpenNew, as a restarted or a
  // second instance opens it, with the schema's steps given.
  virtual std::unique_ptr<CalendarStore> OpenAgain(std::string& problem,
                                                   std::span<const Migration> migrations) = 0;
};

class ScratchPostgresql;

// The one PostgreSQL cluster of the test program, started when first asked
// for; nullptr with the problem when it cannot start. A test that stops it
// starts it again before it ends.
ScratchPostgresql* SharedPostgresql(std::string& problem);

// The backends by name, as the tests are instantiated.
std::vector<std::string> StoreBackendNames();
std::unique_ptr<StoreBackend> MakeStoreBackend(const std::string& name);

}  // namespace moonsheet::server::testing

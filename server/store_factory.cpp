// SPDX-License-Identifier: MIT
#include "server/store_factory.h"

namespace moonsheet::server {

// Chooses the calendar store from the database text: empty means SQLite in the state folder, a
// PostgreSQL URL means that server, and other text is refused with a problem. The scheme must
// match exactly, in lower case.
bool IsPostgresqlDatabase(std::string_view database) {
  return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::unique_ptr<CalendarStore> OpenStore(std::string_view database,
                                         const std::filesystem::path& stateDir,
                                         const StoreOptions& options, std::string& problem,
                                         std::span<const Migration> migrations) {
  if (database.empty()) {
    if (stateDir.empty()) {
      problem = "no state folder (--state DIR or MOONSHEET_STATE)";
      return nullptr;
    }
    // The state folder counts only here; with a PostgreSQL URL it may be empty, as it is not
    // looked at.
    return SqliteStore::Open(stateDir / kSqliteFileName, options.sqlite, problem, migrations);
  }
  if (IsPostgresqlDatabase(database)) {
    return PostgresqlStore::Open(std::string(database), options.postgresql, problem, migrations);
  }
  // Never echoed: the text may hold a password.
  problem = "--database takes postgresql://… or nothing (the SQLite file in the state folder)";
  return nullptr;
}

}  // namespace moonsheet::server

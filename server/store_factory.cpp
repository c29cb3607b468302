// SPDX-License-Identifier: MIT
#include "server/store_factory.h"

#include "server/postgresql_store.h"
#include "server/sqlite_store.h"

namespace moonsheet::server {

bool IsPostgresqlDatabase(std::string_view database) {
  return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::unique_ptr<CalendarStore> OpenStore(std::string_view database,
                                         const std::filesystem::path& stateDir,
                                         std::string& problem) {
  if (database.empty()) {
    if (stateDir.empty()) {
      problem = "no state folder (--state DIR or MOONSHEET_STATE)";
      return nullptr;
    }
    return SqliteStore::Open(stateDir / kSqliteFileName, problem);
  }
  if (IsPostgresqlDatabase(database)) {
    return PostgresqlStore::Open(std::string(database), problem);
  }
  // Never echoed: the text may hold a password.
  problem = "--database takes postgresql://… or nothing (the SQLite file in the state folder)";
  return nullptr;
}

}  // namespace moonsheet::server

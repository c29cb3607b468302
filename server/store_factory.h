// SPDX-License-Identifier: MIT
// The store a server runs on, chosen by its --database, with the options of
// both stores.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "server/calendar_store.h"
#include "server/postgresql_store.h"
#include "server/sqlite_store.h"
#include "server/store_sql.h"

namespace moonsheet::server {

// The SQLite file in the state folder.
inline constexpr std::string_view kSqliteFileName = "calendars.sqlite3";

// The options of each store; only the one that runs reads its own.
struct StoreOptions {
  SqliteStoreOptions sqlite;
  PostgresqlStoreOptions postgresql;
};

// Empty database: the SQLite file kSqliteFileName in stateDir. postgresql://…
// or postgres://…: that PostgreSQL database. Null, with the problem, when
// the store cannot be opened. migrations: the schema's steps (the tests give
// more, to see later steps applied).
std::unique_ptr<CalendarStore> OpenStore(std::string_view database,
                                         const std::filesystem::path& stateDir,
                                         const StoreOptions& options, std::string& problem,
                                         std::span<const Migration> migrations = StoreMigrations());

// True when the database text names PostgreSQL.
bool IsPostgresqlDatabase(std::string_view database);

}  // namespace moonsheet::server

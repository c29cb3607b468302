// SPDX-License-Identifier: MIT
// The store a server runs on, chosen by its --database.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "server/calendar_store.h"

namespace moonsheet::server {

// The SQLite file in the state folder.
inline constexpr std::string_view kSqliteFileName = "calendars.sqlite3";

// Empty database: the SQLite file kSqliteFileName in stateDir. postgresql://…
// or postgres://…: that PostgreSQL database. Null, with the problem, when
// the store cannot be opened.
std::unique_ptr<CalendarStore> OpenStore(std::string_view database,
                                         const std::filesystem::path& stateDir,
                                         std::string& problem);

// True when the database text names PostgreSQL.
bool IsPostgresqlDatabase(std::string_view database);

}  // namespace moonsheet::server

// SPDX-License-Identifier: MIT
// The SQL of the calendar stores, written once for SQLite and PostgreSQL:
// the schema's migrations, the one way both stores run them, and the
// statements of every store call. Where the two databases differ (a
// true/false column, how a statement numbers its parameters, the database's
// own clock) a text names a word of the dialect in braces, which SqlIn fills
// in: {flag}, {false}, {true}, {now}, and {1}, {2}… for the parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/calendar_store.h"

namespace moonsheet::server {

// The words of one database's SQL.
struct SqlDialect {
  std::string_view parameter;  // put before a parameter's number: ?1 or $1
  std::string_view flag;       // the type of a true/false column
  std::string_view no;         // the flag's false and true
  std::string_view yes;
  std::string_view now;  // the database's clock, in Unix seconds
};

inline constexpr SqlDialect kSqliteDialect{"?", "INTEGER", "0", "1",
                                           "CAST(strftime('%s', 'now') AS INTEGER)"};
inline constexpr SqlDialect kPostgresqlDialect{"$", "BOOLEAN", "false", "true",
                                               "EXTRACT(EPOCH FROM now())::BIGINT"};

// The text in the dialect: every word in braces replaced by the dialect's.
std::string SqlIn(std::string_view text, const SqlDialect& dialect);

// One step of the schema, applied once and in order, each in its own
// transaction, and recorded in schema_migrations with its version. A
// released step is never changed; a change is a new step at the end.
struct Migration {
  int64_t version;
  std::string_view statement;  // in braces: the dialect's words
};

// The schema's steps from the first on.
std::span<const Migration> StoreMigrations();

// A connection as the migrations need it, which each store gives in its
// own database's terms.
class MigrationSession {
 public:
  virtual ~MigrationSession() = default;
  // Begins a transaction that no other session migrating the same database
  // can run beside (SQLite's write lock, PostgreSQL's advisory lock).
  virtual bool BeginExclusive() = 0;
  // Runs statements that answer no rows.
  virtual bool Execute(const std::string& sql) = 0;
  // The whole number in the first field of the statement's one row.
  virtual std::optional<int64_t> Number(const std::string& sql) = 0;
  virtual bool Commit() = 0;
  virtual void Rollback() = 0;
  // The database's last error, in its words (never a password).
  virtual std::string Error() = 0;
};

// Brings the schema up to the last of the migrations: each step not yet
// recorded is applied and recorded in one transaction, so a step that fails
// leaves the schema as it was, and sessions that migrate together apply
// each step once between them. False, with the problem, when a step fails or
// the database's schema is newer than the last step (it is then left alone).
bool Migrate(MigrationSession& session, std::span<const Migration> migrations,
             const SqlDialect& dialect, std::string& problem);

// The statements of the store's calls in one dialect.
struct StoreStatements {
  // {1} the read id. Its row: deleted, edit_hash, version, changed_at, choices.
  std::string find;
  // {1} the read id. Its row: deleted, version, changed_at.
  std::string version;
  // {1} the read id, {2} the edit hash, {3} the time, {4} the choices. Adds
  // one row, or none when the read id is taken.
  std::string create;
  // {1} the read id, {2} the version expected, {3} the choices, {4} the
  // time. Answers the new version, or no row when nothing was replaced.
  std::string replace;
  // {1} the read id, {2} the version expected, {3} the time, {4} the
  // choices kept. Answers the new version, or no row when nothing was
  // deleted.
  std::string remove;
  // {1} the read id. Its row: deleted (no row: no such calendar).
  std::string state;
  // A write of one row, committed on its own: it succeeds when the
  // database can commit a write now.
  std::string ready;
};

StoreStatements StatementsIn(const SqlDialect& dialect);

// Why a replace or a delete changed nothing, from the calendar's state
// read after it: no such calendar, a deleted one, or another version.
StoreStatus WhyUnchanged(bool exists, bool deleted);

}  // namespace moonsheet::server

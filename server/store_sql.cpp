// SPDX-License-Identifier: MIT
#include "server/store_sql.h"

#include <array>

namespace moonsheet::server {
namespace {

// The schema's steps: step N brings the schema to version N.
constexpr std::array<Migration, 2> kMigrations = {{
    // 1: the calendars, found by their read id. A deleted calendar keeps its
    // row, so that its read id is never given out again.
    {1,
     "CREATE TABLE calendars ("
     " read_id TEXT PRIMARY KEY,"
     " edit_hash TEXT NOT NULL,"
     " version BIGINT NOT NULL,"
     " changed_at BIGINT NOT NULL,"
     " choices TEXT,"
     " deleted {flag} NOT NULL DEFAULT {false} CHECK (deleted IN ({false}, {true})))"},
    // 2: one row that the readiness probe writes, so that /readyz says
    // whether the database can commit a write now.
    {2, "CREATE TABLE readiness_probe (id INTEGER PRIMARY KEY, probed_at BIGINT NOT NULL)"},
}};

// The table that records the steps applied, and what the migrations ask of it.
constexpr std::string_view kMigrationsTable =
    "CREATE TABLE IF NOT EXISTS schema_migrations ("
    " version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)";
constexpr std::string_view kAppliedVersion =
    "SELECT COALESCE(MAX(version), 0) FROM schema_migrations";
// The step's version is the program's own number, written into the text.
std::string RecordMigration(int64_t version) {
  return "INSERT INTO schema_migrations (version, applied_at) VALUES (" + std::to_string(version) +
         ", {now})";
}

constexpr std::string_view kFind =
    "SELECT deleted, edit_hash, version, changed_at, choices FROM calendars WHERE read_id = {1}";
constexpr std::string_view kVersion =
    "SELECT deleted, version, changed_at FROM calendars WHERE read_id = {1}";
constexpr std::string_view kCreate =
    "INSERT INTO calendars (read_id, edit_hash, version, changed_at, choices, deleted)"
    " VALUES ({1}, {2}, 1, {3}, {4}, {false}) ON CONFLICT (read_id) DO NOTHING";
constexpr std::string_view kReplace =
    "UPDATE calendars SET choices = {3}, changed_at = {4}, version = version + 1"
    " WHERE read_id = {1} AND version = {2} AND deleted = {false} RETURNING version";
// A delete is a change like a replace: it makes the next version, so that
// what is served from the version (the feed's ETag) changes with it. Of the
// family's choices it keeps only what the caller gives (the calendar's name,
// for the empty feed that clears the subscribers' events).
constexpr std::string_view kDelete =
    "UPDATE calendars SET choices = {4}, deleted = {true}, changed_at = {3},"
    " version = version + 1"
    " WHERE read_id = {1} AND version = {2} AND deleted = {false} RETURNING version";
constexpr std::string_view kState = "SELECT deleted FROM calendars WHERE read_id = {1}";
constexpr std::string_view kReady =
    "INSERT INTO readiness_probe (id, probed_at) VALUES (1, {now})"
    " ON CONFLICT (id) DO UPDATE SET probed_at = excluded.probed_at";

// The dialect's text for a word in braces; nothing for a word it has not.
std::optional<std::string> WordIn(std::string_view word, const SqlDialect& dialect) {
  if (!word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos) {
    return std::string(dialect.parameter).append(word);
  }
  for (const auto& [name, text] : {std::pair{"flag", dialect.flag}, std::pair{"false", dialect.no},
                                   std::pair{"true", dialect.yes}, std::pair{"now", dialect.now}}) {
    if (word == name) {
      return std::string(text);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string SqlIn(std::string_view text, const SqlDialect& dialect) {
  std::string sql;
  sql.reserve(text.size());
  while (!text.empty()) {
    const std::size_t open = text.find('{');
    const std::size_t close = text.find('}', open);
    if (close == std::string_view::npos) {
      sql.append(text);
      break;
    }
    sql.append(text.substr(0, open));
    // A word the dialect has not stays as it is, which the database refuses.
    const std::string_view braced = text.substr(open, close + 1 - open);
    sql.append(WordIn(braced.substr(1, braced.size() - 2), dialect).value_or(std::string(braced)));
    text.remove_prefix(close + 1);
  }
  return sql;
}

std::span<const Migration> StoreMigrations() { return kMigrations; }

bool Migrate(MigrationSession& session, std::span<const Migration> migrations,
             const SqlDialect& dialect, std::string& problem) {
  const int64_t known = migrations.empty() ? 0 : migrations.back().version;
  const auto fail = [&](std::string what) {
    problem = std::move(what) + ": " + session.Error();
    session.Rollback();
    return false;
  };
  // One step a round, each in its own transaction, until none is left.
  for (;;) {
    if (!session.BeginExclusive()) {
      return fail("cannot lock the schema");
    }
    if (!session.Execute(std::string(kMigrationsTable))) {
      return fail("cannot make the table of migrations");
    }
    const std::optional<int64_t> applied = session.Number(std::string(kAppliedVersion));
    if (!applied) {
      return fail("cannot read the schema version");
    }
    if (*applied > known) {
      problem = "the database's schema (version " + std::to_string(*applied) +
                ") is newer than this program's (version " + std::to_string(known) + ")";
      session.Rollback();
      return false;
    }
    const Migration* next = nullptr;
    for (const Migration& migration : migrations) {
      if (migration.version > *applied) {
        next = &migration;
        break;
      }
    }
    if (next == nullptr) {
      return session.Commit() || fail("cannot commit the table of migrations");
    }
    const std::string step = "migration " + std::to_string(next->version);
    if (!session.Execute(SqlIn(next->statement, dialect))) {
      return fail(step + " failed");
    }
    if (!session.Execute(SqlIn(RecordMigration(next->version), dialect))) {
      return fail("cannot record " + step);
    }
    if (!session.Commit()) {
      return fail("cannot commit " + step);
    }
  }
}

StoreStatements StatementsIn(const SqlDialect& dialect) {
  return {.find = SqlIn(kFind, dialect),
          .version = SqlIn(kVersion, dialect),
          .create = SqlIn(kCreate, dialect),
          .replace = SqlIn(kReplace, dialect),
          .remove = SqlIn(kDelete, dialect),
          .state = SqlIn(kState, dialect),
          .ready = SqlIn(kReady, dialect)};
}

StoreStatus WhyUnchanged(bool exists, bool deleted) {
  if (!exists) {
    return StoreStatus::NotFound;
  }
  return deleted ? StoreStatus::Gone : StoreStatus::Conflict;
}

}  // namespace moonsheet::server

// SPDX-License-Identifier: MIT
#include "server/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <system_error>
#include <utility>

namespace moonsheet::server {
namespace {

// How long a statement waits for another connection's lock (the backup
// command's, another process's) before the store answers Unavailable.
constexpr int kBusyTimeoutMilliseconds = 5000;

const std::vector<Migration> kMigrations = {
    {1,
     "CREATE TABLE calendars ("
     " read_id TEXT PRIMARY KEY,"
     " edit_hash TEXT NOT NULL,"
     " version BIGINT NOT NULL,"
     " changed_at BIGINT NOT NULL,"
     " choices TEXT,"
     " deleted INTEGER NOT NULL DEFAULT 0 CHECK (deleted IN (0, 1)))"},
};

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A prepared statement, finalized when it goes.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) !=
        SQLITE_OK) {
      statement_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return statement_ != nullptr; }
  bool Bind(int index, std::string_view text) {
    return sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
  }
  bool Bind(int index, int64_t value) {
    return sqlite3_bind_int64(statement_, index, value) == SQLITE_OK;
  }
  int Step() { return sqlite3_step(statement_); }
  int64_t Integer(int column) { return sqlite3_column_int64(statement_, column); }
  std::string Text(int column) {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    return text == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(text),
                             static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

bool Execute(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A write transaction, taken at once (BEGIN IMMEDIATE) and rolled back unless
// committed.
class WriteTransaction {
 public:
  explicit WriteTransaction(sqlite3* db) : db_(db), open_(Execute(db, "BEGIN IMMEDIATE")) {}
  ~WriteTransaction() {
    if (open_) {
      Execute(db_, "ROLLBACK");
    }
  }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  bool Open() const { return open_; }
  bool Commit() {
    if (!Execute(db_, "COMMIT")) {
      return false;  // the destructor rolls back
    }
    open_ = false;
    return true;
  }

 private:
  sqlite3* db_;
  bool open_;
};

std::string ErrorOf(sqlite3* db) { return db == nullptr ? "out of memory" : sqlite3_errmsg(db); }

// Opens a connection with the busy timeout; null with the problem.
sqlite3* OpenConnection(const std::filesystem::path& file, int flags, std::string& problem) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    problem = "cannot open " + file.string() + ": " + ErrorOf(db);
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
  sqlite3_extended_result_codes(db, 0);
  return db;
}

bool ApplyMigrations(sqlite3* db, const std::vector<Migration>& migrations, std::string& problem) {
  if (!Execute(db,
               "CREATE TABLE IF NOT EXISTS schema_migrations ("
               " version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)")) {
    problem = "cannot create schema_migrations: " + ErrorOf(db);
    return false;
  }
  int64_t applied = 0;
  {
    Statement latest(db, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    if (!latest.Ok() || latest.Step() != SQLITE_ROW) {
      problem = "cannot read schema_migrations: " + ErrorOf(db);
      return false;
    }
    applied = latest.Integer(0);
  }
  const int64_t known = migrations.empty() ? 0 : migrations.back().version;
  if (applied > known) {
    problem = "the database has schema version " + std::to_string(applied) +
              ", newer than this program's " + std::to_string(known);
    return false;
  }
  for (const Migration& migration : migrations) {
    if (migration.version <= applied) {
      continue;
    }
    WriteTransaction transaction(db);
    const std::string sql(migration.sql);
    Statement record(db, "INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?)");
    if (!transaction.Open() || !Execute(db, sql.c_str()) || !record.Ok() ||
        !record.Bind(1, migration.version) || !record.Bind(2, NowSeconds()) ||
        record.Step() != SQLITE_DONE || !transaction.Commit()) {
      problem = "migration " + std::to_string(migration.version) + " failed: " + ErrorOf(db);
      return false;
    }
  }
  return true;
}

// Steps a statement that selects a calendar by its read id (the one
// parameter), its deleted flag first: Ok with the row to read, or NotFound,
// Gone or Unavailable.
StoreStatus StepCalendarRow(Statement& select, std::string_view readId) {
  if (!select.Ok() || !select.Bind(1, readId)) {
    return StoreStatus::Unavailable;
  }
  const int result = select.Step();
  if (result == SQLITE_DONE) {
    return StoreStatus::NotFound;
  }
  if (result != SQLITE_ROW) {
    return StoreStatus::Unavailable;
  }
  return select.Integer(0) != 0 ? StoreStatus::Gone : StoreStatus::Ok;
}

}  // namespace

const std::vector<Migration>& SqliteMigrations() { return kMigrations; }

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& file,
                                               std::string& problem,
                                               const std::vector<Migration>& migrations) {
  sqlite3* db = OpenConnection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, problem);
  if (db == nullptr) {
    return nullptr;
  }
  std::unique_ptr<SqliteStore> store(new SqliteStore(db));
  {
    Statement wal(db, "PRAGMA journal_mode=WAL");
    if (!wal.Ok() || wal.Step() != SQLITE_ROW || wal.Text(0) != "wal") {
      problem = "cannot use WAL in " + file.string() + ": " + ErrorOf(db);
      return nullptr;
    }
  }
  // FULL: the write-ahead log is synced at every commit, so an acknowledged
  // write survives a power loss, not only a crash of the process.
  if (!Execute(db, "PRAGMA synchronous=FULL") || !Execute(db, "PRAGMA foreign_keys=ON")) {
    problem = "cannot set up " + file.string() + ": " + ErrorOf(db);
    return nullptr;
  }
  if (!ApplyMigrations(db, migrations, problem)) {
    return nullptr;
  }
  return store;
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

StoreStatus SqliteStore::Create(const StoredCalendar& calendar) {
  const std::lock_guard lock(mutex_);
  Statement insert(
      db_,
      "INSERT INTO calendars (read_id, edit_hash, version, changed_at, choices, deleted)"
      " VALUES (?, ?, 1, ?, ?, 0)");
  if (!insert.Ok() || !insert.Bind(1, calendar.readId) || !insert.Bind(2, calendar.editHash) ||
      !insert.Bind(3, calendar.changedAt) || !insert.Bind(4, calendar.choices)) {
    return StoreStatus::Unavailable;
  }
  const int result = insert.Step();
  if (result == SQLITE_DONE) {
    return StoreStatus::Ok;
  }
  return result == SQLITE_CONSTRAINT ? StoreStatus::Conflict : StoreStatus::Unavailable;
}

StoreStatus SqliteStore::Find(std::string_view readId, StoredCalendar& found) {
  const std::lock_guard lock(mutex_);
  Statement select(db_,
                   "SELECT deleted, edit_hash, version, changed_at, choices FROM calendars"
                   " WHERE read_id = ?");
  const StoreStatus status = StepCalendarRow(select, readId);
  if (status != StoreStatus::Ok) {
    return status;
  }
  found.readId = std::string(readId);
  found.editHash = select.Text(1);
  found.version = select.Integer(2);
  found.changedAt = select.Integer(3);
  found.choices = select.Text(4);
  return StoreStatus::Ok;
}

StoreStatus SqliteStore::StatusOf(std::string_view readId) {
  Statement select(db_, "SELECT deleted FROM calendars WHERE read_id = ?");
  return StepCalendarRow(select, readId);
}

StoreStatus SqliteStore::Replace(std::string_view readId, int64_t expectedVersion,
                                 const std::string& choices, int64_t changedAt,
                                 int64_t& newVersion) {
  const std::lock_guard lock(mutex_);
  WriteTransaction transaction(db_);
  if (!transaction.Open()) {
    return StoreStatus::Unavailable;
  }
  Statement update(db_,
                   "UPDATE calendars SET choices = ?, version = version + 1, changed_at = ?"
                   " WHERE read_id = ? AND version = ? AND deleted = 0");
  if (!update.Ok() || !update.Bind(1, choices) || !update.Bind(2, changedAt) ||
      !update.Bind(3, readId) || !update.Bind(4, expectedVersion) || update.Step() != SQLITE_DONE) {
    return StoreStatus::Unavailable;
  }
  if (sqlite3_changes(db_) != 1) {
    const StoreStatus status = StatusOf(readId);
    return status == StoreStatus::Ok ? StoreStatus::Conflict : status;
  }
  if (!transaction.Commit()) {
    return StoreStatus::Unavailable;
  }
  newVersion = expectedVersion + 1;
  return StoreStatus::Ok;
}

StoreStatus SqliteStore::Delete(std::string_view readId) {
  const std::lock_guard lock(mutex_);
  WriteTransaction transaction(db_);
  if (!transaction.Open()) {
    return StoreStatus::Unavailable;
  }
  Statement update(db_,
                   "UPDATE calendars SET choices = NULL, deleted = 1, version = version + 1"
                   " WHERE read_id = ? AND deleted = 0");
  if (!update.Ok() || !update.Bind(1, readId) || update.Step() != SQLITE_DONE) {
    return StoreStatus::Unavailable;
  }
  if (sqlite3_changes(db_) != 1) {
    return StatusOf(readId);  // NotFound, Gone or Unavailable
  }
  return transaction.Commit() ? StoreStatus::Ok : StoreStatus::Unavailable;
}

bool SqliteStore::Ready() {
  const std::lock_guard lock(mutex_);
  Statement select(db_, "SELECT COUNT(*) FROM schema_migrations");
  return select.Ok() && select.Step() == SQLITE_ROW;
}

std::vector<int64_t> SqliteStore::AppliedMigrations() {
  const std::lock_guard lock(mutex_);
  std::vector<int64_t> versions;
  Statement select(db_, "SELECT version FROM schema_migrations ORDER BY version");
  while (select.Ok() && select.Step() == SQLITE_ROW) {
    versions.push_back(select.Integer(0));
  }
  return versions;
}

bool BackupSqliteFile(const std::filesystem::path& source, const std::filesystem::path& target,
                      std::string& problem) {
  if (!std::filesystem::exists(source)) {
    problem = "no database at " + source.string();
    return false;
  }
  sqlite3* from = OpenConnection(source, SQLITE_OPEN_READONLY, problem);
  if (from == nullptr) {
    return false;
  }
  std::filesystem::path partial = target;
  partial += ".partial";
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
  sqlite3* to = OpenConnection(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, problem);
  bool ok = to != nullptr;
  if (ok) {
    // One step copies every page under one read transaction: a snapshot of
    // the last commit before it began, while writers go on in the WAL.
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    ok = backup != nullptr && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    if (sqlite3_backup_finish(backup) != SQLITE_OK) {
      ok = false;
    }
    if (!ok) {
      problem = "backup failed: " + ErrorOf(to);
    }
  }
  if (ok) {
    Statement check(to, "PRAGMA integrity_check");
    ok = check.Ok() && check.Step() == SQLITE_ROW && check.Text(0) == "ok";
    if (!ok) {
      problem = "the copy fails its integrity check";
    }
  }
  sqlite3_close(to);
  sqlite3_close(from);
  if (ok) {
    // Closed, the copy has its log checkpointed: its bytes are all in the one
    // file, synced before it takes the target's name.
    const int fd = ::open(partial.c_str(), O_RDONLY | O_CLOEXEC);
    ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) {
      ::close(fd);
    }
    std::error_code error;
    if (ok) {
      std::filesystem::rename(partial, target, error);
      ok = !error;
    }
    if (ok) {
      const std::filesystem::path folder =
          target.parent_path().empty() ? "." : target.parent_path();
      const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ok = dir >= 0 && ::fsync(dir) == 0;
      if (dir >= 0) {
        ::close(dir);
      }
    }
    if (!ok) {
      problem = "cannot write " + target.string();
    }
  }
  if (!ok) {
    std::filesystem::remove(partial, ignored);
  }
  return ok;
}

}  // namespace moonsheet::server

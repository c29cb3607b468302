// SPDX-License-Identifier: MIT
#include "server/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>
#include <utility>

namespace moonsheet::server {
namespace {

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

bool ExecuteSql(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string ErrorOf(sqlite3* db) { return db == nullptr ? "out of memory" : sqlite3_errmsg(db); }

// Opens a connection with the busy timeout; null with the problem.
sqlite3* OpenConnection(const std::filesystem::path& file, int flags,
                        const SqliteStoreOptions& options, std::string& problem) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    problem = "cannot open " + file.string() + ": " + ErrorOf(db);
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, static_cast<int>(options.busyTimeout.count()));
  sqlite3_extended_result_codes(db, 0);
  return db;
}

// The connection as the migrations use it: SQLite's write lock, taken at
// once (BEGIN IMMEDIATE), keeps other connections out of a step.
class SqliteMigrationSession final : public MigrationSession {
 public:
  explicit SqliteMigrationSession(sqlite3* db) : db_(db) {}
  bool BeginExclusive() override { return ExecuteSql(db_, "BEGIN IMMEDIATE"); }
  bool Execute(const std::string& sql) override { return ExecuteSql(db_, sql.c_str()); }
  std::optional<int64_t> Number(const std::string& sql) override {
    Statement select(db_, sql);
    if (!select.Ok() || select.Step() != SQLITE_ROW) {
      return std::nullopt;
    }
    return select.Integer(0);
  }
  bool Commit() override { return ExecuteSql(db_, "COMMIT"); }
  void Rollback() override {
    if (sqlite3_get_autocommit(db_) == 0) {
      ExecuteSql(db_, "ROLLBACK");
    }
  }
  std::string Error() override { return ErrorOf(db_); }

 private:
  sqlite3* db_;
};

// Steps a bound replace or delete, which answers the new version when it
// changed the calendar, then the state statement when it did not: Ok with
// newVersion, NotFound, Gone, Conflict, or Unavailable.
StoreStatus StepChange(sqlite3* db, Statement& update, const std::string& stateSql,
                       std::string_view readId, int64_t& newVersion) {
  const int result = update.Step();
  if (result == SQLITE_ROW) {
    const int64_t version = update.Integer(0);
    // The statement commits when it ends: only then is the change durable.
    if (update.Step() != SQLITE_DONE) {
      return StoreStatus::Unavailable;
    }
    newVersion = version;
    return StoreStatus::Ok;
  }
  if (result != SQLITE_DONE) {
    return StoreStatus::Unavailable;
  }
  Statement state(db, stateSql);
  if (!state.Ok() || !state.Bind(1, readId)) {
    return StoreStatus::Unavailable;
  }
  const int found = state.Step();
  if (found != SQLITE_ROW && found != SQLITE_DONE) {
    return StoreStatus::Unavailable;
  }
  return WhyUnchanged(found == SQLITE_ROW, found == SQLITE_ROW && state.Integer(0) != 0);
}

}  // namespace

SqliteStore::SqliteStore(sqlite3* db) : db_(db), statements_(StatementsIn(kSqliteDialect)) {}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& file,
                                               const SqliteStoreOptions& options,
                                               std::string& problem,
                                               std::span<const Migration> migrations) {
  sqlite3* db = OpenConnection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, options, problem);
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
  if (!ExecuteSql(db, "PRAGMA synchronous=FULL") || !ExecuteSql(db, "PRAGMA foreign_keys=ON")) {
    problem = "cannot set up " + file.string() + ": " + ErrorOf(db);
    return nullptr;
  }
  SqliteMigrationSession session(db);
  if (!Migrate(session, migrations, kSqliteDialect, problem)) {
    return nullptr;
  }
  return store;
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

StoreStatus SqliteStore::Counted(StoreStatus status) {
  if (status == StoreStatus::Unavailable) {
    ++errors_;
  }
  return status;
}

StoreStatus SqliteStore::Create(const StoredCalendar& calendar) {
  const std::lock_guard lock(mutex_);
  Statement insert(db_, statements_.create);
  if (!insert.Ok() || !insert.Bind(1, calendar.readId) || !insert.Bind(2, calendar.editHash) ||
      !insert.Bind(3, calendar.changedAt) || !insert.Bind(4, calendar.choices) ||
      insert.Step() != SQLITE_DONE) {
    return Counted(StoreStatus::Unavailable);
  }
  return sqlite3_changes(db_) == 1 ? StoreStatus::Ok : StoreStatus::Conflict;
}

StoreStatus SqliteStore::Find(std::string_view readId, StoredCalendar& found) {
  const std::lock_guard lock(mutex_);
  Statement select(db_, statements_.find);
  if (!select.Ok() || !select.Bind(1, readId)) {
    return Counted(StoreStatus::Unavailable);
  }
  const int result = select.Step();
  if (result == SQLITE_DONE) {
    return StoreStatus::NotFound;
  }
  if (result != SQLITE_ROW) {
    return Counted(StoreStatus::Unavailable);
  }
  StoredCalendar calendar;
  calendar.readId = std::string(readId);
  calendar.version = select.Integer(2);
  calendar.changedAt = select.Integer(3);
  const bool deleted = select.Integer(0) != 0;
  if (!deleted) {
    calendar.editHash = select.Text(1);
  }
  calendar.choices = select.Text(4);
  found = std::move(calendar);
  return deleted ? StoreStatus::Gone : StoreStatus::Ok;
}

StoreStatus SqliteStore::Replace(std::string_view readId, int64_t expectedVersion,
                                 const std::string& choices, int64_t changedAt,
                                 int64_t& newVersion) {
  const std::lock_guard lock(mutex_);
  Statement update(db_, statements_.replace);
  if (!update.Ok() || !update.Bind(1, readId) || !update.Bind(2, expectedVersion) ||
      !update.Bind(3, choices) || !update.Bind(4, changedAt)) {
    return Counted(StoreStatus::Unavailable);
  }
  return Counted(StepChange(db_, update, statements_.state, readId, newVersion));
}

StoreStatus SqliteStore::Delete(std::string_view readId, int64_t expectedVersion,
                                const std::string& keptChoices, int64_t changedAt,
                                int64_t& newVersion) {
  const std::lock_guard lock(mutex_);
  Statement update(db_, statements_.remove);
  if (!update.Ok() || !update.Bind(1, readId) || !update.Bind(2, expectedVersion) ||
      !update.Bind(3, changedAt) || !update.Bind(4, keptChoices)) {
    return Counted(StoreStatus::Unavailable);
  }
  return Counted(StepChange(db_, update, statements_.state, readId, newVersion));
}

bool SqliteStore::Ready() {
  const std::lock_guard lock(mutex_);
  Statement select(db_, statements_.ready);
  const bool ready = select.Ok() && select.Step() == SQLITE_ROW;
  if (!ready) {
    ++errors_;
  }
  return ready;
}

uint64_t SqliteStore::DatabaseErrors() const { return errors_; }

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
                      const SqliteStoreOptions& options, std::string& problem) {
  if (!std::filesystem::exists(source)) {
    problem = "no database at " + source.string();
    return false;
  }
  sqlite3* from = OpenConnection(source, SQLITE_OPEN_READONLY, options, problem);
  if (from == nullptr) {
    return false;
  }
  std::filesystem::path partial = target;
  partial += ".partial";
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
  sqlite3* to =
      OpenConnection(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, options, problem);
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

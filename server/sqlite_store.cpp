// SPDX-License-Identifier: MIT
#include "server/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/file_system.h"
#include "platform/link_target.h"
#include "platform/replace_check.h"
#include "platform/temporary_names.h"
#include "text/path_text.h"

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

// Connections that read versions at once: one per core, within these.
constexpr std::size_t kMinVersionReaders = 2;
constexpr std::size_t kMaxVersionReaders = 64;
// Calendars whose versions a sole writer keeps in memory: some 100 bytes
// each, so about 20 MiB at most; past them, each one more is read again.
constexpr std::size_t kKnownVersions = 200000;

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

// Holds the folder for this process alone (flock on the folder itself):
// the descriptor, or -1 with the problem when another holds it.
int HoldFolder(const std::filesystem::path& folder, std::string& problem) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    problem = "cannot open the folder " + ShownPathText(folder);
    return -1;
  }
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    problem = errno == EWOULDBLOCK
                  ? "another moonsheet-server uses the folder " + ShownPathText(folder) +
                        " (for several servers on one database, use PostgreSQL)"
                  : "cannot hold the folder " + ShownPathText(folder);
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

// One step of the prepared version statement for the read id: nothing when
// the database cannot answer now.
std::optional<StoreStatus> ReadVersion(sqlite3_stmt* statement, std::string_view readId,
                                       CalendarVersion& found) {
  std::optional<StoreStatus> status;
  if (sqlite3_bind_text(statement, 1, readId.data(), static_cast<int>(readId.size()),
                        SQLITE_STATIC) == SQLITE_OK) {
    // Each step is a read transaction of its own, begun now: it sees every
    // commit made before it.
    const int result = sqlite3_step(statement);
    if (result == SQLITE_DONE) {
      status = StoreStatus::NotFound;
    } else if (result == SQLITE_ROW) {
      found = {sqlite3_column_int64(statement, 1), sqlite3_column_int64(statement, 2)};
      status = sqlite3_column_int64(statement, 0) != 0 ? StoreStatus::Gone : StoreStatus::Ok;
    }
  }
  // Reset ends the read transaction; the read id bound is the caller's and
  // must not stay bound.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return status;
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
    // The statement is whole only when it ends; its group's commit then
    // makes it durable.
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

// The families' calendars are the owner's alone: the database file is made
// 0600 whatever the umask (SQLite gives its log and shared memory the
// database's mode), and files an older server made readable by others are
// made 0600.
bool KeepOwnerOnly(const std::filesystem::path& file, std::string& problem) {
  constexpr mode_t kOwnerOnly = 0600;
  const int made = ::open(file.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly);
  if (made >= 0) {
    const bool ok = ::fchmod(made, kOwnerOnly) == 0;
    ::close(made);
    if (!ok) {
      problem = "cannot make " + file.string() + " the owner's alone";
      return false;
    }
  }
  for (const std::filesystem::path& existing : SqliteFilesOf(file)) {
    struct stat status {};
    if (::lstat(existing.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        (status.st_mode & 077) != 0 && ::chmod(existing.c_str(), kOwnerOnly) != 0) {
      problem = "cannot make " + existing.string() + " the owner's alone";
      return false;
    }
  }
  return true;
}

// True when a page of bytes can be written to a new file in the folder and
// synced: a full disk or a read-only file system says no.
bool FolderTakesAPage(const std::filesystem::path& folder) {
  constexpr std::size_t kPage = 4096;
  const std::filesystem::path probe = (folder.empty() ? std::filesystem::path(".") : folder) /
                                      (".readiness-probe." + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    return false;
  }
  const std::string page(kPage, '\0');
  const bool written = ::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size()) &&
                       ::fsync(fd) == 0;
  ::close(fd);
  ::unlink(probe.c_str());
  return written;
}

// Steps a lookup of one read id: Ok with the row ready to read, NotFound, or
// Unavailable.
StoreStatus StepLookup(Statement& select, std::string_view readId) {
  if (!select.Ok() || !select.Bind(1, readId)) {
    return StoreStatus::Unavailable;
  }
  const int result = select.Step();
  if (result == SQLITE_DONE) {
    return StoreStatus::NotFound;
  }
  return result == SQLITE_ROW ? StoreStatus::Ok : StoreStatus::Unavailable;
}

}  // namespace

SqliteStore::SqliteStore(sqlite3* db)
    : db_(db),
      statements_(StatementsIn(kSqliteDialect)),
      group_([this](std::span<StoreWrite* const> writes) { RunGroup(writes); },
             kMaxWritesPerCommit) {}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& file,
                                               const SqliteStoreOptions& options,
                                               std::string& problem,
                                               std::span<const Migration> migrations) {
  if (!KeepOwnerOnly(file, problem)) {
    return nullptr;
  }
  sqlite3* db = OpenConnection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, options, problem);
  if (db == nullptr) {
    return nullptr;
  }
  std::unique_ptr<SqliteStore> store(new SqliteStore(db));
  store->file_ = file;
  if (options.soleWriter) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    store->folderLock_ = HoldFolder(folder, problem);
    if (store->folderLock_ < 0) {
      return nullptr;
    }
    store->known_ = std::make_unique<KnownVersions>(kKnownVersions);
  }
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
  // The readers of versions wait for no lock: a busy database sends their
  // caller to FindVersion instead.
  SqliteStoreOptions atOnce = options;
  atOnce.busyTimeout = std::chrono::milliseconds(0);
  const std::size_t readers = std::clamp<std::size_t>(std::thread::hardware_concurrency(),
                                                      kMinVersionReaders, kMaxVersionReaders);
  const std::string& sql = store->statements_.version;
  for (std::size_t index = 0; index < readers; ++index) {
    auto& reader = store->versionReaders_.emplace_back(std::make_unique<VersionReader>());
    reader->db = OpenConnection(file, SQLITE_OPEN_READWRITE, atOnce, problem);
    if (reader->db == nullptr) {
      return nullptr;
    }
    if (!ExecuteSql(reader->db, "PRAGMA query_only=ON") ||
        sqlite3_prepare_v3(reader->db, sql.data(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &reader->statement, nullptr) != SQLITE_OK) {
      problem = "cannot read " + file.string() + ": " + ErrorOf(reader->db);
      return nullptr;
    }
  }
  return store;
}

SqliteStore::~SqliteStore() {
  for (const auto& reader : versionReaders_) {
    sqlite3_finalize(reader->statement);
    sqlite3_close(reader->db);
  }
  sqlite3_close(db_);
  if (folderLock_ >= 0) {
    ::close(folderLock_);
  }
}

StoreStatus SqliteStore::Counted(StoreStatus status) {
  if (status == StoreStatus::Unavailable) {
    ++errors_;
  }
  return status;
}

StoreStatus SqliteStore::Create(const StoredCalendar& calendar) {
  StoreWrite write;
  write.kind = StoreWrite::Kind::Create;
  write.calendar = &calendar;
  group_.Write(write);
  return Counted(write.status);
}

void SqliteStore::RunGroup(std::span<StoreWrite* const> writes) {
  const std::lock_guard lock(mutex_);
  const auto failAll = [&] {
    // A failed statement may have ended the transaction itself.
    if (sqlite3_get_autocommit(db_) == 0) {
      ExecuteSql(db_, "ROLLBACK");
    }
    for (StoreWrite* write : writes) {
      write->status = StoreStatus::Unavailable;
      if (known_) {
        known_->Forget(write->Id());
      }
    }
  };
  if (!ExecuteSql(db_, "BEGIN IMMEDIATE")) {
    failAll();
    return;
  }
  for (StoreWrite* write : writes) {
    write->status = RunWrite(*write);
    if (write->status == StoreStatus::Unavailable) {
      failAll();
      return;
    }
  }
  // synchronous=FULL: the log is synced before COMMIT returns, once for the
  // whole group.
  if (!ExecuteSql(db_, "COMMIT")) {
    failAll();
    return;
  }
  // Before any write of the group is acknowledged, the versions known are
  // those committed.
  for (const StoreWrite* write : writes) {
    if (known_ && write->status == StoreStatus::Ok && write->kind != StoreWrite::Kind::Create) {
      const bool deleted = write->kind == StoreWrite::Kind::Delete;
      known_->Committed(write->readId, {deleted ? StoreStatus::Gone : StoreStatus::Ok,
                                        {write->newVersion, write->changedAt}});
    }
  }
}

StoreStatus SqliteStore::RunWrite(StoreWrite& write) {
  switch (write.kind) {
    case StoreWrite::Kind::Create: {
      const StoredCalendar& calendar = *write.calendar;
      Statement insert(db_, statements_.create);
      if (!insert.Ok() || !insert.Bind(1, calendar.readId) || !insert.Bind(2, calendar.editHash) ||
          !insert.Bind(3, calendar.changedAt) || !insert.Bind(4, calendar.choices) ||
          insert.Step() != SQLITE_DONE) {
        return StoreStatus::Unavailable;
      }
      return sqlite3_changes(db_) == 1 ? StoreStatus::Ok : StoreStatus::Conflict;
    }
    case StoreWrite::Kind::Replace: {
      Statement update(db_, statements_.replace);
      if (!update.Ok() || !update.Bind(1, write.readId) || !update.Bind(2, write.expectedVersion) ||
          !update.Bind(3, *write.choices) || !update.Bind(4, write.changedAt)) {
        return StoreStatus::Unavailable;
      }
      return StepChange(db_, update, statements_.state, write.readId, write.newVersion);
    }
    case StoreWrite::Kind::Delete: {
      Statement update(db_, statements_.remove);
      if (!update.Ok() || !update.Bind(1, write.readId) || !update.Bind(2, write.expectedVersion) ||
          !update.Bind(3, write.changedAt) || !update.Bind(4, *write.choices)) {
        return StoreStatus::Unavailable;
      }
      return StepChange(db_, update, statements_.state, write.readId, write.newVersion);
    }
  }
  return StoreStatus::Unavailable;
}

StoreStatus SqliteStore::Find(std::string_view readId, StoredCalendar& found) {
  const std::lock_guard lock(mutex_);
  Statement select(db_, statements_.find);
  if (const StoreStatus status = StepLookup(select, readId); status != StoreStatus::Ok) {
    return Counted(status);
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

StoreStatus SqliteStore::FindVersion(std::string_view readId, CalendarVersion& found) {
  if (const std::optional<KnownVersion> known = Known(readId)) {
    found = known->version;
    return known->status;
  }
  const uint64_t generation = known_ ? known_->Generation() : 0;
  const std::lock_guard lock(mutex_);
  Statement select(db_, statements_.version);
  if (const StoreStatus status = StepLookup(select, readId); status != StoreStatus::Ok) {
    return Counted(status);
  }
  found = {select.Integer(1), select.Integer(2)};
  const StoreStatus status = select.Integer(0) != 0 ? StoreStatus::Gone : StoreStatus::Ok;
  Remember(readId, {status, found}, generation);
  return status;
}

std::optional<StoreStatus> SqliteStore::FindVersionAtOnce(std::string_view readId,
                                                          CalendarVersion& found) {
  if (const std::optional<KnownVersion> known = Known(readId)) {
    found = known->version;
    return known->status;
  }
  const uint64_t generation = known_ ? known_->Generation() : 0;
  // Each thread starts at a reader of its own, and takes the first free one.
  const std::size_t start = std::hash<std::thread::id>{}(std::this_thread::get_id());
  for (std::size_t tried = 0; tried < versionReaders_.size(); ++tried) {
    VersionReader& reader = *versionReaders_[(start + tried) % versionReaders_.size()];
    const std::unique_lock lock(reader.mutex, std::try_to_lock);
    if (lock.owns_lock()) {
      const std::optional<StoreStatus> status = ReadVersion(reader.statement, readId, found);
      if (status && *status != StoreStatus::NotFound) {
        Remember(readId, {*status, found}, generation);
      }
      return status;
    }
  }
  return std::nullopt;
}

std::optional<KnownVersion> SqliteStore::Known(std::string_view readId) const {
  return known_ ? known_->Find(readId) : std::nullopt;
}

void SqliteStore::Remember(std::string_view readId, const KnownVersion& found,
                           uint64_t generation) {
  if (known_) {
    known_->Remember(readId, found, generation);
  }
}

StoreStatus SqliteStore::Replace(std::string_view readId, int64_t expectedVersion,
                                 const std::string& choices, int64_t changedAt,
                                 int64_t& newVersion) {
  StoreWrite write;
  write.kind = StoreWrite::Kind::Replace;
  write.readId = std::string(readId);
  write.expectedVersion = expectedVersion;
  write.choices = &choices;
  write.changedAt = changedAt;
  group_.Write(write);
  if (write.status == StoreStatus::Ok) {
    newVersion = write.newVersion;
  }
  return Counted(write.status);
}

StoreStatus SqliteStore::Delete(std::string_view readId, int64_t expectedVersion,
                                const std::string& keptChoices, int64_t changedAt,
                                int64_t& newVersion) {
  StoreWrite write;
  write.kind = StoreWrite::Kind::Delete;
  write.readId = std::string(readId);
  write.expectedVersion = expectedVersion;
  write.choices = &keptChoices;
  write.changedAt = changedAt;
  group_.Write(write);
  if (write.status == StoreStatus::Ok) {
    newVersion = write.newVersion;
  }
  return Counted(write.status);
}

bool SqliteStore::Ready() {
  const std::lock_guard lock(mutex_);
  // The database's write alone may find room in the log's old pages while
  // the disk is full: a file of a page beside it must be written too.
  const bool ready =
      FolderTakesAPage(file_.parent_path()) && ExecuteSql(db_, statements_.ready.c_str());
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

std::vector<std::filesystem::path> SqliteFilesOf(const std::filesystem::path& database) {
  std::vector<std::filesystem::path> files = {database};
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    files.push_back(std::filesystem::path(database) += suffix);
  }
  return files;
}

bool IsSqliteFileOf(const std::filesystem::path& target, const std::filesystem::path& database) {
  const std::vector<std::filesystem::path> files = SqliteFilesOf(database);
  // An existing file, by device and inode after the links (a hard link, a
  // symbolic one, another spelling of the path)...
  if (CheckReplace(target, files) == ReplaceCheck::AnInput) {
    return true;
  }
  // ...and a name one of them may take later: a log or a journal that does
  // not exist now, which SQLite would read as the database's own.
  std::error_code error;
  const std::filesystem::path resolved =
      std::filesystem::weakly_canonical(FollowLinks(target), error);
  for (const std::filesystem::path& file : files) {
    std::error_code unknown;
    const std::filesystem::path live =
        std::filesystem::weakly_canonical(FollowLinks(file), unknown);
    if (!error && !unknown && resolved == live) {
      return true;
    }
  }
  return false;
}

bool BackupSqliteFile(const std::filesystem::path& source, const std::filesystem::path& target,
                      const SqliteStoreOptions& options, std::string& problem) {
  if (!std::filesystem::exists(source)) {
    problem = "no database at " + source.string();
    return false;
  }
  if (IsSqliteFileOf(target, source)) {
    problem = "the backup cannot be written over the live database or its files: " +
              ShownPathText(target);
    return false;
  }
  // The copy replaces the file a link names, in that file's folder.
  const std::filesystem::path file = FollowLinks(target);
  if (CheckReplace(file, {}) == ReplaceCheck::NotAFile) {
    problem = "the backup's target is not a file: " + ShownPathText(target);
    return false;
  }
  sqlite3* from = OpenConnection(source, SQLITE_OPEN_READONLY, options, problem);
  if (from == nullptr) {
    return false;
  }
  // The copy is made under a name of its own, made here and owner-only
  // (0600 whatever the umask); SQLite gives its journal the same mode.
  std::random_device random;
  const std::filesystem::path partial = TemporaryPathFor(file, static_cast<uint64_t>(::getpid()),
                                                         (uint64_t{random()} << 32) ^ random());
  const int made = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (made < 0 || ::fchmod(made, 0600) != 0) {
    problem = "cannot write beside " + ShownPathText(target);
    if (made >= 0) {
      ::close(made);
      ::unlink(partial.c_str());
    }
    sqlite3_close(from);
    return false;
  }
  ::close(made);
  std::error_code ignored;
  sqlite3* to = OpenConnection(partial, SQLITE_OPEN_READWRITE, options, problem);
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
    ok = platform::SyncFile(partial);
    std::error_code error;
    if (ok) {
      std::filesystem::rename(partial, file, error);
      ok = !error;
    }
    if (ok) {
      ok = platform::SyncDirectory(file.parent_path().empty() ? "." : file.parent_path());
    }
    if (!ok) {
      problem = "cannot write " + ShownPathText(target);
    }
  }
  if (!ok) {
    for (const std::filesystem::path& left : SqliteFilesOf(partial)) {
      std::filesystem::remove(left, ignored);
    }
  }
  return ok;
}

}  // namespace moonsheet::server

// SPDX-License-Identifier: MIT
// The embedded store: one SQLite file in the state folder, in WAL mode with
// synchronous=FULL (a commit is on the disk before the call returns), one
// connection that writes, the writes that come together committed in one
// transaction (server/group_commit.h), and the schema brought up to date by
// the stores' migrations (server/store_sql.h). Other connections, one per
// core, only read versions, for the feeds answered on the I/O threads: in
// WAL mode they never wait for the writer's commit and sync, and each of
// their reads sees every commit made before it, this process's or another's.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/calendar_store.h"
#include "server/group_commit.h"
#include "server/known_versions.h"
#include "server/store_sql.h"

struct sqlite3;
struct sqlite3_stmt;

namespace moonsheet::server {

struct SqliteStoreOptions {
  // How long a statement waits for another connection's lock (the backup
  // command's, another process's) before the store answers Unavailable.
  std::chrono::milliseconds busyTimeout{5000};
  // True: this store is the only writer of the database while it is open
  // (a second store that asks the same of its folder is refused), and it
  // tells versions from memory (server/known_versions.h). The server asks
  // it; stores that share a database with others must not.
  bool soleWriter = false;
};

class SqliteStore final : public CalendarStore {
 public:
  // Opens (creating when missing) the database file and migrates it, up to
  // the given migrations' last (all of them by default); null, with the
  // problem, when it cannot be opened, is newer than this program or a
  // migration fails (which then leaves the schema as it was).
  static std::unique_ptr<SqliteStore> Open(
      const std::filesystem::path& file, const SqliteStoreOptions& options, std::string& problem,
      std::span<const Migration> migrations = StoreMigrations());
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  StoreStatus Create(const StoredCalendar& calendar) override;
  StoreStatus Find(std::string_view readId, StoredCalendar& found) override;
  StoreStatus FindVersion(std::string_view readId, CalendarVersion& found) override;
  std::optional<StoreStatus> FindVersionAtOnce(std::string_view readId,
                                               CalendarVersion& found) override;
  StoreStatus Replace(std::string_view readId, int64_t expectedVersion, const std::string& choices,
                      int64_t changedAt, int64_t& newVersion) override;
  StoreStatus Delete(std::string_view readId, int64_t expectedVersion,
                     const std::string& keptChoices, int64_t changedAt,
                     int64_t& newVersion) override;
  bool Ready() override;
  uint64_t DatabaseErrors() const override;

  // The versions recorded in schema_migrations, in order.
  std::vector<int64_t> AppliedMigrations();

 private:
  explicit SqliteStore(sqlite3* db);
  // The status, with Unavailable counted as an error.
  StoreStatus Counted(StoreStatus status);
  // Runs a group of writes in one transaction (GroupCommit::RunGroup).
  void RunGroup(std::span<StoreWrite* const> writes);
  // One write inside the group's transaction.
  StoreStatus RunWrite(StoreWrite& write);
  // A sole writer's version of the calendar, when it knows it.
  std::optional<KnownVersion> Known(std::string_view readId) const;
  // Keeps what a read begun in generation found, for a sole writer.
  void Remember(std::string_view readId, const KnownVersion& found, uint64_t generation);

  std::mutex mutex_;  // one statement at a time on the connection
  sqlite3* db_;
  // A connection that reads versions at once, and its statement, prepared
  // once; taken only when free (try_lock), never waited for.
  struct VersionReader {
    std::mutex mutex;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
  };
  // One per core, so that the I/O threads seldom find them all taken.
  std::vector<std::unique_ptr<VersionReader>> versionReaders_;
  // A sole writer's: the versions it knows, and its hold on the folder
  // (an open descriptor with flock; -1 when none).
  std::unique_ptr<KnownVersions> known_;
  int folderLock_ = -1;
  std::filesystem::path file_;  // the database file
  const StoreStatements statements_;
  std::atomic<uint64_t> errors_ = 0;
  GroupCommit group_;
};

// The database file and the files SQLite keeps beside it (its log, its
// shared memory, a rollback journal), whether they exist or not.
std::vector<std::filesystem::path> SqliteFilesOf(const std::filesystem::path& database);

// True when the target is one of the database's files: the same file by
// device and inode once links are followed, or the name one of them takes.
bool IsSqliteFileOf(const std::filesystem::path& target, const std::filesystem::path& database);

// Copies the database file to target with SQLite's online backup, as one
// consistent snapshot while other connections write; the copy is written
// beside the target (beside the file it names, when it is a link) under a
// temporary name, mode 0600, checked with PRAGMA integrity_check, synced and
// renamed over it. A target that is one of the database's own files is
// refused before anything is written. False, with the problem, when any
// step fails.
bool BackupSqliteFile(const std::filesystem::path& source, const std::filesystem::path& target,
                      const SqliteStoreOptions& options, std::string& problem);

}  // namespace moonsheet::server

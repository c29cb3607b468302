// SPDX-License-Identifier: MIT
// The calendar store on PostgreSQL, for several instances of the server
// sharing one database (libpq).
//
// Connections come from a bounded pool and are opened when first needed. A
// connection the database dropped (a restart, a failover) is opened again,
// with a backoff shared by the whole pool, so that while the database is away
// every call answers Unavailable at once instead of waiting on it. A read that
// loses its connection midway is asked again once on a fresh connection; a
// write is never sent twice: when its connection drops before the answer,
// the call answers Unavailable, and the write may or may not have been
// committed (a replace then meets a Conflict on its next try, a create is
// made again under a new read id). Every commit waits for the database's
// write-ahead log to reach its disk (synchronous_commit on), and the writes
// that come together share one transaction and so one such wait
// (server/group_commit.h).
//
// Opening runs the stores' migrations (server/store_sql.h): each is applied
// once, in its own transaction, under a transaction-scoped advisory lock, so
// instances that start together apply each one exactly once between them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/calendar_store.h"
#include "server/group_commit.h"
#include "server/store_sql.h"

struct pg_conn;
struct pg_result;

namespace moonsheet::server {

struct PostgresqlStoreOptions {
  // At most this many connections to the database at once.
  std::size_t poolSize = 8;
  // How long a call waits for a free connection before it answers Unavailable.
  std::chrono::milliseconds poolWait{5000};
  // How long a connection may take to open (libpq counts whole seconds);
  // the database address may set its own.
  std::chrono::seconds connectTimeout{3};
  // How long one statement may run before the database ends it, so that a
  // statement that hangs does not hold its request.
  std::chrono::milliseconds statementTimeout{15000};
  // The first and the longest wait between tries to reach a database that is away.
  std::chrono::milliseconds firstBackoff{100};
  std::chrono::milliseconds longestBackoff{2000};
  // How long opening the store keeps trying to reach the database and migrate.
  std::chrono::milliseconds openPatience{10000};
};

class PostgresqlStore final : public CalendarStore {
 public:
  // Connects to the database at conninfo (a postgresql:// address or
  // key=value pairs) and brings its schema up to date. nullptr with the
  // problem in words (never the password) when it cannot.
  static std::unique_ptr<PostgresqlStore> Open(
      const std::string& conninfo, const PostgresqlStoreOptions& options, std::string& problem,
      std::span<const Migration> migrations = StoreMigrations());
  ~PostgresqlStore() override;
  PostgresqlStore(const PostgresqlStore&) = delete;
  PostgresqlStore& operator=(const PostgresqlStore&) = delete;

  StoreStatus Create(const StoredCalendar& calendar) override;
  StoreStatus Find(std::string_view readId, StoredCalendar& found) override;
  // Always from the database: an edit made through another instance is
  // seen by the next feed here.
  StoreStatus FindVersion(std::string_view readId, CalendarVersion& found) override;
  StoreStatus Replace(std::string_view readId, int64_t expectedVersion, const std::string& choices,
                      int64_t changedAt, int64_t& newVersion) override;
  StoreStatus Delete(std::string_view readId, int64_t expectedVersion,
                     const std::string& keptChoices, int64_t changedAt,
                     int64_t& newVersion) override;
  bool Ready() override;
  uint64_t DatabaseErrors() const override;

 private:
  class Lease;
  PostgresqlStore(std::string conninfo, const PostgresqlStoreOptions& options);

  // A connection that answers, or nullptr (Unavailable) when none is free in
  // time or the database cannot be reached now.
  pg_conn* Acquire();
  void Release(pg_conn* connection, bool healthy);
  pg_conn* Connect();
  // Runs a group of writes in one transaction (GroupCommit::RunGroup).
  void RunGroup(std::span<StoreWrite* const> writes);
  // One write inside the group's transaction.
  StoreStatus RunWrite(pg_conn* connection, StoreWrite& write);
  // Submits the write to the group and answers its status, counted.
  StoreStatus Written(StoreWrite& write);
  void CountError();
  // Counts the error and answers Unavailable.
  StoreStatus Unavailable();
  // A read of one read id's row (sql with the read id as $1, fields
  // columns), asked again once when the connection was lost on its way (a
  // read changes nothing): NotFound without a row, else what row answers
  // of it; Unavailable, counted, when the database cannot answer.
  StoreStatus ReadRow(const std::string& sql, std::string_view readId, int fields,
                      const std::function<StoreStatus(const pg_result*)>& row);

  const std::string conninfo_;
  const PostgresqlStoreOptions options_;
  const StoreStatements statements_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<pg_conn*> idle_;
  std::size_t open_ = 0;  // connections idle or lent out
  // The backoff while the database is away: no try before retryAt_.
  std::chrono::steady_clock::time_point retryAt_{};
  std::chrono::milliseconds backoff_{0};
  uint64_t databaseErrors_ = 0;
  GroupCommit group_;
};

}  // namespace moonsheet::server

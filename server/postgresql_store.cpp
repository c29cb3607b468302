// SPDX-License-Identifier: MIT
#include "server/postgresql_store.h"

#include <libpq-fe.h>
#include <poll.h>

#include <array>
#include <thread>
#include <utility>

#include "text/text_reading.h"

namespace moonsheet::server {
namespace {

// The advisory lock every instance takes around a migration: an arbitrary
// fixed number, the same in every instance ("moonsheet" in ASCII, cut).
constexpr int64_t kMigrationLock = 0x6d6f6f6e7368;

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

struct ConnectionDeleter {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
using Connection = std::unique_ptr<PGconn, ConnectionDeleter>;

// One statement with text parameters.
Result ExecuteParams(PGconn* connection, const std::string& sql,
                     std::initializer_list<std::string> params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const std::string& param : params) values.push_back(param.c_str());
  return Result(PQexecParams(connection, sql.c_str(), static_cast<int>(values.size()), nullptr,
                             values.data(), nullptr, nullptr, 0));
}

bool Succeeded(const Result& result, ExecStatusType expected) {
  return result != nullptr && PQresultStatus(result.get()) == expected;
}

bool ParseInt64(const char* text, int64_t& value) {
  const std::optional<int64_t> read = ParseWholeNumber<int64_t>(text);
  if (read) {
    value = *read;
  }
  return read.has_value();
}

// True when a connection lying idle in the pool may be lent out: still open,
// out of any transaction, and with nothing to read. An idle connection is
// sent nothing by the database unless it is closing it (a restart or an
// administrator), so anything waiting on its socket means it is going away,
// and a write must not be sent on it.
bool IdleConnectionUsable(PGconn* connection) {
  if (PQstatus(connection) != CONNECTION_OK || PQtransactionStatus(connection) != PQTRANS_IDLE) {
    return false;
  }
  pollfd waiting{PQsocket(connection), POLLIN, 0};
  return waiting.fd >= 0 && poll(&waiting, 1, 0) == 0;
}

std::string Text(int64_t value) { return std::to_string(value); }

// The database's notices (such as a table that already exists) are not the
// server's to log.
void IgnoreNotice(void* /*context*/, const char* /*message*/) {}

// The first line of libpq's message, which names the host and the cause but
// never the password.
std::string FirstLine(const char* message) {
  std::string line(message != nullptr ? message : "");
  const std::size_t end = line.find('\n');
  if (end != std::string::npos) line.resize(end);
  return line.empty() ? "no answer from the database" : line;
}

Connection OpenConnection(const std::string& conninfo, const PostgresqlStoreOptions& options,
                          std::string& problem) {
  // The defaults come before the address, so that what the address says wins.
  const std::string timeout = Text(options.connectTimeout.count());
  const std::array<const char*, 4> keywords = {"connect_timeout", "application_name", "dbname",
                                               nullptr};
  const std::array<const char*, 4> values = {timeout.c_str(), "moonsheet-server", conninfo.c_str(),
                                             nullptr};
  Connection connection(PQconnectdbParams(keywords.data(), values.data(), 1));
  if (connection == nullptr) {
    problem = "out of memory";
    return nullptr;
  }
  if (PQstatus(connection.get()) != CONNECTION_OK) {
    problem = FirstLine(PQerrorMessage(connection.get()));
    return nullptr;
  }
  PQsetNoticeProcessor(connection.get(), IgnoreNotice, nullptr);
  // Every commit waits for its log record on disk, whatever the database's
  // default; a statement that hangs is ended rather than holding its request.
  const std::string settingsSql = "SET synchronous_commit = on; SET statement_timeout = " +
                                  Text(options.statementTimeout.count());
  const Result settings(PQexec(connection.get(), settingsSql.c_str()));
  if (!Succeeded(settings, PGRES_COMMAND_OK)) {
    problem = FirstLine(PQerrorMessage(connection.get()));
    return nullptr;
  }
  return connection;
}

// The connection as the migrations use it: a transaction-scoped advisory
// lock keeps other instances out of a step until it commits.
class PostgresqlMigrationSession final : public MigrationSession {
 public:
  explicit PostgresqlMigrationSession(PGconn* connection) : connection_(connection) {}
  bool BeginExclusive() override {
    return Execute("BEGIN") &&
           Succeeded(ExecuteParams(connection_, "SELECT pg_advisory_xact_lock($1)",
                                   {Text(kMigrationLock)}),
                     PGRES_TUPLES_OK);
  }
  bool Execute(const std::string& sql) override {
    return Succeeded(Result(PQexec(connection_, sql.c_str())), PGRES_COMMAND_OK);
  }
  std::optional<int64_t> Number(const std::string& sql) override {
    const Result result(PQexec(connection_, sql.c_str()));
    int64_t number = 0;
    if (!Succeeded(result, PGRES_TUPLES_OK) || PQntuples(result.get()) != 1 ||
        !ParseInt64(PQgetvalue(result.get(), 0, 0), number)) {
      return std::nullopt;
    }
    return number;
  }
  bool Commit() override { return Execute("COMMIT"); }
  void Rollback() override { const Result rollback(PQexec(connection_, "ROLLBACK")); }
  std::string Error() override { return FirstLine(PQerrorMessage(connection_)); }

 private:
  PGconn* connection_;
};

}  // namespace

// A connection lent by the pool for one call; it goes back when the call
// ends, or is closed when it was lost.
class PostgresqlStore::Lease {
 public:
  explicit Lease(PostgresqlStore& store) : store_(store), connection_(store.Acquire()) {}
  ~Lease() {
    if (connection_ != nullptr) {
      store_.Release(connection_, PQstatus(connection_) == CONNECTION_OK &&
                                      PQtransactionStatus(connection_) == PQTRANS_IDLE);
    }
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  explicit operator bool() const { return connection_ != nullptr; }
  PGconn* get() const { return connection_; }
  // True when the statement failed because the connection went away.
  bool Lost() const { return PQstatus(connection_) != CONNECTION_OK; }

 private:
  PostgresqlStore& store_;
  PGconn* connection_;
};

PostgresqlStore::PostgresqlStore(std::string conninfo, const PostgresqlStoreOptions& options)
    : conninfo_(std::move(conninfo)),
      options_(options),
      statements_(StatementsIn(kPostgresqlDialect)),
      group_([this](std::span<StoreWrite* const> writes) { RunGroup(writes); },
             kMaxWritesPerCommit) {}

PostgresqlStore::~PostgresqlStore() {
  for (PGconn* connection : idle_) PQfinish(connection);
}

std::unique_ptr<PostgresqlStore> PostgresqlStore::Open(const std::string& conninfo,
                                                       const PostgresqlStoreOptions& options,
                                                       std::string& problem,
                                                       std::span<const Migration> migrations) {
  if (options.poolSize == 0) {
    problem = "the pool needs at least one connection";
    return nullptr;
  }
  const auto deadline = std::chrono::steady_clock::now() + options.openPatience;
  std::chrono::milliseconds backoff = options.firstBackoff;
  for (;;) {
    Connection connection = OpenConnection(conninfo, options, problem);
    if (connection != nullptr) {
      PostgresqlMigrationSession session(connection.get());
      if (Migrate(session, migrations, kPostgresqlDialect, problem)) {
        std::unique_ptr<PostgresqlStore> store(new PostgresqlStore(conninfo, options));
        store->idle_.push_back(connection.release());
        store->open_ = 1;
        return store;
      }
      // A database that answers and refuses the migration will not change
      // its mind; only a lost connection is worth another try.
      if (PQstatus(connection.get()) == CONNECTION_OK) return nullptr;
    }
    if (std::chrono::steady_clock::now() + backoff > deadline) return nullptr;
    std::this_thread::sleep_for(backoff);
    backoff = std::min(backoff * 2, options.longestBackoff);
  }
}

PGconn* PostgresqlStore::Connect() {
  std::string problem;
  return OpenConnection(conninfo_, options_, problem).release();
}

PGconn* PostgresqlStore::Acquire() {
  std::unique_lock lock(mutex_);
  const auto deadline = std::chrono::steady_clock::now() + options_.poolWait;
  for (;;) {
    while (!idle_.empty()) {
      PGconn* connection = idle_.back();
      idle_.pop_back();
      if (IdleConnectionUsable(connection)) return connection;
      PQfinish(connection);
      --open_;
    }
    if (open_ < options_.poolSize) {
      // While the database is away, one try per backoff period for the whole
      // pool; the other calls answer Unavailable at once.
      if (std::chrono::steady_clock::now() < retryAt_) return nullptr;
      ++open_;
      if (backoff_.count() > 0) {
        // Whoever tries next waits out the next period unless this try works.
        retryAt_ = std::chrono::steady_clock::now() + backoff_;
      }
      lock.unlock();
      PGconn* connection = Connect();
      lock.lock();
      if (connection != nullptr) {
        backoff_ = std::chrono::milliseconds(0);
        retryAt_ = {};
        return connection;
      }
      // The call that asked counts the error when it answers Unavailable.
      --open_;
      backoff_ = backoff_.count() == 0 ? options_.firstBackoff
                                       : std::min(backoff_ * 2, options_.longestBackoff);
      retryAt_ = std::chrono::steady_clock::now() + backoff_;
      freed_.notify_one();
      return nullptr;
    }
    if (freed_.wait_until(lock, deadline) == std::cv_status::timeout && idle_.empty() &&
        open_ >= options_.poolSize) {
      return nullptr;
    }
  }
}

void PostgresqlStore::Release(PGconn* connection, bool healthy) {
  {
    const std::lock_guard lock(mutex_);
    if (healthy) {
      idle_.push_back(connection);
    } else {
      --open_;
    }
  }
  if (!healthy) PQfinish(connection);
  freed_.notify_one();
}

void PostgresqlStore::CountError() {
  const std::lock_guard lock(mutex_);
  ++databaseErrors_;
}

StoreStatus PostgresqlStore::Unavailable() {
  CountError();
  return StoreStatus::Unavailable;
}

uint64_t PostgresqlStore::DatabaseErrors() const {
  const std::lock_guard lock(mutex_);
  return databaseErrors_;
}

StoreStatus PostgresqlStore::Create(const StoredCalendar& calendar) {
  StoreWrite write;
  write.kind = StoreWrite::Kind::Create;
  write.calendar = &calendar;
  return Written(write);
}

StoreStatus PostgresqlStore::Written(StoreWrite& write) {
  group_.Write(write);
  if (write.status == StoreStatus::Unavailable) {
    CountError();
  }
  return write.status;
}

void PostgresqlStore::RunGroup(std::span<StoreWrite* const> writes) {
  const auto failAll = [&] {
    for (StoreWrite* write : writes) {
      write->status = StoreStatus::Unavailable;
    }
  };
  Lease lease(*this);
  if (!lease) {
    failAll();
    return;
  }
  if (!Succeeded(Result(PQexec(lease.get(), "BEGIN")), PGRES_COMMAND_OK)) {
    failAll();
    return;
  }
  for (StoreWrite* write : writes) {
    write->status = RunWrite(lease.get(), *write);
    if (write->status == StoreStatus::Unavailable) {
      // A connection left inside a transaction is closed, not lent again.
      const Result rollback(PQexec(lease.get(), "ROLLBACK"));
      failAll();
      return;
    }
  }
  // A transaction that failed answers COMMIT with ROLLBACK: only the word
  // COMMIT says it is durable.
  const Result commit(PQexec(lease.get(), "COMMIT"));
  if (!Succeeded(commit, PGRES_COMMAND_OK) ||
      std::string_view(PQcmdStatus(commit.get())) != "COMMIT") {
    failAll();
  }
}

StoreStatus PostgresqlStore::RunWrite(PGconn* connection, StoreWrite& write) {
  if (write.kind == StoreWrite::Kind::Create) {
    const StoredCalendar& calendar = *write.calendar;
    const Result result = ExecuteParams(
        connection, statements_.create,
        {calendar.readId, calendar.editHash, Text(calendar.changedAt), calendar.choices});
    if (!Succeeded(result, PGRES_COMMAND_OK)) return StoreStatus::Unavailable;
    return std::string_view(PQcmdTuples(result.get())) == "1" ? StoreStatus::Ok
                                                              : StoreStatus::Conflict;
  }
  const Result result =
      write.kind == StoreWrite::Kind::Replace
          ? ExecuteParams(
                connection, statements_.replace,
                {write.readId, Text(write.expectedVersion), *write.choices, Text(write.changedAt)})
          : ExecuteParams(
                connection, statements_.remove,
                {write.readId, Text(write.expectedVersion), Text(write.changedAt), *write.choices});
  if (!Succeeded(result, PGRES_TUPLES_OK)) return StoreStatus::Unavailable;
  if (PQntuples(result.get()) == 1) {
    return ParseInt64(PQgetvalue(result.get(), 0, 0), write.newVersion) ? StoreStatus::Ok
                                                                        : StoreStatus::Unavailable;
  }
  // Nothing changed: say why, in the same transaction.
  const Result state = ExecuteParams(connection, statements_.state, {write.readId});
  if (!Succeeded(state, PGRES_TUPLES_OK)) return StoreStatus::Unavailable;
  const bool exists = PQntuples(state.get()) != 0;
  return WhyUnchanged(exists, exists && std::string_view(PQgetvalue(state.get(), 0, 0)) == "t");
}

StoreStatus PostgresqlStore::ReadRow(const std::string& sql, std::string_view readId, int fields,
                                     const std::function<StoreStatus(const PGresult*)>& row) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    Lease lease(*this);
    if (!lease) return Unavailable();
    const Result result = ExecuteParams(lease.get(), sql, {std::string(readId)});
    if (!Succeeded(result, PGRES_TUPLES_OK) || PQnfields(result.get()) != fields) {
      if (lease.Lost() && attempt == 0) {
        CountError();
        continue;
      }
      return Unavailable();
    }
    if (PQntuples(result.get()) == 0) return StoreStatus::NotFound;
    const StoreStatus status = row(result.get());
    return status == StoreStatus::Unavailable ? Unavailable() : status;
  }
  return Unavailable();
}

StoreStatus PostgresqlStore::Find(std::string_view readId, StoredCalendar& found) {
  return ReadRow(statements_.find, readId, 5, [&](const PGresult* result) {
    StoredCalendar calendar;
    calendar.readId = std::string(readId);
    if (!ParseInt64(PQgetvalue(result, 0, 2), calendar.version) ||
        !ParseInt64(PQgetvalue(result, 0, 3), calendar.changedAt)) {
      return StoreStatus::Unavailable;
    }
    const bool deleted = std::string_view(PQgetvalue(result, 0, 0)) == "t";
    if (!deleted) {
      calendar.editHash = PQgetvalue(result, 0, 1);
    }
    calendar.choices = PQgetvalue(result, 0, 4);
    found = std::move(calendar);
    return deleted ? StoreStatus::Gone : StoreStatus::Ok;
  });
}

StoreStatus PostgresqlStore::FindVersion(std::string_view readId, CalendarVersion& found) {
  return ReadRow(statements_.version, readId, 3, [&](const PGresult* result) {
    CalendarVersion version;
    if (!ParseInt64(PQgetvalue(result, 0, 1), version.version) ||
        !ParseInt64(PQgetvalue(result, 0, 2), version.changedAt)) {
      return StoreStatus::Unavailable;
    }
    found = version;
    return std::string_view(PQgetvalue(result, 0, 0)) == "t" ? StoreStatus::Gone : StoreStatus::Ok;
  });
}

StoreStatus PostgresqlStore::Replace(std::string_view readId, int64_t expectedVersion,
                                     const std::string& choices, int64_t changedAt,
                                     int64_t& newVersion) {
  StoreWrite write;
  write.kind = StoreWrite::Kind::Replace;
  write.readId = std::string(readId);
  write.expectedVersion = expectedVersion;
  write.choices = &choices;
  write.changedAt = changedAt;
  const StoreStatus status = Written(write);
  if (status == StoreStatus::Ok) newVersion = write.newVersion;
  return status;
}

StoreStatus PostgresqlStore::Delete(std::string_view readId, int64_t expectedVersion,
                                    const std::string& keptChoices, int64_t changedAt,
                                    int64_t& newVersion) {
  StoreWrite write;
  write.kind = StoreWrite::Kind::Delete;
  write.readId = std::string(readId);
  write.expectedVersion = expectedVersion;
  write.choices = &keptChoices;
  write.changedAt = changedAt;
  const StoreStatus status = Written(write);
  if (status == StoreStatus::Ok) newVersion = write.newVersion;
  return status;
}

bool PostgresqlStore::Ready() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    Lease lease(*this);
    if (!lease) {
      CountError();
      return false;
    }
    const Result result(PQexec(lease.get(), statements_.ready.c_str()));
    if (Succeeded(result, PGRES_COMMAND_OK)) return true;
    CountError();
    if (!lease.Lost()) return false;
  }
  return false;
}

}  // namespace moonsheet::server

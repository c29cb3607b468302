// SPDX-License-Identifier: MIT
// What only the PostgreSQL store has to do: migrate once when several
// instances start together, keep its pool bounded, and answer Unavailable,
// never a wrong answer, while the database is away, then resume by itself
// with every acknowledged write there.
#include "server/postgresql_store.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/scratch_postgresql.h"
#include "tests/server/store_backends.h"

namespace moonsheet::server::testing {
namespace {

using Clock = std::chrono::steady_clock;

// One statement through a connection of its own; the first field of the
// first row, or the error.
std::string Ask(const std::string& address, const std::string& sql) {
  std::unique_ptr<PGconn, void (*)(PGconn*)> connection(PQconnectdb(address.c_str()), PQfinish);
  if (PQstatus(connection.get()) != CONNECTION_OK) return "error";
  std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQexec(connection.get(), sql.c_str()),
                                                        PQclear);
  const ExecStatusType status = PQresultStatus(result.get());
  if (status == PGRES_COMMAND_OK) return "ok";
  if (status != PGRES_TUPLES_OK || PQntuples(result.get()) == 0) return "error";
  return PQgetvalue(result.get(), 0, 0);
}

StoredCalendar Calendar(const std::string& id) {
  StoredCalendar calendar;
  calendar.readId = id;
  calendar.editHash = std::string(64, 'e');
  calendar.version = 1;
  calendar.changedAt = 1700000000;
  calendar.choices = R"({"calendar":"official","rows":["3.15 아버지 생신"]})";
  return calendar;
}

class PostgresqlStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem;
    cluster_ = SharedPostgresql(problem);
    if (cluster_ == nullptr) GTEST_SKIP() << "PostgreSQL cannot run here: " << problem;
    database_ = cluster_->NewDatabase(problem);
    ASSERT_FALSE(database_.empty()) << problem;
  }

  ScratchPostgresql* cluster_ = nullptr;
  std::string database_;
};

// Instances that start together on a new database each run the migrations;
// the advisory lock lets exactly one apply each, and every one opens.
TEST_F(PostgresqlStoreTest, InstancesStartingTogetherMigrateOnce) {
  constexpr int kInstances = 8;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string problem;
    const std::string database = round == 0 ? database_ : cluster_->NewDatabase(problem);
    ASSERT_FALSE(database.empty()) << problem;
    std::barrier start(kInstances);
    std::vector<std::string> problems(kInstances);
    std::vector<std::unique_ptr<PostgresqlStore>> stores(kInstances);
    std::vector<std::thread> instances;
    for (int instance = 0; instance < kInstances; ++instance) {
      instances.emplace_back([&, instance] {
        start.arrive_and_wait();
        stores[instance] = PostgresqlStore::Open(database, {}, problems[instance]);
      });
    }
    for (std::thread& thread : instances) thread.join();
    for (int instance = 0; instance < kInstances; ++instance) {
      EXPECT_NE(stores[instance], nullptr) << "instance " << instance << ": " << problems[instance];
    }
    const std::string steps = std::to_string(StoreMigrations().size());
    const std::string last = std::to_string(StoreMigrations().back().version);
    EXPECT_EQ(Ask(database, "SELECT count(*) FROM schema_migrations"), steps);
    EXPECT_EQ(
        Ask(database, "SELECT count(*) FROM schema_migrations WHERE version BETWEEN 1 AND " + last),
        steps);
  }
}

// A database that cannot be reached: opening gives up after its patience
// with libpq's reason, which never shows the password.
TEST_F(PostgresqlStoreTest, UnreachableDatabaseIsNamedWithoutItsPassword) {
  ASSERT_TRUE(cluster_->Stop());
  PostgresqlStoreOptions options;
  options.openPatience = std::chrono::milliseconds(300);
  const std::string address = database_ + "?password=Secret-Word-123";
  std::string problem;
  const auto started = Clock::now();
  EXPECT_EQ(PostgresqlStore::Open(address, options, problem), nullptr);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
  EXPECT_FALSE(problem.empty());
  EXPECT_EQ(problem.find("Secret-Word-123"), std::string::npos) << problem;
  ASSERT_TRUE(cluster_->Start(problem)) << problem;
}

// Many callers on a pool of two: never more than two connections at once,
// and every call answered.
TEST_F(PostgresqlStoreTest, PoolStaysWithinItsBound) {
  PostgresqlStoreOptions options;
  options.poolSize = 2;
  std::string problem;
  std::unique_ptr<PostgresqlStore> store = PostgresqlStore::Open(database_, options, problem);
  ASSERT_NE(store, nullptr) << problem;
  ASSERT_EQ(store->Create(Calendar("pooled")), StoreStatus::Ok);
  const std::string countConnections =
      "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'moonsheet-server'";
  std::atomic<bool> running = true;
  std::atomic<int> mostSeen = 0;
  std::thread watcher([&] {
    while (running) {
      const int seen = std::atoi(Ask(database_, countConnections).c_str());
      if (seen > mostSeen) mostSeen = seen;
    }
  });
  std::atomic<int> answered = 0;
  std::vector<std::thread> callers;
  for (int caller = 0; caller < 12; ++caller) {
    callers.emplace_back([&] {
      for (int call = 0; call < 40; ++call) {
        StoredCalendar found;
        if (store->Find("pooled", found) == StoreStatus::Ok) ++answered;
      }
    });
  }
  for (std::thread& thread : callers) thread.join();
  running = false;
  watcher.join();
  EXPECT_EQ(answered, 12 * 40);
  EXPECT_GE(mostSeen, 1);
  EXPECT_LE(mostSeen, 2);
}

// Connections left idle in the pool across a restart of the database are
// closed on its side: a write must go on a fresh connection, not fail on a
// dead one (nor be sent where its fate cannot be known).
TEST_F(PostgresqlStoreTest, WritesAfterADatabaseRestartGoOnFreshConnections) {
  PostgresqlStoreOptions options;
  options.poolSize = 3;
  std::string problem;
  std::unique_ptr<PostgresqlStore> store = PostgresqlStore::Open(database_, options, problem);
  ASSERT_NE(store, nullptr) << problem;
  ASSERT_EQ(store->Create(Calendar("before")), StoreStatus::Ok);
  const std::string countConnections =
      "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'moonsheet-server'";
  // Every connection of the pool opened and left idle.
  for (int attempt = 0; attempt < 20 && Ask(database_, countConnections) != "3"; ++attempt) {
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 12; ++reader) {
      readers.emplace_back([&] {
        for (int call = 0; call < 20; ++call) {
          StoredCalendar found;
          store->Find("before", found);
        }
      });
    }
    for (std::thread& thread : readers) thread.join();
  }
  ASSERT_EQ(Ask(database_, countConnections), "3");

  ASSERT_TRUE(cluster_->Stop());
  ASSERT_TRUE(cluster_->Start(problem)) << problem;
  for (int index = 0; index < 3; ++index) {
    int64_t version = 0;
    EXPECT_EQ(store->Replace("before", index + 1, "{}", 1700000000, version), StoreStatus::Ok)
        << "write " << index;
  }
  EXPECT_EQ(Ask(database_, "SELECT version FROM calendars WHERE read_id = 'before'"), "4");
}

// The database stopped under a store, then started again: every call answers
// Unavailable (promptly, without waiting on the database) while it is away,
// then the store resumes by itself, and every acknowledged write is there.
// The second time the database crashes instead of stopping.
TEST_F(PostgresqlStoreTest, DatabaseAwayGivesUnavailableThenResumes) {
  PostgresqlStoreOptions options;
  options.poolSize = 4;
  options.longestBackoff = std::chrono::milliseconds(400);
  std::string problem;
  std::unique_ptr<PostgresqlStore> store = PostgresqlStore::Open(database_, options, problem);
  ASSERT_NE(store, nullptr) << problem;

  std::vector<std::string> acknowledged;
  int64_t version = 1;
  for (const bool crash : {false, true}) {
    SCOPED_TRACE(crash ? "crashed" : "stopped");
    for (int index = 0; index < 20; ++index) {
      const std::string id = std::string(crash ? "c" : "s") + std::to_string(index);
      ASSERT_EQ(store->Create(Calendar(id)), StoreStatus::Ok);
      acknowledged.push_back(id);
    }
    int64_t replaced = 0;
    ASSERT_EQ(store->Replace("s0", version, "{\"v\":" + std::to_string(version + 1) + "}",
                             1700000100, replaced),
              StoreStatus::Ok);
    version = replaced;
    int64_t deleted = 0;
    ASSERT_EQ(store->Delete(acknowledged.back(), 1, "{}", 1700000100, deleted), StoreStatus::Ok);

    ASSERT_TRUE(crash ? cluster_->Crash() : cluster_->Stop());
    for (int call = 0; call < 5; ++call) {
      const auto asked = Clock::now();
      StoredCalendar found;
      EXPECT_EQ(store->Find("s1", found), StoreStatus::Unavailable);
      EXPECT_EQ(store->Create(Calendar("while-away")), StoreStatus::Unavailable);
      int64_t ignored = 0;
      EXPECT_EQ(store->Replace("s0", version, "{}", 1, ignored), StoreStatus::Unavailable);
      EXPECT_EQ(store->Delete("s1", 1, "{}", 1, ignored), StoreStatus::Unavailable);
      EXPECT_FALSE(store->Ready());
      EXPECT_LT(Clock::now() - asked, std::chrono::seconds(2));
    }

    ASSERT_TRUE(cluster_->Start(problem)) << problem;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!store->Ready() && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(store->Ready()) << "the store did not resume";
    for (const std::string& id : acknowledged) {
      StoredCalendar found;
      const StoreStatus status = store->Find(id, found);
      if (id == acknowledged.back() || id == "s19") {
        EXPECT_EQ(status, StoreStatus::Gone) << id;
      } else {
        ASSERT_EQ(status, StoreStatus::Ok) << id;
        EXPECT_EQ(found.version, id == "s0" ? version : 1) << id;
      }
    }
    StoredCalendar found;
    EXPECT_EQ(store->Find("while-away", found), StoreStatus::NotFound);
  }
  EXPECT_GT(store->DatabaseErrors(), 0u);
}

}  // namespace
}  // namespace moonsheet::server::testing

// SPDX-License-Identifier: MIT
// The calendar store's contract, written once and run against every backend:
// what create, find, replace and delete answer (a delete names the version
// it deletes and makes the next one, as a replace does), what survives
// reopening the database, how the schema's steps apply, and that of
// concurrent changes of one version exactly one wins.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "server/calendar_store.h"
#include "server/store_sql.h"
#include "tests/server/store_backends.h"

namespace moonsheet::server::testing {
namespace {

// Choices as the API stores them; the store must give back every byte
// (Korean, quotes, backslashes, a line break) as it took them.
constexpr const char* kChoicesA =
    R"({"calendar":"official","rows":["3.15 아버지 생신","윤4.2/전날 \"할아버지\" 제사"],"holidays":true})";
constexpr const char* kChoicesB = R"({"calendar":"model","rows":[],"name":"우리 집 \\ 달력\n"})";
constexpr const char* kChoicesC =
    R"({"calendar":"official","rows":["12.30 어머니 생신"],"terms":true})";
// What a delete keeps: an empty calendar of the family's name.
constexpr const char* kKept = R"({"rows":[],"days":"none","name":"우리 집"})";

// Read ids shaped like the server's (24 base64url characters).
constexpr const char* kIdA = "AAAAAAAAAAAAAAAAAAAAAAAa";
constexpr const char* kIdB = "BBBBBBBBBBBBBBBBBBBBBB-_";
constexpr const char* kIdUnknown = "ZZZZZZZZZZZZZZZZZZZZZZZZ";

std::string HashOf(const std::string& id) { return std::string(64, id.back() == 'a' ? 'a' : 'b'); }

enum class Op { Create, Find, Replace, Delete };

struct Step {
  Op op;
  const char* id;
  // Replace/Delete: the version expected (on Ok the next one is made);
  // Find: the version found, on Ok or Gone.
  int64_t version;
  // Create/Replace: the choices written; Delete: the choices kept; Find:
  // those expected, on Ok or Gone.
  const char* choices;
  // Create/Replace/Delete: the time written; Find: the time found, on Ok or Gone.
  int64_t changedAt;
  StoreStatus expected;
};

struct ContractCase {
  const char* name;
  std::vector<Step> steps;
};

const std::vector<ContractCase>& ContractCases() {
  static const std::vector<ContractCase> cases = {
      {"created calendar is found as written",
       {{Op::Create, kIdA, 1, kChoicesA, 1700000000, StoreStatus::Ok},
        {Op::Find, kIdA, 1, kChoicesA, 1700000000, StoreStatus::Ok}}},
      {"taken read id is refused and the first calendar kept",
       {{Op::Create, kIdA, 1, kChoicesA, 1700000000, StoreStatus::Ok},
        {Op::Create, kIdA, 1, kChoicesB, 1700000500, StoreStatus::Conflict},
        {Op::Find, kIdA, 1, kChoicesA, 1700000000, StoreStatus::Ok}}},
      {"unknown read id is not found by any call",
       {{Op::Create, kIdA, 1, kChoicesA, 1700000000, StoreStatus::Ok},
        {Op::Find, kIdUnknown, 0, "", 0, StoreStatus::NotFound},
        {Op::Replace, kIdUnknown, 1, kChoicesB, 1700000100, StoreStatus::NotFound},
        {Op::Delete, kIdUnknown, 1, kKept, 1700000100, StoreStatus::NotFound}}},
      {"replace with the stored version makes the next one",
       {{Op::Create, kIdA, 1, kChoicesA, 1700000000, StoreStatus::Ok},
        {Op::Replace, kIdA, 1, kChoicesB, 1700000100, StoreStatus::Ok},
        {Op::Find, kIdA, 2, kChoicesB, 1700000100, StoreStatus::Ok},
        {Op::Replace, kIdA, 2, kChoicesC, 1700000200, StoreStatus::Ok},
        {Op::Find, kIdA, 3, kChoicesC, 1700000200, StoreStatus::Ok}}},
      {"replace with a stale or a future version changes nothing",
       {{Op::Create, kIdA, 1, kChoicesA, 1700000000, StoreStatus::Ok},
        {Op::Replace, kIdA, 1, kChoicesB, 1700000100, StoreStatus::Ok},
        {Op::Replace, kIdA, 1, kChoicesC, 1700000200, StoreStatus::Conflict},
        {Op::Replace, kIdA, 3, kChoicesC, 1700000200, StoreStatus::Conflict},
        {Op::Find, kIdA, 2, kChoicesB, 1700000100, StoreStatus::Ok}}},
      {"delete makes the next version, and the calendar is gone for every call",
       {{Op::Create, kIdA, 1, kChoicesA, 1700000000, StoreStatus::Ok},
        {Op::Delete, kIdA, 1, kKept, 1700000100, StoreStatus::Ok},
        {Op::Find, kIdA, 2, kKept, 1700000100, StoreStatus::Gone},
        {Op::Replace, kIdA, 2, kChoicesB, 1700000200, StoreStatus::Gone},
        {Op::Delete, kIdA, 2, kKept, 1700000200, StoreStatus::Gone},
        {Op::Find, kIdA, 2, kKept, 1700000100, StoreStatus::Gone}}},
      {"deleted read id is never taken again",
       {{Op::Create, kIdA, 1, kChoicesA, 1700000000, StoreStatus::Ok},
        {Op::Delete, kIdA, 1, kKept, 1700000100, StoreStatus::Ok},
        {Op::Create, kIdA, 1, kChoicesB, 1700000200, StoreStatus::Conflict},
        {Op::Find, kIdA, 2, kKept, 1700000100, StoreStatus::Gone}}},
      {"delete with a stale or a future version changes nothing",
       {{Op::Create, kIdA, 1, kChoicesA, 1700000000, StoreStatus::Ok},
        {Op::Replace, kIdA, 1, kChoicesB, 1700000100, StoreStatus::Ok},
        {Op::Delete, kIdA, 1, kKept, 1700000200, StoreStatus::Conflict},
        {Op::Delete, kIdA, 3, kKept, 1700000200, StoreStatus::Conflict},
        {Op::Find, kIdA, 2, kChoicesB, 1700000100, StoreStatus::Ok},
        {Op::Delete, kIdA, 2, kKept, 1700000300, StoreStatus::Ok},
        {Op::Find, kIdA, 3, kKept, 1700000300, StoreStatus::Gone}}},
      {"delete of one calendar leaves the others",
       {{Op::Create, kIdA, 1, kChoicesA, 1700000000, StoreStatus::Ok},
        {Op::Create, kIdB, 1, kChoicesB, 1700000001, StoreStatus::Ok},
        {Op::Delete, kIdA, 1, kKept, 1700000100, StoreStatus::Ok},
        {Op::Find, kIdB, 1, kChoicesB, 1700000001, StoreStatus::Ok},
        {Op::Replace, kIdB, 1, kChoicesC, 1700000002, StoreStatus::Ok}}},
  };
  return cases;
}

const char* StatusName(StoreStatus status) {
  switch (status) {
    case StoreStatus::Ok:
      return "Ok";
    case StoreStatus::NotFound:
      return "NotFound";
    case StoreStatus::Gone:
      return "Gone";
    case StoreStatus::Conflict:
      return "Conflict";
    case StoreStatus::Unavailable:
      return "Unavailable";
  }
  return "?";
}

StoredCalendar NewCalendar(const std::string& id, const std::string& choices, int64_t changedAt) {
  StoredCalendar calendar;
  calendar.readId = id;
  calendar.editHash = HashOf(id);
  calendar.version = 1;
  calendar.changedAt = changedAt;
  calendar.choices = choices;
  return calendar;
}

// Runs one step against the store, and says what differs from the table.
void RunStep(CalendarStore& store, const Step& step, std::size_t index) {
  SCOPED_TRACE("step " + std::to_string(index + 1));
  StoreStatus status = StoreStatus::Unavailable;
  StoredCalendar found;
  int64_t newVersion = 0;
  switch (step.op) {
    case Op::Create:
      status = store.Create(NewCalendar(step.id, step.choices, step.changedAt));
      break;
    case Op::Find:
      status = store.Find(step.id, found);
      break;
    case Op::Replace:
      status = store.Replace(step.id, step.version, step.choices, step.changedAt, newVersion);
      break;
    case Op::Delete:
      status = store.Delete(step.id, step.version, step.choices, step.changedAt, newVersion);
      break;
  }
  ASSERT_STREQ(StatusName(status), StatusName(step.expected));
  if (status == StoreStatus::Ok && (step.op == Op::Replace || step.op == Op::Delete)) {
    EXPECT_EQ(newVersion, step.version + 1);
  }
  // The version alone is found as Find finds it, and so is it at once when
  // the store can tell it at once.
  if (step.op == Op::Find) {
    CalendarVersion version;
    EXPECT_STREQ(StatusName(store.FindVersion(step.id, version)), StatusName(step.expected));
    CalendarVersion atOnce;
    const std::optional<StoreStatus> quick = store.FindVersionAtOnce(step.id, atOnce);
    if (quick) {
      EXPECT_STREQ(StatusName(*quick), StatusName(step.expected));
    }
    if (status == StoreStatus::Ok || status == StoreStatus::Gone) {
      EXPECT_EQ(version.version, step.version);
      EXPECT_EQ(version.changedAt, step.changedAt);
      if (quick) {
        EXPECT_EQ(atOnce.version, step.version);
        EXPECT_EQ(atOnce.changedAt, step.changedAt);
      }
    }
  }
  // A deleted calendar tells its version, time and the choices its delete kept,
  // and nothing of its edit secret.
  if (step.op == Op::Find && (status == StoreStatus::Ok || status == StoreStatus::Gone)) {
    const bool gone = status == StoreStatus::Gone;
    EXPECT_EQ(found.readId, step.id);
    EXPECT_EQ(found.editHash, gone ? "" : HashOf(step.id));
    EXPECT_EQ(found.version, step.version);
    EXPECT_EQ(found.changedAt, step.changedAt);
    EXPECT_EQ(found.choices, step.choices);
  }
}

class StoreContractTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    backend_ = MakeStoreBackend(GetParam());
    ASSERT_NE(backend_, nullptr);
    std::string problem;
    store_ = backend_->OpenNew(problem);
    if (store_ == nullptr) GTEST_SKIP() << GetParam() << " cannot run here: " << problem;
  }

  std::unique_ptr<CalendarStore> OpenAgain() {
    std::string problem;
    std::unique_ptr<CalendarStore> store = backend_->OpenAgain(problem, StoreMigrations());
    EXPECT_NE(store, nullptr) << problem;
    return store;
  }

  std::unique_ptr<StoreBackend> backend_;
  std::unique_ptr<CalendarStore> store_;
};

TEST_P(StoreContractTest, AnswersAsTheTableSays) {
  bool first = true;
  for (const ContractCase& contractCase : ContractCases()) {
    SCOPED_TRACE(contractCase.name);
    // Each case on a database of its own.
    if (!first) {
      std::string problem;
      store_ = backend_->OpenNew(problem);
      ASSERT_NE(store_, nullptr) << problem;
    }
    first = false;
    for (std::size_t index = 0; index < contractCase.steps.size(); ++index) {
      RunStep(*store_, contractCase.steps[index], index);
    }
    EXPECT_EQ(store_->DatabaseErrors(), 0U) << "the database answered every call";
  }
}

TEST_P(StoreContractTest, EveryAcknowledgedChangeSurvivesReopening) {
  ASSERT_EQ(store_->Create(NewCalendar(kIdA, kChoicesA, 1700000000)), StoreStatus::Ok);
  ASSERT_EQ(store_->Create(NewCalendar(kIdB, kChoicesB, 1700000001)), StoreStatus::Ok);
  ASSERT_EQ(store_->Create(NewCalendar(kIdUnknown, kChoicesC, 1700000002)), StoreStatus::Ok);
  int64_t version = 0;
  ASSERT_EQ(store_->Replace(kIdA, 1, kChoicesC, 1700000100, version), StoreStatus::Ok);
  ASSERT_EQ(store_->Delete(kIdB, 1, kKept, 1700000050, version), StoreStatus::Ok);
  store_.reset();

  std::unique_ptr<CalendarStore> reopened = OpenAgain();
  ASSERT_NE(reopened, nullptr);
  const std::vector<Step> expected = {
      {Op::Find, kIdA, 2, kChoicesC, 1700000100, StoreStatus::Ok},
      {Op::Find, kIdB, 2, kKept, 1700000050, StoreStatus::Gone},
      {Op::Find, kIdUnknown, 1, kChoicesC, 1700000002, StoreStatus::Ok},
  };
  for (std::size_t index = 0; index < expected.size(); ++index) {
    RunStep(*reopened, expected[index], index);
  }
  EXPECT_TRUE(reopened->Ready());
}

// The version of a calendar, at once or not, is the one stored now, whoever
// changed it: this store, or another on the same database (another
// instance, another process). The embedded store tells it at once when no
// other call is reading one.
TEST_P(StoreContractTest, VersionsAreThoseStoredNowWhoeverChangedThem) {
  ASSERT_EQ(store_->Create(NewCalendar(kIdA, kChoicesA, 1700000000)), StoreStatus::Ok);
  std::unique_ptr<CalendarStore> other = OpenAgain();
  ASSERT_NE(other, nullptr);
  const auto expectVersion = [&](CalendarStore& store, StoreStatus status, int64_t version,
                                 int64_t changedAt, const char* step) {
    SCOPED_TRACE(step);
    CalendarVersion found;
    EXPECT_STREQ(StatusName(store.FindVersion(kIdA, found)), StatusName(status));
    EXPECT_EQ(found.version, version);
    EXPECT_EQ(found.changedAt, changedAt);
    CalendarVersion atOnce;
    const std::optional<StoreStatus> quick = store.FindVersionAtOnce(kIdA, atOnce);
    if (GetParam() == "sqlite") {
      ASSERT_TRUE(quick.has_value()) << "nothing else reads: the embedded store answers at once";
    }
    if (quick) {
      EXPECT_STREQ(StatusName(*quick), StatusName(status));
      EXPECT_EQ(atOnce.version, version);
      EXPECT_EQ(atOnce.changedAt, changedAt);
    }
  };
  expectVersion(*store_, StoreStatus::Ok, 1, 1700000000, "created here");
  expectVersion(*other, StoreStatus::Ok, 1, 1700000000, "created there");
  int64_t version = 0;
  ASSERT_EQ(other->Replace(kIdA, 1, kChoicesB, 1700000100, version), StoreStatus::Ok);
  expectVersion(*store_, StoreStatus::Ok, 2, 1700000100, "replaced by the other");
  ASSERT_EQ(store_->Replace(kIdA, 2, kChoicesC, 1700000200, version), StoreStatus::Ok);
  expectVersion(*other, StoreStatus::Ok, 3, 1700000200, "replaced here, read there");
  expectVersion(*store_, StoreStatus::Ok, 3, 1700000200, "replaced here, read here");
  ASSERT_EQ(other->Delete(kIdA, 3, kKept, 1700000300, version), StoreStatus::Ok);
  expectVersion(*store_, StoreStatus::Gone, 4, 1700000300, "deleted by the other");
  EXPECT_EQ(store_->DatabaseErrors(), 0U);
}

// Writers on several stores of one database (as several instances of the
// server are) replace the same version at once, round after round: exactly
// one wins each round, the others are told of the conflict, and the stored
// calendar is the winner's.
TEST_P(StoreContractTest, OfConcurrentReplacesExactlyOneWins) {
  constexpr int kWriters = 6;
  constexpr int kRounds = 25;
  ASSERT_EQ(store_->Create(NewCalendar(kIdA, kChoicesA, 1700000000)), StoreStatus::Ok);
  std::vector<std::unique_ptr<CalendarStore>> stores;
  for (int writer = 0; writer < kWriters; ++writer) {
    stores.push_back(writer % 2 == 0 ? OpenAgain() : nullptr);
    if (writer % 2 == 0) {
      ASSERT_NE(stores.back(), nullptr);
    }
  }
  for (int round = 1; round <= kRounds; ++round) {
    std::barrier start(kWriters);
    std::vector<StoreStatus> statuses(kWriters, StoreStatus::Unavailable);
    std::vector<int64_t> versions(kWriters, 0);
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
      CalendarStore& store = stores[writer] != nullptr ? *stores[writer] : *store_;
      writers.emplace_back([&, writer, round] {
        const std::string choices = "{\"name\":\"writer " + std::to_string(writer) + "\"}";
        start.arrive_and_wait();
        statuses[writer] =
            store.Replace(kIdA, round, choices, 1700000000 + round, versions[writer]);
      });
    }
    for (std::thread& thread : writers) thread.join();
    int winner = -1;
    for (int writer = 0; writer < kWriters; ++writer) {
      SCOPED_TRACE("round " + std::to_string(round) + ", writer " + std::to_string(writer));
      if (statuses[writer] == StoreStatus::Ok) {
        EXPECT_EQ(winner, -1) << "two writers won";
        winner = writer;
        EXPECT_EQ(versions[writer], round + 1);
      } else {
        EXPECT_STREQ(StatusName(statuses[writer]), "Conflict");
      }
    }
    ASSERT_NE(winner, -1) << "no writer won round " << round;
    StoredCalendar found;
    ASSERT_EQ(store_->Find(kIdA, found), StoreStatus::Ok);
    EXPECT_EQ(found.version, round + 1);
    EXPECT_EQ(found.choices, "{\"name\":\"writer " + std::to_string(winner) + "\"}");
  }
}

// Many writers at once on one store, each creating calendars and replacing
// them, so that creations and replaces share the transactions of group
// commit: every call is answered Ok, and after reopening the database every
// acknowledged write is there.
TEST_P(StoreContractTest, WritesCommittedTogetherAreEachAcknowledgedAndKept) {
  constexpr int kWriters = 16;
  constexpr int kCalendarsEach = 12;
  std::barrier start(kWriters);
  std::atomic<int> refused = 0;
  std::vector<std::thread> writers;
  const auto idOf = [](int writer, int number) {
    return "group-" + std::to_string(writer) + "-" + std::to_string(number);
  };
  for (int writer = 0; writer < kWriters; ++writer) {
    writers.emplace_back([&, writer] {
      start.arrive_and_wait();
      for (int number = 0; number < kCalendarsEach; ++number) {
        const std::string id = idOf(writer, number);
        if (store_->Create(NewCalendar(id, kChoicesA, 1700000000)) != StoreStatus::Ok) ++refused;
        int64_t version = 0;
        if (store_->Replace(id, 1, id, 1700000001, version) != StoreStatus::Ok || version != 2) {
          ++refused;
        }
      }
    });
  }
  for (std::thread& thread : writers) thread.join();
  EXPECT_EQ(refused, 0);
  store_.reset();
  std::unique_ptr<CalendarStore> reopened = OpenAgain();
  ASSERT_NE(reopened, nullptr);
  for (int writer = 0; writer < kWriters; ++writer) {
    for (int number = 0; number < kCalendarsEach; ++number) {
      const std::string id = idOf(writer, number);
      StoredCalendar found;
      ASSERT_EQ(reopened->Find(id, found), StoreStatus::Ok) << id;
      EXPECT_EQ(found.version, 2) << id;
      EXPECT_EQ(found.choices, id);
    }
  }
  EXPECT_EQ(reopened->DatabaseErrors(), 0U);
}

// Two instances making a calendar under the same read id at once: one
// stores it, the other hears of the conflict and stores nothing.
TEST_P(StoreContractTest, OfConcurrentCreatesOfOneIdExactlyOneWins) {
  std::unique_ptr<CalendarStore> other = OpenAgain();
  ASSERT_NE(other, nullptr);
  for (int round = 0; round < 20; ++round) {
    const std::string id = "concurrent-create-" + std::to_string(round);
    std::barrier start(2);
    StoreStatus first = StoreStatus::Unavailable;
    StoreStatus second = StoreStatus::Unavailable;
    std::thread one([&] {
      start.arrive_and_wait();
      first = store_->Create(NewCalendar(id, kChoicesA, 1700000000));
    });
    std::thread two([&] {
      start.arrive_and_wait();
      second = other->Create(NewCalendar(id, kChoicesB, 1700000000));
    });
    one.join();
    two.join();
    EXPECT_TRUE((first == StoreStatus::Ok && second == StoreStatus::Conflict) ||
                (first == StoreStatus::Conflict && second == StoreStatus::Ok))
        << "round " << round << ": " << StatusName(first) << ", " << StatusName(second);
    StoredCalendar found;
    ASSERT_EQ(store_->Find(id, found), StoreStatus::Ok);
    EXPECT_EQ(found.choices, first == StoreStatus::Ok ? kChoicesA : kChoicesB);
  }
}

// A replace and a delete of one version, or two deletes, on two stores of
// one database at once, round after round: exactly one wins. A delete that
// loses to a replace hears of the conflict; whatever loses to a delete finds
// the calendar gone; and what is stored is the winner's.
TEST_P(StoreContractTest, OfConcurrentChangesOfOneVersionExactlyOneWins) {
  std::unique_ptr<CalendarStore> other = OpenAgain();
  ASSERT_NE(other, nullptr);
  struct Race {
    const char* name;
    Op first;
    Op second;
  };
  const std::vector<Race> races = {{"replace and delete", Op::Replace, Op::Delete},
                                   {"delete and replace", Op::Delete, Op::Replace},
                                   {"delete and delete", Op::Delete, Op::Delete}};
  for (const Race& race : races) {
    SCOPED_TRACE(race.name);
    for (int round = 0; round < 10; ++round) {
      const std::string id = std::string(race.name) + " " + std::to_string(round);
      ASSERT_EQ(store_->Create(NewCalendar(id, kChoicesA, 1700000000)), StoreStatus::Ok);
      std::barrier start(2);
      const auto change = [&](CalendarStore& store, Op op, StoreStatus& status) {
        int64_t version = 0;
        start.arrive_and_wait();
        status = op == Op::Replace ? store.Replace(id, 1, kChoicesB, 1700000100, version)
                                   : store.Delete(id, 1, kKept, 1700000100, version);
      };
      StoreStatus first = StoreStatus::Unavailable;
      StoreStatus second = StoreStatus::Unavailable;
      std::thread one([&] { change(*store_, race.first, first); });
      std::thread two([&] { change(*other, race.second, second); });
      one.join();
      two.join();
      SCOPED_TRACE("round " + std::to_string(round) + ": " + StatusName(first) + ", " +
                   StatusName(second));
      ASSERT_TRUE((first == StoreStatus::Ok) != (second == StoreStatus::Ok));
      const Op winner = first == StoreStatus::Ok ? race.first : race.second;
      const StoreStatus loser = first == StoreStatus::Ok ? second : first;
      EXPECT_STREQ(StatusName(loser), winner == Op::Delete ? "Gone" : "Conflict");
      StoredCalendar found;
      EXPECT_STREQ(StatusName(store_->Find(id, found)), winner == Op::Delete ? "Gone" : "Ok");
      EXPECT_EQ(found.version, 2);
      EXPECT_EQ(found.choices, winner == Op::Delete ? kKept : kChoicesB);
    }
  }
}

// The schema's steps as both stores run them: a later step applies to a
// database an earlier program made, a step that fails changes nothing (not
// even its statements that worked), and a database newer than the program
// is left alone.
TEST_P(StoreContractTest, LaterMigrationsApplyAndAFailedOneChangesNothing) {
  ASSERT_EQ(store_->Create(NewCalendar(kIdA, kChoicesA, 1700000000)), StoreStatus::Ok);
  store_.reset();
  const std::span<const Migration> released = StoreMigrations();
  const int64_t last = released.back().version;
  const std::string whereA = std::string(" WHERE read_id = '") + kIdA + "'";
  const std::string later = "UPDATE calendars SET choices = 'later'" + whereA;
  const std::string failing =
      "UPDATE calendars SET choices = 'failing'" + whereA + "; CREATE TABLE calendars (x)";
  std::vector<Migration> migrations(released.begin(), released.end());
  migrations.push_back({last + 1, later});
  migrations.push_back({last + 2, failing});

  std::string problem;
  EXPECT_EQ(backend_->OpenAgain(problem, migrations), nullptr);
  EXPECT_NE(problem.find("migration " + std::to_string(last + 2) + " failed"), std::string::npos)
      << problem;
  std::unique_ptr<CalendarStore> store =
      backend_->OpenAgain(problem, std::span(migrations).first(migrations.size() - 1));
  ASSERT_NE(store, nullptr) << problem;
  StoredCalendar found;
  ASSERT_EQ(store->Find(kIdA, found), StoreStatus::Ok);
  EXPECT_EQ(found.choices, "later");
  store.reset();

  EXPECT_EQ(backend_->OpenAgain(problem, released), nullptr);
  EXPECT_NE(problem.find("newer than this program"), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreContractTest, ::testing::ValuesIn(StoreBackendNames()),
                         [](const ::testing::TestParamInfo<std::string>& backend) {
                           return backend.param;
                         });

}  // namespace
}  // namespace moonsheet::server::testing

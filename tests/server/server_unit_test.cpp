// SPDX-License-Identifier: MIT
// moonsheet-server's parts without HTTP: the secrets, the choices as the API
// reads them, the feed's ETag and window, the rate limit, the stores' SQL in
// each dialect, the log's lines, gzip, the feed cache, the worker pool, and
// what only the SQLite store does (WAL, backup, its busy timeout).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "server/calendar_choices.h"
#include "server/clock.h"
#include "server/feed.h"
#include "server/feed_cache.h"
#include "server/group_commit.h"
#include "server/gzip.h"
#include "server/http_date.h"
#include "server/known_versions.h"
#include "server/rate_limiter.h"
#include "server/secrets.h"
#include "server/server_log.h"
#include "server/sqlite_store.h"
#include "server/store_sql.h"

namespace moonsheet::server {
namespace {

TEST(SecretsTest, RandomBase64UrlOfTheContractsLength) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::optional<std::string> secret = NewSecret();
    ASSERT_TRUE(secret);
    EXPECT_TRUE(IsSecretText(*secret)) << *secret;
    seen.insert(*secret);
  }
  EXPECT_EQ(seen.size(), 1000U);
  EXPECT_FALSE(IsSecretText("AAAAAAAAAAAAAAAAAAAAAAA"));   // 23
  EXPECT_FALSE(IsSecretText("AAAAAAAAAAAAAAAAAAAAAAA="));  // padding
  EXPECT_FALSE(IsSecretText("AAAAAAAAAAAAAAAAAAAAAA/A"));  // base64, not base64url
  EXPECT_FALSE(IsSecretText("../AAAAAAAAAAAAAAAAAAAAA"));
}

TEST(SecretsTest, HashIsSha256AndComparedWhole) {
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string hash = Sha256Hex("secret");
  EXPECT_TRUE(SameHash(hash, Sha256Hex("secret")));
  EXPECT_FALSE(SameHash(hash, Sha256Hex("secreT")));
  EXPECT_FALSE(SameHash(hash, hash.substr(0, 10)));
  EXPECT_FALSE(SameHash("", ""));
  EXPECT_EQ(LogNameOf("AAAAAAAAAAAAAAAAAAAAAAAA").size(), 10U);
}

TEST(ChoicesTest, ReadsEveryFieldAndWritesThemBack) {
  CalendarChoices choices;
  FileChoices file;
  const auto problem = ReadChoices(
      R"({"calendar":"model","rows":["3.15 아버지 생신","# 주석","윤4.2/전날 제사"],"holidays":true,)"
      R"("terms":true,"markLeap":true,"days":"1,15,last","remind":"7,1","name":"우리집"})",
      Language::Korean, choices, file);
  ASSERT_FALSE(problem) << problem->message;
  EXPECT_EQ(file.calendar, CalendarKind::Model);
  const FamilyDayOptions& family = file.family;
  ASSERT_EQ(family.anniversaries.size(), 2U);
  EXPECT_TRUE(family.anniversaries[1].leap);
  EXPECT_TRUE(family.anniversaries[1].eve);
  EXPECT_TRUE(family.anniversariesGiven && family.holidays && family.terms && family.markLeap);
  EXPECT_EQ(family.reminders, (std::vector<int32_t>{7, 1}));  // earliest first
  EXPECT_FALSE(family.dayMarkers.IsDefault());
  CalendarChoices again;
  FileChoices fileAgain;
  ASSERT_FALSE(ReadChoices(ChoicesJson(choices), Language::Korean, again, fileAgain));
  EXPECT_EQ(ChoicesJson(again, 3), ChoicesJson(choices, 3));
  EXPECT_NE(ChoicesJson(choices, 3).find("\"version\":3"), std::string::npos);
}

TEST(ChoicesTest, DefaultsAreTheCommandLines) {
  CalendarChoices choices;
  FileChoices file;
  ASSERT_FALSE(ReadChoices("{}", Language::Korean, choices, file));
  EXPECT_EQ(file.calendar, CalendarKind::Official);
  EXPECT_TRUE(file.family.anniversariesGiven);
  EXPECT_TRUE(file.family.dayMarkers.IsDefault());
  EXPECT_TRUE(file.family.reminders.empty());
  EXPECT_FALSE(choices.name);
}

TEST(ChoicesTest, RefusalsNameTheirField) {
  struct Case {
    std::string body;
    std::string field;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"null", ""},
      {std::string(20, '[') + std::string(20, ']'), ""},
      {R"({"calendar":1})", "calendar"},
      {R"({"rows":[1]})", "rows[0]"},
      {R"({"rows":["1.1 a","1.1"]})", "rows[1]"},
      {R"({"rows":["1.1 a\r"]})", "rows[0]"},
      {R"({"name":"a\u200fb"})", "name"},
      {R"({"name":"a\u2028b"})", "name"},
      {R"({"days":"0"})", "days"},
      {R"({"remind":"1,2,3,4,5,6"})", "remind"},
      {R"({"markLeap":1})", "markLeap"},
      {R"({"Rows":[]})", "Rows"},
  };
  for (const Case& test : cases) {
    CalendarChoices choices;
    FileChoices file;
    const auto problem = ReadChoices(test.body, Language::English, choices, file);
    ASSERT_TRUE(problem) << test.body;
    EXPECT_EQ(problem->field, test.field) << test.body;
    EXPECT_FALSE(problem->message.empty());
  }
}

// An empty field, or one of blanks alone, is not given, as on the page and
// in the dialogs: the choice keeps its default, and the calendar keeps no
// such field.
TEST(ChoicesTest, AnEmptyFieldIsNotGiven) {
  CalendarChoices choices;
  FileChoices file;
  const auto problem =
      ReadChoices(R"({"calendar":"","rows":[],"days":"","remind":" ","remindAt":"\t","name":"  "})",
                  Language::Korean, choices, file);
  ASSERT_FALSE(problem) << problem->message;
  CalendarChoices none;
  FileChoices noneFile;
  ASSERT_FALSE(ReadChoices(R"({"rows":[]})", Language::Korean, none, noneFile));
  EXPECT_EQ(file, noneFile);
  EXPECT_EQ(ChoicesJson(choices), ChoicesJson(none));
  EXPECT_EQ(ChoicesJson(choices).find("remind"), std::string::npos) << ChoicesJson(choices);
}

// The API's messages name its JSON fields, never the command line's options.
TEST(ChoicesTest, MessagesNameTheJsonFields) {
  struct Case {
    std::string body;
    std::string field;
    std::string message;
  };
  const std::vector<Case> cases = {
      {R"({"remind":"100"})", "remind",
       "remind takes days before the event, 0 to 90, at most 5 (for example 7,1), or none: 100"},
      {R"({"remindAt":"24:00"})", "remindAt",
       "remindAt takes a time of day, 00:00 to 23:59 (for example 18:00): 24:00"},
      {R"({"days":"1,31"})", "days",
       "days takes lunar days 1 to 30 and last, comma-separated (for example 1,15,last), or "
       "none: 1,31"},
      {R"({"calendar":"lunar"})", "calendar", "calendar takes model or official: lunar"},
      {R"({"rows":["1.1 a","0.1 b"]})", "rows[1]", "rows:2:1: the month must be 1 to 12: 0.1 b"},
  };
  for (const Case& test : cases) {
    CalendarChoices choices;
    FileChoices file;
    const auto problem = ReadChoices(test.body, Language::English, choices, file);
    ASSERT_TRUE(problem) << test.body;
    EXPECT_EQ(problem->field, test.field);
    EXPECT_EQ(problem->message, test.message);
  }
}

TEST(ChoicesTest, RowsUpToTheFamilyLimit) {
  std::string body = R"({"rows":[)";
  for (std::size_t i = 0; i < kMaxFamilyRows; ++i) {
    body += std::string(i == 0 ? "" : ",") + "\"1.1 a\"";
  }
  CalendarChoices choices;
  FileChoices file;
  EXPECT_FALSE(ReadChoices(body + "]}", Language::Korean, choices, file));
  const auto problem = ReadChoices(body + R"(,"1.1 b"]})", Language::Korean, choices, file);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->field, "rows");
}

TEST(FeedTest, EtagDependsOnVersionAndWindowAlone) {
  const FeedWindow window{2025, 2036};
  EXPECT_EQ(FeedEtag(3, window, false), "\"v3-2025-2036\"");
  EXPECT_EQ(FeedEtag(3, window, true), "\"v3-2025-2036-gzip\"");
  EXPECT_TRUE(FeedEtagMatches("\"v3-2025-2036\"", 3, window));
  EXPECT_TRUE(FeedEtagMatches("\"x\", W/\"v3-2025-2036-gzip\"", 3, window));
  EXPECT_TRUE(FeedEtagMatches("*", 3, window));
  EXPECT_FALSE(FeedEtagMatches("\"v2-2025-2036\"", 3, window));
  EXPECT_FALSE(FeedEtagMatches("\"v3-2026-2037\"", 3, window));
  EXPECT_FALSE(FeedEtagMatches("v3-2025-2036", 3, window));
  EXPECT_FALSE(FeedEtagMatches("", 3, window));
}

TEST(FeedTest, WindowIsLastYearThroughTenAhead) {
  using std::chrono::sys_days;
  const auto at = [](int year, unsigned month, unsigned day) {
    return std::chrono::sys_seconds{sys_days{std::chrono::year{year} / month / day}};
  };
  EXPECT_EQ(WindowAt(at(2026, 12, 31), 10), (FeedWindow{2025, 2036}));
  EXPECT_EQ(WindowAt(at(2027, 1, 1), 10), (FeedWindow{2026, 2037}));
  EXPECT_EQ(WindowAt(at(2027, 1, 1), 3), (FeedWindow{2026, 2030}));
  EXPECT_EQ(HttpDate(0), "Thu, 01 Jan 1970 00:00:00 GMT");
}

TEST(RateLimiterTest, EachAddressHasItsOwnBucketThatRefills) {
  RateLimiter limiter(2);
  const auto start = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  EXPECT_TRUE(limiter.Allow("a", start));
  EXPECT_TRUE(limiter.Allow("a", start));
  EXPECT_FALSE(limiter.Allow("a", start));
  EXPECT_TRUE(limiter.Allow("b", start));
  EXPECT_TRUE(limiter.Allow("a", start + std::chrono::seconds(30)));
  EXPECT_FALSE(limiter.Allow("a", start + std::chrono::seconds(31)));
  RateLimiter unlimited(0);
  for (int i = 0; i < 100; ++i) {
    EXPECT_TRUE(unlimited.Allow("a", start));
  }
}

TEST(StoreSqlTest, DialectWordsAndParametersAreFilledIn) {
  struct Case {
    const char* text;
    const char* sqlite;
    const char* postgresql;
  };
  const std::vector<Case> cases = {
      {"WHERE a = {1} AND b = {12}", "WHERE a = ?1 AND b = ?12", "WHERE a = $1 AND b = $12"},
      {"deleted {flag} DEFAULT {false}", "deleted INTEGER DEFAULT 0",
       "deleted BOOLEAN DEFAULT false"},
      {"SET deleted = {true}", "SET deleted = 1", "SET deleted = true"},
      {"VALUES ({now})", "VALUES (CAST(strftime('%s', 'now') AS INTEGER))",
       "VALUES (EXTRACT(EPOCH FROM now())::BIGINT)"},
      // Words the dialects have not stay as written, for the database to refuse.
      {"{nothing} {} {1", "{nothing} {} {1", "{nothing} {} {1"},
      {"no words", "no words", "no words"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(SqlIn(test.text, kSqliteDialect), test.sqlite) << test.text;
    EXPECT_EQ(SqlIn(test.text, kPostgresqlDialect), test.postgresql) << test.text;
  }
}

// A released step of the schema is never changed: in SQLite the first step
// is the text that made every database of the earlier releases.
TEST(StoreSqlTest, FirstStepIsTheReleasedSchema) {
  ASSERT_FALSE(StoreMigrations().empty());
  EXPECT_EQ(StoreMigrations().front().version, 1);
  EXPECT_EQ(SqlIn(StoreMigrations().front().statement, kSqliteDialect),
            "CREATE TABLE calendars ( read_id TEXT PRIMARY KEY, edit_hash TEXT NOT NULL,"
            " version BIGINT NOT NULL, changed_at BIGINT NOT NULL, choices TEXT,"
            " deleted INTEGER NOT NULL DEFAULT 0 CHECK (deleted IN (0, 1)))");
  for (std::size_t step = 1; step < StoreMigrations().size(); ++step) {
    EXPECT_GT(StoreMigrations()[step].version, StoreMigrations()[step - 1].version);
  }
}

// A clock that stands where the test puts it.
class StillClock final : public Clock {
 public:
  std::chrono::system_clock::time_point Now() const override { return now; }
  std::chrono::steady_clock::time_point Monotonic() const override { return {}; }
  std::chrono::system_clock::time_point now;
};

// A file the log writes to, read back whole.
class LogFile {
 public:
  LogFile() : file_(std::tmpfile()) {}
  ~LogFile() { std::fclose(file_); }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  std::FILE* get() const { return file_; }
  std::string Text() const {
    std::rewind(file_);
    std::string text;
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
      text += static_cast<char>(c);
    }
    return text;
  }

 private:
  std::FILE* file_;
};

TEST(ServerLogTest, LineIsOneJsonObjectWithTheClocksTimeAndTheFieldsInOrder) {
  StillClock clock;
  clock.now = std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} + std::chrono::hours(20) +
              std::chrono::minutes(15) + std::chrono::milliseconds(3123);
  LogFile file;
  ASSERT_NE(file.get(), nullptr);
  const ServerLog log(clock, file.get());
  const std::string readId = "AAAAAAAAAAAAAAAAAAAAAAAa";
  ASSERT_TRUE(log.Write(LogLine("request")
                            .Text("method", "GET")
                            .Number("status", 200)
                            .Decimal("ms", 1.5)
                            .Calendar(readId)));
  ASSERT_TRUE(log.Write(LogLine("stopped")));
  EXPECT_EQ(file.Text(),
            "{\"time\":\"2026-12-16T20:15:03.123Z\",\"event\":\"request\",\"method\":\"GET\","
            "\"status\":200,\"ms\":1.5,\"calendar\":\"" +
                LogNameOf(readId) +
                "\"}\n"
                "{\"time\":\"2026-12-16T20:15:03.123Z\",\"event\":\"stopped\"}\n");
}

TEST(ServerLogTest, FullStreamIsToldNotHidden) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  {
    const ServerLog log(SystemClock(), full);
    EXPECT_FALSE(log.Write(LogLine("listening").Number("port", 8080)));
    EXPECT_FALSE(log.WriteSoon(LogLine("request").Number("status", 200)))
        << "a kept line tells that the stream refused the last lines";
  }
  std::fclose(full);
}

// Kept lines are written in the order they came: before the next line
// written at once, and when the log closes.
TEST(ServerLogTest, KeptLinesGoInOrderBeforeTheNextWriteAndAtTheClose) {
  StillClock clock;
  LogFile file;
  ASSERT_NE(file.get(), nullptr);
  {
    const ServerLog log(clock, file.get());
    ASSERT_TRUE(log.WriteSoon(LogLine("request").Number("status", 1)));
    ASSERT_TRUE(log.WriteSoon(LogLine("request").Number("status", 2)));
    ASSERT_TRUE(log.Write(LogLine("stopping")));
    ASSERT_TRUE(log.WriteSoon(LogLine("request").Number("status", 3)));
  }
  const std::string time = "{\"time\":\"1970-01-01T00:00:00.000Z\",";
  EXPECT_EQ(file.Text(), time + "\"event\":\"request\",\"status\":1}\n" + time +
                             "\"event\":\"request\",\"status\":2}\n" + time +
                             "\"event\":\"stopping\"}\n" + time +
                             "\"event\":\"request\",\"status\":3}\n");
}

// Writes that come while a group commits wait together and go in the next
// group (at most maxGroup in one, ordered by read id), and no write returns
// before the group that carried it has run.
TEST(GroupCommitTest, WritesThatComeMeanwhileShareTheNextGroup) {
  struct Case {
    std::size_t maxGroup;
    std::vector<std::size_t> groups;  // the sizes of the groups, in order
  };
  constexpr std::size_t kWriters = 8;
  for (const Case& test : {Case{256, {1, 7}}, Case{3, {1, 3, 3, 1}}}) {
    SCOPED_TRACE("at most " + std::to_string(test.maxGroup));
    std::mutex mutex;
    std::vector<std::vector<std::string>> groups;
    std::set<std::string> committed;
    std::promise<void> firstRunning;
    GroupCommit* group = nullptr;
    GroupCommit commits(
        [&](std::span<StoreWrite* const> writes) {
          bool first = false;
          {
            const std::lock_guard lock(mutex);
            first = groups.empty();
            groups.emplace_back();
            for (const StoreWrite* write : writes) groups.back().push_back(write->Id());
          }
          if (first) {
            // The first group holds the others back until they all wait.
            firstRunning.set_value();
            while (group->Waiting() < kWriters - 1) std::this_thread::yield();
          }
          const std::lock_guard lock(mutex);
          for (StoreWrite* write : writes) {
            write->status = StoreStatus::Ok;
            committed.insert(write->Id());
          }
        },
        test.maxGroup);
    group = &commits;
    std::vector<StoredCalendar> calendars(kWriters);
    std::vector<std::thread> writers;
    std::atomic<int> answeredBeforeCommit = 0;
    const auto write = [&](std::size_t number) {
      StoreWrite one;
      one.calendar = &calendars[number];
      commits.Write(one);
      const std::lock_guard lock(mutex);
      if (one.status != StoreStatus::Ok || committed.count(one.Id()) == 0) ++answeredBeforeCommit;
    };
    for (std::size_t number = 0; number < kWriters; ++number) {
      // Ids in the reverse order of their coming: a group is sorted.
      calendars[number].readId = "id" + std::to_string(kWriters - number);
    }
    writers.emplace_back(write, 0);
    firstRunning.get_future().wait();
    for (std::size_t number = 1; number < kWriters; ++number) writers.emplace_back(write, number);
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(answeredBeforeCommit, 0);
    std::vector<std::size_t> sizes;
    for (const std::vector<std::string>& ids : groups) {
      sizes.push_back(ids.size());
      EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    }
    EXPECT_EQ(sizes, test.groups);
    EXPECT_EQ(committed.size(), kWriters);
  }
}

TEST(GzipTest, AcceptEncodingAndTheBytesBack) {
  struct Case {
    const char* accept;
    bool gzip;
  };
  const std::vector<Case> cases = {
      {"gzip", true},
      {"deflate, gzip;q=0.5", true},
      {"x-gzip", true},
      {"*", true},
      {"br, *;q=0.1", true},
      {"gzip;q=0", false},
      {"gzip;q=0.000", false},
      {"deflate, br", false},
      {"", false},
      {"gzipx", false},
      {" gzip ;q=1", true},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(AcceptsGzip(test.accept), test.gzip) << test.accept;
  }
  std::string bytes;
  for (int line = 0; line < 2000; ++line) {
    bytes += "DTSTART;VALUE=DATE:2025" + std::to_string(line) + "\r\n";
  }
  const std::optional<std::string> packed = Gzip(bytes);
  ASSERT_TRUE(packed);
  EXPECT_LT(packed->size(), bytes.size() / 4);
  EXPECT_EQ(Gunzip(*packed, bytes.size()), bytes);
  // The limit holds, and bytes that are not one whole member give nothing.
  EXPECT_EQ(Gunzip(*packed, bytes.size() - 1), std::nullopt);
  EXPECT_EQ(Gunzip(packed->substr(0, packed->size() - 1), bytes.size()), std::nullopt);
  EXPECT_EQ(Gunzip(*packed + *packed, 2 * bytes.size()), std::nullopt);
  EXPECT_EQ(Gunzip(bytes, bytes.size()), std::nullopt);
  EXPECT_EQ(Gunzip(*Gzip(""), 0), "");
}

MadeFeed FeedOfBytes(int64_t version, const FeedWindow& window, std::size_t bytes) {
  return {version, window, std::make_shared<const std::string>(bytes, 'g'), bytes * 10, 0};
}

TEST(FeedCacheTest, GivesOnlyTheVersionAndWindowKeptAndDropsTheOldestWhenFull) {
  const FeedWindow window{2025, 2036};
  // Two feeds of 1,500 bytes of gzip; what they unpack to is not counted.
  FeedCache cache(3000);
  cache.Keep("a", FeedOfBytes(1, window, 1500));
  ASSERT_TRUE(cache.Find("a", 1, window));
  EXPECT_FALSE(cache.Find("a", 2, window));
  EXPECT_FALSE(cache.Find("a", 1, FeedWindow{2026, 2037}));
  cache.Keep("b", FeedOfBytes(1, window, 1500));
  cache.Keep("c", FeedOfBytes(1, window, 1500));
  EXPECT_FALSE(cache.Find("a", 1, window)) << "the oldest went to make room";
  EXPECT_TRUE(cache.Find("b", 1, window));
  EXPECT_TRUE(cache.Find("c", 1, window));
  cache.Keep("b", FeedOfBytes(2, window, 1500));
  EXPECT_FALSE(cache.Find("b", 1, window));
  EXPECT_TRUE(cache.Find("b", 2, window));
  EXPECT_TRUE(cache.Find("c", 1, window));
  cache.Keep("d", FeedOfBytes(1, window, 3001));
  EXPECT_FALSE(cache.Find("d", 1, window)) << "larger than the whole cache";
  EXPECT_TRUE(cache.Find("c", 1, window));
}

// What is kept is what is stored now: a read that a write overtook is not
// kept, every committed write is, and a write that may not have committed
// sends its calendar to be read again.
TEST(KnownVersionsTest, KeepsWhatNoWriteOvertookAndWhatWasCommitted) {
  KnownVersions known(2);
  const KnownVersion first{StoreStatus::Ok, {1, 100}};
  const KnownVersion second{StoreStatus::Ok, {2, 200}};
  const auto versionOf = [&known](std::string_view readId) {
    const std::optional<KnownVersion> found = known.Find(readId);
    return found ? found->version.version : int64_t{0};
  };
  const uint64_t before = known.Generation();
  known.Committed("a", second);
  known.Remember("a", first, before);
  known.Remember("b", first, before);
  EXPECT_EQ(versionOf("a"), 2) << "the read the write overtook is not kept";
  EXPECT_EQ(versionOf("b"), 0) << "a read begun before any write committed is not kept";
  known.Remember("b", first, known.Generation());
  EXPECT_EQ(versionOf("b"), 1);
  known.Forget("b");
  EXPECT_EQ(versionOf("b"), 0);
  known.Committed("b", first);
  known.Committed("c", {StoreStatus::Gone, {3, 300}});
  EXPECT_EQ(versionOf("c"), 3);
  EXPECT_EQ(known.Find("c")->status, StoreStatus::Gone);
  EXPECT_EQ(int{versionOf("a") != 0} + int{versionOf("b") != 0}, 1) << "two kept at most";
}

class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("server-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    file_ = folder_ / "calendars.sqlite3";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
  std::filesystem::path file_;
};

TEST_F(SqliteStoreTest, OpensInWalWithEveryMigrationOnce) {
  std::vector<int64_t> every;
  for (const Migration& migration : StoreMigrations()) every.push_back(migration.version);
  ASSERT_EQ(every.front(), 1);
  std::string problem;
  {
    auto store = SqliteStore::Open(file_, {}, problem);
    ASSERT_TRUE(store) << problem;
    EXPECT_EQ(store->AppliedMigrations(), every);
  }
  auto store = SqliteStore::Open(file_, {}, problem);
  ASSERT_TRUE(store) << problem;
  EXPECT_EQ(store->AppliedMigrations(), every);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

TEST_F(SqliteStoreTest, BackupIsAConsistentCopy) {
  std::string problem;
  auto store = SqliteStore::Open(file_, {}, problem);
  ASSERT_TRUE(store) << problem;
  ASSERT_EQ(store->Create({"AAAAAAAAAAAAAAAAAAAAAAAA", "h", 1, 1, "{}"}), StoreStatus::Ok);
  const std::filesystem::path copy = folder_ / "copy.sqlite3";
  ASSERT_TRUE(BackupSqliteFile(file_, copy, {}, problem)) << problem;
  auto copied = SqliteStore::Open(copy, {}, problem);
  ASSERT_TRUE(copied) << problem;
  StoredCalendar found;
  EXPECT_EQ(copied->Find("AAAAAAAAAAAAAAAAAAAAAAAA", found), StoreStatus::Ok);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "copy.sqlite3.partial"));
  EXPECT_FALSE(BackupSqliteFile(folder_ / "missing.sqlite3", folder_ / "x", {}, problem));
}

// A sole writer tells versions from memory: they follow its own writes at
// once, whichever way they are asked, and a second sole writer of the folder
// is refused, naming it, until the first is closed.
TEST_F(SqliteStoreTest, SoleWriterIsAloneAndItsVersionsFollowItsWrites) {
  SqliteStoreOptions sole;
  sole.soleWriter = true;
  std::string problem;
  auto store = SqliteStore::Open(file_, sole, problem);
  ASSERT_TRUE(store) << problem;
  std::string refused;
  EXPECT_FALSE(SqliteStore::Open(file_, sole, refused));
  EXPECT_NE(refused.find("another moonsheet-server uses the folder"), std::string::npos) << refused;
  EXPECT_NE(refused.find(folder_.string()), std::string::npos) << refused;
  const std::string id = "AAAAAAAAAAAAAAAAAAAAAAAA";
  ASSERT_EQ(store->Create({id, "h", 1, 100, "{}"}), StoreStatus::Ok);
  const auto expectVersion = [&](StoreStatus status, int64_t version, int64_t changedAt,
                                 const char* step) {
    SCOPED_TRACE(step);
    for (int asked = 0; asked < 2; ++asked) {  // read, then known
      CalendarVersion atOnce;
      const std::optional<StoreStatus> quick = store->FindVersionAtOnce(id, atOnce);
      ASSERT_TRUE(quick.has_value());
      EXPECT_EQ(*quick, status);
      EXPECT_EQ(atOnce.version, version);
      EXPECT_EQ(atOnce.changedAt, changedAt);
      CalendarVersion found;
      EXPECT_EQ(store->FindVersion(id, found), status);
      EXPECT_EQ(found.version, version);
      EXPECT_EQ(found.changedAt, changedAt);
    }
  };
  expectVersion(StoreStatus::Ok, 1, 100, "created");
  int64_t version = 0;
  ASSERT_EQ(store->Replace(id, 1, "{\"name\":\"b\"}", 200, version), StoreStatus::Ok);
  expectVersion(StoreStatus::Ok, 2, 200, "replaced");
  EXPECT_EQ(store->Replace(id, 1, "{}", 300, version), StoreStatus::Conflict);
  expectVersion(StoreStatus::Ok, 2, 200, "a stale replace changes nothing");
  ASSERT_EQ(store->Delete(id, 2, "{}", 400, version), StoreStatus::Ok);
  expectVersion(StoreStatus::Gone, 3, 400, "deleted");
  store.reset();
  EXPECT_TRUE(SqliteStore::Open(file_, sole, problem)) << problem;
}

// A write meets a lock that another connection holds (the backup's, another
// process's): it waits the busy timeout of the options, then answers
// Unavailable, and the store counts the error for /metrics. The timeout is
// set above the default, so that waiting it out shows the option was taken.
TEST_F(SqliteStoreTest, LockedDatabaseWaitsTheBusyTimeoutThenCountsAnError) {
  SqliteStoreOptions options;
  options.busyTimeout = SqliteStoreOptions{}.busyTimeout + std::chrono::milliseconds(500);
  std::string problem;
  auto store = SqliteStore::Open(file_, options, problem);
  ASSERT_TRUE(store) << problem;
  EXPECT_EQ(store->DatabaseErrors(), 0U);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const StoredCalendar calendar{"AAAAAAAAAAAAAAAAAAAAAAAA", "h", 1, 1, "{}"};
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(store->Create(calendar), StoreStatus::Unavailable);
  EXPECT_GE(std::chrono::steady_clock::now() - asked, options.busyTimeout);
  EXPECT_EQ(store->DatabaseErrors(), 1U);
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(store->Create(calendar), StoreStatus::Ok);
  EXPECT_EQ(store->DatabaseErrors(), 1U);
}

}  // namespace
}  // namespace moonsheet::server

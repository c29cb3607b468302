// SPDX-License-Identifier: MIT
// moonsheet-server's parts without HTTP: the secrets, the choices as the API
// reads them, the feed's ETag and window, the rate limit, and the SQLite
// store with its migrations from the first on.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "server/calendar_choices.h"
#include "server/feed.h"
#include "server/rate_limiter.h"
#include "server/secrets.h"
#include "server/sqlite_store.h"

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
  ASSERT_EQ(file.anniversaries.size(), 2U);
  EXPECT_TRUE(file.anniversaries[1].leap);
  EXPECT_TRUE(file.anniversaries[1].eve);
  EXPECT_TRUE(file.anniversariesGiven && file.holidays && file.terms && file.markLeap);
  EXPECT_EQ(file.reminders, (std::vector<int32_t>{7, 1}));  // earliest first
  EXPECT_FALSE(file.dayMarkers.IsDefault());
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
  EXPECT_TRUE(file.anniversariesGiven);
  EXPECT_TRUE(file.dayMarkers.IsDefault());
  EXPECT_TRUE(file.reminders.empty());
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

TEST_F(SqliteStoreTest, CreateFindReplaceDelete) {
  std::string problem;
  auto store = SqliteStore::Open(file_, problem);
  ASSERT_TRUE(store) << problem;
  StoredCalendar calendar{"AAAAAAAAAAAAAAAAAAAAAAAA", "hash", 1, 100, "{}"};
  EXPECT_EQ(store->Create(calendar), StoreStatus::Ok);
  EXPECT_EQ(store->Create(calendar), StoreStatus::Conflict);
  StoredCalendar found;
  EXPECT_EQ(store->Find("BBBBBBBBBBBBBBBBBBBBBBBB", found), StoreStatus::NotFound);
  ASSERT_EQ(store->Find(calendar.readId, found), StoreStatus::Ok);
  EXPECT_EQ(found.editHash, "hash");
  EXPECT_EQ(found.version, 1);
  int64_t version = 0;
  EXPECT_EQ(store->Replace(calendar.readId, 1, R"({"rows":[]})", 200, version), StoreStatus::Ok);
  EXPECT_EQ(version, 2);
  EXPECT_EQ(store->Replace(calendar.readId, 1, "{}", 300, version), StoreStatus::Conflict);
  EXPECT_EQ(store->Replace("BBBBBBBBBBBBBBBBBBBBBBBB", 1, "{}", 300, version),
            StoreStatus::NotFound);
  ASSERT_EQ(store->Find(calendar.readId, found), StoreStatus::Ok);
  EXPECT_EQ(found.choices, R"({"rows":[]})");
  EXPECT_EQ(found.changedAt, 200);
  EXPECT_EQ(store->Delete(calendar.readId), StoreStatus::Ok);
  EXPECT_EQ(store->Delete(calendar.readId), StoreStatus::Gone);
  EXPECT_EQ(store->Find(calendar.readId, found), StoreStatus::Gone);
  EXPECT_EQ(store->Replace(calendar.readId, 3, "{}", 300, version), StoreStatus::Gone);
  EXPECT_EQ(store->Create(calendar), StoreStatus::Conflict) << "a deleted link is never reused";
  EXPECT_TRUE(store->Ready());
}

TEST_F(SqliteStoreTest, OpensInWalWithEveryMigrationOnce) {
  std::string problem;
  {
    auto store = SqliteStore::Open(file_, problem);
    ASSERT_TRUE(store) << problem;
    EXPECT_EQ(store->AppliedMigrations(), (std::vector<int64_t>{1}));
  }
  auto store = SqliteStore::Open(file_, problem);
  ASSERT_TRUE(store) << problem;
  EXPECT_EQ(store->AppliedMigrations(), (std::vector<int64_t>{1}));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

TEST_F(SqliteStoreTest, LaterMigrationsApplyToAnOlderDatabaseAndAFailedOneChangesNothing) {
  std::string problem;
  ASSERT_TRUE(SqliteStore::Open(file_, problem));
  std::vector<Migration> migrations = SqliteMigrations();
  migrations.push_back({2, "ALTER TABLE calendars ADD COLUMN note TEXT"});
  // Its first step works, its second fails: the whole step is undone.
  migrations.push_back({3,
                        "ALTER TABLE calendars ADD COLUMN extra TEXT;"
                        " CREATE TABLE calendars (x)"});
  EXPECT_FALSE(SqliteStore::Open(file_, problem, migrations));
  EXPECT_NE(problem.find("migration 3"), std::string::npos) << problem;
  auto store = SqliteStore::Open(file_, problem, {migrations.begin(), migrations.begin() + 2});
  ASSERT_TRUE(store) << problem;
  EXPECT_EQ(store->AppliedMigrations(), (std::vector<int64_t>{1, 2}));
  StoredCalendar calendar{"AAAAAAAAAAAAAAAAAAAAAAAA", "h", 1, 1, "{}"};
  EXPECT_EQ(store->Create(calendar), StoreStatus::Ok);
  store.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "SELECT note FROM calendars", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_NE(sqlite3_exec(db, "SELECT extra FROM calendars", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  // A database newer than the program is left alone.
  EXPECT_FALSE(SqliteStore::Open(file_, problem));
  EXPECT_NE(problem.find("newer"), std::string::npos) << problem;
}

TEST_F(SqliteStoreTest, BackupIsAConsistentCopy) {
  std::string problem;
  auto store = SqliteStore::Open(file_, problem);
  ASSERT_TRUE(store) << problem;
  ASSERT_EQ(store->Create({"AAAAAAAAAAAAAAAAAAAAAAAA", "h", 1, 1, "{}"}), StoreStatus::Ok);
  const std::filesystem::path copy = folder_ / "copy.sqlite3";
  ASSERT_TRUE(BackupSqliteFile(file_, copy, problem)) << problem;
  auto copied = SqliteStore::Open(copy, problem);
  ASSERT_TRUE(copied) << problem;
  StoredCalendar found;
  EXPECT_EQ(copied->Find("AAAAAAAAAAAAAAAAAAAAAAAA", found), StoreStatus::Ok);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "copy.sqlite3.partial"));
  EXPECT_FALSE(BackupSqliteFile(folder_ / "missing.sqlite3", folder_ / "x", problem));
}

}  // namespace
}  // namespace moonsheet::server

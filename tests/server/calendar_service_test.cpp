// SPDX-License-Identifier: MIT
// The calendar service on a real SQLite store in a scratch folder, with a
// clock the tests set: the version a change must name, stale and deleted
// calendars, the edit secret, the clock's time in what is stored and
// served, the creations an address may make, and a feed made once however
// many ask for it at once.
#include "server/calendar_service.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <barrier>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "generate/file_choices.h"
#include "generate/file_estimate.h"
#include "server/gzip.h"
#include "server/secrets.h"
#include "server/sqlite_store.h"

namespace moonsheet::server {
namespace {

using std::chrono::sys_days;
using namespace std::chrono_literals;

constexpr const char* kFamily = R"({"rows":["3.15 아버지 생신"],"holidays":true})";
constexpr const char* kEdited = R"({"rows":["3.15 아버지 칠순","8.2 어머니 생신"]})";
constexpr const char* kBadRow = R"({"rows":["13.1 아버지"]})";
constexpr const char* kAddress = "192.0.2.1";

// A clock that stands where the test puts it.
class SetClock final : public Clock {
 public:
  std::chrono::system_clock::time_point Now() const override { return now; }
  std::chrono::steady_clock::time_point Monotonic() const override { return monotonic; }
  std::chrono::system_clock::time_point now = sys_days{std::chrono::year{2026} / 3 / 1} + 9h;
  std::chrono::steady_clock::time_point monotonic = std::chrono::steady_clock::time_point{} + 1h;
};

int64_t UnixSeconds(std::chrono::system_clock::time_point time) {
  return std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count();
}

class CalendarServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "moonsheet-service-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    SqliteStoreOptions options;
    options.busyTimeout = 50ms;
    options.soleWriter = true;  // as the server opens it
    std::string problem;
    store_ = SqliteStore::Open(folder_ / "calendars.sqlite3", options, problem);
    ASSERT_NE(store_, nullptr) << problem;
    logFile_ = std::tmpfile();
    ASSERT_NE(logFile_, nullptr);
    log_ = std::make_unique<ServerLog>(clock_, logFile_);
    service_ = MakeService({});
  }
  void TearDown() override {
    service_.reset();
    store_.reset();
    log_.reset();  // it writes what it keeps when it closes
    if (logFile_ != nullptr) std::fclose(logFile_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::unique_ptr<CalendarService> MakeService(const CalendarServiceConfig& config) {
    return std::make_unique<CalendarService>(*store_, config, clock_, *log_, metrics_);
  }

  CreateAnswer MustCreate(const char* body) {
    CreateAnswer created = service_->Create(body, Language::English, kAddress);
    EXPECT_EQ(created.status, ServiceStatus::Ok);
    return created;
  }

  // A counter of /metrics, as the service writes it.
  uint64_t Counter(const std::string& name) {
    const std::string text = service_->MetricsText();
    const std::size_t at = text.find("\n" + name + " ");
    EXPECT_NE(at, std::string::npos) << name;
    return at == std::string::npos ? 0 : std::stoull(text.substr(at + name.size() + 2));
  }

  std::string LogText() {
    std::rewind(logFile_);
    std::string text;
    for (int c = std::fgetc(logFile_); c != EOF; c = std::fgetc(logFile_)) {
      text += static_cast<char>(c);
    }
    return text;
  }

  std::filesystem::path folder_;
  std::unique_ptr<SqliteStore> store_;
  SetClock clock_;
  std::FILE* logFile_ = nullptr;
  std::unique_ptr<ServerLog> log_;
  Metrics metrics_;
  std::unique_ptr<CalendarService> service_;
};

TEST_F(CalendarServiceTest, ReplaceNamesTheVersionItChanges) {
  const CreateAnswer created = MustCreate(kFamily);
  EXPECT_EQ(created.version, 1);
  const auto replace = [&](std::optional<int64_t> version, const char* body) {
    return service_->Replace(created.readId, created.editSecret, version, body, Language::English,
                             kAddress);
  };
  struct Case {
    const char* what;
    std::optional<int64_t> version;
    const char* body;
    ServiceStatus expected;
    int64_t stored;  // the version stored after it
  };
  const std::vector<Case> cases = {
      {"no version", std::nullopt, kEdited, ServiceStatus::VersionRequired, 1},
      {"a tag that names no version", kNoVersion, kEdited, ServiceStatus::Stale, 1},
      {"a future version", 2, kEdited, ServiceStatus::Stale, 1},
      {"a bad row at the stored version", 1, kBadRow, ServiceStatus::BadChoices, 1},
      {"the stored version", 1, kEdited, ServiceStatus::Ok, 2},
      {"the version before", 1, kFamily, ServiceStatus::Stale, 2},
      {"a bad row at the version before: stale first", 1, kBadRow, ServiceStatus::Stale, 2},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const ChangeAnswer answer = replace(test.version, test.body);
    EXPECT_EQ(answer.status, test.expected);
    if (answer.status == ServiceStatus::BadChoices) {
      EXPECT_EQ(answer.problem.field, "rows[0]");
    }
    const ReadAnswer read = service_->Read(created.readId, created.editSecret);
    ASSERT_EQ(read.status, ServiceStatus::Ok);
    EXPECT_EQ(read.version, test.stored);
  }
  const ReadAnswer read = service_->Read(created.readId, created.editSecret);
  EXPECT_NE(read.choicesJson.find("8.2 어머니 생신"), std::string::npos) << read.choicesJson;
  EXPECT_NE(read.choicesJson.find("\"version\":2"), std::string::npos) << read.choicesJson;
}

TEST_F(CalendarServiceTest, DeleteNamesTheVersionOrTakesTheStoredOne) {
  const CreateAnswer created = MustCreate(kFamily);
  ASSERT_EQ(
      service_->Replace(created.readId, created.editSecret, 1, kEdited, Language::English, kAddress)
          .status,
      ServiceStatus::Ok);
  for (const int64_t stale : {int64_t{1}, int64_t{3}, kNoVersion}) {
    EXPECT_EQ(service_->Delete(created.readId, created.editSecret, stale).status,
              ServiceStatus::Stale)
        << stale;
    EXPECT_EQ(service_->Read(created.readId, created.editSecret).status, ServiceStatus::Ok);
  }
  const ChangeAnswer deleted = service_->Delete(created.readId, created.editSecret, 2);
  ASSERT_EQ(deleted.status, ServiceStatus::Ok);
  EXPECT_EQ(deleted.version, 3) << "a delete makes the next version";
  EXPECT_EQ(service_->Read(created.readId, created.editSecret).status, ServiceStatus::Gone);
  EXPECT_TRUE(service_->FeedOf(created.readId).deleted);
  EXPECT_EQ(
      service_->Replace(created.readId, created.editSecret, 3, kFamily, Language::English, kAddress)
          .status,
      ServiceStatus::Gone);
  EXPECT_EQ(service_->Delete(created.readId, created.editSecret, std::nullopt).status,
            ServiceStatus::Gone);
  StoredCalendar stored;
  ASSERT_EQ(store_->Find(created.readId, stored), StoreStatus::Gone);
  EXPECT_EQ(stored.version, 3);

  // Without a version, whatever version is stored goes.
  const CreateAnswer other = MustCreate(kFamily);
  ASSERT_EQ(
      service_->Replace(other.readId, other.editSecret, 1, kEdited, Language::English, kAddress)
          .status,
      ServiceStatus::Ok);
  const ChangeAnswer unconditional = service_->Delete(other.readId, other.editSecret, std::nullopt);
  EXPECT_EQ(unconditional.status, ServiceStatus::Ok);
  EXPECT_EQ(unconditional.version, 3);
}

// A deleted calendar's feed is an empty calendar of the family's name for
// the days of grace, so that subscribed apps remove its events; it keeps
// nothing else of the family's; after the days it is gone.
TEST_F(CalendarServiceTest, ADeletedCalendarsFeedIsEmptyForItsDaysThenGone) {
  struct Case {
    const char* what;
    int32_t deletedDays;
    const char* body;
    const char* name;  // in the empty feed
  };
  const Case cases[] = {
      {"named, the default days", kDefaultDeletedDays,
       R"({"rows":["3.15 아버지 생신"],"holidays":true,"remind":"7,1","name":"김씨 집 제사"})",
       "김씨 집 제사"},
      {"unnamed, a week", 7, R"({"rows":["3.15 아버지 생신"],"days":"1,15"})", "가족 음력 행사"},
      {"none", 0, R"({"rows":["3.15 아버지 생신"],"name":"우리 집"})", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    service_ = MakeService({.deletedDays = c.deletedDays});
    const auto start = clock_.now;
    const CreateAnswer created = MustCreate(c.body);
    const FeedFound before = service_->FeedOf(created.readId);
    ASSERT_EQ(before.status, ServiceStatus::Ok);
    EXPECT_FALSE(before.deleted);
    clock_.now += 1h;
    const ChangeAnswer deleted = service_->Delete(created.readId, created.editSecret, 1);
    ASSERT_EQ(deleted.status, ServiceStatus::Ok);
    const int64_t deletedAt = UnixSeconds(clock_.now);
    EXPECT_EQ(deleted.emptyUntil, deletedAt + int64_t{c.deletedDays} * 86400);
    // The store keeps the name alone: no row, no choice of the family's.
    StoredCalendar stored;
    ASSERT_EQ(store_->Find(created.readId, stored), StoreStatus::Gone);
    EXPECT_EQ(stored.choices.find("아버지"), std::string::npos) << stored.choices;
    EXPECT_EQ(stored.choices.find("7,1"), std::string::npos) << stored.choices;
    for (const auto& [offset, inGrace] :
         {std::pair{std::chrono::seconds{0}, true},
          std::pair{std::chrono::seconds{int64_t{c.deletedDays} * 86400 - 1}, true},
          std::pair{std::chrono::seconds{int64_t{c.deletedDays} * 86400}, false}}) {
      if (offset.count() < 0) {
        continue;  // no days: no last second of them
      }
      clock_.now = std::chrono::system_clock::time_point{std::chrono::seconds{deletedAt}} + offset;
      const FeedFound found = service_->FeedOf(created.readId);
      const bool served = c.deletedDays > 0 && inGrace;
      EXPECT_EQ(found.status, served ? ServiceStatus::Ok : ServiceStatus::Gone) << offset.count();
      if (!served) {
        continue;
      }
      EXPECT_TRUE(found.deleted);
      // A new version: the ETag changes, and clients fetch the empty calendar.
      EXPECT_EQ(found.version, before.version + 1);
      const FeedBody body = service_->BodyOf(found, false);
      ASSERT_EQ(body.status, ServiceStatus::Ok);
      const std::string& feed = *body.bytes;
      EXPECT_EQ(feed.find("BEGIN:VEVENT"), std::string::npos);
      EXPECT_NE(feed.find("BEGIN:VCALENDAR\r\n"), std::string::npos);
      EXPECT_NE(feed.find("\r\nEND:VCALENDAR\r\n"), std::string::npos);
      EXPECT_NE(feed.find(std::string("\r\nX-WR-CALNAME:") + c.name + "\r\n"), std::string::npos)
          << feed;
      EXPECT_NE(feed.find(std::string("\r\nNAME:") + c.name + "\r\n"), std::string::npos) << feed;
    }
    // Nothing else of it answers.
    EXPECT_EQ(service_->Read(created.readId, created.editSecret).status, ServiceStatus::Gone);
    clock_.now = start;
  }
}

TEST_F(CalendarServiceTest, OnlyTheEditSecretReadsOrChangesACalendar) {
  const CreateAnswer created = MustCreate(kFamily);
  const CreateAnswer other = MustCreate(kEdited);
  for (const std::string& secret :
       {std::string(), other.editSecret, created.readId, created.editSecret + "x",
        created.editSecret.substr(1), Sha256Hex(created.editSecret)}) {
    SCOPED_TRACE(secret);
    EXPECT_EQ(service_->Read(created.readId, secret).status, ServiceStatus::Forbidden);
    EXPECT_EQ(
        service_->Replace(created.readId, secret, 1, kEdited, Language::English, kAddress).status,
        ServiceStatus::Forbidden);
    EXPECT_EQ(service_->Delete(created.readId, secret, std::nullopt).status,
              ServiceStatus::Forbidden);
  }
  const ReadAnswer read = service_->Read(created.readId, created.editSecret);
  EXPECT_EQ(read.status, ServiceStatus::Ok);
  EXPECT_EQ(read.version, 1);
  const std::string unknown(kSecretCharacters, 'Z');
  EXPECT_EQ(service_->Read(unknown, created.editSecret).status, ServiceStatus::NotFound);
  EXPECT_EQ(service_->Delete(unknown, created.editSecret, 1).status, ServiceStatus::NotFound);
  EXPECT_EQ(service_->FeedOf(unknown).status, ServiceStatus::NotFound);
}

// What is stored and served takes its time from the clock: a change's time,
// which never goes back, the feed's DTSTAMP and its years.
TEST_F(CalendarServiceTest, ClockGivesTheChangeTimeAndTheFeedsYears) {
  const auto lastSecondOf2026 = sys_days{std::chrono::year{2026} / 12 / 31} + 23h + 59min + 59s;
  clock_.now = lastSecondOf2026;
  const CreateAnswer created = MustCreate(kFamily);
  FeedFound found = service_->FeedOf(created.readId);
  ASSERT_EQ(found.status, ServiceStatus::Ok);
  EXPECT_EQ(found.changedAt, UnixSeconds(lastSecondOf2026));
  EXPECT_EQ(found.window, (FeedWindow{2025, 2036}));
  FeedBody body = service_->BodyOf(found, false);
  ASSERT_EQ(body.status, ServiceStatus::Ok);
  EXPECT_NE(body.bytes->find("DTSTAMP:20261231T235959Z"), std::string::npos);

  // A wall clock set back: the change keeps the later time.
  clock_.now = sys_days{std::chrono::year{2026} / 6 / 1};
  ASSERT_EQ(
      service_->Replace(created.readId, created.editSecret, 1, kEdited, Language::English, kAddress)
          .status,
      ServiceStatus::Ok);
  EXPECT_EQ(service_->FeedOf(created.readId).changedAt, UnixSeconds(lastSecondOf2026));

  clock_.now = sys_days{std::chrono::year{2027} / 1 / 1};
  ASSERT_EQ(
      service_->Replace(created.readId, created.editSecret, 2, kFamily, Language::English, kAddress)
          .status,
      ServiceStatus::Ok);
  found = service_->FeedOf(created.readId);
  EXPECT_EQ(found.changedAt, UnixSeconds(clock_.now));
  EXPECT_EQ(found.window, (FeedWindow{2026, 2037}));
  body = service_->BodyOf(found, false);
  ASSERT_EQ(body.status, ServiceStatus::Ok);
  EXPECT_NE(body.bytes->find("DTSTAMP:20270101T000000Z"), std::string::npos);
  EXPECT_NE(body.bytes->find("DTSTART;VALUE=DATE:2037"), std::string::npos);
  EXPECT_EQ(body.bytes->find("DTSTART;VALUE=DATE:2025"), std::string::npos);
}

TEST_F(CalendarServiceTest, EachAddressCreatesAtItsRateByTheMonotonicClock) {
  CalendarServiceConfig config;
  config.createsPerMinute = 2;
  service_ = MakeService(config);
  const auto create = [&](const char* address) {
    return service_->Create(kFamily, Language::English, address).status;
  };
  EXPECT_EQ(create("192.0.2.1"), ServiceStatus::Ok);
  EXPECT_EQ(create("192.0.2.1"), ServiceStatus::Ok);
  EXPECT_EQ(create("192.0.2.1"), ServiceStatus::RateLimited);
  EXPECT_EQ(create("192.0.2.2"), ServiceStatus::Ok);
  // The wall clock does not count: only the monotonic one refills.
  clock_.now += 1h;
  EXPECT_EQ(create("192.0.2.1"), ServiceStatus::RateLimited);
  clock_.monotonic += 30s;
  EXPECT_EQ(create("192.0.2.1"), ServiceStatus::Ok);
  EXPECT_EQ(create("192.0.2.1"), ServiceStatus::RateLimited);
}

// What one address may store in a day: its creations, and the bytes of the
// choices it creates or replaces; refused with the seconds to the end of its
// day, which the monotonic clock alone ends.
TEST_F(CalendarServiceTest, EachAddressStoresItsDailyShareByTheMonotonicClock) {
  const std::size_t familyBytes = [] {
    CalendarChoices choices;
    FileChoices file;
    EXPECT_FALSE(ReadChoices(kFamily, Language::English, choices, file));
    return ChoicesJson(choices).size();
  }();
  struct Case {
    const char* what;
    uint32_t creations;
    uint64_t bytes;
    int allowed;  // creations of kFamily allowed in a day
  };
  for (const Case& test : {Case{"creations", 3, 0, 3}, Case{"bytes", 0, 2 * familyBytes + 1, 2}}) {
    SCOPED_TRACE(test.what);
    CalendarServiceConfig config;
    config.createsPerMinute = 0;
    config.createsPerDay = test.creations;
    config.storedBytesPerDay = test.bytes;
    service_ = MakeService(config);
    const auto start = clock_.monotonic;
    std::vector<CreateAnswer> created;
    for (int number = 0; number < test.allowed; ++number) {
      created.push_back(MustCreate(kFamily));
      clock_.monotonic += 1h;
    }
    const CreateAnswer refused = service_->Create(kFamily, Language::English, kAddress);
    EXPECT_EQ(refused.status, ServiceStatus::RateLimited);
    EXPECT_EQ(refused.retryAfterSeconds,
              std::chrono::ceil<std::chrono::seconds>(start + 24h - clock_.monotonic).count());
    EXPECT_EQ(service_->Create(kFamily, Language::English, "192.0.2.99").status, ServiceStatus::Ok)
        << "another address has its own day";
    // The wall clock does not end the day; 24 hours of the monotonic one do.
    clock_.now += 48h;
    EXPECT_EQ(service_->Create(kFamily, Language::English, kAddress).status,
              ServiceStatus::RateLimited);
    clock_.monotonic = start + 24h;
    EXPECT_EQ(service_->Create(kFamily, Language::English, kAddress).status, ServiceStatus::Ok);
    clock_.now -= 48h;
  }
  // A replace counts its bytes alone: with room for two, the second is refused.
  CalendarServiceConfig config;
  config.createsPerMinute = 0;
  config.createsPerDay = 0;
  config.storedBytesPerDay = 2 * familyBytes + 1;
  service_ = MakeService(config);
  const CreateAnswer created = MustCreate(kFamily);
  EXPECT_EQ(
      service_->Replace(created.readId, created.editSecret, 1, kFamily, Language::English, kAddress)
          .status,
      ServiceStatus::Ok);
  const ChangeAnswer refused = service_->Replace(created.readId, created.editSecret, 2, kFamily,
                                                 Language::English, kAddress);
  EXPECT_EQ(refused.status, ServiceStatus::RateLimited);
  EXPECT_GT(refused.retryAfterSeconds, 0);
  EXPECT_EQ(service_->Read(created.readId, created.editSecret).version, 2);
}

// Clients that ask for one feed at once wait for the one call that makes it;
// a change, or a new year, makes it once more.
TEST_F(CalendarServiceTest, FeedIsMadeOnceHoweverManyAskAtOnce) {
  const CreateAnswer created = MustCreate(kFamily);
  const FeedFound found = service_->FeedOf(created.readId);
  ASSERT_EQ(found.status, ServiceStatus::Ok);
  constexpr int kClients = 8;
  std::barrier start(kClients);
  std::vector<FeedBody> bodies(kClients);
  std::vector<std::thread> clients;
  for (int client = 0; client < kClients; ++client) {
    clients.emplace_back([&, client] {
      start.arrive_and_wait();
      bodies[client] = service_->BodyOf(found, client % 2 == 0);
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(Counter("moonsheet_feed_generation_seconds_count"), 1U);
  for (int client = 0; client < kClients; ++client) {
    ASSERT_EQ(bodies[client].status, ServiceStatus::Ok);
    if (client % 2 == 0) {
      EXPECT_EQ(bodies[client].bytes.get(), bodies[0].bytes.get()) << "the one kept, not a copy";
    } else {
      EXPECT_EQ(*bodies[client].bytes, *bodies[1].bytes);
    }
  }
  EXPECT_TRUE(bodies[1].bytes->starts_with("BEGIN:VCALENDAR\r\n"));
  EXPECT_EQ(Gunzip(*bodies[0].bytes, bodies[1].bytes->size()), *bodies[1].bytes)
      << "the plain bytes are the gzip form's";

  ASSERT_EQ(
      service_->Replace(created.readId, created.editSecret, 1, kEdited, Language::English, kAddress)
          .status,
      ServiceStatus::Ok);
  const FeedFound changed = service_->FeedOf(created.readId);
  EXPECT_EQ(changed.version, 2);
  ASSERT_EQ(service_->BodyOf(changed, false).status, ServiceStatus::Ok);
  ASSERT_EQ(service_->BodyOf(changed, true).status, ServiceStatus::Ok);
  EXPECT_EQ(Counter("moonsheet_feed_generation_seconds_count"), 2U);
  clock_.now = sys_days{std::chrono::year{2027} / 1 / 1};
  ASSERT_EQ(service_->BodyOf(service_->FeedOf(created.readId), false).status, ServiceStatus::Ok);
  EXPECT_EQ(Counter("moonsheet_feed_generation_seconds_count"), 3U);
}

// A feed is made of the calendar as stored when it is made: a change that
// comes between finding the version and making the bytes is in them, and
// the answer names the version it holds, never the older one found. Kept
// bytes, gzip or plain, are given only for the version they were made of.
TEST_F(CalendarServiceTest, FeedIsNeverOlderThanTheLastChange) {
  const CreateAnswer created = MustCreate(kFamily);
  const FeedFound found = service_->FeedOf(created.readId);
  ASSERT_EQ(found.status, ServiceStatus::Ok);
  ASSERT_EQ(
      service_->Replace(created.readId, created.editSecret, 1, kEdited, Language::English, kAddress)
          .status,
      ServiceStatus::Ok);
  for (const bool gzip : {false, true}) {
    SCOPED_TRACE(gzip ? "gzip" : "plain");
    const FeedBody body = service_->BodyOf(found, gzip);
    ASSERT_EQ(body.status, ServiceStatus::Ok);
    EXPECT_EQ(body.version, 2);
    const std::string plain = gzip ? Gunzip(*body.bytes, 1U << 24).value_or("") : *body.bytes;
    EXPECT_NE(plain.find("칠순"), std::string::npos);
    EXPECT_EQ(service_->KeptBody(found, gzip), nullptr) << "nothing is kept for version 1";
    const FeedFound now = service_->FeedOf(created.readId);
    EXPECT_EQ(service_->KeptBody(now, gzip).get(), body.bytes.get())
        << "the bytes made are kept for version 2";
  }
  EXPECT_EQ(Counter("moonsheet_feed_generation_seconds_count"), 1U);

  // Deleted between finding the version and making the bytes: the bytes are
  // the delete's empty calendar, of its version, never the family's events.
  const CreateAnswer deleted = MustCreate(kEdited);
  const FeedFound live = service_->FeedOf(deleted.readId);
  ASSERT_EQ(live.status, ServiceStatus::Ok);
  ASSERT_EQ(service_->Delete(deleted.readId, deleted.editSecret, 1).status, ServiceStatus::Ok);
  const FeedBody emptied = service_->BodyOf(live, false);
  ASSERT_EQ(emptied.status, ServiceStatus::Ok);
  EXPECT_EQ(emptied.version, 2);
  EXPECT_EQ(emptied.bytes->find("BEGIN:VEVENT"), std::string::npos);
  EXPECT_TRUE(service_->FeedOf(deleted.readId).deleted);
}

// The feed budget: the largest calendar whose estimated feed is within it
// is stored and its real feed is within it too; one row more is refused,
// when created and when replaced, naming what makes it large.
TEST_F(CalendarServiceTest, CalendarWhoseFeedWouldExceedTheBudgetIsRefused) {
  // Every day marker and five reminders: the heaviest rows there are.
  const auto body = [](int rows) {
    std::string json = R"({"days":"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,)"
                       R"(23,24,25,26,27,28,29,30,last","remind":"30,7,3,1,0","holidays":true,)"
                       R"("terms":true,"rows":[)";
    for (int row = 0; row < rows; ++row) {
      json += (row > 0 ? ",\"" : "\"") + std::to_string(row % 12 + 1) + "." +
              std::to_string(row % 29 + 1) + " 가족 " + std::to_string(row) + "\"";
    }
    return json + "]}";
  };
  const FeedWindow window =
      WindowAt(std::chrono::floor<std::chrono::seconds>(clock_.now), kDefaultWindowYears);
  const auto estimate = [&](int rows) {
    CalendarChoices choices;
    FileChoices file;
    EXPECT_FALSE(ReadChoices(body(rows), Language::English, choices, file));
    return EstimatedFileBytes(OptionsForFileChoices(file), window.firstYear, window.lastYear);
  };
  int under = 0;  // the most rows within the budget
  for (int step = 512; step > 0; step /= 2) {
    if (under + step <= static_cast<int>(kMaxFamilyRows) &&
        estimate(under + step) <= kFeedBudgetBytes) {
      under += step;
    }
  }
  ASSERT_GT(under, 100);
  ASSERT_LT(under, static_cast<int>(kMaxFamilyRows)) << "the rows' own limit comes first";

  const CreateAnswer created = MustCreate(body(under).c_str());
  const FeedBody feed = service_->BodyOf(service_->FeedOf(created.readId), false);
  ASSERT_EQ(feed.status, ServiceStatus::Ok);
  EXPECT_LE(static_cast<double>(feed.bytes->size()), kFeedBudgetBytes);
  EXPECT_GT(static_cast<double>(feed.bytes->size()), kFeedBudgetBytes / 2)
      << "the estimate is near the real size";

  struct Case {
    Language language;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {Language::English, {std::to_string(under + 1) + " rows", "MiB", "Drop rows or reminders"}},
      {Language::Korean, {"행사 " + std::to_string(under + 1) + "개", "날짜 표시를 줄이십시오"}},
  };
  for (const Case& test : cases) {
    const CreateAnswer refused = service_->Create(body(under + 1), test.language, kAddress);
    ASSERT_EQ(refused.status, ServiceStatus::BadChoices);
    // Five reminders weigh more than the rest of a row: the field named.
    EXPECT_EQ(refused.problem.field, "remind");
    for (const std::string& word : test.words) {
      EXPECT_NE(refused.problem.message.find(word), std::string::npos)
          << refused.problem.message << " lacks " << word;
    }
    const ChangeAnswer replaced = service_->Replace(created.readId, created.editSecret, 1,
                                                    body(under + 1), test.language, kAddress);
    ASSERT_EQ(replaced.status, ServiceStatus::BadChoices);
    EXPECT_EQ(replaced.problem.message, refused.problem.message);
  }
  EXPECT_EQ(service_->Read(created.readId, created.editSecret).version, 1);
}

// A feed that cannot be made says why: stored choices that cannot be read
// back (logged by the calendar's short hash alone), or a model calendar
// while the model is not loaded.
TEST_F(CalendarServiceTest, FeedsThatCannotBeMadeSayWhy) {
  const std::string readId = *NewSecret();
  const std::string editSecret = *NewSecret();
  ASSERT_EQ(store_->Create({readId, Sha256Hex(editSecret), 1, 1700000000, "{\"rows\":"}),
            StoreStatus::Ok);
  EXPECT_EQ(service_->Read(readId, editSecret).status, ServiceStatus::Unreadable);
  const FeedFound found = service_->FeedOf(readId);
  ASSERT_EQ(found.status, ServiceStatus::Ok);
  EXPECT_EQ(service_->BodyOf(found, false).status, ServiceStatus::Unreadable);
  // One line for each call, the clock's time and the calendar's hash alone.
  const std::string line =
      "{\"time\":\"2026-03-01T09:00:00.000Z\",\"event\":\"unreadable stored choices\","
      "\"calendar\":\"" +
      LogNameOf(readId) + "\"}\n";
  EXPECT_EQ(LogText(), line + line);

  const CreateAnswer model = MustCreate(R"({"calendar":"model","rows":["1.1 설"]})");
  const FeedFound modelFound = service_->FeedOf(model.readId);
  ASSERT_EQ(modelFound.status, ServiceStatus::Ok);
  EXPECT_EQ(service_->BodyOf(modelFound, true).status, ServiceStatus::FeedUnavailable);
}

// A store that cannot write now: the call says so, nothing is stored, and
// /metrics counts the error.
TEST_F(CalendarServiceTest, UnavailableStoreIsToldAndCounted) {
  EXPECT_EQ(Counter("moonsheet_database_errors_total"), 0U);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((folder_ / "calendars.sqlite3").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(service_->Create(kFamily, Language::English, kAddress).status,
            ServiceStatus::StoreUnavailable);
  EXPECT_EQ(Counter("moonsheet_database_errors_total"), 1U);
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(service_->Ready());
  EXPECT_EQ(MustCreate(kFamily).status, ServiceStatus::Ok);
}

}  // namespace
}  // namespace moonsheet::server

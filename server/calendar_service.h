// SPDX-License-Identifier: MIT
// What moonsheet-server does with the families' calendars, below any HTTP
// layer: create, read, replace and delete a calendar, and make its feed.
// The rules live here: the secrets (made, hashed and compared here), the
// version a change must be made from, the one clock, the creations an
// address may make, the feed budget (a calendar whose feed would be too
// large is refused when it is stored), the feed cache, and that a
// calendar's feed is made by one request at a time while the others wait
// for it. The calls take and
// give plain values; the HTTP layer only turns requests into calls and
// answers into responses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/library_binding.h"
#include "server/calendar_choices.h"
#include "server/calendar_store.h"
#include "server/clock.h"
#include "server/feed.h"
#include "server/feed_cache.h"
#include "server/metrics.h"
#include "server/rate_limiter.h"
#include "server/server_log.h"
#include "text/language.h"

namespace moonsheet::server {

// Calendars one client address may create per minute unless --create-limit
// says otherwise.
inline constexpr uint32_t kDefaultCreatesPerMinute = 30;
// Calendars one client address may create in a day unless
// --create-daily-limit says otherwise: a family makes a few, a school or an
// office behind one address some dozens.
inline constexpr uint32_t kDefaultCreatesPerDay = 200;
// Bytes of choices one client address may store in a day (created or
// replaced) unless --store-daily-bytes says otherwise: a family's choices
// are 1 to 10 KB, the largest body the API reads 1 MiB.
inline constexpr uint64_t kDefaultStoredBytesPerDay = uint64_t{8} << 20;

// Days a deleted calendar's feed still answers, with no events, unless
// --deleted-days says otherwise: subscribed apps fetch it and remove the
// events they hold, where a feed that is gone would leave them as they were.
// About three months, for a phone that is seldom opened or a client that
// fetches seldom; after them the feed answers 410.
inline constexpr int32_t kDefaultDeletedDays = 90;
inline constexpr int64_t kSecondsPerDay = 86400;

struct CalendarServiceConfig {
  int32_t windowYears = kDefaultWindowYears;               // --window-years
  uint32_t createsPerMinute = kDefaultCreatesPerMinute;    // --create-limit; 0: no limit
  uint32_t createsPerDay = kDefaultCreatesPerDay;          // --create-daily-limit; 0: no limit
  uint64_t storedBytesPerDay = kDefaultStoredBytesPerDay;  // --store-daily-bytes; 0: no limit
  int32_t deletedDays = kDefaultDeletedDays;               // --deleted-days; 0: 410 at once
  SolarToLunarFunction model = nullptr;                    // Selenday's, when loaded
};

enum class ServiceStatus {
  Ok,
  BadChoices,        // the choices are refused: the answer's problem says why and where
  NotFound,          // no calendar has this read id
  Gone,              // the calendar was deleted
  Forbidden,         // the edit secret is missing or wrong
  VersionRequired,   // a replace that names no version to change
  Stale,             // the version named is not the one stored
  RateLimited,       // the address has made its creations of the minute, or of the day
  StoreUnavailable,  // the store cannot answer or write now; nothing changed
  FeedUnavailable,   // the feed cannot be made now (a model calendar without the model)
  Unreadable,        // the stored choices cannot be read back
  Internal,          // no secret could be made
};

// A version that names none of ours (they start at 1), for a client's tag
// that is no version: it never matches the stored one.
inline constexpr int64_t kNoVersion = 0;

struct CreateAnswer {
  ServiceStatus status = ServiceStatus::Internal;
  ChoicesProblem problem;         // BadChoices
  int64_t retryAfterSeconds = 0;  // RateLimited: when the address may try again
  std::string readId;             // Ok: the new calendar's secrets and version
  std::string editSecret;
  int64_t version = 0;
};

struct ReadAnswer {
  ServiceStatus status = ServiceStatus::Internal;
  std::string choicesJson;  // Ok: the choices and the version, as the API gives them
  int64_t version = 0;
};

struct ChangeAnswer {
  ServiceStatus status = ServiceStatus::Internal;
  ChoicesProblem problem;         // BadChoices
  int64_t retryAfterSeconds = 0;  // RateLimited: when the address may try again
  int64_t version = 0;            // Ok: the version the change made
  // A delete: Unix seconds until which the feed serves the empty calendar
  // (after them it answers 410).
  int64_t emptyUntil = 0;
};

// A calendar's feed as found: its version, the time of its change and the
// years it covers now, before its bytes (a cache and a 304 need no more).
struct FeedFound {
  ServiceStatus status = ServiceStatus::Internal;  // Ok, NotFound, Gone or StoreUnavailable
  std::string readId;
  int64_t version = 0;
  int64_t changedAt = 0;  // Unix seconds
  FeedWindow window;
  // A deleted calendar within its days of grace: the feed is the calendar
  // the delete kept, its name and no events.
  bool deleted = false;
};

struct FeedBody {
  // Ok; NotFound, Gone or StoreUnavailable when the calendar went meanwhile
  // or the store cannot answer; Unreadable or FeedUnavailable.
  ServiceStatus status = ServiceStatus::Internal;
  std::shared_ptr<const std::string> bytes;
  // What the bytes were made of: the version found, or a later one when the
  // calendar changed since it was found.
  int64_t version = 0;
  int64_t changedAt = 0;
};

class CalendarService {
 public:
  // The store, the clock, the log and the metrics must outlive the service.
  CalendarService(CalendarStore& store, const CalendarServiceConfig& config, const Clock& clock,
                  const ServerLog& log, Metrics& metrics);

  // A new calendar of the body's choices, when the client address may make
  // one now.
  CreateAnswer Create(std::string_view body, Language language, const std::string& clientAddress);

  // The calendar's choices, for the holder of its edit secret.
  ReadAnswer Read(std::string_view readId, std::string_view editSecret);

  // Replaces the choices, when the client address may store them today.
  // expectedVersion: the version the client changed; nothing when it named
  // none (VersionRequired).
  ChangeAnswer Replace(std::string_view readId, std::string_view editSecret,
                       std::optional<int64_t> expectedVersion, std::string_view body,
                       Language language, const std::string& clientAddress);

  // Deletes the calendar: the version named, or when none is named whatever
  // version is stored. Only its name is kept, for the feed's empty calendar
  // in the days of grace.
  ChangeAnswer Delete(std::string_view readId, std::string_view editSecret,
                      std::optional<int64_t> expectedVersion);

  // The feed of the read id as it stands now: its version, change time and
  // years (from the clock). A calendar deleted less than the days of grace
  // ago is found, marked deleted, with the empty calendar it kept; after
  // them it is Gone.
  FeedFound FeedOf(std::string_view readId);
  // FeedOf when the store can tell it at once, on a thread that must not
  // wait; nothing when it cannot (then FeedOf, elsewhere).
  std::optional<FeedFound> FeedOfAtOnce(std::string_view readId);

  // The bytes of the feed found, plain or gzip, when they are kept made:
  // nothing is made, unpacked or waited for (null when they are not kept).
  std::shared_ptr<const std::string> KeptBody(const FeedFound& found, bool gzip);

  // The bytes of the feed found, plain or gzip: from the cache, or made now
  // by this call while calls for the same calendar wait and then take them.
  // What is made is made of the calendar as stored now, which may be later
  // than the version found, never earlier. The cache keeps the gzip form;
  // the plain bytes are unpacked from it and kept a while in a smaller
  // cache of their own.
  FeedBody BodyOf(const FeedFound& found, bool gzip);

  // True when the store answers now.
  bool Ready();
  int32_t WindowYears() const { return config_.windowYears; }
  int32_t DeletedDays() const { return config_.deletedDays; }
  bool HasModel() const { return config_.model != nullptr; }
  // The metrics with the store's database errors, in the exposition format.
  std::string MetricsText();

 private:
  // The calendar of the read id, when the edit secret is its own.
  ServiceStatus FindOwned(std::string_view readId, std::string_view editSecret,
                          StoredCalendar& found);
  // Why a feed of the choices, over the years the feed covers now, would be
  // larger than the feed budget (kFeedBudgetBytes); nothing when it is not.
  std::optional<ChoicesProblem> OverBudget(const FileChoices& file, Language language) const;
  // The stored choices read back; false, logged, when they cannot be.
  bool StoredChoices(const StoredCalendar& calendar, CalendarChoices& choices, FileChoices& file);
  int64_t NowSeconds() const;
  // The feed found from the store's answer, at the clock's time now.
  FeedFound Found(std::string_view readId, StoreStatus status,
                  const CalendarVersion& version) const;
  // The days of grace of a deleted calendar's empty feed, in seconds.
  int64_t GraceSeconds() const;

  CalendarStore& store_;
  const CalendarServiceConfig config_;
  const Clock& clock_;
  const ServerLog& log_;
  Metrics& metrics_;
  RateLimiter limiter_;
  DailyQuota daily_;
  FeedCache feeds_;       // gzip
  FeedCache plainFeeds_;  // the plain forms lately asked for
  // Locks that keep two calls from making one feed at once, each taken by
  // the calendars whose read id hashes to it.
  static constexpr std::size_t kMakingLocks = 64;
  std::array<std::mutex, kMakingLocks> makingLocks_;
};

}  // namespace moonsheet::server

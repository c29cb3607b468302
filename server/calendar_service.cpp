// SPDX-License-Identifier: MIT
#include "server/calendar_service.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "generate/choice_texts.h"
#include "generate/file_choices.h"
#include "generate/file_estimate.h"
#include "server/gzip.h"
#include "server/secrets.h"

namespace moonsheet::server {
namespace {

// The feeds kept made, by the bytes of their gzip form: a family's feed of
// twelve years packs to some 20 to 100 KiB, so this keeps thousands, and
// even feeds at the budget's limit some hundreds.
constexpr std::size_t kFeedCacheBytes = std::size_t{64} << 20;
// The plain forms kept for the clients that take no gzip: a family's feed
// is some 200 to 800 KiB plain, so this keeps the few dozen such clients
// ask for at one time; a feed at the budget's limit (4 MiB) fits too.
constexpr std::size_t kPlainFeedCacheBytes = std::size_t{16} << 20;
// Seconds an address that made its creations of the minute waits.
constexpr int64_t kRetryAfterMinuteSeconds = 60;
// New read ids tried when one is taken.
constexpr int kCreateAttempts = 3;
// Times a delete that names no version tries again when the calendar
// changed between reading its version and deleting it.
constexpr int kDeleteAttempts = 3;
// The day markers of a calendar that marks no day, as the API writes them.
constexpr std::string_view kNoDayMarkers = "none";

ServiceStatus FromStore(StoreStatus status) {
  switch (status) {
    case StoreStatus::Ok:
      return ServiceStatus::Ok;
    case StoreStatus::NotFound:
      return ServiceStatus::NotFound;
    case StoreStatus::Gone:
      return ServiceStatus::Gone;
    case StoreStatus::Conflict:
      return ServiceStatus::Stale;
    case StoreStatus::Unavailable:
      break;
  }
  return ServiceStatus::StoreUnavailable;
}

// An answer that says its status alone.
template <typename Answer>
Answer Only(ServiceStatus status) {
  Answer answer;
  answer.status = status;
  return answer;
}

// A refusal of the choices, with the problem.
template <typename Answer>
Answer Refused(ChoicesProblem problem) {
  Answer answer;
  answer.status = ServiceStatus::BadChoices;
  answer.problem = std::move(problem);
  return answer;
}

// What a delete keeps of a calendar: an empty calendar of the same name,
// as the API's choices (no rows, holidays, terms or day markers), which its
// feed serves in the days of grace.
std::string KeptChoices(const std::optional<std::string>& name) {
  CalendarChoices kept;
  kept.days = std::string(kNoDayMarkers);
  kept.name = name;
  return ChoicesJson(kept);
}

// True when the secret is the one whose hash is stored.
bool IsEditSecret(std::string_view secret, const StoredCalendar& calendar) {
  return IsSecretText(secret) && SameHash(Sha256Hex(secret), calendar.editHash);
}

}  // namespace

CalendarService::CalendarService(CalendarStore& store, const CalendarServiceConfig& config,
                                 const Clock& clock, const ServerLog& log, Metrics& metrics)
    : store_(store),
      config_(config),
      clock_(clock),
      log_(log),
      metrics_(metrics),
      limiter_(config.createsPerMinute),
      daily_(config.createsPerDay, config.storedBytesPerDay),
      feeds_(kFeedCacheBytes),
      plainFeeds_(kPlainFeedCacheBytes) {}

int64_t CalendarService::NowSeconds() const {
  return std::chrono::floor<std::chrono::seconds>(clock_.Now()).time_since_epoch().count();
}

ServiceStatus CalendarService::FindOwned(std::string_view readId, std::string_view editSecret,
                                         StoredCalendar& found) {
  const StoreStatus status = store_.Find(readId, found);
  if (status != StoreStatus::Ok) {
    return FromStore(status);
  }
  return IsEditSecret(editSecret, found) ? ServiceStatus::Ok : ServiceStatus::Forbidden;
}

bool CalendarService::StoredChoices(const StoredCalendar& calendar, CalendarChoices& choices,
                                    FileChoices& file) {
  if (ReadChoices(calendar.choices, Language::English, choices, file)) {
    log_.Write(LogLine("unreadable stored choices").Calendar(calendar.readId));
    return false;
  }
  return true;
}

std::optional<ChoicesProblem> CalendarService::OverBudget(const FileChoices& file,
                                                          Language language) const {
  const FeedWindow window =
      WindowAt(std::chrono::floor<std::chrono::seconds>(clock_.Now()), config_.windowYears);
  std::optional<FeedBudgetProblem> over =
      FeedOverBudget(OptionsForFileChoices(file), window.firstYear, window.lastYear, language);
  if (!over) {
    return std::nullopt;
  }
  return ChoicesProblem{std::move(over->message),
                        std::string(ChoiceFieldName(over->field, FieldNaming::Json))};
}

CreateAnswer CalendarService::Create(std::string_view body, Language language,
                                     const std::string& clientAddress) {
  if (!limiter_.Allow(clientAddress, clock_.Monotonic())) {
    CreateAnswer limited = Only<CreateAnswer>(ServiceStatus::RateLimited);
    limited.retryAfterSeconds = kRetryAfterMinuteSeconds;
    return limited;
  }
  CalendarChoices choices;
  FileChoices file;
  if (std::optional<ChoicesProblem> problem = ReadChoices(body, language, choices, file)) {
    return Refused<CreateAnswer>(std::move(*problem));
  }
  if (std::optional<ChoicesProblem> problem = OverBudget(file, language)) {
    return Refused<CreateAnswer>(std::move(*problem));
  }
  StoredCalendar calendar;
  calendar.choices = ChoicesJson(choices);
  if (const std::chrono::seconds wait =
          daily_.Take(clientAddress, true, calendar.choices.size(), clock_.Monotonic());
      wait.count() > 0) {
    CreateAnswer limited = Only<CreateAnswer>(ServiceStatus::RateLimited);
    limited.retryAfterSeconds = wait.count();
    return limited;
  }
  calendar.version = 1;
  calendar.changedAt = NowSeconds();
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    const std::optional<std::string> readId = NewSecret();
    const std::optional<std::string> editSecret = NewSecret();
    if (!readId || !editSecret) {
      break;
    }
    calendar.readId = *readId;
    calendar.editHash = Sha256Hex(*editSecret);
    const StoreStatus status = store_.Create(calendar);
    if (status == StoreStatus::Conflict) {
      continue;
    }
    if (status != StoreStatus::Ok) {
      return Only<CreateAnswer>(FromStore(status));
    }
    CreateAnswer created = Only<CreateAnswer>(ServiceStatus::Ok);
    created.readId = *readId;
    created.editSecret = *editSecret;
    created.version = calendar.version;
    return created;
  }
  return Only<CreateAnswer>(ServiceStatus::Internal);
}

ReadAnswer CalendarService::Read(std::string_view readId, std::string_view editSecret) {
  StoredCalendar calendar;
  if (const ServiceStatus status = FindOwned(readId, editSecret, calendar);
      status != ServiceStatus::Ok) {
    return Only<ReadAnswer>(status);
  }
  CalendarChoices choices;
  FileChoices file;
  if (!StoredChoices(calendar, choices, file)) {
    return Only<ReadAnswer>(ServiceStatus::Unreadable);
  }
  ReadAnswer read = Only<ReadAnswer>(ServiceStatus::Ok);
  read.choicesJson = ChoicesJson(choices, calendar.version);
  read.version = calendar.version;
  return read;
}

ChangeAnswer CalendarService::Replace(std::string_view readId, std::string_view editSecret,
                                      std::optional<int64_t> expectedVersion, std::string_view body,
                                      Language language, const std::string& clientAddress) {
  StoredCalendar calendar;
  if (const ServiceStatus status = FindOwned(readId, editSecret, calendar);
      status != ServiceStatus::Ok) {
    return Only<ChangeAnswer>(status);
  }
  if (!expectedVersion) {
    return Only<ChangeAnswer>(ServiceStatus::VersionRequired);
  }
  // A stale change is refused before its body is read: the client must
  // load the calendar again whatever it sent.
  if (*expectedVersion != calendar.version) {
    return Only<ChangeAnswer>(ServiceStatus::Stale);
  }
  CalendarChoices choices;
  FileChoices file;
  if (std::optional<ChoicesProblem> problem = ReadChoices(body, language, choices, file)) {
    return Refused<ChangeAnswer>(std::move(*problem));
  }
  if (std::optional<ChoicesProblem> problem = OverBudget(file, language)) {
    return Refused<ChangeAnswer>(std::move(*problem));
  }
  const std::string stored = ChoicesJson(choices);
  if (const std::chrono::seconds wait =
          daily_.Take(clientAddress, false, stored.size(), clock_.Monotonic());
      wait.count() > 0) {
    ChangeAnswer limited = Only<ChangeAnswer>(ServiceStatus::RateLimited);
    limited.retryAfterSeconds = wait.count();
    return limited;
  }
  int64_t version = 0;
  const StoreStatus status = store_.Replace(readId, *expectedVersion, stored,
                                            std::max(NowSeconds(), calendar.changedAt), version);
  ChangeAnswer changed = Only<ChangeAnswer>(FromStore(status));
  changed.version = version;
  return changed;
}

ChangeAnswer CalendarService::Delete(std::string_view readId, std::string_view editSecret,
                                     std::optional<int64_t> expectedVersion) {
  for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
    StoredCalendar calendar;
    if (const ServiceStatus status = FindOwned(readId, editSecret, calendar);
        status != ServiceStatus::Ok) {
      return Only<ChangeAnswer>(status);
    }
    // The name is kept even when the rest cannot be read: the delete goes on.
    CalendarChoices choices;
    FileChoices file;
    const std::optional<std::string> name =
        StoredChoices(calendar, choices, file) ? choices.name : std::nullopt;
    int64_t version = 0;
    const int64_t deletedAt = std::max(NowSeconds(), calendar.changedAt);
    const StoreStatus status = store_.Delete(readId, expectedVersion.value_or(calendar.version),
                                             KeptChoices(name), deletedAt, version);
    if (status == StoreStatus::Conflict && !expectedVersion) {
      continue;  // replaced meanwhile: delete the version stored now
    }
    ChangeAnswer deleted = Only<ChangeAnswer>(FromStore(status));
    deleted.version = version;
    deleted.emptyUntil = deletedAt + GraceSeconds();
    return deleted;
  }
  return Only<ChangeAnswer>(ServiceStatus::Stale);
}

namespace {

// The feed found from a store's answer. A calendar deleted less than
// graceSeconds before nowSeconds is found, marked deleted: its feed is the
// empty calendar its delete kept.
FeedFound FoundOf(std::string_view readId, StoreStatus status, const CalendarVersion& version,
                  const FeedWindow& window, int64_t nowSeconds, int64_t graceSeconds) {
  FeedFound found;
  found.status = FromStore(status);
  const bool inGrace = status == StoreStatus::Gone && nowSeconds < version.changedAt + graceSeconds;
  if (status == StoreStatus::Ok || inGrace) {
    found.status = ServiceStatus::Ok;
    found.deleted = inGrace;
    found.readId = std::string(readId);
    found.version = version.version;
    found.changedAt = version.changedAt;
    found.window = window;
  }
  return found;
}

}  // namespace

FeedFound CalendarService::Found(std::string_view readId, StoreStatus status,
                                 const CalendarVersion& version) const {
  // One reading of the clock for the years and the days of grace.
  const auto now = std::chrono::floor<std::chrono::seconds>(clock_.Now());
  return FoundOf(readId, status, version, WindowAt(now, config_.windowYears),
                 now.time_since_epoch().count(), GraceSeconds());
}

FeedFound CalendarService::FeedOf(std::string_view readId) {
  CalendarVersion version;
  const StoreStatus status = store_.FindVersion(readId, version);
  return Found(readId, status, version);
}

std::optional<FeedFound> CalendarService::FeedOfAtOnce(std::string_view readId) {
  CalendarVersion version;
  const std::optional<StoreStatus> status = store_.FindVersionAtOnce(readId, version);
  if (!status) {
    return std::nullopt;
  }
  return Found(readId, *status, version);
}

std::shared_ptr<const std::string> CalendarService::KeptBody(const FeedFound& found, bool gzip) {
  const std::optional<MadeFeed> kept =
      (gzip ? feeds_ : plainFeeds_).Find(found.readId, found.version, found.window);
  return kept ? kept->bytes : nullptr;
}

FeedBody CalendarService::BodyOf(const FeedFound& found, bool gzip) {
  const std::string& readId = found.readId;
  std::optional<MadeFeed> made;
  {
    // One call makes a calendar's feed; the others that come meanwhile wait
    // for it and take it from the cache.
    const std::lock_guard making(
        makingLocks_[std::hash<std::string>{}(readId) % makingLocks_.size()]);
    made = feeds_.Find(readId, found.version, found.window);
    if (!made) {
      // The version was found without the choices: they are read now, and
      // they may be of a later change (a feed a little newer than its
      // version found is right; an older one never is).
      StoredCalendar calendar;
      const StoreStatus status = store_.Find(readId, calendar);
      const bool inGrace =
          status == StoreStatus::Gone && NowSeconds() < calendar.changedAt + GraceSeconds();
      if (status != StoreStatus::Ok && !inGrace) {
        return Only<FeedBody>(FromStore(status));
      }
      if (inGrace && calendar.choices.empty()) {
        // A calendar deleted before names were kept: the default name.
        calendar.choices = KeptChoices(std::nullopt);
      }
      if (calendar.version != found.version) {
        made = feeds_.Find(readId, calendar.version, found.window);
      }
      if (!made) {
        CalendarChoices choices;
        FileChoices file;
        if (!StoredChoices(calendar, choices, file)) {
          return Only<FeedBody>(ServiceStatus::Unreadable);
        }
        const std::chrono::steady_clock::time_point start = clock_.Monotonic();
        std::optional<std::string> bytes =
            MakeFeed(choices, file, calendar.changedAt, found.window, config_.model);
        std::optional<std::string> packed = bytes ? Gzip(*bytes) : std::nullopt;
        metrics_.CountGeneration(std::chrono::duration<double>(clock_.Monotonic() - start).count());
        if (!bytes || !packed) {
          return Only<FeedBody>(ServiceStatus::FeedUnavailable);
        }
        made = MadeFeed{calendar.version, found.window,
                        std::make_shared<const std::string>(std::move(*packed)), bytes->size(),
                        calendar.changedAt};
        feeds_.Keep(readId, *made);
        if (!gzip) {
          // The plain bytes are at hand: kept, they are not unpacked below.
          MadeFeed plain = *made;
          plain.bytes = std::make_shared<const std::string>(std::move(*bytes));
          plainFeeds_.Keep(readId, plain);
        }
      }
    }
  }
  FeedBody body = Only<FeedBody>(ServiceStatus::Ok);
  body.version = made->version;
  body.changedAt = made->changedAt;
  if (gzip) {
    body.bytes = made->bytes;
    return body;
  }
  if (std::optional<MadeFeed> plain = plainFeeds_.Find(readId, made->version, made->window)) {
    body.bytes = plain->bytes;
    return body;
  }
  // Unpacked outside the lock: other clients of the calendar need not wait.
  std::optional<std::string> plain = Gunzip(*made->bytes, made->plainBytes);
  if (!plain) {
    return Only<FeedBody>(ServiceStatus::FeedUnavailable);
  }
  made->bytes = std::make_shared<const std::string>(std::move(*plain));
  plainFeeds_.Keep(readId, *made);
  body.bytes = made->bytes;
  return body;
}

int64_t CalendarService::GraceSeconds() const {
  return int64_t{config_.deletedDays} * kSecondsPerDay;
}

bool CalendarService::Ready() { return store_.Ready(); }

std::string CalendarService::MetricsText() { return metrics_.Text(store_.DatabaseErrors()); }

}  // namespace moonsheet::server

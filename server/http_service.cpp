// SPDX-License-Identifier: MIT
#include "server/http_service.h"

#include <httplib.h>
#include <qrencode.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/calendar_choices.h"
#include "server/feed.h"
#include "server/metrics.h"
#include "server/rate_limiter.h"
#include "server/secrets.h"
#include "server/server_texts.h"

namespace moonsheet::server {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Every response: the page runs its own scripts and WebAssembly and talks to
// this server alone (the core's code comes inside moonsheet.js as a data: URL,
// which its loader reads); nothing may frame it; no link leaves in a Referer.
constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'self'; "
    "style-src 'self'; img-src 'self' data:; connect-src 'self' data:; object-src 'none'; "
    "base-uri 'none'; form-action 'self'; frame-ancestors 'none'";
constexpr std::string_view kFeedType = "text/calendar; charset=utf-8";
constexpr std::string_view kJsonType = "application/json; charset=utf-8";
constexpr std::string_view kFeedCacheControl = "max-age=3600";
// The feeds kept made, by the bytes of both forms together.
constexpr std::size_t kFeedCacheBytes = std::size_t{64} << 20;
constexpr int kCreateAttempts = 3;  // new read ids tried when one is taken
// Locks that keep two requests from making the same feed at once, each
// taken by the calendars whose read id hashes to it.
constexpr std::size_t kMakingLocks = 64;
// Requests one connection may carry before the server closes it.
constexpr std::size_t kKeepAliveRequests = 100;
// The QR code's quiet zone and the size of one module, in SVG units.
constexpr int kQrMargin = 4;

// When the request began, on the thread that serves it (one request at a time).
thread_local Clock::time_point requestStart;

// The time of a log line: UTC to the millisecond, 2026-12-16T20:15:03.123Z.
std::string LogTime() {
  const auto now = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
  const auto time = std::chrono::system_clock::to_time_t(now);
  std::tm parts{};
  gmtime_r(&time, &parts);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &parts);
  const auto milliseconds = (now.time_since_epoch() % std::chrono::seconds{1}).count();
  std::array<char, 8> fraction{};
  std::snprintf(fraction.data(), fraction.size(), ".%03dZ", static_cast<int>(milliseconds));
  return std::string(text.data(), length) + fraction.data();
}

Language LanguageOf(const httplib::Request& request) {
  const std::string accept = request.get_header_value("Accept-Language");
  return accept.starts_with("en") ? Language::English : Language::Korean;
}

void SendJson(httplib::Response& response, int status, const std::string& json) {
  response.status = status;
  response.set_content(json, std::string(kJsonType));
  response.set_header("Cache-Control", "no-store");
}

void SendError(httplib::Response& response, int status, std::string_view message,
               std::string_view field = {}) {
  Json json = {{"error", message}};
  if (!field.empty()) {
    json["field"] = field;
  }
  SendJson(response, status, json.dump());
}

// The path's parts after the prefix and before the suffix, when they make
// a secret's text.
std::optional<std::string> SecretBetween(std::string_view path, std::string_view prefix,
                                         std::string_view suffix) {
  if (!path.starts_with(prefix) || !path.ends_with(suffix) ||
      path.size() < prefix.size() + suffix.size()) {
    return std::nullopt;
  }
  const std::string_view middle =
      path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
  if (!IsSecretText(middle)) {
    return std::nullopt;
  }
  return std::string(middle);
}

// True when Accept-Encoding accepts gzip.
bool AcceptsGzip(std::string_view accept) {
  while (!accept.empty()) {
    const std::size_t comma = accept.find(',');
    std::string_view item = accept.substr(0, comma);
    accept = comma == std::string_view::npos ? std::string_view() : accept.substr(comma + 1);
    while (!item.empty() && item.front() == ' ') {
      item.remove_prefix(1);
    }
    const std::size_t semicolon = item.find(';');
    std::string_view coding = item.substr(0, semicolon);
    while (!coding.empty() && coding.back() == ' ') {
      coding.remove_suffix(1);
    }
    if (coding != "gzip" && coding != "x-gzip" && coding != "*") {
      continue;
    }
    if (semicolon != std::string_view::npos) {
      const std::string_view parameters = item.substr(semicolon + 1);
      const std::size_t q = parameters.find("q=");
      if (q != std::string_view::npos) {
        const std::string_view value = parameters.substr(q + 2);
        if (value.starts_with("0") && value.find_first_of("123456789") == std::string_view::npos) {
          continue;  // q=0, q=0.0, q=0.000: refused
        }
      }
    }
    return true;
  }
  return false;
}

// A made feed in both forms.
struct MadeFeed {
  int64_t version = 0;
  FeedWindow window;
  std::shared_ptr<const std::string> plain;
  std::shared_ptr<const std::string> gzip;
};

// The feeds made lately, by read id, up to kFeedCacheBytes; an entry of an
// older version or window is never served.
class FeedCache {
 public:
  std::optional<MadeFeed> Find(const std::string& readId, int64_t version,
                               const FeedWindow& window) {
    const std::lock_guard lock(mutex_);
    const auto found = feeds_.find(readId);
    if (found == feeds_.end() || found->second.version != version ||
        !(found->second.window == window)) {
      return std::nullopt;
    }
    return found->second;
  }
  void Keep(const std::string& readId, MadeFeed feed) {
    const std::size_t size = feed.plain->size() + feed.gzip->size();
    if (size > kFeedCacheBytes) {
      return;
    }
    const std::lock_guard lock(mutex_);
    Drop(readId);
    while (bytes_ + size > kFeedCacheBytes && !order_.empty()) {
      Drop(order_.front());
    }
    bytes_ += size;
    order_.push_back(readId);
    feeds_.emplace(readId, std::move(feed));
  }

 private:
  void Drop(const std::string& readId) {
    const auto found = feeds_.find(readId);
    if (found == feeds_.end()) {
      return;
    }
    bytes_ -= found->second.plain->size() + found->second.gzip->size();
    feeds_.erase(found);
    std::erase(order_, readId);
  }

  std::mutex mutex_;
  std::unordered_map<std::string, MadeFeed> feeds_;
  std::deque<std::string> order_;  // oldest first
  std::size_t bytes_ = 0;
};

// A pool of worker threads whose queue of accepted connections is bounded:
// when it is full the acceptor waits, and further clients wait in the
// kernel's backlog instead of in memory.
class BoundedPool final : public httplib::TaskQueue {
 public:
  BoundedPool(std::size_t workers, std::size_t waiting) : waiting_(waiting) {
    for (std::size_t i = 0; i < workers; ++i) {
      threads_.emplace_back([this] { Work(); });
    }
  }
  ~BoundedPool() override { shutdown(); }
  BoundedPool(const BoundedPool&) = delete;
  BoundedPool& operator=(const BoundedPool&) = delete;

  void enqueue(std::function<void()> task) override {
    std::unique_lock lock(mutex_);
    spaceFreed_.wait(lock, [this] { return jobs_.size() < waiting_ || stopping_; });
    jobs_.push_back(std::move(task));
    jobAdded_.notify_one();
  }

  // Runs every job already accepted, then ends the threads.
  void shutdown() override {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    jobAdded_.notify_all();
    spaceFreed_.notify_all();
    for (std::thread& thread : threads_) {
      if (thread.joinable()) {
        thread.join();
      }
    }
  }

 private:
  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        jobAdded_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
        if (jobs_.empty()) {
          return;
        }
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      spaceFreed_.notify_one();
      job();
    }
  }

  std::size_t waiting_;
  std::mutex mutex_;
  std::condition_variable jobAdded_;
  std::condition_variable spaceFreed_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

class HttpService final : public Service {
 public:
  HttpService(CalendarStore& store, const ServiceConfig& config)
      : store_(store), config_(config), limiter_(config.createsPerMinute) {}

  void Install(httplib::Server& server);

 private:
  // The stored calendar of the read id, or an error response sent.
  bool FindCalendar(const std::string& readId, const httplib::Request& request,
                    httplib::Response& response, StoredCalendar& found);
  // The read id the path holds between prefix and suffix, with its stored
  // calendar; none after a 404 or the store's error sent.
  std::optional<std::string> CalendarOfPath(const httplib::Request& request,
                                            httplib::Response& response, std::string_view prefix,
                                            std::string_view suffix, StoredCalendar& found);
  // True when the request carries the calendar's edit secret; else 403 sent.
  bool Authorized(const StoredCalendar& calendar, const httplib::Request& request,
                  httplib::Response& response);
  // True when the request may change data: a JSON body (when it needs one)
  // from this site; else the error sent.
  bool AcceptsWrite(const httplib::Request& request, httplib::Response& response, bool body);
  // The stored choices, read back; false after a 500 when they cannot be.
  bool StoredChoices(const StoredCalendar& calendar, httplib::Response& response,
                     CalendarChoices& choices, FileChoices& file);
  void SendStoreError(StoreStatus status, const httplib::Request& request,
                      httplib::Response& response);

  void Feed(const httplib::Request& request, httplib::Response& response);
  void QrCode(const httplib::Request& request, httplib::Response& response);
  void Create(const httplib::Request& request, httplib::Response& response);
  void Read(const httplib::Request& request, httplib::Response& response);
  void Replace(const httplib::Request& request, httplib::Response& response);
  void Remove(const httplib::Request& request, httplib::Response& response);
  void Log(const httplib::Request& request, const httplib::Response& response);

  CalendarStore& store_;
  ServiceConfig config_;
  RateLimiter limiter_;
  Metrics metrics_;
  FeedCache feeds_;
  std::array<std::mutex, kMakingLocks> makingLocks_;
};

void HttpService::SendStoreError(StoreStatus status, const httplib::Request& request,
                                 httplib::Response& response) {
  const ServerTexts& texts = ServerTextsFor(LanguageOf(request));
  switch (status) {
    case StoreStatus::NotFound:
      SendError(response, 404, texts.notFound);
      return;
    case StoreStatus::Gone:
      SendError(response, 410, texts.gone);
      return;
    case StoreStatus::Conflict:
      SendError(response, 412, texts.stale);
      return;
    case StoreStatus::Unavailable:
    case StoreStatus::Ok:
      break;
  }
  metrics_.CountDatabaseError();
  response.set_header("Retry-After", "5");
  SendError(response, 503, texts.unavailable);
}

bool HttpService::FindCalendar(const std::string& readId, const httplib::Request& request,
                               httplib::Response& response, StoredCalendar& found) {
  const StoreStatus status = store_.Find(readId, found);
  if (status != StoreStatus::Ok) {
    SendStoreError(status, request, response);
    return false;
  }
  return true;
}

std::optional<std::string> HttpService::CalendarOfPath(const httplib::Request& request,
                                                       httplib::Response& response,
                                                       std::string_view prefix,
                                                       std::string_view suffix,
                                                       StoredCalendar& found) {
  std::optional<std::string> readId = SecretBetween(request.path, prefix, suffix);
  if (!readId) {
    SendError(response, 404, ServerTextsFor(LanguageOf(request)).notFound);
    return std::nullopt;
  }
  if (!FindCalendar(*readId, request, response, found)) {
    return std::nullopt;
  }
  return readId;
}

bool HttpService::Authorized(const StoredCalendar& calendar, const httplib::Request& request,
                             httplib::Response& response) {
  constexpr std::string_view kBearer = "Bearer ";
  const std::string header = request.get_header_value("Authorization");
  const std::string_view secret = std::string_view(header).starts_with(kBearer)
                                      ? std::string_view(header).substr(kBearer.size())
                                      : std::string_view();
  if (IsSecretText(secret) && SameHash(Sha256Hex(secret), calendar.editHash)) {
    return true;
  }
  SendError(response, 403, ServerTextsFor(LanguageOf(request)).forbidden);
  return false;
}

bool HttpService::AcceptsWrite(const httplib::Request& request, httplib::Response& response,
                               bool body) {
  const ServerTexts& texts = ServerTextsFor(LanguageOf(request));
  // Browsers say where a request comes from; a form on another site is
  // refused before anything is read.
  const std::string site = request.get_header_value("Sec-Fetch-Site");
  const bool crossSite = !site.empty() && site != "same-origin" && site != "none";
  const std::string origin = request.get_header_value("Origin");
  const std::string host = request.get_header_value("Host");
  const bool foreignOrigin = !origin.empty() && origin != "http://" + host &&
                             origin != "https://" + host &&
                             (config_.publicUrl.empty() || origin != config_.publicUrl);
  if (crossSite || foreignOrigin) {
    SendError(response, 403, texts.crossSite);
    return false;
  }
  if (!body) {
    return true;
  }
  // A form can post only its own types; application/json needs a script of
  // this site.
  const std::string type = request.get_header_value("Content-Type");
  const std::string_view mediaType = std::string_view(type).substr(0, type.find(';'));
  if (mediaType != "application/json") {
    SendError(response, 415, texts.notJsonType);
    return false;
  }
  if (!request.has_header("Content-Length") &&
      request.get_header_value("Transfer-Encoding") != "chunked") {
    SendError(response, 411, texts.lengthRequired);
    return false;
  }
  return true;
}

bool HttpService::StoredChoices(const StoredCalendar& calendar, httplib::Response& response,
                                CalendarChoices& choices, FileChoices& file) {
  if (ReadChoices(calendar.choices, Language::English, choices, file)) {
    std::fprintf(stderr, "{\"event\":\"unreadable stored choices\",\"calendar\":\"%s\"}\n",
                 LogNameOf(calendar.readId).c_str());
    SendError(response, 500, ServerTextsFor(Language::Korean).internal);
    return false;
  }
  return true;
}

void HttpService::Feed(const httplib::Request& request, httplib::Response& response) {
  StoredCalendar calendar;
  const std::optional<std::string> readId =
      CalendarOfPath(request, response, "/c/", ".ics", calendar);
  if (!readId) {
    return;
  }
  const FeedWindow window =
      WindowAt(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()),
               config_.windowYears);
  const bool gzip = AcceptsGzip(request.get_header_value("Accept-Encoding"));
  response.set_header("ETag", FeedEtag(calendar.version, window, gzip));
  response.set_header("Last-Modified", HttpDate(calendar.changedAt));
  response.set_header("Cache-Control", std::string(kFeedCacheControl));
  response.set_header("Vary", "Accept-Encoding");
  if (FeedEtagMatches(request.get_header_value("If-None-Match"), calendar.version, window)) {
    response.status = 304;
    return;
  }
  // One request makes a calendar's feed; the others that come meanwhile
  // wait for it and take it from the cache.
  const std::lock_guard making(
      makingLocks_[std::hash<std::string>{}(*readId) % makingLocks_.size()]);
  std::optional<MadeFeed> made = feeds_.Find(*readId, calendar.version, window);
  if (!made) {
    CalendarChoices choices;
    FileChoices file;
    if (!StoredChoices(calendar, response, choices, file)) {
      return;
    }
    const Clock::time_point start = Clock::now();
    std::optional<std::string> bytes =
        MakeFeed(choices, file, calendar.changedAt, window, config_.model);
    std::optional<std::string> packed = bytes ? Gzip(*bytes) : std::nullopt;
    metrics_.CountGeneration(std::chrono::duration<double>(Clock::now() - start).count());
    if (!bytes || !packed) {
      SendError(response, 503, ServerTextsFor(LanguageOf(request)).unavailable);
      return;
    }
    made =
        MadeFeed{calendar.version, window, std::make_shared<const std::string>(std::move(*bytes)),
                 std::make_shared<const std::string>(std::move(*packed))};
    feeds_.Keep(*readId, *made);
  }
  std::shared_ptr<const std::string> body = gzip ? made->gzip : made->plain;
  if (gzip) {
    response.set_header("Content-Encoding", "gzip");
  }
  response.status = 200;
  response.set_content_provider(
      body->size(), std::string(kFeedType),
      [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(body->data() + offset, length);
      });
}

void HttpService::QrCode(const httplib::Request& request, httplib::Response& response) {
  StoredCalendar calendar;
  const std::optional<std::string> readId =
      CalendarOfPath(request, response, "/c/", ".svg", calendar);
  if (!readId) {
    return;
  }
  std::string base = config_.publicUrl;
  if (base.empty()) {
    // Only a plain host name and port go into the code.
    const std::string host = request.get_header_value("Host");
    if (host.empty() || host.size() > 255 ||
        host.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") !=
            std::string::npos) {
      SendError(response, 400, ServerTextsFor(LanguageOf(request)).badRequest);
      return;
    }
    base = "http://" + host;
    response.set_header("Cache-Control", "no-store");
  }
  const std::string url = base + "/c/" + *readId + ".ics";
  const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeString8bit(url.c_str(), 0, QR_ECLEVEL_M), QRcode_free);
  if (!code) {
    SendError(response, 500, ServerTextsFor(LanguageOf(request)).internal);
    return;
  }
  const int width = code->width;
  const int size = width + 2 * kQrMargin;
  // Appended piece by piece, here and in the loop: GCC 12 at -O3 warns of
  // overlapping copies (-Wrestrict) in a chain of + on temporaries.
  const std::string side = std::to_string(size);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
  svg.append(side).append(" ").append(side);
  svg.append(
      "\" shape-rendering=\"crispEdges\"><rect width=\"100%\" height=\"100%\" "
      "fill=\"#fff\"/><path fill=\"#000\" d=\"");
  for (int y = 0; y < width; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((code->data[y * width + x] & 1U) != 0) {
        svg.append("M").append(std::to_string(x + kQrMargin));
        svg.append(" ").append(std::to_string(y + kQrMargin)).append("h1v1h-1z");
      }
    }
  }
  svg += "\"/></svg>\n";
  response.set_content(svg, "image/svg+xml");
}

void HttpService::Create(const httplib::Request& request, httplib::Response& response) {
  const Language language = LanguageOf(request);
  if (!AcceptsWrite(request, response, true)) {
    return;
  }
  if (!limiter_.Allow(request.remote_addr, Clock::now())) {
    response.set_header("Retry-After", "60");
    SendError(response, 429, ServerTextsFor(language).rateLimited);
    return;
  }
  CalendarChoices choices;
  FileChoices file;
  if (const std::optional<ChoicesProblem> problem =
          ReadChoices(request.body, language, choices, file)) {
    SendError(response, 400, problem->message, problem->field);
    return;
  }
  StoredCalendar calendar;
  calendar.choices = ChoicesJson(choices);
  calendar.version = 1;
  calendar.changedAt = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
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
      SendStoreError(status, request, response);
      return;
    }
    const Json json = {{"readId", *readId},
                       {"editSecret", *editSecret},
                       {"feed", "/c/" + *readId + ".ics"},
                       {"edit", "/#edit=" + *readId + "." + *editSecret},
                       {"version", 1}};
    SendJson(response, 201, json.dump());
    response.set_header("ETag", "\"v1\"");
    response.set_header("Location", "/api/calendars/" + *readId);
    return;
  }
  SendError(response, 500, ServerTextsFor(language).internal);
}

std::optional<std::string> CalendarIdOf(const httplib::Request& request) {
  return SecretBetween(request.path, "/api/calendars/", "");
}

void HttpService::Read(const httplib::Request& request, httplib::Response& response) {
  StoredCalendar calendar;
  if (!CalendarOfPath(request, response, "/api/calendars/", "", calendar) ||
      !Authorized(calendar, request, response)) {
    return;
  }
  CalendarChoices choices;
  FileChoices file;
  if (!StoredChoices(calendar, response, choices, file)) {
    return;
  }
  SendJson(response, 200, ChoicesJson(choices, calendar.version));
  response.set_header("ETag", "\"v" + std::to_string(calendar.version) + "\"");
}

// The version of If-Match: "vN"; nothing when it names none.
std::optional<int64_t> VersionOfIfMatch(std::string_view tag) {
  if (tag.size() < 4 || !tag.starts_with("\"v") || !tag.ends_with('"')) {
    return std::nullopt;
  }
  const std::string_view digits = tag.substr(2, tag.size() - 3);
  if (digits.empty() || digits.size() > 18 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return std::stoll(std::string(digits));
}

void HttpService::Replace(const httplib::Request& request, httplib::Response& response) {
  const Language language = LanguageOf(request);
  const ServerTexts& texts = ServerTextsFor(language);
  const std::optional<std::string> readId = CalendarIdOf(request);
  StoredCalendar calendar;
  if (!readId) {
    SendError(response, 404, texts.notFound);
    return;
  }
  if (!AcceptsWrite(request, response, true) ||
      !FindCalendar(*readId, request, response, calendar) ||
      !Authorized(calendar, request, response)) {
    return;
  }
  if (!request.has_header("If-Match")) {
    SendError(response, 428, texts.preconditionRequired);
    return;
  }
  const std::optional<int64_t> expected = VersionOfIfMatch(request.get_header_value("If-Match"));
  if (!expected || *expected != calendar.version) {
    SendError(response, 412, texts.stale);
    return;
  }
  CalendarChoices choices;
  FileChoices file;
  if (const std::optional<ChoicesProblem> problem =
          ReadChoices(request.body, language, choices, file)) {
    SendError(response, 400, problem->message, problem->field);
    return;
  }
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  int64_t version = 0;
  const StoreStatus status = store_.Replace(*readId, *expected, ChoicesJson(choices),
                                            std::max(now, calendar.changedAt), version);
  if (status != StoreStatus::Ok) {
    SendStoreError(status, request, response);
    return;
  }
  SendJson(response, 200, Json{{"version", version}}.dump());
  response.set_header("ETag", "\"v" + std::to_string(version) + "\"");
}

void HttpService::Remove(const httplib::Request& request, httplib::Response& response) {
  const std::optional<std::string> readId = CalendarIdOf(request);
  StoredCalendar calendar;
  if (!readId) {
    SendError(response, 404, ServerTextsFor(LanguageOf(request)).notFound);
    return;
  }
  if (!AcceptsWrite(request, response, false) ||
      !FindCalendar(*readId, request, response, calendar) ||
      !Authorized(calendar, request, response)) {
    return;
  }
  if (request.has_header("If-Match")) {
    const std::optional<int64_t> expected = VersionOfIfMatch(request.get_header_value("If-Match"));
    if (!expected || *expected != calendar.version) {
      SendError(response, 412, ServerTextsFor(LanguageOf(request)).stale);
      return;
    }
  }
  const StoreStatus status = store_.Delete(*readId);
  if (status != StoreStatus::Ok) {
    SendStoreError(status, request, response);
    return;
  }
  response.status = 204;
}

void HttpService::Log(const httplib::Request& request, const httplib::Response& response) {
  static constexpr std::string_view kMethods[] = {"GET", "HEAD",   "POST",
                                                  "PUT", "DELETE", "OPTIONS"};
  std::string_view method = "other";
  for (const std::string_view known : kMethods) {
    if (request.method == known) {
      method = known;
    }
  }
  const RouteOfRequest route = RouteOf(request.path);
  metrics_.CountRequest(route.route, response.status);
  const double milliseconds =
      requestStart == Clock::time_point{}
          ? 0.0
          : std::chrono::duration<double, std::milli>(Clock::now() - requestStart).count();
  requestStart = {};
  Json line = {{"time", LogTime()},
               {"method", method},
               {"route", route.route},
               {"status", response.status},
               {"ms", std::round(milliseconds * 1000) / 1000}};
  if (!route.readId.empty()) {
    line["calendar"] = LogNameOf(route.readId);
  }
  const std::string text = line.dump() + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void HttpService::Install(httplib::Server& server) {
  server.new_task_queue = [workers = config_.workers, waiting = config_.waiting] {
    return new BoundedPool(workers, waiting);
  };
  server.set_payload_max_length(kMaxBodyBytes);
  // Answers go out at once: a small answer written in pieces would otherwise
  // wait for the client's delayed acknowledgement (Nagle's algorithm).
  server.set_tcp_nodelay(true);
  server.set_read_timeout(config_.readTimeoutSeconds, 0);
  server.set_write_timeout(config_.writeTimeoutSeconds, 0);
  server.set_keep_alive_timeout(config_.keepAliveSeconds);
  server.set_keep_alive_max_count(kKeepAliveRequests);
  server.set_default_headers({{"Content-Security-Policy", std::string(kContentSecurityPolicy)},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"},
                              {"X-Frame-Options", "DENY"}});
  server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    requestStart = Clock::now();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    Log(request, response);
  });
  server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
    if (!response.body.empty() || response.content_length_ > 0 || response.status == 304) {
      return;
    }
    const ServerTexts& texts = ServerTextsFor(LanguageOf(request));
    switch (response.status) {
      case 404:
        SendError(response, 404, texts.notFound);
        break;
      case 413:
        SendError(response, 413, FormatText(texts.tooLarge, {std::to_string(kMaxBodyBytes)}));
        break;
      case 500:
        SendError(response, 500, texts.internal);
        break;
      default:
        SendError(response, response.status, texts.badRequest);
        break;
    }
  });
  server.set_exception_handler(
      [](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
        SendError(response, 500, ServerTextsFor(LanguageOf(request)).internal);
      });

  const auto bind =
      [this](void (HttpService::*handler)(const httplib::Request&, httplib::Response&)) {
        return [this, handler](const httplib::Request& request, httplib::Response& response) {
          (this->*handler)(request, response);
        };
      };
  server.Get(R"(/c/[^/]+\.ics)", bind(&HttpService::Feed));
  server.Get(R"(/c/[^/]+\.svg)", bind(&HttpService::QrCode));
  server.Post("/api/calendars", bind(&HttpService::Create));
  server.Get(R"(/api/calendars/[^/]+)", bind(&HttpService::Read));
  server.Put(R"(/api/calendars/[^/]+)", bind(&HttpService::Replace));
  server.Delete(R"(/api/calendars/[^/]+)", bind(&HttpService::Remove));
  server.Get("/api/info", [this](const httplib::Request&, httplib::Response& response) {
    const Json json = {{"server", true},
                       {"windowYears", config_.windowYears},
                       {"model", config_.model != nullptr},
                       {"maxRows", kMaxFamilyRows}};
    SendJson(response, 200, json.dump());
  });
  server.Get("/healthz", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("ok\n", "text/plain; charset=utf-8");
    response.set_header("Cache-Control", "no-store");
  });
  server.Get("/readyz", [this](const httplib::Request& request, httplib::Response& response) {
    if (!store_.Ready()) {
      SendStoreError(StoreStatus::Unavailable, request, response);
      return;
    }
    response.set_content("ready\n", "text/plain; charset=utf-8");
    response.set_header("Cache-Control", "no-store");
  });
  server.Get("/metrics", [this](const httplib::Request&, httplib::Response& response) {
    response.set_content(metrics_.Text(), "text/plain; version=0.0.4; charset=utf-8");
    response.set_header("Cache-Control", "no-store");
  });
  if (!config_.site.empty() && std::filesystem::is_directory(config_.site)) {
    server.set_mount_point("/", config_.site.string());
    server.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
  }
}

}  // namespace

RouteOfRequest RouteOf(std::string_view path) {
  if (path.starts_with("/c/") && path.ends_with(".ics")) {
    const auto id = SecretBetween(path, "/c/", ".ics");
    return {"feed", id.value_or("")};
  }
  if (path.starts_with("/c/") && path.ends_with(".svg")) {
    const auto id = SecretBetween(path, "/c/", ".svg");
    return {"qr", id.value_or("")};
  }
  if (path == "/api/calendars") {
    return {"calendars", ""};
  }
  if (path.starts_with("/api/calendars/")) {
    const auto id = SecretBetween(path, "/api/calendars/", "");
    return {"calendar", id.value_or("")};
  }
  for (const std::string_view fixed : {"/api/info", "/healthz", "/readyz", "/metrics"}) {
    if (path == fixed) {
      return {std::string(fixed.substr(1)), ""};
    }
  }
  return {path.starts_with("/api/") ? "api" : "site", ""};
}

std::unique_ptr<Service> InstallService(httplib::Server& server, CalendarStore& store,
                                        const ServiceConfig& config) {
  auto service = std::make_unique<HttpService>(store, config);
  service->Install(server);
  return service;
}

}  // namespace moonsheet::server

// SPDX-License-Identifier: MIT
#include "server/http_service.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "server/feed.h"
#include "server/gzip.h"
#include "server/http_date.h"
#include "server/qr_code.h"
#include "server/secrets.h"
#include "server/server_texts.h"

namespace moonsheet::server {
namespace {

using Json = nlohmann::json;

// Every response: the page runs its own scripts and WebAssembly and talks to
// this server alone (the core's code comes inside moonsheet.js as a data: URL,
// which its loader reads); nothing may frame it; no link leaves in a Referer.
constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'self'; "
    "style-src 'self'; img-src 'self' data:; connect-src 'self' data:; object-src 'none'; "
    "base-uri 'none'; form-action 'self'; frame-ancestors 'none'";
constexpr std::string_view kFeedType = "text/calendar; charset=utf-8";
constexpr std::string_view kJsonType = "application/json; charset=utf-8";
constexpr std::string_view kTextType = "text/plain; charset=utf-8";
// A client may reuse its copy of a feed for an hour before asking again, so a change can take that
// long to show. FeedAnswer sends this with a 304 too, which starts the hour anew.
constexpr std::string_view kFeedCacheControl = "max-age=3600";
// Seconds a client is asked to wait before it tries again.
constexpr std::string_view kRetryAfterUnavailable = "5";
// Used by Failure when the service gives no wait of its own.
constexpr std::string_view kRetryAfterRateLimited = "60";
constexpr std::string_view kRetryAfterBusy = "1";
// The methods a log line names; any other is "other".
constexpr std::array<FixedText, 6> kMethods = {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS"};

// Only the start of the header counts, and its weights are not read: "en-US,ko;q=0.9" gives
// English, while "ko,en;q=0.8", "EN" and a missing header give Korean.
Language LanguageOf(const HttpRequest& request) {
  return request.HeaderOr("Accept-Language").starts_with("en") ? Language::English
                                                               : Language::Korean;
}

// Marked no-store because these answers hold live state, and Create's holds a new edit secret that
// no cache may keep.
HttpResponse JsonAnswer(int status, std::string json) {
  HttpResponse response;
  response.status = status;
  response.SetBody(std::move(json), kJsonType);
  response.SetHeader("Cache-Control", "no-store");
  return response;
}

HttpResponse TextAnswer(int status, std::string text) {
  HttpResponse response;
  response.status = status;
  response.SetBody(std::move(text), kTextType);
  response.SetHeader("Cache-Control", "no-store");
  return response;
}

// Gives {"error": message}, with "field" added only when there is one to name. Both must be valid
// UTF-8, since dump() throws on anything else.
HttpResponse Error(int status, std::string_view message, std::string_view field = {}) {
  Json json = {{"error", message}};
  if (!field.empty()) {
    json["field"] = field;
  }
  return JsonAnswer(status, json.dump());
}

// The answer of a call that did not succeed.
// retryAfterSeconds: when a refused address may try again (0: the minute's).
HttpResponse Failure(const HttpRequest& request, ServiceStatus status,
                     const ChoicesProblem& problem = {}, int64_t retryAfterSeconds = 0) {
  // Of the optional arguments, problem is read only for BadChoices and retryAfterSeconds only for
  // RateLimited; a caller may leave them out for the other statuses.
  const ServerTexts& texts = ServerTextsFor(LanguageOf(request));
  switch (status) {
    case ServiceStatus::BadChoices:
      return Error(400, problem.message, problem.field);
    case ServiceStatus::NotFound:
      return Error(404, texts.notFound);
    case ServiceStatus::Gone:
      return Error(410, texts.gone);
    case ServiceStatus::Forbidden:
      return Error(403, texts.forbidden);
    case ServiceStatus::VersionRequired:
      return Error(428, texts.preconditionRequired);
    case ServiceStatus::Stale:
      return Error(412, texts.stale);
    // A wait of 17 is sent as "17"; 0 or less falls back to "60".
    case ServiceStatus::RateLimited: {
      HttpResponse response = Error(429, texts.rateLimited);
      response.SetHeader("Retry-After", retryAfterSeconds > 0
                                            ? std::to_string(retryAfterSeconds)
                                            : std::string(kRetryAfterRateLimited));
      return response;
    }
    // The store may soon be back, so the client is told when to try again. FeedUnavailable below
    // uses the same status and text but promises no time.
    case ServiceStatus::StoreUnavailable: {
      HttpResponse response = Error(503, texts.unavailable);
      response.SetHeader("Retry-After", std::string(kRetryAfterUnavailable));
      return response;
    }
    case ServiceStatus::FeedUnavailable:
      return Error(503, texts.unavailable);
    case ServiceStatus::Unreadable:
      // Damage in the store, not the client's doing: said in the server's
      // own language.
      return Error(500, ServerTextsFor(Language::Korean).internal);
    // Ok has no failure to describe, so passing it here ends in the 500 below. The cases are
    // listed without a default so that a compiler can warn when a new ServiceStatus is not
    // handled.
    case ServiceStatus::Internal:
    case ServiceStatus::Ok:
      break;
  }
  return Error(500, texts.internal);
}

// The path's part after the prefix and before the suffix, when it is a
// secret's text.
std::optional<std::string> SecretBetween(std::string_view path, std::string_view prefix,
                                         std::string_view suffix) {
  // The size test keeps prefix and suffix from sharing characters, which would make the unsigned
  // subtraction below wrap around. "/c/.ics" just passes: 7 - 3 - 4 leaves an empty middle for
  // IsSecretText to judge.
  if (!path.starts_with(prefix) || !path.ends_with(suffix) ||
      path.size() < prefix.size() + suffix.size()) {
    return std::nullopt;
  }
  const std::string_view middle =
      path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
  // Text that does not have a secret's form stops here, so callers answer 404 without asking the
  // store, and RouteOf gives no id to the log.
  if (!IsSecretText(middle)) {
    return std::nullopt;
  }
  return std::string(middle);
}

// With an empty suffix, everything after the prefix must be the id. A query does not disturb this,
// as Path() ends before any '?'.
std::optional<std::string> CalendarIdOf(const HttpRequest& request) {
  return SecretBetween(request.Path(), "/api/calendars/", "");
}

// The edit secret of Authorization: Bearer SECRET; empty when none.
std::string BearerSecret(const HttpRequest& request) {
  // The scheme is matched exactly, case and single space included. What follows is passed on
  // unchecked: comparing it with the calendar's secret is the service's work.
  constexpr std::string_view kBearer = "Bearer ";
  const std::string_view header = request.HeaderOr("Authorization");
  return header.starts_with(kBearer) ? std::string(header.substr(kBearer.size())) : std::string();
}

// The version of If-Match: "vN"; kNoVersion for a tag that names none, and
// nothing without If-Match.
std::optional<int64_t> VersionOfIfMatch(const HttpRequest& request) {
  const std::optional<std::string_view> tag = request.Header("If-Match");
  if (!tag) {
    return std::nullopt;
  }
  // The shortest tag accepted is "v1" with its quotes, four characters. A lone * and a weak W/"v1"
  // fail here; a list such as "v1", "v2" passes but is refused by the digit test below.
  if (tag->size() < 4 || !tag->starts_with("\"v") || !tag->ends_with('"')) {
    return kNoVersion;
  }
  // Drops the opening quote, the v and the closing quote: for "v12", five characters long, this
  // takes 5 - 3 = 2 characters from position 2, which is 12.
  const std::string digits(tag->substr(2, tag->size() - 3));
  // Eighteen digits always fit in an int64_t, whose largest value has nineteen, so stoll below
  // cannot throw for range. The digit test also rules out signs and spaces, which stoll would
  // accept.
  if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return kNoVersion;
  }
  return std::stoll(digits);
}

// Writes the form VersionOfIfMatch reads, quotes included: 12 becomes "v12". A client can send an
// ETag from here back unchanged as If-Match, so the two functions must change together.
std::string VersionTag(int64_t version) { return "\"v" + std::to_string(version) + "\""; }

// Returns one of the fixed names and not the client's own bytes, so a made-up method cannot put
// its text in the log. The match is case-sensitive: "get" is logged as "other".
FixedText MethodOf(std::string_view method) {
  for (const FixedText known : kMethods) {
    if (method == known.View()) {
      return known;
    }
  }
  return "other";
}

// HEAD takes the same path as GET through the handlers, which build the same answer for both.
bool IsRead(const HttpRequest& request) {
  return request.Method() == "GET" || request.Method() == "HEAD";
}

// A feed's answer: 200 with its bytes, or 304 when body is null. The ETag
// and Last-Modified are those of what is sent.
HttpResponse FeedAnswer(int64_t version, int64_t changedAt, const FeedWindow& window, bool gzip,
                        std::shared_ptr<const std::string> body) {
  HttpResponse response;
  // The plain and the gzip form are different bytes, so the tag is made with the gzip flag as well
  // as the version and window.
  response.SetHeader("ETag", FeedEtag(version, window, gzip));
  response.SetHeader("Last-Modified", HttpDate(changedAt));
  response.SetHeader("Cache-Control", std::string(kFeedCacheControl));
  // Keeps a shared cache from giving the gzip form to a client that did not ask for it. It is set
  // before the 304 returns, so both kinds of answer carry it.
  response.SetHeader("Vary", "Accept-Encoding");
  if (!body) {
    response.status = 304;
    return response;
  }
  if (gzip) {
    response.SetHeader("Content-Encoding", "gzip");
  }
  response.SetHeader("Content-Type", std::string(kFeedType));
  // Only the pointer is handed over: the bytes stay shared with whoever else holds them, and being
  // const they cannot be changed through this answer.
  response.sharedBody = std::move(body);
  return response;
}

// True when the request may change data: from this site, with a JSON body
// when it needs one; else the refusal.
std::optional<HttpResponse> RefusedWrite(const HttpRequest& request, const HttpConfig& config,
                                         bool body) {
  // An empty result means the write may go on. Origin is judged before the body's type, so a
  // foreign request gets 403 even when its type would have earned 415.
  const ServerTexts& texts = ServerTextsFor(LanguageOf(request));
  // Browsers say where a request comes from; a form on another site is
  // refused before anything is read.
  const std::string_view site = request.HeaderOr("Sec-Fetch-Site");
  // A missing header passes, since clients other than browsers do not send it. "none" is a request
  // the user started directly. "same-site", a sibling host of the same domain, is refused along
  // with "cross-site".
  const bool crossSite = !site.empty() && site != "same-origin" && site != "none";
  const std::string_view origin = request.HeaderOr("Origin");
  const std::string host(request.HeaderOr("Host"));
  const bool foreignOrigin = !origin.empty() && origin != "http://" + host &&
                             origin != "https://" + host &&
                             (config.publicUrl.empty() || origin != config.publicUrl);
  if (crossSite || foreignOrigin) {
    return Error(403, texts.crossSite);
  }
  // A form can post only its own types; application/json needs a script of
  // this site. The layer has already refused a body without a length.
  if (body && !MediaTypeIs(request.HeaderOr("Content-Type"), "application/json")) {
    return Error(415, texts.notJsonType);
  }
  return std::nullopt;
}

}  // namespace

HttpService::HttpService(CalendarService& service, Metrics& metrics, const HttpConfig& config,
                         const Clock& clock, const ServerLog& log)
    : service_(service),
      metrics_(metrics),
      config_(config),
      clock_(clock),
      log_(log),
      pool_(config.workers, config.waiting) {
  std::string problem;
  // Without a configured site, site_ stays unset and SiteFile answers 404, while the API and the
  // feeds work as usual.
  if (!config_.site.empty()) {
    site_ = StaticSite::Open(config_.site, problem);
  }
}

// Builds what HttpServer needs from this service. The observer holds this, so the service must
// outlive the server that is given the result.
HttpServerConfig HttpService::LayerConfig() {
  HttpServerConfig layer;
  layer.limits = config_.limits;
  // The layer adds these to every answer, its own refusals included, which is why no handler here
  // sets them.
  layer.defaultHeaders = {{"Content-Security-Policy", std::string(kContentSecurityPolicy)},
                          {"X-Content-Type-Options", "nosniff"},
                          {"Referrer-Policy", "no-referrer"},
                          {"X-Frame-Options", "DENY"}};
  // The limits are captured by value, so a refusal needs nothing from the service. If the
  // request's Accept-Language was not read, the text comes out in Korean.
  layer.refusal = [limits = config_.limits](int status, const HttpRequest& request) {
    const ServerTexts& texts = ServerTextsFor(LanguageOf(request));
    switch (status) {
      case 411:
        return Error(status, texts.lengthRequired);
      case 413:
        // Tells the client the limit in bytes: 1048576 with the default of 1 << 20.
        return Error(status, FormatText(texts.tooLarge, {std::to_string(limits.bodyBytes)}));
      case 431:
        return Error(status, texts.headerTooLarge);
      // The other refusals, such as 414 or 501, share one general text but keep their own status.
      default:
        return Error(status, texts.badRequest);
    }
  };
  layer.observer = [this](const HttpRequest& request, int status, double milliseconds) {
    Observe(request, status, milliseconds);
  };
  return layer;
}

// Called on the I/O threads, several at once, so whatever is added here must be thread-safe and
// must not block.
void HttpService::Observe(const HttpRequest& request, int status, double milliseconds) {
  const RouteOfRequest route = RouteOf(request.Path());
  // Counted by route name and not by path: a path can hold a calendar's id, and each new one would
  // start another counter.
  metrics_.CountRequest(route.route.View(), status);
  LogLine line("request");
  // The time is rounded to three decimals: 1.23456 ms becomes 1234.56, then 1235, then 1.235.
  line.Text("method", MethodOf(request.Method()))
      .Text("route", route.route)
      .Number("status", status)
      .Decimal("ms", std::round(milliseconds * 1000) / 1000);
  if (!route.readId.empty()) {
    line.Calendar(route.readId);
  }
  log_.WriteSoon(line);
}

// Runs on an I/O thread, so nothing here may wait. The request is valid only until the responder
// has been used: each branch that sends returns at once, and neither request nor path may be read
// after Send.
void HttpService::Handle(const HttpRequest& request, HttpResponder responder) {
  const std::string_view path = request.Path();
  // What needs neither the store nor the disk is answered on the I/O thread.
  if (path == "/healthz" && IsRead(request)) {
    responder.Send(TextAnswer(200, "ok\n"));
    return;
  }
  if (path == "/api/info" && IsRead(request)) {
    const Json json = {{"server", true},
                       {"windowYears", service_.WindowYears()},
                       {"deletedDays", service_.DeletedDays()},
                       {"model", service_.HasModel()},
                       {"maxRows", kMaxFamilyRows}};
    responder.Send(JsonAnswer(200, json.dump()));
    return;
  }
  // Route serves /metrics without looking at the address, so this test must stay ahead of the
  // pool. An allowed address passes on to a worker, where the text is made.
  if (path == "/metrics" && !AddressAllowed(request.RemoteAddress(), config_.metricsFrom)) {
    // The counters are for the host's own scraper: elsewhere there is no
    // such page.
    responder.Send(Error(404, ServerTextsFor(LanguageOf(request)).pageNotFound));
    return;
  }
  // A feed kept made, or one the client has, is answered here when the
  // store tells its version at once; anything else goes to the pool.
  if (IsRead(request) && path.starts_with("/c/") && path.ends_with(".ics")) {
    // An empty result has sent nothing; the pool then runs Feed, which starts again from the path.
    if (std::optional<HttpResponse> answer = FeedAtOnce(request)) {
      responder.Send(std::move(*answer));
      return;
    }
  }
  // The responder can only be moved, and it is needed in two places: in the task, and here if the
  // pool refuses the task. If Route throws or the task is dropped, the last owner to go destroys
  // the responder, which then answers 500.
  auto shared = std::make_shared<HttpResponder>(std::move(responder));
  // Capturing the request by reference is sound because Route has returned its whole answer before
  // Send uses the responder.
  if (!pool_.TrySubmit([this, &request, shared] { shared->Send(Route(request)); })) {
    // The pool takes no more work, so the client is told to come back in a second and its request
    // does not wait on an I/O thread.
    HttpResponse busy = Error(503, ServerTextsFor(LanguageOf(request)).busy);
    busy.SetHeader("Retry-After", std::string(kRetryAfterBusy));
    shared->Send(std::move(busy));
  }
}

// Runs on a pool thread, where waiting for the store or the disk is allowed. Reads of /healthz and
// /api/info never come this far, as Handle answers them itself.
HttpResponse HttpService::Route(const HttpRequest& request) {
  const std::string_view path = request.Path();
  const std::string_view method = request.Method();
  if (path.starts_with("/c/") && IsRead(request)) {
    if (path.ends_with(".ics")) {
      return Feed(request);
    }
    if (path.ends_with(".svg")) {
      return QrCode(request);
    }
  }
  if (path == "/api/calendars" && method == "POST") {
    return Create(request);
  }
  // A method not listed here, such as POST, falls through to the 404 for API paths below.
  if (path.starts_with("/api/calendars/")) {
    if (IsRead(request)) {
      return Read(request);
    }
    if (method == "PUT") {
      return Replace(request);
    }
    if (method == "DELETE") {
      return Remove(request);
    }
  }
  if (path == "/readyz" && IsRead(request)) {
    if (!service_.Ready()) {
      return Failure(request, ServiceStatus::StoreUnavailable);
    }
    return TextAnswer(200, "ready\n");
  }
  if (path == "/metrics" && IsRead(request)) {
    HttpResponse response = TextAnswer(200, service_.MetricsText());
    // Names the version of the Prometheus text format in place of TextAnswer's plain type.
    response.SetHeader("Content-Type", "text/plain; version=0.0.4; charset=utf-8");
    return response;
  }
  // Must come before SiteFile, so that an unknown API or feed path gets the service's JSON error
  // and is never looked up among the site's files.
  if (path.starts_with("/api/") || path.starts_with("/c/")) {
    return Failure(request, ServiceStatus::NotFound);
  }
  return SiteFile(request);
}

HttpResponse HttpService::SiteFile(const HttpRequest& request) {
  const ServerTexts& texts = ServerTextsFor(LanguageOf(request));
  HttpResponse response;
  // Serve fills response and returns the status. The filled response is used only for 200; for any
  // other status it is dropped and a JSON error is made.
  const int status = site_ && IsRead(request) ? site_->Serve(request.Path(), response) : 404;
  switch (status) {
    case 200:
      return response;
    case 400:
      return Error(400, texts.badRequest);
    case 404:
      return Error(404, texts.pageNotFound);
    default:
      return Error(500, texts.internal);
  }
}

// The quick path of Handle, run on the I/O thread. It answers only a feed that is found and ready;
// a bad id, a failure or a body not yet made all give nothing, so that Feed alone words the
// errors.
std::optional<HttpResponse> HttpService::FeedAtOnce(const HttpRequest& request) {
  const std::optional<std::string> readId = SecretBetween(request.Path(), "/c/", ".ics");
  if (!readId) {
    return std::nullopt;
  }
  const std::optional<FeedFound> found = service_.FeedOfAtOnce(*readId);
  if (!found || found->status != ServiceStatus::Ok) {
    return std::nullopt;
  }
  const bool gzip = AcceptsGzip(request.HeaderOr("Accept-Encoding"));
  // Checked before any body is looked for, so a client that is up to date gets its 304 even when
  // no body is kept.
  if (FeedEtagMatches(request.HeaderOr("If-None-Match"), found->version, found->window)) {
    return FeedAnswer(found->version, found->changedAt, found->window, gzip, nullptr);
  }
  std::shared_ptr<const std::string> kept = service_.KeptBody(*found, gzip);
  if (!kept) {
    return std::nullopt;
  }
  return FeedAnswer(found->version, found->changedAt, found->window, gzip, std::move(kept));
}

// Takes the same steps as FeedAtOnce, but with calls that may wait for the store and make the
// body, so it belongs on a pool thread.
HttpResponse HttpService::Feed(const HttpRequest& request) {
  const std::optional<std::string> readId = SecretBetween(request.Path(), "/c/", ".ics");
  if (!readId) {
    return Failure(request, ServiceStatus::NotFound);
  }
  const FeedFound found = service_.FeedOf(*readId);
  if (found.status != ServiceStatus::Ok) {
    return Failure(request, found.status);
  }
  const bool gzip = AcceptsGzip(request.HeaderOr("Accept-Encoding"));
  if (FeedEtagMatches(request.HeaderOr("If-None-Match"), found.version, found.window)) {
    return FeedAnswer(found.version, found.changedAt, found.window, gzip, nullptr);
  }
  FeedBody body = service_.BodyOf(found, gzip);
  if (body.status != ServiceStatus::Ok) {
    return Failure(request, body.status);
  }
  // The version and time are the body's own, not those found earlier: the calendar may change
  // between the two calls. If FeedOf saw version 3 and the body was made from version 4, the tag
  // has to say 4, or the client would hold new bytes under an old tag.
  return FeedAnswer(body.version, body.changedAt, found.window, gzip, std::move(body.bytes));
}

HttpResponse HttpService::QrCode(const HttpRequest& request) {
  const std::optional<std::string> readId = SecretBetween(request.Path(), "/c/", ".svg");
  if (!readId) {
    return Failure(request, ServiceStatus::NotFound);
  }
  // A deleted calendar's feed is there only to empty its subscribers: no
  // one subscribes to it any more.
  if (const FeedFound found = service_.FeedOf(*readId); found.status != ServiceStatus::Ok) {
    return Failure(request, found.status);
  } else if (found.deleted) {
    // The feed itself may still be served at this point; only the invitation to subscribe is
    // refused.
    return Failure(request, ServiceStatus::Gone);
  }
  HttpResponse response;
  std::string base = config_.publicUrl;
  if (base.empty()) {
    // Only a plain host name and port go into the code.
    const std::string_view host = request.HeaderOr("Host");
    // The Host header comes from the client and becomes part of the link. Without '/', '@', '?' or
    // spaces it cannot add a path, a user name or a query to it.
    if (host.empty() || host.size() > 255 ||
        host.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") !=
            std::string_view::npos) {
      return Error(400, ServerTextsFor(LanguageOf(request)).badRequest);
    }
    base = "http://" + std::string(host);
    // This picture depends on the Host header, so a copy made under one name must not be served
    // under another. With publicUrl set, the link is the same for everyone and this header is left
    // out.
    response.SetHeader("Cache-Control", "no-store");
  }
  // A phone's camera opens an http(s) link as a file to import once, and a
  // webcal:// link as a calendar to subscribe to: the code holds the latter.
  const std::size_t scheme = base.find("://");
  std::optional<std::string> svg =
      QrCodeSvg("webcal" + base.substr(scheme) + "/c/" + *readId + ".ics");
  if (!svg) {
    return Failure(request, ServiceStatus::Internal);
  }
  response.SetBody(std::move(*svg), "image/svg+xml");
  return response;
}

HttpResponse HttpService::Create(const HttpRequest& request) {
  // Tested before the body is passed on, so a refused request never reaches the service.
  if (std::optional<HttpResponse> refused = RefusedWrite(request, config_, true)) {
    return std::move(*refused);
  }
  const CreateAnswer answer =
      service_.Create(request.Body(), LanguageOf(request), request.RemoteAddress());
  if (answer.status != ServiceStatus::Ok) {
    return Failure(request, answer.status, answer.problem, answer.retryAfterSeconds);
  }
  // With id A and secret S, feed is /c/A.ics and edit is /#edit=A.S. The secret stands after the
  // '#' because browsers do not send that part to a server, which keeps it out of request lines
  // and logs.
  const Json json = {{"readId", answer.readId},
                     {"editSecret", answer.editSecret},
                     {"feed", "/c/" + answer.readId + ".ics"},
                     {"edit", "/#edit=" + answer.readId + "." + answer.editSecret},
                     {"version", answer.version}};
  HttpResponse response = JsonAnswer(201, json.dump());
  // Lets the creator send its first change with If-Match without reading the calendar first.
  response.SetHeader("ETag", VersionTag(answer.version));
  response.SetHeader("Location", "/api/calendars/" + answer.readId);
  return response;
}

HttpResponse HttpService::Read(const HttpRequest& request) {
  const std::optional<std::string> readId = CalendarIdOf(request);
  if (!readId) {
    return Failure(request, ServiceStatus::NotFound);
  }
  // The secret is empty when the client sent none; whether that is enough to read is decided by
  // the service.
  const ReadAnswer answer = service_.Read(*readId, BearerSecret(request));
  if (answer.status != ServiceStatus::Ok) {
    return Failure(request, answer.status);
  }
  HttpResponse response = JsonAnswer(200, answer.choicesJson);
  // This is the calendar's version for If-Match, a different tag from the feed's, which also
  // covers window and encoding.
  response.SetHeader("ETag", VersionTag(answer.version));
  return response;
}

HttpResponse HttpService::Replace(const HttpRequest& request) {
  const std::optional<std::string> readId = CalendarIdOf(request);
  if (!readId) {
    return Failure(request, ServiceStatus::NotFound);
  }
  if (std::optional<HttpResponse> refused = RefusedWrite(request, config_, true)) {
    return std::move(*refused);
  }
  // A missing If-Match arrives as nothing and an unusable one as kNoVersion, so the service can
  // tell a client that forgot the header from one whose tag matches no version.
  const ChangeAnswer answer =
      service_.Replace(*readId, BearerSecret(request), VersionOfIfMatch(request), request.Body(),
                       LanguageOf(request), request.RemoteAddress());
  if (answer.status != ServiceStatus::Ok) {
    return Failure(request, answer.status, answer.problem, answer.retryAfterSeconds);
  }
  HttpResponse response = JsonAnswer(200, Json{{"version", answer.version}}.dump());
  response.SetHeader("ETag", VersionTag(answer.version));
  return response;
}

HttpResponse HttpService::Remove(const HttpRequest& request) {
  const std::optional<std::string> readId = CalendarIdOf(request);
  if (!readId) {
    return Failure(request, ServiceStatus::NotFound);
  }
  // A delete needs no body, so no content type is asked for; the tests of where the request comes
  // from still apply.
  if (std::optional<HttpResponse> refused = RefusedWrite(request, config_, false)) {
    return std::move(*refused);
  }
  const ChangeAnswer answer =
      service_.Delete(*readId, BearerSecret(request), VersionOfIfMatch(request));
  if (answer.status != ServiceStatus::Ok) {
    return Failure(request, answer.status);
  }
  // What the delete does to the subscribers, for the page and any client.
  const ServerTexts& texts = ServerTextsFor(LanguageOf(request));
  // With zero days no emptied feed is kept for subscribers: the message then says the calendar is
  // gone, and emptyFeedUntil is left out.
  const bool emptied = service_.DeletedDays() > 0;
  const std::string until = IsoUtcDay(answer.emptyUntil);
  Json json = {{"version", answer.version},
               {"message", emptied ? FormatText(texts.deletedEmptyUntil, {until})
                                   : std::string(texts.deletedGone)}};
  if (emptied) {
    // The message names only the day, for people; this field gives the full time, for programs.
    json["emptyFeedUntil"] = IsoUtcTime(answer.emptyUntil);
  }
  return JsonAnswer(200, json.dump());
}

// Looks at the path alone, so a wrong method or a failed request still counts under its route.
// Every result is one of a fixed set of names, however odd the path.
RouteOfRequest RouteOf(std::string_view path) {
  struct FixedRoute {
    std::string_view path;
    FixedText route;
  };
  static constexpr std::array<FixedRoute, 4> kFixedRoutes = {{{"/api/info", "api/info"},
                                                              {"/healthz", "healthz"},
                                                              {"/readyz", "readyz"},
                                                              {"/metrics", "metrics"}}};
  if (path.starts_with("/c/") && path.ends_with(".ics")) {
    // A path whose middle is not a secret still counts as a feed, but with an empty id, so Observe
    // writes no calendar to the log.
    return {"feed", SecretBetween(path, "/c/", ".ics").value_or("")};
  }
  if (path.starts_with("/c/") && path.ends_with(".svg")) {
    return {"qr", SecretBetween(path, "/c/", ".svg").value_or("")};
  }
  if (path == "/api/calendars") {
    return {"calendars", ""};
  }
  if (path.starts_with("/api/calendars/")) {
    return {"calendar", SecretBetween(path, "/api/calendars/", "").value_or("")};
  }
  // Compared before the general "/api/" test below, which would otherwise take /api/info as "api".
  for (const FixedRoute& fixed : kFixedRoutes) {
    if (path == fixed.path) {
      return {fixed.route, ""};
    }
  }
  if (path.starts_with("/api/")) {
    return {"api", ""};
  }
  return {"site", ""};
}

}  // namespace moonsheet::server

// SPDX-License-Identifier: MIT
#include "server/http_service.h"

#include <httplib.h>

#include <array>
#include <chrono>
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
#include "server/worker_pool.h"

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
constexpr std::string_view kFeedCacheControl = "max-age=3600";
// Seconds a client is asked to wait before it tries again.
constexpr std::string_view kRetryAfterUnavailable = "5";
constexpr std::string_view kRetryAfterRateLimited = "60";
// Requests one connection may carry before the server closes it.
constexpr std::size_t kKeepAliveRequests = 100;
// The methods a log line names; any other is "other".
constexpr std::array<FixedText, 6> kMethods = {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS"};

// When the request began, on the thread that serves it (one request at a time).
thread_local std::chrono::steady_clock::time_point requestStart;

// cpp-httplib's queue of accepted connections, on the bounded worker pool.
class PoolQueue final : public httplib::TaskQueue {
 public:
  PoolQueue(std::size_t workers, std::size_t waiting) : pool_(workers, waiting) {}
  void enqueue(std::function<void()> task) override { pool_.Enqueue(std::move(task)); }
  void shutdown() override { pool_.Shutdown(); }

 private:
  WorkerPool pool_;
};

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

// The answer of a call that did not succeed.
void SendFailure(const httplib::Request& request, httplib::Response& response, ServiceStatus status,
                 const ChoicesProblem& problem = {}) {
  const ServerTexts& texts = ServerTextsFor(LanguageOf(request));
  switch (status) {
    case ServiceStatus::BadChoices:
      SendError(response, 400, problem.message, problem.field);
      return;
    case ServiceStatus::NotFound:
      SendError(response, 404, texts.notFound);
      return;
    case ServiceStatus::Gone:
      SendError(response, 410, texts.gone);
      return;
    case ServiceStatus::Forbidden:
      SendError(response, 403, texts.forbidden);
      return;
    case ServiceStatus::VersionRequired:
      SendError(response, 428, texts.preconditionRequired);
      return;
    case ServiceStatus::Stale:
      SendError(response, 412, texts.stale);
      return;
    case ServiceStatus::RateLimited:
      response.set_header("Retry-After", std::string(kRetryAfterRateLimited));
      SendError(response, 429, texts.rateLimited);
      return;
    case ServiceStatus::StoreUnavailable:
      response.set_header("Retry-After", std::string(kRetryAfterUnavailable));
      SendError(response, 503, texts.unavailable);
      return;
    case ServiceStatus::FeedUnavailable:
      SendError(response, 503, texts.unavailable);
      return;
    case ServiceStatus::Unreadable:
      // Damage in the store, not the client's doing: said in the server's
      // own language.
      SendError(response, 500, ServerTextsFor(Language::Korean).internal);
      return;
    case ServiceStatus::Internal:
    case ServiceStatus::Ok:
      break;
  }
  SendError(response, 500, texts.internal);
}

// The path's part after the prefix and before the suffix, when it is a
// secret's text.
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

std::optional<std::string> CalendarIdOf(const httplib::Request& request) {
  return SecretBetween(request.path, "/api/calendars/", "");
}

// The edit secret of Authorization: Bearer SECRET; empty when none.
std::string BearerSecret(const httplib::Request& request) {
  constexpr std::string_view kBearer = "Bearer ";
  const std::string header = request.get_header_value("Authorization");
  return header.starts_with(kBearer) ? header.substr(kBearer.size()) : std::string();
}

// The version of If-Match: "vN"; kNoVersion for a tag that names none, and
// nothing without If-Match.
std::optional<int64_t> VersionOfIfMatch(const httplib::Request& request) {
  if (!request.has_header("If-Match")) {
    return std::nullopt;
  }
  const std::string tag = request.get_header_value("If-Match");
  if (tag.size() < 4 || !tag.starts_with("\"v") || !tag.ends_with('"')) {
    return kNoVersion;
  }
  const std::string digits = tag.substr(2, tag.size() - 3);
  if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return kNoVersion;
  }
  return std::stoll(digits);
}

std::string VersionTag(int64_t version) { return "\"v" + std::to_string(version) + "\""; }

FixedText MethodOf(const std::string& method) {
  for (const FixedText known : kMethods) {
    if (method == known.View()) {
      return known;
    }
  }
  return "other";
}

class Routes final : public HttpService {
 public:
  Routes(CalendarService& service, Metrics& metrics, const HttpConfig& config, const Clock& clock,
         const ServerLog& log)
      : service_(service), metrics_(metrics), config_(config), clock_(clock), log_(log) {}

  void Install(httplib::Server& server);

 private:
  // True when the request may change data: a JSON body (when it needs one)
  // from this site; else the error sent.
  bool AcceptsWrite(const httplib::Request& request, httplib::Response& response, bool body);

  void Feed(const httplib::Request& request, httplib::Response& response);
  void QrCode(const httplib::Request& request, httplib::Response& response);
  void Create(const httplib::Request& request, httplib::Response& response);
  void Read(const httplib::Request& request, httplib::Response& response);
  void Replace(const httplib::Request& request, httplib::Response& response);
  void Remove(const httplib::Request& request, httplib::Response& response);
  void Log(const httplib::Request& request, const httplib::Response& response);

  CalendarService& service_;
  Metrics& metrics_;
  const HttpConfig config_;
  const Clock& clock_;
  const ServerLog& log_;
};

bool Routes::AcceptsWrite(const httplib::Request& request, httplib::Response& response, bool body) {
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

void Routes::Feed(const httplib::Request& request, httplib::Response& response) {
  const std::optional<std::string> readId = SecretBetween(request.path, "/c/", ".ics");
  if (!readId) {
    SendFailure(request, response, ServiceStatus::NotFound);
    return;
  }
  const FeedFound found = service_.FeedOf(*readId);
  if (found.status != ServiceStatus::Ok) {
    SendFailure(request, response, found.status);
    return;
  }
  const bool gzip = AcceptsGzip(request.get_header_value("Accept-Encoding"));
  response.set_header("ETag", FeedEtag(found.version, found.window, gzip));
  response.set_header("Last-Modified", HttpDate(found.changedAt));
  response.set_header("Cache-Control", std::string(kFeedCacheControl));
  response.set_header("Vary", "Accept-Encoding");
  if (FeedEtagMatches(request.get_header_value("If-None-Match"), found.version, found.window)) {
    response.status = 304;
    return;
  }
  const FeedBody body = service_.BodyOf(found, gzip);
  if (body.status != ServiceStatus::Ok) {
    SendFailure(request, response, body.status);
    return;
  }
  if (gzip) {
    response.set_header("Content-Encoding", "gzip");
  }
  response.status = 200;
  response.set_content_provider(
      body.bytes->size(), std::string(kFeedType),
      [bytes = body.bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(bytes->data() + offset, length);
      });
}

void Routes::QrCode(const httplib::Request& request, httplib::Response& response) {
  const std::optional<std::string> readId = SecretBetween(request.path, "/c/", ".svg");
  if (!readId) {
    SendFailure(request, response, ServiceStatus::NotFound);
    return;
  }
  if (const FeedFound found = service_.FeedOf(*readId); found.status != ServiceStatus::Ok) {
    SendFailure(request, response, found.status);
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
  const std::optional<std::string> svg = QrCodeSvg(base + "/c/" + *readId + ".ics");
  if (!svg) {
    SendFailure(request, response, ServiceStatus::Internal);
    return;
  }
  response.set_content(*svg, "image/svg+xml");
}

void Routes::Create(const httplib::Request& request, httplib::Response& response) {
  if (!AcceptsWrite(request, response, true)) {
    return;
  }
  const CreateAnswer answer =
      service_.Create(request.body, LanguageOf(request), request.remote_addr);
  if (answer.status != ServiceStatus::Ok) {
    SendFailure(request, response, answer.status, answer.problem);
    return;
  }
  const Json json = {{"readId", answer.readId},
                     {"editSecret", answer.editSecret},
                     {"feed", "/c/" + answer.readId + ".ics"},
                     {"edit", "/#edit=" + answer.readId + "." + answer.editSecret},
                     {"version", answer.version}};
  SendJson(response, 201, json.dump());
  response.set_header("ETag", VersionTag(answer.version));
  response.set_header("Location", "/api/calendars/" + answer.readId);
}

void Routes::Read(const httplib::Request& request, httplib::Response& response) {
  const std::optional<std::string> readId = CalendarIdOf(request);
  if (!readId) {
    SendFailure(request, response, ServiceStatus::NotFound);
    return;
  }
  const ReadAnswer answer = service_.Read(*readId, BearerSecret(request));
  if (answer.status != ServiceStatus::Ok) {
    SendFailure(request, response, answer.status);
    return;
  }
  SendJson(response, 200, answer.choicesJson);
  response.set_header("ETag", VersionTag(answer.version));
}

void Routes::Replace(const httplib::Request& request, httplib::Response& response) {
  const std::optional<std::string> readId = CalendarIdOf(request);
  if (!readId) {
    SendFailure(request, response, ServiceStatus::NotFound);
    return;
  }
  if (!AcceptsWrite(request, response, true)) {
    return;
  }
  const ChangeAnswer answer = service_.Replace(
      *readId, BearerSecret(request), VersionOfIfMatch(request), request.body, LanguageOf(request));
  if (answer.status != ServiceStatus::Ok) {
    SendFailure(request, response, answer.status, answer.problem);
    return;
  }
  SendJson(response, 200, Json{{"version", answer.version}}.dump());
  response.set_header("ETag", VersionTag(answer.version));
}

void Routes::Remove(const httplib::Request& request, httplib::Response& response) {
  const std::optional<std::string> readId = CalendarIdOf(request);
  if (!readId) {
    SendFailure(request, response, ServiceStatus::NotFound);
    return;
  }
  if (!AcceptsWrite(request, response, false)) {
    return;
  }
  const ChangeAnswer answer =
      service_.Delete(*readId, BearerSecret(request), VersionOfIfMatch(request));
  if (answer.status != ServiceStatus::Ok) {
    SendFailure(request, response, answer.status);
    return;
  }
  response.status = 204;
}

void Routes::Log(const httplib::Request& request, const httplib::Response& response) {
  const RouteOfRequest route = RouteOf(request.path);
  metrics_.CountRequest(route.route.View(), response.status);
  const double milliseconds =
      requestStart == std::chrono::steady_clock::time_point{}
          ? 0.0
          : std::chrono::duration<double, std::milli>(clock_.Monotonic() - requestStart).count();
  requestStart = {};
  LogLine line("request");
  line.Text("method", MethodOf(request.method))
      .Text("route", route.route)
      .Number("status", response.status)
      .Decimal("ms", std::round(milliseconds * 1000) / 1000);
  if (!route.readId.empty()) {
    line.Calendar(route.readId);
  }
  log_.Write(line);
}

void Routes::Install(httplib::Server& server) {
  server.new_task_queue = [workers = config_.workers, waiting = config_.waiting] {
    return new PoolQueue(workers, waiting);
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
  server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
    requestStart = clock_.Monotonic();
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

  const auto bind = [this](void (Routes::*handler)(const httplib::Request&, httplib::Response&)) {
    return [this, handler](const httplib::Request& request, httplib::Response& response) {
      (this->*handler)(request, response);
    };
  };
  server.Get(R"(/c/[^/]+\.ics)", bind(&Routes::Feed));
  server.Get(R"(/c/[^/]+\.svg)", bind(&Routes::QrCode));
  server.Post("/api/calendars", bind(&Routes::Create));
  server.Get(R"(/api/calendars/[^/]+)", bind(&Routes::Read));
  server.Put(R"(/api/calendars/[^/]+)", bind(&Routes::Replace));
  server.Delete(R"(/api/calendars/[^/]+)", bind(&Routes::Remove));
  server.Get("/api/info", [this](const httplib::Request&, httplib::Response& response) {
    const Json json = {{"server", true},
                       {"windowYears", service_.WindowYears()},
                       {"model", service_.HasModel()},
                       {"maxRows", kMaxFamilyRows}};
    SendJson(response, 200, json.dump());
  });
  server.Get("/healthz", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("ok\n", "text/plain; charset=utf-8");
    response.set_header("Cache-Control", "no-store");
  });
  server.Get("/readyz", [this](const httplib::Request& request, httplib::Response& response) {
    if (!service_.Ready()) {
      SendFailure(request, response, ServiceStatus::StoreUnavailable);
      return;
    }
    response.set_content("ready\n", "text/plain; charset=utf-8");
    response.set_header("Cache-Control", "no-store");
  });
  server.Get("/metrics", [this](const httplib::Request&, httplib::Response& response) {
    response.set_content(service_.MetricsText(), "text/plain; version=0.0.4; charset=utf-8");
    response.set_header("Cache-Control", "no-store");
  });
  if (!config_.site.empty() && std::filesystem::is_directory(config_.site)) {
    server.set_mount_point("/", config_.site.string());
    server.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
  }
}

}  // namespace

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

std::unique_ptr<HttpService> InstallHttpService(httplib::Server& server, CalendarService& service,
                                                Metrics& metrics, const HttpConfig& config,
                                                const Clock& clock, const ServerLog& log) {
  auto routes = std::make_unique<Routes>(service, metrics, config, clock, log);
  routes->Install(server);
  return routes;
}

}  // namespace moonsheet::server

// SPDX-License-Identifier: MIT
// moonsheet-server's routes on the HTTP layer: the feed, the QR code, the
// JSON API, the operations endpoints and the static page. Each route turns
// a request into a call of the calendar service and its answer into a
// response; the rules are the service's. What every answer shares is put
// around the routes here, once: the security headers, the JSON of the
// layer's refusals, the log line and the counters. The routes that wait on
// the store or make a feed run in a bounded work pool, never on the I/O
// threads; a full pool answers 503 at once. A feed whose version the store
// tells at once (without waiting) is answered on the I/O thread when it is
// a 304 or kept made.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/calendar_service.h"
#include "server/clock.h"
#include "server/http_server.h"
#include "server/metrics.h"
#include "server/server_log.h"
#include "server/static_site.h"
#include "server/work_pool.h"

namespace moonsheet::server {

// The largest request body the API reads.
inline constexpr std::size_t kMaxBodyBytes = std::size_t{1} << 20;  // 1 MiB
// Seconds a client may take to send a request's head unless --read-timeout
// says otherwise.
inline constexpr int kDefaultReadTimeoutSeconds = 10;
// Seconds the requests in flight may take to finish after SIGTERM unless
// --drain-seconds says otherwise.
inline constexpr int kDefaultDrainSeconds = 10;

struct HttpConfig {
  std::filesystem::path site;  // --site; empty or missing: no page
  std::string publicUrl;       // --public-url, for the QR code; empty: from Host
  // --metrics-from: the addresses besides loopback that /metrics answers.
  std::vector<std::string> metricsFrom;
  // What a client may send and how long it may take (--read-timeout sets the
  // head's deadline, --connections-per-address and --max-connections the caps).
  HttpLimits limits = [] {
    HttpLimits server;
    server.bodyBytes = kMaxBodyBytes;
    server.headerSeconds = std::chrono::seconds(kDefaultReadTimeoutSeconds);
    return server;
  }();
  // The work pool: its threads, and the tasks that may wait for one.
  std::size_t workers = 16;
  std::size_t waiting = 1024;
};

class HttpService {
 public:
  // The service, the metrics, the clock and the log must outlive it.
  HttpService(CalendarService& service, Metrics& metrics, const HttpConfig& config,
              const Clock& clock, const ServerLog& log);

  // False when the site folder could not be opened: the page is not served.
  bool HasSite() const { return site_ != nullptr; }
  // What the layer puts around every answer: the limits, the security
  // headers, the JSON of its refusals, the log line and the counters.
  HttpServerConfig LayerConfig();
  // Answers a request: the cheap routes at once, the rest in the work pool.
  void Handle(const HttpRequest& request, HttpResponder responder);
  // Ends the work pool, waiting at most wait for the tasks running; false
  // when one still runs (then the process must end without destructors).
  bool StopWork(std::chrono::milliseconds wait) { return pool_.StopWithin(wait); }

 private:
  HttpResponse Route(const HttpRequest& request);
  HttpResponse Feed(const HttpRequest& request);
  // The feed's answer on the I/O thread, when the store tells the version at
  // once and the answer is a 304 or bytes kept made; nothing otherwise.
  std::optional<HttpResponse> FeedAtOnce(const HttpRequest& request);
  HttpResponse QrCode(const HttpRequest& request);
  HttpResponse Create(const HttpRequest& request);
  HttpResponse Read(const HttpRequest& request);
  HttpResponse Replace(const HttpRequest& request);
  HttpResponse Remove(const HttpRequest& request);
  HttpResponse SiteFile(const HttpRequest& request);
  void Observe(const HttpRequest& request, int status, double milliseconds);

  CalendarService& service_;
  Metrics& metrics_;
  const HttpConfig config_;
  const Clock& clock_;
  const ServerLog& log_;
  std::unique_ptr<StaticSite> site_;
  WorkPool pool_;
};

// What a request is about, as logs and metrics name it: the route, and the
// read id of the calendar (empty when none).
struct RouteOfRequest {
  FixedText route;
  std::string readId;
};
RouteOfRequest RouteOf(std::string_view path);

}  // namespace moonsheet::server

// SPDX-License-Identifier: MIT
// moonsheet-server's HTTP side on cpp-httplib: the feed, the QR code, the
// JSON API, the operations endpoints and the static page. Each route turns
// a request into a call of the calendar service and its answer into a
// response; the rules are the service's. Limits, security headers, timing,
// metrics and the one log line per request are put around every route here,
// once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "server/calendar_service.h"
#include "server/clock.h"
#include "server/metrics.h"
#include "server/server_log.h"

namespace httplib {
class Server;
}

namespace moonsheet::server {

// The largest request body the API reads.
inline constexpr std::size_t kMaxBodyBytes = std::size_t{1} << 20;  // 1 MiB
// Seconds a client may take for each read of a request unless
// --read-timeout says otherwise.
inline constexpr int kDefaultReadTimeoutSeconds = 10;

struct HttpConfig {
  std::filesystem::path site;  // --site; empty or missing: no page
  std::string publicUrl;       // --public-url, for the QR code; empty: from Host
  // Connections served at once (threads: a kept-alive connection holds its
  // thread), and how many more may wait accepted before the server stops
  // accepting.
  std::size_t workers = 64;
  std::size_t waiting = 256;
  int readTimeoutSeconds = kDefaultReadTimeoutSeconds;  // each read of a request's head or body
  int writeTimeoutSeconds = 10;
  int keepAliveSeconds = 5;
};

// What the routes share; it must outlive the server.
class HttpService {
 public:
  virtual ~HttpService() = default;
};

// Sets up the server's routes and limits. The service, the metrics, the
// clock and the log must outlive the server.
std::unique_ptr<HttpService> InstallHttpService(httplib::Server& server, CalendarService& service,
                                                Metrics& metrics, const HttpConfig& config,
                                                const Clock& clock, const ServerLog& log);

// What a request is about, as logs and metrics name it: the route, and the
// read id of the calendar (empty when none).
struct RouteOfRequest {
  FixedText route;
  std::string readId;
};
RouteOfRequest RouteOf(std::string_view path);

}  // namespace moonsheet::server

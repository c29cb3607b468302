// SPDX-License-Identifier: MIT
// moonsheet-server's HTTP side: the feed, the QR code, the JSON API, the
// operations endpoints and the static page, on cpp-httplib. The handlers
// are thin; limits, security headers, timing, metrics and the one log line
// per request are put around them here, once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "calendar/library_binding.h"
#include "server/calendar_store.h"

namespace httplib {
class Server;
}

namespace moonsheet::server {

// The largest request body the API reads.
inline constexpr std::size_t kMaxBodyBytes = std::size_t{1} << 20;  // 1 MiB

struct ServiceConfig {
  int32_t windowYears = 10;              // --window-years
  uint32_t createsPerMinute = 30;        // --create-limit per client address; 0: none
  std::filesystem::path site;            // --site; empty or missing: no page
  std::string publicUrl;                 // --public-url, for the QR code; empty: from Host
  SolarToLunarFunction model = nullptr;  // Selenday's, when loaded
  // Connections served at once (threads: a kept-alive connection holds its
  // thread), and how many more may wait accepted before the server stops
  // accepting.
  std::size_t workers = 64;
  std::size_t waiting = 256;
  int readTimeoutSeconds = 10;  // each read of a request's head or body
  int writeTimeoutSeconds = 10;
  int keepAliveSeconds = 5;
};

// What the routes share (the store, the caches, the counters); it must
// outlive the server.
class Service {
 public:
  virtual ~Service() = default;
};

// Sets up the server's routes and limits. The service must outlive the server.
std::unique_ptr<Service> InstallService(httplib::Server& server, CalendarStore& store,
                                        const ServiceConfig& config);

// What a request is about, as logs and metrics name it: the route, and the
// read id of the calendar (empty when none).
struct RouteOfRequest {
  std::string route;
  std::string readId;
};
RouteOfRequest RouteOf(std::string_view path);

}  // namespace moonsheet::server

// SPDX-License-Identifier: MIT
// moonsheet-server's HTTP/1.1 layer: an event loop on Boost.Beast and Asio
// that holds many connections on a few threads and bounds what each client
// may send. Every limit the handlers rely on is kept here, once: the size of
// a request's head and body, a deadline on every stage, connections per
// address and in total, a strict reading of the head (no duplicate
// Content-Length, no folded or bare-LF lines), answers in order on a kept-alive
// connection, and a drain on shutdown. The handlers see a parsed request and
// answer once, from any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace moonsheet::server {

// What one client may send and how long it may take, with the defaults a
// public server runs with.
struct HttpLimits {
  std::size_t headerBytes = std::size_t{16} << 10;      // the request line and headers: 431
  std::size_t headerLines = 100;                        // header fields: 431
  std::size_t requestLineBytes = std::size_t{8} << 10;  // the request line: 414
  std::size_t bodyBytes = std::size_t{1} << 20;         // a body, chunked or not: 413
  // From a connection's first byte (or its opening) to the end of the head.
  std::chrono::seconds headerSeconds{10};
  // From the end of the head to the end of the body.
  std::chrono::seconds bodySeconds{30};
  // A kept-alive connection waiting for its next request.
  std::chrono::seconds idleSeconds{60};
  // Writing one answer: a large feed to a slow phone still fits.
  std::chrono::seconds writeSeconds{60};
  std::size_t connectionsPerAddress = 32;
  std::size_t connections = 10000;
};

// One request as the handlers see it: the head read strictly, the whole body.
class HttpRequest {
 public:
  const std::string& Method() const { return method_; }
  // The target as sent, and its path (before any '?'), not decoded.
  const std::string& Target() const { return target_; }
  std::string_view Path() const;
  // The first value of a header, its name matched without regard to case.
  std::optional<std::string_view> Header(std::string_view name) const;
  std::string_view HeaderOr(std::string_view name, std::string_view otherwise = {}) const {
    return Header(name).value_or(otherwise);
  }
  const std::string& Body() const { return body_; }
  // The client's address as text (127.0.0.1, ::1; an IPv4 client on an IPv6
  // socket in its IPv4 form).
  const std::string& RemoteAddress() const { return remoteAddress_; }

 private:
  friend class HttpConnection;
  std::string method_;
  std::string target_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::string body_;
  std::string remoteAddress_;
};

// An answer. The body may be shared with a cache, so a large feed is never
// copied per request; the layer adds Content-Length, Date and Connection.
struct HttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::shared_ptr<const std::string> sharedBody;  // when set, sent instead of body

  void SetHeader(std::string name, std::string value);
  void SetBody(std::string text, std::string_view type);
  std::string_view BodyBytes() const { return sharedBody ? *sharedBody : body; }
};

// Sends a request's one answer, from any thread. When it is dropped without
// being used (a handler that threw, a task that never ran) the client gets
// 500 rather than a connection left waiting.
class HttpResponder {
 public:
  HttpResponder() = default;
  explicit HttpResponder(std::function<void(HttpResponse)> send) : send_(std::move(send)) {}
  HttpResponder(HttpResponder&&) noexcept = default;
  HttpResponder& operator=(HttpResponder&&) noexcept;
  HttpResponder(const HttpResponder&) = delete;
  HttpResponder& operator=(const HttpResponder&) = delete;
  ~HttpResponder();

  void Send(HttpResponse response);

 private:
  std::function<void(HttpResponse)> send_;
};

// The request stays valid until the responder has been used.
using HttpHandler = std::function<void(const HttpRequest&, HttpResponder)>;

// What the layer tells about each answer as it starts to send it (so a
// client that has its answer finds it counted), its own refusals included,
// for the log line and the counters; the time is from the request's first
// byte to its answer. The request may hold only what was read of it. It runs
// on the I/O threads, several at once.
using HttpObserver = std::function<void(const HttpRequest&, int status, double milliseconds)>;

struct HttpServerConfig {
  HttpLimits limits;
  std::size_t ioThreads = 0;  // 0: one per core
  // Sent with every answer, the layer's own included (the security headers).
  std::vector<std::pair<std::string, std::string>> defaultHeaders;
  // The layer's own refusals of a request it has read (400, 411, 413, 414,
  // 417, 431, 501) as a whole answer for a status; by default a short plain
  // text. A deadline's 408 and a full server's 503 are sent as fixed heads.
  std::function<HttpResponse(int status, const HttpRequest&)> refusal;
  HttpObserver observer;
};

class HttpServer {
 public:
  HttpServer(HttpServerConfig config, HttpHandler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds HOST:PORT (port 0: any free port); false with the problem said.
  bool Listen(const std::string& host, uint16_t port, std::string& problem);
  uint16_t Port() const;
  // Serves on the I/O threads until Stop has finished; the calling thread is
  // one of them.
  void Run();
  // From any thread: stops accepting and closes the connections that are
  // not in the middle of a request at once; the requests in flight may
  // finish within drain (their connections close after their answer); then
  // every connection is closed and Run returns.
  void Stop(std::chrono::milliseconds drain);

  struct State;  // the layer's workings, in http_server.cpp

 private:
  std::shared_ptr<State> state_;
};

// True when the header's media type (before any parameter) is type, matched
// without regard to case: "Application/JSON; charset=utf-8" is application/json.
bool MediaTypeIs(std::string_view header, std::string_view type);

// True when address (as RemoteAddress gives it) is a loopback address or one
// of allowed.
bool AddressAllowed(std::string_view address, const std::vector<std::string>& allowed);

}  // namespace moonsheet::server

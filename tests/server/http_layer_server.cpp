// SPDX-License-Identifier: MIT
// A small server on the HTTP layer alone, for the tests that hold the layer
// to its limits from outside: a feed-like file from memory with its ETag, a
// JSON echo, a slow task for the work pool, /metrics and a static site.
// It starts and stops as moonsheet-server does.
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/http_server.h"
#include "server/static_site.h"
#include "server/work_pool.h"
#include "text/text_reading.h"

namespace {

using moonsheet::server::HttpRequest;
using moonsheet::server::HttpResponder;
using moonsheet::server::HttpResponse;

// The quotes are part of the value, because an ETag is a quoted string and If-None-Match sends it
// back with them.
constexpr std::string_view kFeedTag = "\"v1\"";
// Upper limit for one /slow sleep, so that a single request holds a pool thread for ten seconds at
// most.
constexpr int kMaxSlowMilliseconds = 10000;

// Settings from the command line. An empty site or feed means that the option was not given, and
// the routes that need it fall through to the 404.
struct Options {
  std::string host = "127.0.0.1";
  uint16_t port = 0;
  std::string site;
  std::string feed;
  std::size_t poolThreads = 4;
  std::size_t queue = 256;
  int drainSeconds = 10;
  std::vector<std::string> metricsFrom;
  moonsheet::server::HttpServerConfig config;
};

// Text that does not parse gives the fallback without a message, so a mistyped number does not
// stop the start.
template <typename Number>
Number NumberOr(std::string_view text, Number otherwise) {
  return moonsheet::ParseWholeNumber<Number>(text).value_or(otherwise);
}

// Takes the arguments in pairs of name and value. An unknown name gives nullopt, which main turns
// into exit code 2. A repeated --metrics-from adds to its list, while for the other options the
// last value wins.
std::optional<Options> Read(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const std::string_view value = argv[i + 1];
    auto& limits = options.config.limits;
    if (name == "--listen") {
      // Split at the last colon, so that an IPv6 host keeps its own: "[::1]:8080" gives host
      // "[::1]" and port 8080.
      const std::size_t colon = value.rfind(':');
      options.host = std::string(value.substr(0, colon));
      options.port = NumberOr<uint16_t>(value.substr(colon + 1), 0);
    } else if (name == "--site") {
      options.site = std::string(value);
    } else if (name == "--feed") {
      options.feed = std::string(value);
    } else if (name == "--pool-threads") {
      options.poolThreads = NumberOr<std::size_t>(value, 4);
    } else if (name == "--queue") {
      options.queue = NumberOr<std::size_t>(value, 256);
    } else if (name == "--drain-seconds") {
      options.drainSeconds = NumberOr<int>(value, 10);
    } else if (name == "--metrics-from") {
      options.metricsFrom.emplace_back(value);
    } else if (name == "--header-seconds") {
      limits.headerSeconds = std::chrono::seconds(NumberOr<int>(value, 10));
    } else if (name == "--body-seconds") {
      limits.bodySeconds = std::chrono::seconds(NumberOr<int>(value, 30));
    } else if (name == "--idle-seconds") {
      limits.idleSeconds = std::chrono::seconds(NumberOr<int>(value, 60));
    } else if (name == "--per-address") {
      limits.connectionsPerAddress = NumberOr<std::size_t>(value, 32);
    } else if (name == "--connections") {
      limits.connections = NumberOr<std::size_t>(value, 10000);
    } else {
      std::fprintf(stderr, "http_layer_server: unknown option\n");
      return std::nullopt;
    }
  }
  return options;
}

// Answers counted by status. Both methods take the same mutex, so the map is not walked for
// /metrics while an answer adds a status to it.
class Counts {
 public:
  void Count(int status) {
    const std::lock_guard lock(mutex_);
    ++byStatus_[status];
  }
  std::string Text() {
    const std::lock_guard lock(mutex_);
    std::string text;
    // The map is ordered, so the lines come out by rising status, such as answers{status="200"} 3
    // before the line for 404.
    for (const auto& [status, count] : byStatus_) {
      text += "answers{status=\"" + std::to_string(status) + "\"} " + std::to_string(count) + "\n";
    }
    return text;
  }

 private:
  std::mutex mutex_;
  std::map<int, uint64_t> byStatus_;
};

HttpResponse Answer(int status, std::string text) {
  HttpResponse response;
  response.status = status;
  response.SetBody(std::move(text), "text/plain; charset=utf-8");
  return response;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> options = Read(argc, argv);
  if (!options) {
    return 2;
  }
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // Blocked before the pool, the server and the stopper thread exist, because new threads inherit
  // the mask. A stop signal then stays pending until sigwait takes it, instead of ending the
  // process by its default action.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);

  // One immutable copy that the feed answers share. It stays null without --feed, while an empty
  // file still gives a non-null pointer and is served.
  std::shared_ptr<const std::string> feed;
  if (!options->feed.empty()) {
    std::FILE* file = std::fopen(options->feed.c_str(), "rb");
    std::string bytes;
    std::array<char, 65536> chunk{};
    std::size_t read = 0;
    while (file != nullptr && (read = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
      bytes.append(chunk.data(), read);
    }
    // ferror has to come before fclose, which ends the stream. It tells a read error from the end
    // of the file, since fread returns 0 for both.
    if (file == nullptr || std::ferror(file) != 0 || std::fclose(file) != 0) {
      std::fprintf(stderr, "http_layer_server: cannot read the feed\n");
      return 1;
    }
    feed = std::make_shared<const std::string>(std::move(bytes));
  }
  std::string problem;
  std::unique_ptr<moonsheet::server::StaticSite> site;
  if (!options->site.empty()) {
    site = moonsheet::server::StaticSite::Open(options->site, problem);
  }
  Counts counts;
  options->config.observer = [&counts](const HttpRequest&, int status, double) {
    counts.Count(status);
  };
  options->config.defaultHeaders = {{"X-Content-Type-Options", "nosniff"}};

  moonsheet::server::WorkPool pool(options->poolThreads, options->queue);
  // Captures main's locals by reference, so they must outlive the server and the pool's tasks.
  // Each path through it sends one answer.
  const auto handle = [&](const HttpRequest& request, HttpResponder responder) {
    const std::string_view path = request.Path();
    if (path == "/metrics") {
      if (!moonsheet::server::AddressAllowed(request.RemoteAddress(), options->metricsFrom)) {
        responder.Send(Answer(403, "forbidden\n"));
        return;
      }
      responder.Send(Answer(200, counts.Text()));
      return;
    }
    if (path == "/echo") {
      if (!moonsheet::server::MediaTypeIs(request.HeaderOr("Content-Type"), "application/json")) {
        responder.Send(Answer(415, "not json\n"));
        return;
      }
      responder.Send(Answer(200, "{\"bytes\":" + std::to_string(request.Body().size()) + "}"));
      return;
    }
    if (path == "/inline.ics" && feed) {
      // The feed answered on the I/O thread, as a cache in front of the
      // store would: the layer's own cost, without the pool's.
      HttpResponse response;
      response.sharedBody = feed;
      response.SetHeader("Content-Type", "text/calendar; charset=utf-8");
      responder.Send(std::move(response));
      return;
    }
    // The rest is slow work (a file, a feed, a sleep): it goes to the pool,
    // and a full queue is answered at once.
    auto shared = std::make_shared<HttpResponder>(std::move(responder));
    // The task and this thread both hold the responder: a refused task never runs, and the 503
    // must then be sent from here.
    const bool queued = pool.TrySubmit([&, &request = request, shared] {
      if (request.Path() == "/feed.ics" && feed) {
        HttpResponse response;
        response.SetHeader("ETag", std::string(kFeedTag));
        // The whole header must equal the tag for a 304, which carries the ETag but no body.
        if (request.HeaderOr("If-None-Match") == kFeedTag) {
          response.status = 304;
        } else {
          response.sharedBody = feed;
          response.SetHeader("Content-Type", "text/calendar; charset=utf-8");
        }
        shared->Send(std::move(response));
        return;
      }
      if (request.Path() == "/slow") {
        const std::string_view target = request.Target();
        const std::size_t equals = target.find("ms=");
        // For "/slow?ms=250" equals is 6, so the text from 9 on, "250", is the sleep. A value of
        // 60000 is cut to 10000, and no "ms=" means no sleep.
        const int milliseconds =
            equals == std::string_view::npos ? 0 : NumberOr<int>(target.substr(equals + 3), 0);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::min(milliseconds, kMaxSlowMilliseconds)));
        shared->Send(Answer(200, std::string(request.Target())));
        return;
      }
      HttpResponse response;
      const int status = site ? site->Serve(request.Path(), response) : 404;
      // Whatever Serve put in the response is dropped unless it returned 200.
      if (status != 200) {
        response = Answer(status, status == 404 ? "찾는 페이지가 없습니다\n" : "bad path\n");
      }
      shared->Send(std::move(response));
    });
    if (!queued) {
      HttpResponse busy = Answer(503, "busy\n");
      busy.SetHeader("Retry-After", "1");
      shared->Send(std::move(busy));
    }
  };

  moonsheet::server::HttpServer server(options->config, handle);
  if (!server.Listen(options->host, options->port, problem)) {
    std::fprintf(stderr, "http_layer_server: %s\n", problem.c_str());
    return 1;
  }
  // Written once listening has succeeded, with the actual port, which matters when port 0 let the
  // system choose.
  std::fprintf(stderr, "{\"event\":\"listening\",\"port\":%u}\n",
               static_cast<unsigned>(server.Port()));
  // Written by the stopper and read here after the join, which orders the two without a lock.
  std::chrono::steady_clock::time_point drainEnd;
  std::thread stopper([&server, &stopSignals, &options, &drainEnd] {
    int received = 0;
    sigwait(&stopSignals, &received);
    std::fprintf(stderr, "{\"event\":\"stopping\"}\n");
    // Set before Stop, so that the server and the pool share one drain time instead of getting it
    // twice.
    drainEnd = std::chrono::steady_clock::now() + std::chrono::seconds(options->drainSeconds);
    server.Stop(std::chrono::seconds(options->drainSeconds));
  });
  server.Run();
  stopper.join();
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      drainEnd - std::chrono::steady_clock::now());
  // With a drain of 10 seconds of which 4 have passed, the pool gets about 6000 ms. A deadline
  // already past gives 0, not a negative wait.
  const bool idle = pool.StopWithin(std::max(left, std::chrono::milliseconds{0}));
  std::fprintf(stderr, "{\"event\":\"stopped\"}\n");
  if (!idle) {
    // A task outlived the drain: end without waiting for it.
    std::fflush(stderr);
    // Returning would destroy locals the task still refers to. _Exit runs no destructors.
    std::_Exit(0);
  }
  return 0;
}

// SPDX-License-Identifier: MIT
// moonsheet-server: serves each family's calendar as a feed that calendar
// apps subscribe to, with the JSON API that makes and changes it, and the
// web page. `moonsheet-server backup FILE` copies the SQLite store while a
// server runs on it.
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "calendar/library_binding.h"
#include "server/calendar_service.h"
#include "server/clock.h"
#include "server/http_server.h"
#include "server/http_service.h"
#include "server/metrics.h"
#include "server/server_log.h"
#include "server/store_factory.h"
#include "text/text_reading.h"

namespace {

using moonsheet::server::StoreOptions;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr std::string_view kDefaultListen = "127.0.0.1:8080";
constexpr std::string_view kDefaultSite = "/usr/share/moonsheet/web";
constexpr int32_t kMaxWindowYears = 50;
// The most days a deleted calendar's feed may stay: ten years.
constexpr int32_t kMaxDeletedDays = 3650;
// Where the store options' texts start in the usage text.
constexpr std::size_t kUsageColumn = 26;

// An option of the stores: its flag, its environment twin (the flag wins),
// its unit, what it sets, and the values it takes.
struct StoreOption {
  std::string_view flag;
  std::string_view environment;
  std::string_view unit;
  std::string_view help;
  int64_t low;
  int64_t high;
  int64_t (*get)(const StoreOptions&);
  void (*set)(StoreOptions&, int64_t);
};

// Each store reads its own; the other's are taken and left unused.
constexpr std::array<StoreOption, 8> kStoreOptions = {{
    {"--busy-timeout", "MOONSHEET_BUSY_TIMEOUT", "MS",
     "SQLite: how long a write waits for a lock held elsewhere (the backup's)", 1, 600000,
     [](const StoreOptions& o) -> int64_t { return o.sqlite.busyTimeout.count(); },
     [](StoreOptions& o, int64_t v) { o.sqlite.busyTimeout = std::chrono::milliseconds(v); }},
    {"--pool-size", "MOONSHEET_POOL_SIZE", "N", "PostgreSQL: connections to the database at most",
     1, 1000,
     [](const StoreOptions& o) -> int64_t { return static_cast<int64_t>(o.postgresql.poolSize); },
     [](StoreOptions& o, int64_t v) { o.postgresql.poolSize = static_cast<std::size_t>(v); }},
    {"--pool-wait", "MOONSHEET_POOL_WAIT", "MS",
     "PostgreSQL: how long a request waits for a free connection", 0, 600000,
     [](const StoreOptions& o) -> int64_t { return o.postgresql.poolWait.count(); },
     [](StoreOptions& o, int64_t v) { o.postgresql.poolWait = std::chrono::milliseconds(v); }},
    {"--connect-timeout", "MOONSHEET_CONNECT_TIMEOUT", "S",
     "PostgreSQL: how long a connection may take to open", 1, 600,
     [](const StoreOptions& o) -> int64_t { return o.postgresql.connectTimeout.count(); },
     [](StoreOptions& o, int64_t v) { o.postgresql.connectTimeout = std::chrono::seconds(v); }},
    {"--statement-timeout", "MOONSHEET_STATEMENT_TIMEOUT", "MS",
     "PostgreSQL: how long one statement may run", 1, 3600000,
     [](const StoreOptions& o) -> int64_t { return o.postgresql.statementTimeout.count(); },
     [](StoreOptions& o, int64_t v) {
       o.postgresql.statementTimeout = std::chrono::milliseconds(v);
     }},
    {"--reconnect-delay", "MOONSHEET_RECONNECT_DELAY", "MS",
     "PostgreSQL: the first wait before trying a database that went away", 1, 600000,
     [](const StoreOptions& o) -> int64_t { return o.postgresql.firstBackoff.count(); },
     [](StoreOptions& o, int64_t v) { o.postgresql.firstBackoff = std::chrono::milliseconds(v); }},
    {"--reconnect-delay-max", "MOONSHEET_RECONNECT_DELAY_MAX", "MS",
     "PostgreSQL: the longest such wait (each try doubles it)", 1, 600000,
     [](const StoreOptions& o) -> int64_t { return o.postgresql.longestBackoff.count(); },
     [](StoreOptions& o, int64_t v) {
       o.postgresql.longestBackoff = std::chrono::milliseconds(v);
     }},
    {"--open-timeout", "MOONSHEET_OPEN_TIMEOUT", "MS",
     "PostgreSQL: how long start-up keeps trying to reach and migrate the database", 0, 3600000,
     [](const StoreOptions& o) -> int64_t { return o.postgresql.openPatience.count(); },
     [](StoreOptions& o, int64_t v) { o.postgresql.openPatience = std::chrono::milliseconds(v); }},
}};

// The usage text, its defaults read from the settings themselves.
std::string Usage() {
  const moonsheet::server::CalendarServiceConfig service;
  const moonsheet::server::HttpConfig http;
  std::string usage =
      "usage: moonsheet-server [--listen ADDR:PORT] [--state DIR] [--database URL]\n"
      "                        [--site DIR] [--window-years N] [--create-limit N]\n"
      "                        [--deleted-days N]\n"
      "                        [--read-timeout S] [--public-url URL] [--drain-seconds S]\n"
      "                        [--metrics-from ADDR]... [--connections-per-address N]\n"
      "                        [--max-connections N] [STORE OPTIONS]\n"
      "       moonsheet-server backup FILE [--state DIR] [--busy-timeout MS]\n"
      "  --listen ADDR:PORT  where to listen (default ";
  usage.append(kDefaultListen).append("; port 0: any free port)\n");
  usage.append(
      "  --state DIR         the folder of calendars.sqlite3 (env MOONSHEET_STATE)\n"
      "  --database URL      postgresql://... instead of SQLite (env MOONSHEET_DATABASE)\n"
      "  --site DIR          the web page's files (default ");
  usage.append(kDefaultSite).append(")\n");
  usage.append("  --window-years N    feeds cover last year through N years ahead (default ");
  usage.append(std::to_string(service.windowYears)).append(")\n");
  usage.append(
      "  --create-limit N    calendars one client address may create per minute (default ");
  usage.append(std::to_string(service.createsPerMinute)).append(";\n");
  usage.append(
      "                      0: no limit); kept in this process's memory\n"
      "  --deleted-days N    days a deleted calendar's feed serves an empty calendar, so that\n"
      "                      subscribed apps remove its events, before it answers 410 (default ");
  usage.append(std::to_string(service.deletedDays)).append(")\n");
  usage.append(
      "  --read-timeout S    seconds a client may take to send a request's head (default ");
  usage.append(std::to_string(http.limits.headerSeconds.count())).append(")\n");
  usage.append(
      "  --drain-seconds S   after SIGTERM, seconds the requests in flight may take (default ");
  usage.append(std::to_string(moonsheet::server::kDefaultDrainSeconds)).append(")\n");
  usage.append(
      "  --metrics-from ADDR an address besides loopback that /metrics answers (repeatable)\n"
      "  --connections-per-address N\n"
      "                      connections one client address may hold at once (default ");
  usage.append(std::to_string(http.limits.connectionsPerAddress)).append(")\n");
  usage.append("  --max-connections N connections held at once in all (default ");
  usage.append(std::to_string(http.limits.connections)).append(")\n");
  usage.append(
      "  --public-url URL    the server's address as clients see it (https://example.org),\n"
      "                      for the QR code; default: http:// and the request's Host\n"
      "store options, each also taken from its environment variable:\n");
  const StoreOptions defaults;
  for (const StoreOption& option : kStoreOptions) {
    std::string flag = "  ";
    flag.append(option.flag).append(" ").append(option.unit);
    flag.resize(std::max(flag.size() + 1, kUsageColumn), ' ');
    usage.append(flag).append(option.help).append("\n");
    usage.append(kUsageColumn, ' ').append("(default ");
    usage.append(std::to_string(option.get(defaults)));
    usage.append("; ").append(option.environment).append(")\n");
  }
  return usage;
}

struct Arguments {
  bool backup = false;
  std::string backupFile;
  std::string listen = std::string(kDefaultListen);
  std::string database;
  std::filesystem::path state;
  moonsheet::server::CalendarServiceConfig service;
  moonsheet::server::HttpConfig http;
  int drainSeconds = moonsheet::server::kDefaultDrainSeconds;
  StoreOptions store;
};

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& number, Number low, Number high) {
  const std::optional<Number> value = moonsheet::ParseWholeNumber<Number>(text);
  if (!value || *value < low || *value > high) {
    return false;
  }
  number = *value;
  return true;
}

// Sets the store option from its text; false when the text is no value of it.
bool SetStoreOption(const StoreOption& option, std::string_view text, StoreOptions& options) {
  int64_t value = 0;
  if (!ParseNumber<int64_t>(text, value, option.low, option.high)) {
    return false;
  }
  option.set(options, value);
  return true;
}

// The store options' environment variables; false after a problem printed.
bool ReadStoreEnvironment(StoreOptions& options) {
  for (const StoreOption& option : kStoreOptions) {
    const std::string value = Environment(std::string(option.environment).c_str());
    if (!value.empty() && !SetStoreOption(option, value, options)) {
      std::fprintf(stderr, "moonsheet-server: %.*s: the value cannot be used\n",
                   static_cast<int>(option.environment.size()), option.environment.data());
      return false;
    }
  }
  return true;
}

// Reads the arguments; a problem is printed and nothing returned.
std::optional<Arguments> ReadArguments(int argc, char** argv) {
  Arguments arguments;
  arguments.http.site = std::filesystem::path(kDefaultSite);
  arguments.database = Environment("MOONSHEET_DATABASE");
  arguments.state = Environment("MOONSHEET_STATE");
  if (arguments.state.empty()) {
    arguments.state = Environment("STATE_DIRECTORY");  // systemd's StateDirectory=
  }
  if (!ReadStoreEnvironment(arguments.store)) {
    return std::nullopt;
  }
  std::vector<std::string_view> words(argv + 1, argv + argc);
  std::size_t i = 0;
  if (!words.empty() && words[0] == "backup") {
    if (words.size() < 2 || words[1].starts_with("-")) {
      std::fputs("moonsheet-server: backup takes the file to write\n", stderr);
      return std::nullopt;
    }
    arguments.backup = true;
    arguments.backupFile = std::string(words[1]);
    i = 2;
  }
  for (; i < words.size(); ++i) {
    std::string_view word = words[i];
    std::string_view value;
    bool hasValue = false;
    if (const std::size_t equals = word.find('=');
        word.starts_with("--") && equals != std::string_view::npos) {
      value = word.substr(equals + 1);
      word = word.substr(0, equals);
      hasValue = true;
    }
    const auto next = [&]() -> std::optional<std::string_view> {
      if (hasValue) {
        return value;
      }
      if (i + 1 < words.size()) {
        return words[++i];
      }
      return std::nullopt;
    };
    if (word == "--help" || word == "-h") {
      std::fputs(Usage().c_str(), stdout);
      std::exit(kExitOk);
    }
    if (word == "--version") {
      std::puts("moonsheet-server " MOONSHEET_VERSION);
      std::exit(kExitOk);
    }
    const std::optional<std::string_view> given = next();
    if (!given) {
      std::fprintf(stderr, "moonsheet-server: %.*s takes a value\n%s",
                   static_cast<int>(word.size()), word.data(), Usage().c_str());
      return std::nullopt;
    }
    bool ok = true;
    const StoreOption* storeOption = nullptr;
    for (const StoreOption& option : kStoreOptions) {
      if (word == option.flag) {
        storeOption = &option;
      }
    }
    if (storeOption != nullptr) {
      ok = SetStoreOption(*storeOption, *given, arguments.store);
    } else if (word == "--listen") {
      arguments.listen = std::string(*given);
    } else if (word == "--state") {
      arguments.state = std::string(*given);
    } else if (word == "--database") {
      arguments.database = std::string(*given);
    } else if (word == "--site") {
      arguments.http.site = std::string(*given);
    } else if (word == "--public-url") {
      arguments.http.publicUrl = std::string(*given);
      while (arguments.http.publicUrl.ends_with('/')) {
        arguments.http.publicUrl.pop_back();
      }
      ok = arguments.http.publicUrl.starts_with("https://") ||
           arguments.http.publicUrl.starts_with("http://");
    } else if (word == "--window-years") {
      ok = ParseNumber<int32_t>(*given, arguments.service.windowYears, 1, kMaxWindowYears);
    } else if (word == "--read-timeout") {
      int seconds = 0;
      ok = ParseNumber<int>(*given, seconds, 1, 3600);
      arguments.http.limits.headerSeconds = std::chrono::seconds(seconds);
    } else if (word == "--drain-seconds") {
      ok = ParseNumber<int>(*given, arguments.drainSeconds, 0, 3600);
    } else if (word == "--metrics-from") {
      arguments.http.metricsFrom.emplace_back(*given);
      ok = !given->empty();
    } else if (word == "--connections-per-address") {
      ok =
          ParseNumber<std::size_t>(*given, arguments.http.limits.connectionsPerAddress, 1, 1000000);
    } else if (word == "--max-connections") {
      ok = ParseNumber<std::size_t>(*given, arguments.http.limits.connections, 1, 1000000);
    } else if (word == "--deleted-days") {
      ok = ParseNumber<int32_t>(*given, arguments.service.deletedDays, 0, kMaxDeletedDays);
    } else if (word == "--create-limit") {
      ok = ParseNumber<uint32_t>(*given, arguments.service.createsPerMinute, 0, 1000000);
    } else {
      std::fprintf(stderr, "moonsheet-server: unknown option\n%s", Usage().c_str());
      return std::nullopt;
    }
    if (!ok) {
      std::fprintf(stderr, "moonsheet-server: %.*s: the value cannot be used\n",
                   static_cast<int>(word.size()), word.data());
      return std::nullopt;
    }
  }
  if (arguments.store.postgresql.firstBackoff > arguments.store.postgresql.longestBackoff) {
    std::fputs("moonsheet-server: --reconnect-delay is longer than --reconnect-delay-max\n",
               stderr);
    return std::nullopt;
  }
  return arguments;
}

// ADDR:PORT, ADDR maybe in brackets ([::1]:8080).
bool SplitListen(const std::string& listen, std::string& host, int& port) {
  const std::size_t colon = listen.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    return false;
  }
  host = listen.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  return ParseNumber<int>(std::string_view(listen).substr(colon + 1), port, 0, 65535);
}

int Backup(const Arguments& arguments) {
  if (moonsheet::server::IsPostgresqlDatabase(arguments.database)) {
    std::fputs("moonsheet-server: back up PostgreSQL with its own tools (pg_dump)\n", stderr);
    return kExitFailed;
  }
  if (arguments.state.empty()) {
    std::fputs("moonsheet-server: no state folder (--state DIR or MOONSHEET_STATE)\n", stderr);
    return kExitUsage;
  }
  std::string problem;
  if (!moonsheet::server::BackupSqliteFile(arguments.state / moonsheet::server::kSqliteFileName,
                                           arguments.backupFile, arguments.store.sqlite, problem)) {
    std::fprintf(stderr, "moonsheet-server: %s\n", problem.c_str());
    return kExitFailed;
  }
  return kExitOk;
}

int Serve(Arguments& arguments) {
  std::string host;
  int port = 0;
  if (!SplitListen(arguments.listen, host, port)) {
    std::fputs("moonsheet-server: --listen takes ADDR:PORT\n", stderr);
    return kExitUsage;
  }
  // The signals that stop the server are taken by one thread, never by a
  // handler in the middle of a request; every thread started after this
  // inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  const moonsheet::server::Clock& clock = moonsheet::server::SystemClock();
  const moonsheet::server::ServerLog log(clock, stderr);
  std::string problem;
  std::unique_ptr<moonsheet::server::CalendarStore> store =
      moonsheet::server::OpenStore(arguments.database, arguments.state, arguments.store, problem);
  if (!store) {
    std::fprintf(stderr, "moonsheet-server: %s\n", problem.c_str());
    return kExitFailed;
  }
  const moonsheet::SelendayBinding binding =
      moonsheet::BindSolarToLunar(moonsheet::DefaultLibraryPath());
  if (binding.result == moonsheet::BindingResult::Bound) {
    arguments.service.model = binding.solarToLunar;
  } else {
    log.Write(
        moonsheet::server::LogLine("model not loaded: feeds of the model calendar answer 503"));
  }

  moonsheet::server::Metrics metrics;
  moonsheet::server::CalendarService service(*store, arguments.service, clock, log, metrics);
  moonsheet::server::HttpService http(service, metrics, arguments.http, clock, log);
  if (!http.HasSite()) {
    log.Write(moonsheet::server::LogLine("no site folder: the page is not served (--site)"));
  }
  moonsheet::server::HttpServer server(http.LayerConfig(),
                                       [&http](const moonsheet::server::HttpRequest& request,
                                               moonsheet::server::HttpResponder responder) {
                                         http.Handle(request, std::move(responder));
                                       });
  if (!server.Listen(host, static_cast<uint16_t>(port), problem)) {
    std::fprintf(stderr, "moonsheet-server: cannot listen on %s: %s\n", arguments.listen.c_str(),
                 problem.c_str());
    return kExitFailed;
  }
  log.Write(moonsheet::server::LogLine("listening").Number("port", server.Port()));

  // SIGTERM: stop accepting, let the requests in flight finish within the
  // drain, close the rest.
  const std::chrono::seconds drain(arguments.drainSeconds);
  std::chrono::steady_clock::time_point drainEnd;
  std::thread stopper([&server, &stopSignals, &log, &drainEnd, drain] {
    int received = 0;
    sigwait(&stopSignals, &received);
    log.Write(moonsheet::server::LogLine("stopping: finishing the requests in flight"));
    drainEnd = std::chrono::steady_clock::now() + drain;
    server.Stop(drain);
  });
  server.Run();
  stopper.join();
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      drainEnd - std::chrono::steady_clock::now());
  const bool idle = http.StopWork(std::max(left, std::chrono::milliseconds{0}));
  log.Write(moonsheet::server::LogLine("stopped"));
  if (!idle) {
    // A request outlived the drain: end without waiting for it. Every write
    // acknowledged so far is on the disk already.
    std::fflush(stderr);
    std::_Exit(kExitOk);
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Arguments> arguments = ReadArguments(argc, argv);
  if (!arguments) {
    return kExitUsage;
  }
  return arguments->backup ? Backup(*arguments) : Serve(*arguments);
}

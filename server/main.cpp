// SPDX-License-Identifier: MIT
// moonsheet-server: serves each family's calendar as a feed that calendar
// apps subscribe to, with the JSON API that makes and changes it, and the
// web page. `moonsheet-server backup FILE` copies the SQLite store while a
// server runs on it.
#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "calendar/library_binding.h"
#include "server/http_service.h"
#include "server/sqlite_store.h"
#include "server/store_factory.h"
#include "text/text_reading.h"

namespace {

using moonsheet::server::ServiceConfig;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr std::string_view kDefaultListen = "127.0.0.1:8080";
constexpr std::string_view kDefaultSite = "/usr/share/moonsheet/web";
constexpr int32_t kMaxWindowYears = 50;

constexpr std::string_view kUsage =
    "usage: moonsheet-server [--listen ADDR:PORT] [--state DIR] [--database URL]\n"
    "                        [--site DIR] [--window-years N] [--create-limit N]\n"
    "                        [--read-timeout S] [--public-url URL]\n"
    "       moonsheet-server backup FILE [--state DIR]\n"
    "  --listen ADDR:PORT  where to listen (default 127.0.0.1:8080; port 0: any free port)\n"
    "  --state DIR         the folder of calendars.sqlite3 (env MOONSHEET_STATE)\n"
    "  --database URL      postgresql://... instead of SQLite (env MOONSHEET_DATABASE)\n"
    "  --site DIR          the web page's files (default /usr/share/moonsheet/web)\n"
    "  --window-years N    feeds cover last year through N years ahead (default 10)\n"
    "  --create-limit N    calendars one client address may create per minute (default 30;\n"
    "                      0: no limit); kept in this process's memory\n"
    "  --read-timeout S    seconds a client may take to send each part of a request (default 10)\n"
    "  --public-url URL    the server's address as clients see it (https://example.org),\n"
    "                      for the QR code; default: http:// and the request's Host\n";

struct Arguments {
  bool backup = false;
  std::string backupFile;
  std::string listen = std::string(kDefaultListen);
  std::string database;
  std::filesystem::path state;
  ServiceConfig config;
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

// Reads the arguments; a problem is printed and nothing returned.
std::optional<Arguments> ReadArguments(int argc, char** argv) {
  Arguments arguments;
  arguments.config.site = std::filesystem::path(kDefaultSite);
  arguments.database = Environment("MOONSHEET_DATABASE");
  arguments.state = Environment("MOONSHEET_STATE");
  if (arguments.state.empty()) {
    arguments.state = Environment("STATE_DIRECTORY");  // systemd's StateDirectory=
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
      std::fputs(kUsage.data(), stdout);
      std::exit(kExitOk);
    }
    if (word == "--version") {
      std::puts("moonsheet-server " MOONSHEET_VERSION);
      std::exit(kExitOk);
    }
    const std::optional<std::string_view> given = next();
    if (!given) {
      std::fprintf(stderr, "moonsheet-server: %.*s takes a value\n%s",
                   static_cast<int>(word.size()), word.data(), kUsage.data());
      return std::nullopt;
    }
    bool ok = true;
    if (word == "--listen") {
      arguments.listen = std::string(*given);
    } else if (word == "--state") {
      arguments.state = std::string(*given);
    } else if (word == "--database") {
      arguments.database = std::string(*given);
    } else if (word == "--site") {
      arguments.config.site = std::string(*given);
    } else if (word == "--public-url") {
      arguments.config.publicUrl = std::string(*given);
      while (arguments.config.publicUrl.ends_with('/')) {
        arguments.config.publicUrl.pop_back();
      }
      ok = arguments.config.publicUrl.starts_with("https://") ||
           arguments.config.publicUrl.starts_with("http://");
    } else if (word == "--window-years") {
      ok = ParseNumber<int32_t>(*given, arguments.config.windowYears, 1, kMaxWindowYears);
    } else if (word == "--read-timeout") {
      ok = ParseNumber<int>(*given, arguments.config.readTimeoutSeconds, 1, 3600);
    } else if (word == "--create-limit") {
      ok = ParseNumber<uint32_t>(*given, arguments.config.createsPerMinute, 0, 1000000);
    } else {
      std::fprintf(stderr, "moonsheet-server: unknown option\n%s", kUsage.data());
      return std::nullopt;
    }
    if (!ok) {
      std::fprintf(stderr, "moonsheet-server: %.*s: the value cannot be used\n",
                   static_cast<int>(word.size()), word.data());
      return std::nullopt;
    }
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
                                           arguments.backupFile, problem)) {
    std::fprintf(stderr, "moonsheet-server: %s\n", problem.c_str());
    return kExitFailed;
  }
  return kExitOk;
}

void LogEvent(const std::string& json) { std::fprintf(stderr, "%s\n", json.c_str()); }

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

  std::string problem;
  std::unique_ptr<moonsheet::server::CalendarStore> store =
      moonsheet::server::OpenStore(arguments.database, arguments.state, problem);
  if (!store) {
    std::fprintf(stderr, "moonsheet-server: %s\n", problem.c_str());
    return kExitFailed;
  }
  const moonsheet::SelendayBinding binding =
      moonsheet::BindSolarToLunar(moonsheet::DefaultLibraryPath());
  if (binding.result == moonsheet::BindingResult::Bound) {
    arguments.config.model = binding.solarToLunar;
  } else {
    LogEvent(R"({"event":"model not loaded: feeds of the model calendar answer 503"})");
  }

  httplib::Server server;
  const std::unique_ptr<moonsheet::server::Service> service =
      moonsheet::server::InstallService(server, *store, arguments.config);
  if (port == 0) {
    port = server.bind_to_any_port(host);
  } else if (!server.bind_to_port(host, port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "moonsheet-server: cannot listen on %s\n", arguments.listen.c_str());
    return kExitFailed;
  }
  LogEvent("{\"event\":\"listening\",\"port\":" + std::to_string(port) + "}");

  std::thread stopper([&server, &stopSignals] {
    int received = 0;
    sigwait(&stopSignals, &received);
    LogEvent(R"({"event":"stopping: finishing the requests in flight"})");
    server.stop();
  });
  const bool served = server.listen_after_bind();
  if (stopper.joinable()) {
    // The server ended on its own: wake the waiting thread.
    if (server.is_running() || !served) {
      pthread_kill(stopper.native_handle(), SIGTERM);
    }
    stopper.join();
  }
  LogEvent(R"({"event":"stopped"})");
  return served ? kExitOk : kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Arguments> arguments = ReadArguments(argc, argv);
  if (!arguments) {
    return kExitUsage;
  }
  return arguments->backup ? Backup(*arguments) : Serve(*arguments);
}

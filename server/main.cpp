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
#include <type_traits>
#include <vector>

#include "calendar/library_binding.h"
#include "server/calendar_service.h"
#include "server/clock.h"
#include "server/http_server.h"
#include "server/http_service.h"
#include "server/metrics.h"
#include "server/server_log.h"
#include "server/state_folder.h"
#include "server/store_factory.h"
#include "text/option_table.h"
#include "text/text_reading.h"

namespace {

using moonsheet::server::StoreOptions;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
// Returned when the command line or environment cannot be used; kExitFailed is for a well-formed
// command that could not be carried out.
constexpr int kExitUsage = 2;
// Loopback, so a server started without --listen is reached only from its own machine.
constexpr std::string_view kDefaultListen = "127.0.0.1:8080";
constexpr std::string_view kDefaultSite = "/usr/share/moonsheet/web";
constexpr int32_t kMaxWindowYears = 50;
// The most days a deleted calendar's feed may stay: ten years.
constexpr int32_t kMaxDeletedDays = 3650;
// Where the options' texts start in the usage text.
constexpr std::size_t kUsageColumn = 26;

// The HTTP settings with the packaged page's folder.
moonsheet::server::HttpConfig DefaultHttp() {
  moonsheet::server::HttpConfig http;
  http.site = std::filesystem::path(kDefaultSite);
  return http;
}

// Everything the environment and the command line can set. The member initializers are the
// defaults, and Usage shows a default-constructed Arguments, so a default changed here changes the
// usage text with it.
struct Arguments {
  bool backup = false;
  std::string backupFile;
  std::string listen = std::string(kDefaultListen);
  std::string database;
  std::filesystem::path state;
  moonsheet::server::CalendarServiceConfig service;
  moonsheet::server::HttpConfig http = DefaultHttp();
  int drainSeconds = moonsheet::server::kDefaultDrainSeconds;
  StoreOptions store;
  bool help = false;
  bool version = false;
};

using moonsheet::OptionMessage;
using Option = moonsheet::OptionRule<Arguments>;

// The refusal of a value: the option names itself where it is reported.
const OptionMessage kUnusable{"the value cannot be used", "값을 쓸 수 없습니다"};

// Writes number only when the text is a whole number within both ends, which count as allowed; a
// refused text leaves the earlier value standing. With 1 to 50, "50" is taken and "51" refused.
template <typename Number>
bool ParseNumber(std::string_view text, Number& number, Number low, Number high) {
  const std::optional<Number> value = moonsheet::ParseWholeNumber<Number>(text);
  if (!value || *value < low || *value > high) {
    return false;
  }
  number = *value;
  return true;
}

// An option's value read as a whole number from low to high into the
// member, as a table's apply; chosen by the member and the limits.
template <auto Member, auto Low, auto High>
OptionMessage SetNumber(std::string_view text, Arguments& arguments) {
  auto& number = Member(arguments);
  // The unary plus turns the reference into a plain value type, and the braces make a limit that
  // does not fit that type a compile error. A member narrower than int would not compile here,
  // since plus promotes it and ParseNumber needs one type for all three.
  return ParseNumber(text, number, decltype(+number){Low}, decltype(+number){High})
             ? OptionMessage{}
             : kUnusable;
}

// A duration option in its unit, read as a whole number from low to high.
template <auto Member, int64_t Low, int64_t High>
OptionMessage SetDuration(std::string_view text, Arguments& arguments) {
  int64_t count = 0;
  if (!ParseNumber<int64_t>(text, count, Low, High)) {
    return kUnusable;
  }
  auto& duration = Member(arguments);
  // The count takes the member's own unit: "10" becomes ten seconds in a member of seconds and ten
  // milliseconds in one of milliseconds. Changing a member's type therefore changes what the
  // option's number means.
  duration = std::remove_reference_t<decltype(duration)>(count);
  return {};
}

template <auto Member>
std::string ShowNumber(const Arguments& arguments) {
  const auto& value = Member(arguments);
  // A duration is shown as its bare count, in the same unit SetDuration reads, so the default in
  // the usage text can be typed back as a value. Anything without count() is taken as a plain
  // number.
  if constexpr (requires { value.count(); }) {
    return std::to_string(value.count());
  } else {
    return std::to_string(value);
  }
}

// The settings the options set, each read and shown through one accessor.
constexpr auto kWindowYears = [](auto& a) -> auto& { return a.service.windowYears; };
// The generic parameter accepts a const Arguments as well as a mutable one, so the same lambda
// lets SetNumber write and ShowNumber read. Having no captures is what allows these lambdas as
// template arguments.
constexpr auto kCreatesPerMinute = [](auto& a) -> auto& { return a.service.createsPerMinute; };
constexpr auto kCreatesPerDay = [](auto& a) -> auto& { return a.service.createsPerDay; };
constexpr auto kStoredBytesPerDay = [](auto& a) -> auto& { return a.service.storedBytesPerDay; };
constexpr auto kDeletedDays = [](auto& a) -> auto& { return a.service.deletedDays; };
constexpr auto kHeaderSeconds = [](auto& a) -> auto& { return a.http.limits.headerSeconds; };
constexpr auto kDrainSeconds = [](auto& a) -> auto& { return a.drainSeconds; };
constexpr auto kConnectionsPerAddress = [](auto& a) -> auto& {
  return a.http.limits.connectionsPerAddress;
};
constexpr auto kConnections = [](auto& a) -> auto& { return a.http.limits.connections; };
constexpr auto kBusyTimeout = [](auto& a) -> auto& { return a.store.sqlite.busyTimeout; };
constexpr auto kPoolSize = [](auto& a) -> auto& { return a.store.postgresql.poolSize; };
constexpr auto kPoolWait = [](auto& a) -> auto& { return a.store.postgresql.poolWait; };
constexpr auto kConnectTimeout = [](auto& a) -> auto& { return a.store.postgresql.connectTimeout; };
constexpr auto kStatementTimeout = [](auto& a) -> auto& {
  return a.store.postgresql.statementTimeout;
};
constexpr auto kFirstBackoff = [](auto& a) -> auto& { return a.store.postgresql.firstBackoff; };
constexpr auto kLongestBackoff = [](auto& a) -> auto& { return a.store.postgresql.longestBackoff; };
constexpr auto kOpenPatience = [](auto& a) -> auto& { return a.store.postgresql.openPatience; };

// Every option of moonsheet-server, serving and backup alike; the ones with
// an environment variable read it first, and the flag wins. Add an option
// here and it is read, refused, and shown in the usage text.
constexpr uint32_t kServer = 1;
// Serving and backup are read with the same kServer mask, so backup also accepts options it makes
// no use of, such as --listen.
const Option kOptions[] = {
    {"--help", "-h", false, kServer,
     [](std::string_view, Arguments& a) {
       // Only notes the wish; ReadArguments prints the text and exits once the reading has come
       // back without a problem.
       a.help = true;
       return OptionMessage{};
     },
     true},
    {"--version", "", false, kServer,
     [](std::string_view, Arguments& a) {
       a.version = true;
       return OptionMessage{};
     },
     true},
    {"--listen", "", true, kServer,
     [](std::string_view value, Arguments& a) {
       // Kept as written: SplitListen checks the form later, in Serve, so a malformed address is
       // reported there and not as a bad option value.
       a.listen = std::string(value);
       return OptionMessage{};
     },
     false, "", "ADDR:PORT", "where to listen (port 0: any free port)",
     [](const Arguments& a) { return a.listen; }},
    {"--state", "", true, kServer,
     [](std::string_view value, Arguments& a) {
       a.state = std::string(value);
       return OptionMessage{};
     },
     false, "MOONSHEET_STATE", "DIR", "the folder of calendars.sqlite3 (or STATE_DIRECTORY)"},
    {"--database", "", true, kServer,
     [](std::string_view value, Arguments& a) {
       a.database = std::string(value);
       return OptionMessage{};
     },
     false, "MOONSHEET_DATABASE", "URL", "postgresql://... instead of SQLite"},
    {"--site", "", true, kServer,
     [](std::string_view value, Arguments& a) {
       a.http.site = std::string(value);
       return OptionMessage{};
     },
     false, "", "DIR", "the web page's files",
     [](const Arguments& a) { return a.http.site.string(); }},
    {"--window-years", "", true, kServer, SetNumber<kWindowYears, 1, kMaxWindowYears>, false, "",
     "N", "feeds cover last year through N years ahead", ShowNumber<kWindowYears>},
    {"--create-limit", "", true, kServer, SetNumber<kCreatesPerMinute, 0, 1000000>, false, "", "N",
     "creations per minute per client address; 0: no limit", ShowNumber<kCreatesPerMinute>},
    {"--create-daily-limit", "", true, kServer, SetNumber<kCreatesPerDay, 0, 100000000>, false, "",
     "N", "creations per day per client address; 0: no limit", ShowNumber<kCreatesPerDay>},
    {"--store-daily-bytes", "", true, kServer, SetNumber<kStoredBytesPerDay, 0, uint64_t{1} << 50>,
     false, "", "N", "choices' bytes stored per day per address; 0: no limit",
     ShowNumber<kStoredBytesPerDay>},
    {"--deleted-days", "", true, kServer, SetNumber<kDeletedDays, 0, kMaxDeletedDays>, false, "",
     "N", "days a deleted calendar's feed serves an empty calendar, then 410",
     ShowNumber<kDeletedDays>},
    {"--read-timeout", "", true, kServer, SetDuration<kHeaderSeconds, 1, 3600>, false, "", "S",
     "seconds a client may take to send a request's head", ShowNumber<kHeaderSeconds>},
    {"--drain-seconds", "", true, kServer, SetNumber<kDrainSeconds, 0, 3600>, false, "", "S",
     "after SIGTERM, seconds the requests in flight may take", ShowNumber<kDrainSeconds>},
    {"--metrics-from", "", true, kServer,
     [](std::string_view value, Arguments& a) {
       if (value.empty()) {
         return kUnusable;
       }
       // Each use adds an address to the list, where the other options replace their earlier
       // value.
       a.http.metricsFrom.emplace_back(value);
       return OptionMessage{};
     },
     false, "", "ADDR", "an address besides loopback /metrics answers; repeatable"},
    {"--connections-per-address", "", true, kServer, SetNumber<kConnectionsPerAddress, 1, 1000000>,
     false, "", "N", "connections one client address may hold at once",
     ShowNumber<kConnectionsPerAddress>},
    {"--max-connections", "", true, kServer, SetNumber<kConnections, 1, 1000000>, false, "", "N",
     "connections held at once in all", ShowNumber<kConnections>},
    {"--public-url", "", true, kServer,
     [](std::string_view value, Arguments& a) {
       std::string url(value);
       while (url.ends_with('/')) {
         url.pop_back();
       }
       if (!url.starts_with("https://") && !url.starts_with("http://")) {
         return kUnusable;
       }
       a.http.publicUrl = std::move(url);
       return OptionMessage{};
     },
     false, "", "URL", "the address clients see (https://...), for the QR code"},
    {"--busy-timeout", "", true, kServer, SetDuration<kBusyTimeout, 1, 600000>, false,
     "MOONSHEET_BUSY_TIMEOUT", "MS", "SQLite: how long a write waits for another's lock",
     ShowNumber<kBusyTimeout>},
    {"--pool-size", "", true, kServer, SetNumber<kPoolSize, 1, 1000>, false, "MOONSHEET_POOL_SIZE",
     "N", "PostgreSQL: connections to the database at most", ShowNumber<kPoolSize>},
    {"--pool-wait", "", true, kServer, SetDuration<kPoolWait, 0, 600000>, false,
     "MOONSHEET_POOL_WAIT", "MS", "PostgreSQL: how long a request waits for a connection",
     ShowNumber<kPoolWait>},
    {"--connect-timeout", "", true, kServer, SetDuration<kConnectTimeout, 1, 600>, false,
     "MOONSHEET_CONNECT_TIMEOUT", "S", "PostgreSQL: how long a connection may take to open",
     ShowNumber<kConnectTimeout>},
    {"--statement-timeout", "", true, kServer, SetDuration<kStatementTimeout, 1, 3600000>, false,
     "MOONSHEET_STATEMENT_TIMEOUT", "MS", "PostgreSQL: how long one statement may run",
     ShowNumber<kStatementTimeout>},
    {"--reconnect-delay", "", true, kServer, SetDuration<kFirstBackoff, 1, 600000>, false,
     "MOONSHEET_RECONNECT_DELAY", "MS", "PostgreSQL: first wait for a database that went away",
     ShowNumber<kFirstBackoff>},
    {"--reconnect-delay-max", "", true, kServer, SetDuration<kLongestBackoff, 1, 600000>, false,
     "MOONSHEET_RECONNECT_DELAY_MAX", "MS", "PostgreSQL: the longest such wait (each try doubles)",
     ShowNumber<kLongestBackoff>},
    {"--open-timeout", "", true, kServer, SetDuration<kOpenPatience, 0, 3600000>, false,
     "MOONSHEET_OPEN_TIMEOUT", "MS", "PostgreSQL: how long start-up tries to reach it",
     ShowNumber<kOpenPatience>},
};

// The usage text: the forms, then every option of the table with its
// default and environment variable.
std::string Usage() {
  std::string usage =
      "usage: moonsheet-server [OPTIONS]\n"
      "       moonsheet-server backup FILE [--state DIR] [--busy-timeout MS]\n"
      "options (a variable named beside one is read too; the flag wins):\n";
  // A fresh Arguments is passed, so the defaults shown are the built-in ones, whatever the
  // environment or the flags of this run say.
  return usage +
         moonsheet::OptionUsage(std::span<const Option>(kOptions), Arguments{}, kUsageColumn);
}

// Reads the environment and the arguments; a problem is printed and nothing
// returned.
std::optional<Arguments> ReadArguments(int argc, char** argv) {
  // Later sources overwrite earlier ones in the same Arguments: the built-in defaults,
  // STATE_DIRECTORY, the options' variables, then the flags. Reordering the steps would change
  // which one wins.
  Arguments arguments;
  // systemd's StateDirectory=, unless MOONSHEET_STATE or --state says otherwise.
  if (const char* state = std::getenv("STATE_DIRECTORY"); state != nullptr) {
    arguments.state = state;
  }
  const std::span<const Option> options(kOptions);
  // A variable with an unusable value ends the start even if a flag would have replaced it,
  // because the flags have not been read yet.
  if (const std::optional<moonsheet::OptionProblem> problem =
          moonsheet::ReadOptionEnvironment(options, std::getenv, arguments)) {
    // The argument is a view that need not end in a null character, so it is printed by its
    // length, which printf takes as an int.
    std::fprintf(stderr, "moonsheet-server: %.*s: %s\n", static_cast<int>(problem->argument.size()),
                 problem->argument.data(), problem->message.english.c_str());
    return std::nullopt;
  }
  std::vector<std::string_view> words(argv + 1, argv + argc);
  std::span<const std::string_view> rest(words);
  // Only the first word can choose the backup; after an option, "backup" is handed to ReadOptions
  // like any other word.
  if (!rest.empty() && rest[0] == "backup") {
    // A word starting with a dash is not taken as the file, so "backup --state DIR" is refused
    // instead of writing a file called "--state". A file with such a name can be given as
    // "./-name".
    if (rest.size() < 2 || rest[1].starts_with("-")) {
      std::fputs("moonsheet-server: backup takes the file to write\n", stderr);
      return std::nullopt;
    }
    arguments.backup = true;
    arguments.backupFile = std::string(rest[1]);
    // Skips the command and its file, so the options of a backup come after both.
    rest = rest.subspan(2);
  }
  std::vector<std::string_view> operands;
  bool stopped = false;
  if (const std::optional<moonsheet::OptionProblem> problem =
          moonsheet::ReadOptions(rest, options, kServer, false, arguments, operands, stopped)) {
    const std::string named(problem->argument);
    // The usage text follows a mistake in the form of the command line; a bad value gets one line
    // naming the option and the reason.
    switch (problem->fault) {
      case moonsheet::OptionFault::Unknown:
        std::fprintf(stderr, "moonsheet-server: unknown option\n%s", Usage().c_str());
        break;
      case moonsheet::OptionFault::NeedsValue:
        std::fprintf(stderr, "moonsheet-server: %s takes a value\n%s", named.c_str(),
                     Usage().c_str());
        break;
      case moonsheet::OptionFault::BadValue:
        std::fprintf(stderr, "moonsheet-server: %s: %s\n", named.c_str(),
                     problem->message.english.c_str());
        break;
    }
    return std::nullopt;
  }
  // Handled before the check of the delays, so help is given even when those contradict each
  // other. It goes to stdout with exit code 0, while problems go to stderr.
  if (arguments.help) {
    std::fputs(Usage().c_str(), stdout);
    std::exit(kExitOk);
  }
  if (arguments.version) {
    // The two literals are joined by the compiler, so MOONSHEET_VERSION must be a macro that
    // expands to a quoted string.
    std::puts("moonsheet-server " MOONSHEET_VERSION);
    std::exit(kExitOk);
  }
  // Compared only now because either delay may come from the environment or a flag, in any order.
  // A first wait of 5000 with a longest of 1000 is refused; equal values are allowed.
  if (arguments.store.postgresql.firstBackoff > arguments.store.postgresql.longestBackoff) {
    std::fputs("moonsheet-server: --reconnect-delay is longer than --reconnect-delay-max\n",
               stderr);
    return std::nullopt;
  }
  return arguments;
}

// ADDR:PORT, ADDR maybe in brackets ([::1]:8080).
bool SplitListen(const std::string& listen, std::string& host, int& port) {
  // The last colon divides address and port, as an IPv6 address has colons of its own. In
  // "[::1]:8080" it is the one at index 5, leaving "[::1]" for the host, which loses its brackets
  // below, and 8080 for the port.
  const std::size_t colon = listen.rfind(':');
  // A colon in front, as in ":8080", means an empty address and is refused; listening everywhere
  // must be asked for by an address.
  if (colon == std::string::npos || colon == 0) {
    return false;
  }
  host = listen.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  // host is already written when the port turns out bad, so callers may use the two only after
  // true. Port 0 is within the range on purpose: it asks for any free port.
  return ParseNumber<int>(std::string_view(listen).substr(colon + 1), port, 0, 65535);
}

int Backup(const Arguments& arguments) {
  // Tested before the state folder, so a PostgreSQL setup is pointed to its own tools instead of
  // being told that a folder is missing.
  if (moonsheet::server::IsPostgresqlDatabase(arguments.database)) {
    std::fputs("moonsheet-server: back up PostgreSQL with its own tools (pg_dump)\n", stderr);
    return kExitFailed;
  }
  if (arguments.state.empty()) {
    std::fputs("moonsheet-server: no state folder (--state DIR or MOONSHEET_STATE)\n", stderr);
    return kExitUsage;
  }
  std::string problem;
  // The source is the store's fixed file name inside the state folder; --busy-timeout reaches the
  // copy through the SQLite options.
  if (!moonsheet::server::BackupSqliteFile(arguments.state / moonsheet::server::kSqliteFileName,
                                           arguments.backupFile, arguments.store.sqlite, problem)) {
    std::fprintf(stderr, "moonsheet-server: %s\n", problem.c_str());
    return kExitFailed;
  }
  return kExitOk;
}

// Builds the server from the bottom up: log, store, model, metrics, service, routes, listener.
// Each object refers to earlier ones, and locals are destroyed in reverse, so the declarations
// must stay in this order. Returns at the first step that fails, or after a stop signal and the
// drain.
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
  // A blocked signal stays pending, so a SIGTERM that arrives during start-up is not lost: the
  // stopper thread's sigwait takes it as soon as that thread runs.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed would otherwise end the whole process by
  // default; ignored, the write fails with an error instead.
  signal(SIGPIPE, SIG_IGN);

  const moonsheet::server::Clock& clock = moonsheet::server::SystemClock();
  const moonsheet::server::ServerLog log(clock, stderr);
  // A folder is prepared only when no database is named, so one left in the environment does not
  // matter to a server on PostgreSQL.
  if (arguments.database.empty() && !arguments.state.empty()) {
    if (const std::optional<std::string> unusable =
            moonsheet::server::PrepareStateFolder(arguments.state)) {
      std::fprintf(stderr, "moonsheet-server: %s\n", unusable->c_str());
      return kExitFailed;
    }
  }
  std::string problem;
  // The server is its SQLite database's only writer: a second server on the
  // same state folder is refused, and versions are told from memory.
  arguments.store.sqlite.soleWriter = true;
  std::unique_ptr<moonsheet::server::CalendarStore> store =
      moonsheet::server::OpenStore(arguments.database, arguments.state, arguments.store, problem);
  if (!store) {
    std::fprintf(stderr, "moonsheet-server: %s\n", problem.c_str());
    return kExitFailed;
  }
  const moonsheet::SelendayBinding binding =
      moonsheet::BindSolarToLunar(moonsheet::DefaultLibraryPath());
  // A library that cannot be bound is not fatal: the server starts and logs it. The model must be
  // set before CalendarService is built from arguments.service below.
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
  // The handler holds http by reference, so http must outlive the server. The responder is moved
  // on because an answer may be given from the work pool after Handle has returned.
  moonsheet::server::HttpServer server(http.LayerConfig(),
                                       [&http](const moonsheet::server::HttpRequest& request,
                                               moonsheet::server::HttpResponder responder) {
                                         http.Handle(request, std::move(responder));
                                       });
  // SplitListen has kept the port within 0 to 65535, so the cast to 16 bits loses nothing.
  if (!server.Listen(host, static_cast<uint16_t>(port), problem)) {
    std::fprintf(stderr, "moonsheet-server: cannot listen on %s: %s\n", arguments.listen.c_str(),
                 problem.c_str());
    return kExitFailed;
  }
  // Asks the server for its port, since with --listen's port 0 the number is known only after
  // Listen.
  log.Write(moonsheet::server::LogLine("listening").Number("port", server.Port()));

  // SIGTERM: stop accepting, let the requests in flight finish within the
  // drain, close the rest.
  const std::chrono::seconds drain(arguments.drainSeconds);
  std::chrono::steady_clock::time_point drainEnd;
  // Started only once listening has succeeded: a return past a running std::thread that was not
  // joined would terminate the process.
  std::thread stopper([&server, &stopSignals, &log, &drainEnd, drain] {
    int received = 0;
    sigwait(&stopSignals, &received);
    log.Write(moonsheet::server::LogLine("stopping: finishing the requests in flight"));
    // Set before Stop, so the deadline counts from the signal and is in place before the main
    // thread can leave Run.
    drainEnd = std::chrono::steady_clock::now() + drain;
    server.Stop(drain);
  });
  server.Run();
  // The join also makes the stopper's write of drainEnd visible to this thread, so the variable
  // needs no lock.
  stopper.join();
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      drainEnd - std::chrono::steady_clock::now());
  // The listener and the pool share one deadline. With a drain of 10 seconds of which Run used 7,
  // the tasks get the remaining 3; a deadline already past gives a negative rest, raised to 0.
  const bool idle = http.StopWork(std::max(left, std::chrono::milliseconds{0}));
  log.Write(moonsheet::server::LogLine("stopped"));
  if (!idle) {
    // A request outlived the drain: end without waiting for it. Every write
    // acknowledged so far is on the disk already.
    std::fflush(stderr);
    // Ends without running destructors, because the task still running uses the store and service
    // that returning would destroy under it. _Exit need not flush streams, hence the flush before
    // it.
    std::_Exit(kExitOk);
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Arguments> arguments = ReadArguments(argc, argv);
  // The reason has been printed by then; --help and --version never get here, as they exit inside
  // ReadArguments.
  if (!arguments) {
    return kExitUsage;
  }
  // Serve takes the arguments mutable because it adds the sole-writer setting and the bound model
  // to them.
  return arguments->backup ? Backup(*arguments) : Serve(*arguments);
}

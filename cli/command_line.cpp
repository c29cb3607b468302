#include "command_line.h"

#include <charconv>
#include <optional>
#include <vector>

namespace moonsheet::cli {
namespace {

// A whole argument in signed decimal that fits 32 bits; a leading + is allowed.
std::optional<int32_t> ParseYear(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  int32_t year = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return year;
}

constexpr std::string_view kThreadsOption = "--threads=";
// More threads than this only wait on each other.
constexpr unsigned kMaxThreads = 256;

std::optional<unsigned> ParseThreads(std::string_view text) {
  unsigned threads = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      threads > kMaxThreads) {
    return std::nullopt;
  }
  return threads;
}

CommandLine Invalid(std::string error) {
  CommandLine line;
  line.action = Action::Invalid;
  line.error = std::move(error);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine line;
  std::vector<std::string_view> years;
  bool optionsEnded = false;
  for (const std::string_view argument : arguments) {
    const bool looksLikeOption = !optionsEnded && argument.size() > 1 && argument.front() == '-' &&
                                 !ParseYear(argument).has_value();
    if (!looksLikeOption) {
      years.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      line.action = Action::ShowHelp;
      return line;
    } else if (argument == "--version") {
      line.action = Action::ShowVersion;
      return line;
    } else if (argument == "--strict") {
      line.strict = true;
    } else if (argument.starts_with(kThreadsOption)) {
      const std::optional<unsigned> threads = ParseThreads(argument.substr(kThreadsOption.size()));
      if (!threads) {
        return Invalid("--threads takes a whole number from 0 to " + std::to_string(kMaxThreads));
      }
      line.threads = *threads;
    } else {
      return Invalid("unknown option " + std::string(argument));
    }
  }
  if (years.size() != 2) {
    return Invalid("expected two years, FIRST and LAST");
  }
  const std::optional<int32_t> first = ParseYear(years[0]);
  const std::optional<int32_t> last = ParseYear(years[1]);
  if (!first || !last) {
    return Invalid("a year must be a whole number: " + std::string(first ? years[1] : years[0]));
  }
  line.action = Action::Generate;
  line.startYear = *first;
  line.endYear = *last;
  return line;
}

std::string UsageText() {
  return "Usage: moonsheet-cli [--strict] [--threads=N] FIRST LAST\n"
         "Writes the lunar dates of the solar years FIRST to LAST (-2085 to 2298) as all-day\n"
         "events to \"음력calendarFIRST년01월~LAST년12월.ics\" in the current directory.\n"
         "Every message of the command is a line on standard output; the exit status is 0\n"
         "only when the file was written.\n"
         "\n"
         "  --strict       add VERSION, PRODID, and a UID and DTSTAMP in every event\n"
         "  --threads=N    convert on N threads (default 0: every core); the file is the same\n"
         "  --help         show this text\n"
         "  --version      show the version\n";
}

}  // namespace moonsheet::cli

#include "command_line.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace moonsheet::cli {
namespace {

// A signed decimal integer: one optional sign, + or -, then digits only.
bool IsSignedDecimal(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    text.remove_prefix(1);
  }
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A year: a signed decimal integer that fits 32 bits.
enum class YearReading { Read, NotANumber, OutOfRange };

YearReading ParseYear(std::string_view text, int32_t& year) {
  if (!IsSignedDecimal(text)) {
    return YearReading::NotANumber;
  }
  if (text.front() == '+') {
    text.remove_prefix(1);
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
  if (error == std::errc::result_out_of_range) {
    return YearReading::OutOfRange;
  }
  return error == std::errc() && end == text.data() + text.size() ? YearReading::Read
                                                                  : YearReading::NotANumber;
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
    // A number, even one too large for a year, is never an option.
    const bool looksLikeOption = !optionsEnded && argument.size() > 1 && argument.front() == '-' &&
                                 !IsSignedDecimal(argument);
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
  int32_t parsed[2] = {0, 0};
  for (std::size_t i = 0; i < 2; ++i) {
    switch (ParseYear(years[i], parsed[i])) {
      case YearReading::Read:
        break;
      case YearReading::NotANumber:
        return Invalid("a year must be a whole number: " + std::string(years[i]));
      case YearReading::OutOfRange:
        return Invalid("a year is out of range (-2147483648 to 2147483647): " +
                       std::string(years[i]));
    }
  }
  line.action = Action::Generate;
  line.startYear = parsed[0];
  line.endYear = parsed[1];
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

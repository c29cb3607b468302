// The arguments of moonsheet-cli.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace moonsheet::cli {

enum class Action {
  Generate,     // write the calendar of the years
  ShowHelp,     // --help
  ShowVersion,  // --version
  Invalid,      // error holds what is wrong
};

struct CommandLine {
  Action action = Action::Invalid;
  int32_t startYear = 0;
  int32_t endYear = 0;
  bool strict = false;   // --strict: the properties strict calendar clients require
  unsigned threads = 0;  // --threads=N: threads that convert days; 0: every core
  std::string error;
};

// Reads the arguments after the program name: [--strict] [--threads=N]
// FIRST LAST, or --help, or --version. A year is a signed decimal integer (one sign, + or -,
// then digits), so -50 is a year and not an option; "--" ends the options.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// The text of --help.
std::string UsageText();

}  // namespace moonsheet::cli

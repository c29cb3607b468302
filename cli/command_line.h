// SPDX-License-Identifier: MIT
// The arguments of moonsheet-cli.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "family_days/family_days.h"
#include "generate/message_texts.h"

namespace moonsheet::cli {

enum class Action {
  Generate,     // write the calendar of the years
  ShowHelp,     // --help
  ShowVersion,  // --version
  Invalid,      // error holds what is wrong
  Convert,      // convert: single dates from one calendar to the other
  Compare,      // compare: the months where the model and the official calendar differ
  Today,        // today: today's lunar date and the next family days
};

// --calendar: which calendar the file or the conversion follows.
enum class CalendarChoice {
  Model,     // Selenday's model
  Official,  // the official calendar, the default: the model gets real holidays wrong
};

// An anniversary given on the command line, in the order given.
struct EventSource {
  bool file = false;  // --events FILE when true, --event NAME=M.D when false
  std::string value;
  friend bool operator==(const EventSource&, const EventSource&) = default;
};

struct CommandLine {
  Action action = Action::Invalid;
  int32_t startYear = 0;
  int32_t endYear = 0;
  bool strict = false;      // --strict: the properties strict calendar clients require
  unsigned threads = 0;     // --threads=N: threads that convert days; 0: every core
  std::string error;        // in English
  std::string koreanError;  // the same in Korean

  CalendarChoice calendar = CalendarChoice::Official;  // --calendar=official|model
  std::vector<EventSource> events;                     // --event and --events
  bool holidays = false;                               // --holidays
  bool terms = false;                                  // --terms
  bool markLeap = false;                               // --mark-leap
  std::string outputDirectory;                         // --output DIR; empty: current directory
  int32_t yearsPerFile = 0;                            // --years-per-file N; 0: one file
  bool lunarInput = false;                             // convert --lunar
  std::vector<std::string> dates;                      // convert's dates, as given
  std::vector<int32_t> reminders;                      // --remind=LIST: days before
  int32_t reminderMinute = kDefaultReminderMinute;     // --remind-at=HH:MM, after midnight
  DayMarkerChoice dayMarkers;                          // --days=LIST
  std::string outputFile;                              // -o FILE; empty: the named file
  std::string today;                                   // --today=YYYY-MM-DD; empty: the clock's
  std::optional<int32_t> lunarYear;                    // convert --year=Y for M.D dates
};

// Reads the arguments after the program name: [OPTIONS] FIRST LAST, or
// convert [--calendar=C] [--lunar] DATE..., or compare [--threads=N] FIRST
// LAST, or --help, or --version. A year is a signed decimal integer (one sign,
// + or -, then digits), so -50 is a year and not an option; "--" ends the options.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// The text of --help in the language.
std::string UsageText(Language language = Language::Korean);

// What is wrong with an Invalid line, in the language.
const std::string& ErrorText(const CommandLine& line, Language language);

// The line after the message of arguments that cannot be read.
std::string_view SeeHelpText(Language language);

}  // namespace moonsheet::cli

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
#include "generate/generate_calendar.h"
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

  // --calendar=official|model; the official one by default: the model gets real holidays wrong.
  CalendarKind calendar = CalendarKind::Official;
  std::vector<EventSource> events;                  // --event and --events
  bool holidays = false;                            // --holidays
  bool terms = false;                               // --terms
  bool markLeap = false;                            // --mark-leap
  std::string outputDirectory;                      // --output DIR; empty: current directory
  int32_t yearsPerFile = 0;                         // --years-per-file N; 0: one file
  bool lunarInput = false;                          // convert --lunar
  std::vector<std::string> dates;                   // convert's dates, as given
  std::vector<int32_t> reminders;                   // --remind=LIST: days before
  int32_t reminderMinute = kDefaultReminderMinute;  // --remind-at=HH:MM, after midnight
  DayMarkerChoice dayMarkers;                       // --days=LIST
  std::string outputFile;                           // -o FILE; empty: the named file
  std::string today;                                // --today=YYYY-MM-DD; empty: the clock's
  std::optional<int32_t> lunarYear;                 // convert --year=Y for M.D dates
  friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// Reads the arguments after the program name: [OPTIONS] FIRST LAST, or
// convert [OPTIONS] DATE..., or compare [OPTIONS] FIRST LAST, or today
// [OPTIONS], from one table of options that says which commands take each.
// Every command reads its options alike: an option that takes a value takes
// it as --name=VALUE or as the next argument (--name VALUE, -o VALUE), "--"
// ends the options, and a signed decimal integer (one sign, + or -, then
// digits) is never an option, so -50 is a year.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// The word of --calendar for the calendar in the language: its name
// (official, model) in English, 공식 or 모델 in Korean; --calendar takes both.
std::string_view CalendarWord(CalendarKind calendar, Language language);

// What is wrong with an Invalid line, in the language.
const std::string& ErrorText(const CommandLine& line, Language language);

}  // namespace moonsheet::cli

// SPDX-License-Identifier: MIT
// The arguments of moonsheet-cli.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "generate/choice_texts.h"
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

struct CommandLine {
  Action action = Action::Invalid;
  int32_t startYear = 0;
  int32_t endYear = 0;
  bool strict = false;      // --strict: the properties strict calendar clients require
  std::string error;        // in English
  std::string koreanError;  // the same in Korean

  // The file's choices, each option read as it comes: --calendar (the
  // official one by default: the model gets real holidays wrong),
  // --holidays, --terms, --mark-leap, --remind, --remind-at, --days,
  // --output and --threads (every core by default). The anniversaries are
  // read from the family list when the command runs.
  FileChoices choices;
  // --event (an Event) and --events (a File), in the order given.
  std::vector<FamilyEntry> family;
  int32_t yearsPerFile = 0;          // --years-per-file N; 0: one file
  bool lunarInput = false;           // convert --lunar
  std::vector<std::string> dates;    // convert's dates, as given
  std::string outputFile;            // -o FILE; empty: the named file
  std::string today;                 // --today=YYYY-MM-DD; empty: the clock's
  std::optional<int32_t> lunarYear;  // convert --year=Y for M.D dates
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

// The file's choices of the line, with the anniversaries of its family list
// read in the order given, as the generate and today commands take them; or
// the first problem of the list (a line of an events file or an --event that
// is wrong, a file that cannot be read), in the language.
std::variant<FileChoices, ChoiceProblem> FileChoicesOf(const CommandLine& line, Language language);

// What is wrong with an Invalid line, in the language.
const std::string& ErrorText(const CommandLine& line, Language language);

}  // namespace moonsheet::cli

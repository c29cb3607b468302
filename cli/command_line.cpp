// SPDX-License-Identifier: MIT
#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "text/option_table.h"
#include "text/safe_text.h"
#include "text/text_reading.h"

namespace moonsheet::cli {
namespace {

// A message in both languages; empty when nothing is wrong.
using Message = OptionMessage;

// A year: a signed decimal integer that fits 32 bits.
enum class YearReading { Read, NotANumber, OutOfRange };

YearReading ParseYear(std::string_view text, int32_t& year) {
  if (!IsSignedNumberText(text)) {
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

// Reads FIRST and LAST into the line; the message of what is wrong, or empty.
Message ParseTwoYears(std::span<const std::string_view> years, CommandLine& line) {
  int32_t* const targets[2] = {&line.startYear, &line.endYear};
  for (std::size_t i = 0; i < 2; ++i) {
    switch (ParseYear(years[i], *targets[i])) {
      case YearReading::Read:
        break;
      case YearReading::NotANumber:
        return {"a year must be a whole number: " + SafeText(years[i]),
                "연도는 정수여야 합니다: " + SafeText(years[i])};
      case YearReading::OutOfRange:
        return {"a year is out of range (-2147483648 to 2147483647): " + SafeText(years[i]),
                "연도가 범위(-2147483648~2147483647)를 벗어났습니다: " + SafeText(years[i])};
    }
  }
  return {};
}

// A decimal number from lowest to highest, or nothing.
template <typename Number>
std::optional<Number> ParseBoundedNumber(std::string_view text, Number lowest, Number highest) {
  const std::optional<Number> number = ParseWholeNumber<Number>(text);
  if (!number || *number < lowest || *number > highest) {
    return std::nullopt;
  }
  return number;
}

// More years per file than the whole accepted range cannot make a difference.
constexpr int32_t kMaxYearsPerFile = 10000;

// The commands, each picked by its word as the first argument; the generate
// command has none.
enum class Command : uint8_t { Generate, Convert, Compare, Today };

// A set of commands, one bit each.
using Commands = uint32_t;
constexpr Commands In(Command command) {
  return static_cast<Commands>(1U << static_cast<unsigned>(command));
}
constexpr Commands kGenerate = In(Command::Generate);
constexpr Commands kConvert = In(Command::Convert);
constexpr Commands kCompare = In(Command::Compare);
constexpr Commands kToday = In(Command::Today);
constexpr Commands kEveryCommand = kGenerate | kConvert | kCompare | kToday;

// An option of the file's choices: its value read by the one reader of
// choices. An option given is never "not given": one given without a value
// is refused with the field's message, as a value it cannot read is.
Message ReadChoiceOption(ChoiceField field, std::string_view value, CommandLine& line) {
  const auto refused = [&] {
    return Message{ChoiceProblemText(field, value, FieldNaming::Option, Language::English),
                   ChoiceProblemText(field, value, FieldNaming::Option, Language::Korean)};
  };
  if (IsEmptyChoice(value)) {
    return refused();
  }
  if (ReadChoiceText(field, value, FieldNaming::Option, Language::English, line.choices)) {
    return refused();
  }
  return {};
}

// One option of the command line: its names, whether it takes a value, the
// commands that take it, and what it does to the line with its value.
using OptionRule = moonsheet::OptionRule<CommandLine>;

// Every option of every command. A command that does not take an option
// refuses it as unknown.
constexpr OptionRule kOptions[] = {
    {"--help", "-h", false, kEveryCommand,
     [](std::string_view, CommandLine& line) {
       line.action = Action::ShowHelp;
       return Message{};
     },
     true},
    {"--version", "", false, kGenerate,
     [](std::string_view, CommandLine& line) {
       line.action = Action::ShowVersion;
       return Message{};
     },
     true},
    {"--strict", "", false, kGenerate,
     [](std::string_view, CommandLine& line) {
       line.strict = true;
       return Message{};
     }},
    {"--holidays", "", false, kGenerate | kToday,
     [](std::string_view, CommandLine& line) {
       line.choices.family.holidays = true;
       return Message{};
     }},
    {"--terms", "", false, kGenerate,
     [](std::string_view, CommandLine& line) {
       line.choices.family.terms = true;
       return Message{};
     }},
    {"--mark-leap", "", false, kGenerate,
     [](std::string_view, CommandLine& line) {
       line.choices.family.markLeap = true;
       return Message{};
     }},
    {"--lunar", "", false, kConvert,
     [](std::string_view, CommandLine& line) {
       line.lunarInput = true;
       return Message{};
     }},
    {"--threads", "", true, kGenerate | kCompare,
     [](std::string_view value, CommandLine& line) {
       return ReadChoiceOption(ChoiceField::Threads, value, line);
     }},
    {"--calendar", "", true, kGenerate | kConvert | kToday,
     [](std::string_view value, CommandLine& line) {
       return ReadChoiceOption(ChoiceField::Calendar, value, line);
     }},
    {"--event", "", true, kGenerate | kToday,
     [](std::string_view value, CommandLine& line) {
       line.family.push_back({FamilyEntryForm::Event, {}, std::string(value)});
       return Message{};
     }},
    {"--events", "", true, kGenerate | kToday,
     [](std::string_view value, CommandLine& line) {
       if (value.empty()) {
         return Message{"--events takes a file name", "--events에는 파일 이름을 씁니다"};
       }
       line.family.push_back({FamilyEntryForm::File, {}, std::string(value)});
       return Message{};
     }},
    {"--output", "", true, kGenerate,
     [](std::string_view value, CommandLine& line) {
       return ReadChoiceOption(ChoiceField::OutputFolder, value, line);
     }},
    {"--output-file", "-o", true, kGenerate,
     [](std::string_view value, CommandLine& line) {
       if (value.empty()) {
         return Message{"--output-file takes a file name", "--output-file에는 파일 이름을 씁니다"};
       }
       line.outputFile = std::string(value);
       return Message{};
     }},
    {"--years-per-file", "", true, kGenerate,
     [](std::string_view value, CommandLine& line) {
       const std::optional<int32_t> years = ParseBoundedNumber(value, 1, kMaxYearsPerFile);
       if (!years) {
         return Message{
             "--years-per-file takes a whole number from 1 to " + std::to_string(kMaxYearsPerFile),
             "--years-per-file에는 1부터 " + std::to_string(kMaxYearsPerFile) +
                 "까지의 정수를 씁니다"};
       }
       line.yearsPerFile = *years;
       return Message{};
     }},
    {"--remind", "", true, kGenerate,
     [](std::string_view value, CommandLine& line) {
       return ReadChoiceOption(ChoiceField::Reminders, value, line);
     }},
    {"--remind-at", "", true, kGenerate,
     [](std::string_view value, CommandLine& line) {
       return ReadChoiceOption(ChoiceField::ReminderTime, value, line);
     }},
    {"--days", "", true, kGenerate,
     [](std::string_view value, CommandLine& line) {
       return ReadChoiceOption(ChoiceField::Days, value, line);
     }},
    {"--today", "", true, kConvert | kToday,
     [](std::string_view value, CommandLine& line) {
       if (value.empty()) {
         return Message{"--today takes a date, YYYY-MM-DD",
                        "--today에는 날짜(YYYY-MM-DD)를 씁니다"};
       }
       line.today = std::string(value);
       return Message{};
     }},
    {"--year", "", true, kConvert,
     [](std::string_view value, CommandLine& line) {
       int32_t year = 0;
       if (ParseYear(value, year) != YearReading::Read) {
         return Message{"--year takes a whole number: " + SafeText(value),
                        "--year에는 정수를 씁니다: " + SafeText(value)};
       }
       line.lunarYear = year;
       return Message{};
     }},
};

// What a command makes of the arguments that are no options, once all are read.
using FinishCommand = Message (*)(std::span<const std::string_view> operands, CommandLine& line);

// One command of the command line.
struct CommandRule {
  Command command;
  std::string_view word;  // the first argument that picks it; empty for the generate command
  Action action;
  bool takesOperands;  // false: an argument that is no option is refused at once
  // The message of an option the command does not take, before the option.
  std::string_view unknownEnglish;
  std::string_view unknownKorean;
  FinishCommand finish;
};

Message FinishGenerate(std::span<const std::string_view> years, CommandLine& line) {
  if (years.size() != 2) {
    return {"expected two years, FIRST and LAST", "두 해, FIRST와 LAST를 씁니다"};
  }
  if (Message error = ParseTwoYears(years, line); !error.empty()) {
    return error;
  }
  if (!line.outputFile.empty() && line.yearsPerFile != 0) {
    return {"--output-file names one file and cannot go with --years-per-file",
            "--output-file은 파일 하나라 --years-per-file과 함께 쓸 수 없습니다"};
  }
  if (!line.outputFile.empty() && !line.choices.outputDirectory.empty()) {
    return {"--output-file names the whole path and cannot go with --output",
            "--output-file은 경로 전체라 --output과 함께 쓸 수 없습니다"};
  }
  return {};
}

Message FinishConvert(std::span<const std::string_view> dates, CommandLine& line) {
  if (dates.empty()) {
    return {"convert expects at least one date", "convert에는 날짜를 하나 이상 씁니다"};
  }
  line.dates.assign(dates.begin(), dates.end());
  return {};
}

Message FinishCompare(std::span<const std::string_view> years, CommandLine& line) {
  if (years.size() != 2) {
    return {"compare expects two years, FIRST and LAST",
            "compare에는 두 해, FIRST와 LAST를 씁니다"};
  }
  return ParseTwoYears(years, line);
}

Message FinishToday(std::span<const std::string_view>, CommandLine&) { return {}; }

constexpr CommandRule kCommands[] = {
    {Command::Convert, "convert", Action::Convert, true,
     "unknown option of convert: ", "convert에 없는 옵션입니다: ", FinishConvert},
    {Command::Compare, "compare", Action::Compare, true,
     "unknown option of compare: ", "compare에 없는 옵션입니다: ", FinishCompare},
    {Command::Today, "today", Action::Today, false,
     "unknown argument of today: ", "today에 없는 인수입니다: ", FinishToday},
    // Last: the command when the first argument is no command's word.
    {Command::Generate, "", Action::Generate, true, "unknown option ",
     "없는 옵션입니다: ", FinishGenerate},
};

const CommandRule& CommandOf(std::span<const std::string_view> arguments) {
  for (const CommandRule& rule : kCommands) {
    if (!rule.word.empty() && !arguments.empty() && arguments.front() == rule.word) {
      return rule;
    }
  }
  return kCommands[std::size(kCommands) - 1];
}

CommandLine Invalid(Message error) {
  CommandLine line;
  line.action = Action::Invalid;
  line.error = std::move(error.english);
  line.koreanError = std::move(error.korean);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  const CommandRule& command = CommandOf(arguments);
  if (!command.word.empty()) {
    arguments = arguments.subspan(1);
  }
  const auto unknown = [&command](std::string_view argument) {
    return Invalid({std::string(command.unknownEnglish) + SafeText(argument),
                    std::string(command.unknownKorean) + SafeText(argument)});
  };
  CommandLine line;
  std::vector<std::string_view> operands;
  bool stopped = false;
  if (const std::optional<OptionProblem> problem =
          ReadOptions(arguments, std::span<const OptionRule>(kOptions), In(command.command),
                      command.takesOperands, line, operands, stopped)) {
    switch (problem->fault) {
      case OptionFault::Unknown:
        return unknown(problem->argument);
      case OptionFault::NeedsValue:
        return Invalid({std::string(problem->argument) + " takes a value",
                        std::string(problem->argument) + "에는 값을 씁니다"});
      case OptionFault::BadValue:
        return Invalid(problem->message);
    }
  }
  if (stopped) {
    return line;
  }
  if (Message error = command.finish(operands, line); !error.empty()) {
    return Invalid(std::move(error));
  }
  line.action = command.action;
  return line;
}

std::variant<FileChoices, ChoiceProblem> FileChoicesOf(const CommandLine& line, Language language) {
  FileChoices choices = line.choices;
  if (std::optional<ChoiceProblem> problem =
          ReadFamilyEntries(line.family, FieldNaming::Option, language, choices.family)) {
    return std::move(*problem);
  }
  return choices;
}

const std::string& ErrorText(const CommandLine& line, Language language) {
  return language == Language::English ? line.error : line.koreanError;
}

}  // namespace moonsheet::cli

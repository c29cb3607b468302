// SPDX-License-Identifier: MIT
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace moonsheet::cli {
namespace {

TEST(ParseCommandLine, ReadsYearsAndOptions) {
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    int32_t start;
    int32_t end;
    bool strict;
    unsigned threads;
  };
  const Case cases[] = {
      {{"2024", "2025"}, Action::Generate, 2024, 2025, false, 0},
      {{"-2085", "-50"}, Action::Generate, -2085, -50, false, 0},
      {{"--strict", "2011", "2012"}, Action::Generate, 2011, 2012, true, 0},
      {{"2011", "--strict", "+2012"}, Action::Generate, 2011, 2012, true, 0},
      {{"--threads=2", "3000", "2000"}, Action::Generate, 3000, 2000, false, 2},
      {{"--", "-5", "-1"}, Action::Generate, -5, -1, false, 0},
      // The ends of 32 bits are years; the command then refuses the range.
      {{"-2147483648", "+2147483647"}, Action::Generate, INT32_MIN, INT32_MAX, false, 0},
      {{"2024", "2025", "--help"}, Action::ShowHelp, 0, 0, false, 0},
      {{"--version"}, Action::ShowVersion, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    ASSERT_EQ(line.action, c.action) << line.error;
    EXPECT_EQ(line.startYear, c.start);
    EXPECT_EQ(line.endYear, c.end);
    EXPECT_EQ(line.strict, c.strict);
    EXPECT_EQ(line.choices.threads, c.threads);
  }
}

TEST(ParseCommandLine, RejectsWhatItCannotReadAndSaysWhy) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view error;  // a part of the message
  };
  const Case cases[] = {
      {{}, "expected two years"},
      {{"2024"}, "expected two years"},
      {{"2024", "2025", "2026"}, "expected two years"},
      {{"2024", "20x5"}, "whole number: 20x5"},
      {{"2024", ""}, "whole number"},
      // One sign only: +-2024 is no year -2024.
      {{"+-2024", "2025"}, "whole number: +-2024"},
      {{"2024", "-+2025"}, "unknown option -+2025"},
      {{"2024", "++2025"}, "whole number: ++2025"},
      {{"2024", "+"}, "whole number: +"},
      // Numbers too large for a year are numbers, not options.
      {{"2024", "2147483648"}, "out of range"},
      {{"-2147483649", "2024"}, "out of range (-2147483648 to 2147483647): -2147483649"},
      {{"2024", "99999999999999999999"}, "out of range"},
      {{"--", "-99999999999999999999", "2024"}, "out of range"},
      {{"--strict"}, "expected two years"},
      {{"--frobnicate", "2024", "2025"}, "unknown option --frobnicate"},
      {{"--threads=", "2024", "2025"}, "--threads takes"},
      {{"--threads=-1", "2024", "2025"}, "--threads takes"},
      {{"--threads=two", "2024", "2025"}, "--threads takes"},
      {{"--threads=100000", "2024", "2025"}, "--threads takes"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    const std::string_view last = c.arguments.empty() ? "(none)" : c.arguments.back();
    EXPECT_EQ(line.action, Action::Invalid) << last;
    EXPECT_NE(line.error.find(c.error), std::string::npos) << last << ": " << line.error;
  }
}

}  // namespace
}  // namespace moonsheet::cli

namespace moonsheet::cli {
namespace {

TEST(ParseCommandLine, ReadsFamilyDayAndFileOptionsInBothForms) {
  const std::vector<std::string_view> arguments = {"--calendar=official",
                                                   "--event",
                                                   "어머니 생신=3.15",
                                                   "--events=가족.txt",
                                                   "--holidays",
                                                   "--terms",
                                                   "--mark-leap",
                                                   "--output",
                                                   "달력",
                                                   "--years-per-file=10",
                                                   "--event=x=윤6.1",
                                                   "1950",
                                                   "2049"};
  const CommandLine line = ParseCommandLine(arguments);
  ASSERT_EQ(line.action, Action::Generate) << line.error;
  EXPECT_EQ(line.choices.calendar, CalendarKind::Official);
  EXPECT_EQ(line.family, (std::vector<FamilyEntry>{{FamilyEntryForm::Event, {}, "어머니 생신=3.15"},
                                                   {FamilyEntryForm::File, {}, "가족.txt"},
                                                   {FamilyEntryForm::Event, {}, "x=윤6.1"}}));
  const FamilyDayOptions& family = line.choices.family;
  EXPECT_TRUE(family.holidays && family.terms && family.markLeap);
  EXPECT_EQ(line.choices.outputDirectory, std::filesystem::path(u8"달력"));
  EXPECT_EQ(line.yearsPerFile, 10);
  EXPECT_EQ(line.startYear, 1950);
  EXPECT_EQ(line.endYear, 2049);
  // The value of a value option is never read as a year or an option.
  const std::vector<std::string_view> yearLike = {"--years-per-file", "2", "2024", "2025"};
  EXPECT_EQ(ParseCommandLine(yearLike).yearsPerFile, 2);
  EXPECT_EQ(ParseCommandLine(yearLike).startYear, 2024);
}

// The official calendar unless the model is asked for, in both commands that
// take --calendar; the last --calendar given wins.
TEST(ParseCommandLine, CalendarIsOfficialUnlessTheModelIsAsked) {
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    CalendarKind calendar;
  };
  const Case cases[] = {
      {{"2025", "2026"}, Action::Generate, CalendarKind::Official},
      {{"--calendar=model", "2025", "2026"}, Action::Generate, CalendarKind::Model},
      {{"2025", "--calendar", "model", "2026"}, Action::Generate, CalendarKind::Model},
      {{"--calendar=model", "--calendar=official", "2025", "2026"},
       Action::Generate,
       CalendarKind::Official},
      {{"convert", "2016-02-08"}, Action::Convert, CalendarKind::Official},
      {{"convert", "--calendar=model", "2016-02-08"}, Action::Convert, CalendarKind::Model},
      {{"convert", "--lunar", "--calendar", "model", "2016-01-01"},
       Action::Convert,
       CalendarKind::Model},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    ASSERT_EQ(line.action, c.action) << line.error;
    EXPECT_EQ(line.choices.calendar, c.calendar)
        << c.arguments.size() << " arguments, " << c.arguments[0];
  }
}

TEST(ParseCommandLine, ReadsConvertAndCompare) {
  const std::vector<std::string_view> convert = {"convert",  "--lunar",      "--calendar",
                                                 "official", "2033-윤11-01", "2016-01-01"};
  const CommandLine converting = ParseCommandLine(convert);
  ASSERT_EQ(converting.action, Action::Convert) << converting.error;
  EXPECT_TRUE(converting.lunarInput);
  EXPECT_EQ(converting.choices.calendar, CalendarKind::Official);
  EXPECT_EQ(converting.dates, (std::vector<std::string>{"2033-윤11-01", "2016-01-01"}));

  const std::vector<std::string_view> compare = {"compare", "--threads=1", "2000", "2049"};
  const CommandLine comparing = ParseCommandLine(compare);
  ASSERT_EQ(comparing.action, Action::Compare) << comparing.error;
  EXPECT_EQ(comparing.startYear, 2000);
  EXPECT_EQ(comparing.endYear, 2049);
}

TEST(ParseCommandLine, RejectsBadNewOptions) {
  const std::vector<std::vector<std::string_view>> cases = {
      {"--calendar=lunar", "2024", "2025"},
      {"--calendar", "2024", "2025"},
      {"--years-per-file=0", "2024", "2025"},
      {"--years-per-file=x", "2024", "2025"},
      {"--output=", "2024", "2025"},
      {"--events=", "2024", "2025"},
      {"2024", "2025", "--event"},
      {"convert"},
      {"convert", "--strict", "2024-01-01"},
      {"convert", "--calendar=x", "2024-01-01"},
      {"compare", "2000"},
      {"compare", "--holidays", "2000", "2049"},
  };
  for (const auto& arguments : cases) {
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_EQ(line.action, Action::Invalid) << arguments.back();
    EXPECT_FALSE(line.error.empty());
  }
}

}  // namespace
}  // namespace moonsheet::cli

namespace moonsheet::cli {
namespace {

// Every command reads its options alike: --name VALUE, --name=VALUE, and
// either followed by "--" before the operands, give the same line. The values
// include ones that look like options or years, which are values all the same.
TEST(ParseCommandLine, EveryCommandReadsBothFormsOfAValueAndTheEndOfOptions) {
  struct Option {
    std::string_view name;
    std::string_view value;
  };
  struct Case {
    std::string_view command;  // empty: the generate command
    std::vector<std::string_view> flags;
    std::vector<Option> options;
    std::vector<std::string_view> operands;
    Action action;
  };
  const Case cases[] = {
      {"",
       {"--holidays", "--strict"},
       {{"--calendar", "model"},
        {"--event", "어머니 생신=3.15"},
        {"--events", "-가족.txt"},
        {"--output", "달력"},
        {"--years-per-file", "10"},
        {"--remind", "7,1"},
        {"--remind-at", "18:00"},
        {"--days", "1,15"},
        {"--threads", "2"}},
       {"-50", "2049"},
       Action::Generate},
      {"", {}, {{"--output-file", "--"}, {"--threads", "0"}}, {"2024", "2025"}, Action::Generate},
      {"convert",
       {"--lunar"},
       {{"--calendar", "공식"}, {"--year", "-5"}, {"--today", "2025-01-29"}},
       {"1.15", "윤6.1"},
       Action::Convert},
      {"compare", {}, {{"--threads", "1"}}, {"2000", "2001"}, Action::Compare},
      {"today",
       {"--holidays"},
       {{"--calendar", "model"},
        {"--event", "x=1.1"},
        {"--events", "가족.txt"},
        {"--today", "2025-01-29"}},
       {},
       Action::Today},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<std::string>> forms(3);
    for (std::vector<std::string>& form : forms) {
      if (!c.command.empty()) {
        form.emplace_back(c.command);
      }
      form.insert(form.end(), c.flags.begin(), c.flags.end());
    }
    for (const Option& option : c.options) {
      forms[0].emplace_back(option.name);
      forms[0].emplace_back(option.value);
      for (std::size_t i : {1, 2}) {
        forms[i].push_back(std::string(option.name) + "=" + std::string(option.value));
      }
    }
    forms[2].emplace_back("--");
    for (std::vector<std::string>& form : forms) {
      form.insert(form.end(), c.operands.begin(), c.operands.end());
    }
    std::vector<CommandLine> lines;
    for (const std::vector<std::string>& form : forms) {
      const std::vector<std::string_view> arguments(form.begin(), form.end());
      lines.push_back(ParseCommandLine(arguments));
      EXPECT_EQ(lines.back().action, c.action)
          << c.command << " form " << lines.size() << ": " << lines.back().error;
    }
    EXPECT_TRUE(lines[0] == lines[1]) << c.command << ": --name VALUE and --name=VALUE differ";
    EXPECT_TRUE(lines[1] == lines[2]) << c.command << ": \"--\" changes the line";
  }
}

// After "--" every argument is an operand, whatever it looks like; before it,
// an option is refused by the command that does not take it.
TEST(ParseCommandLine, EndOfOptionsMakesEveryArgumentAnOperand) {
  const std::vector<std::string_view> convert = {"convert", "--", "--lunar", "-h"};
  const CommandLine converting = ParseCommandLine(convert);
  ASSERT_EQ(converting.action, Action::Convert) << converting.error;
  EXPECT_FALSE(converting.lunarInput);
  EXPECT_EQ(converting.dates, (std::vector<std::string>{"--lunar", "-h"}));

  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view error;
  };
  const Case cases[] = {
      {{"today", "--", "2025-01-29"}, "unknown argument of today: 2025-01-29"},
      {{"compare", "--", "2000", "--threads=1"}, "whole number: --threads=1"},
      {{"compare", "--year", "2000", "2001"}, "unknown option of compare: --year"},
      {{"convert", "--strict=x", "1.1"}, "unknown option of convert: --strict=x"},
      {{"--holidays=yes", "2000", "2001"}, "unknown option --holidays=yes"},
      {{"-o=a.ics", "2000", "2001"}, "unknown option -o=a.ics"},
      {{"convert", "--lunar", "1.1", "--year"}, "--year takes a value"},
      {{"compare", "2000", "2001", "--threads"}, "--threads takes a value"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, Action::Invalid) << c.error;
    EXPECT_NE(line.error.find(c.error), std::string::npos) << c.error << ": " << line.error;
  }
}

}  // namespace
}  // namespace moonsheet::cli

namespace moonsheet::cli {
namespace {

// The options of the file's choices are read by the one reader of choices,
// with the command line's own words, option by option: the first option it
// cannot read is the one named, and an option given without a value is
// refused as a value it cannot read is (an option given is never "not
// given").
TEST(ParseCommandLine, ChoiceOptionsAreRefusedWithTheirOwnWords) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view english;
    std::string_view korean;
  };
  const Case cases[] = {
      {{"--remind=", "2024", "2025"},
       "--remind takes days before the event, 0 to 90, at most 5 (for example 7,1), or none: ",
       "--remind에는 며칠 전인지를 0부터 90까지 5개까지(예: 7,1), 또는 없음(none)을 씁니다: "},
      {{"--remind= ", "2024", "2025"},
       "--remind takes days before the event, 0 to 90, at most 5 (for example 7,1), or none:  ",
       "--remind에는 며칠 전인지를 0부터 90까지 5개까지(예: 7,1), 또는 없음(none)을 씁니다:  "},
      {{"--days=bad", "--remind=bad", "2024", "2025"},
       "--days takes lunar days 1 to 30 and last, comma-separated (for example 1,15,last), or "
       "none: bad",
       "--days에는 음력 날 1~30과 말일(last)을 쉼표로 나누어(예: 1,15,말일), 또는 없음(none)을 "
       "씁니다: bad"},
      {{"--remind=91", "--remind=1", "2024", "2025"},
       "--remind takes days before the event, 0 to 90, at most 5 (for example 7,1), or none: 91",
       "--remind에는 며칠 전인지를 0부터 90까지 5개까지(예: 7,1), 또는 없음(none)을 씁니다: 91"},
      {{"--remind-at", "", "2024", "2025"},
       "--remind-at takes a time of day, 00:00 to 23:59 (for example 18:00): ",
       "--remind-at에는 알림 시각을 00:00부터 23:59까지(예: 18:00) 씁니다: "},
      {{"--calendar=", "2024", "2025"},
       "--calendar takes model or official: ",
       "--calendar에는 model(모델)이나 official(공식)을 씁니다: "},
      {{"today", "--calendar=lunar"},
       "--calendar takes model or official: lunar",
       "--calendar에는 model(모델)이나 official(공식)을 씁니다: lunar"},
      {{"--output=", "2024", "2025"}, "--output takes a folder", "--output에는 폴더를 씁니다"},
      {{"compare", "--threads=", "2000", "2001"},
       "--threads takes a whole number from 0 to 256",
       "--threads에는 0부터 256까지의 정수를 씁니다"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    ASSERT_EQ(line.action, Action::Invalid) << c.english;
    EXPECT_EQ(ErrorText(line, Language::English), c.english);
    EXPECT_EQ(ErrorText(line, Language::Korean), c.korean);
  }
}

// The family list is read when the command runs, in the order given: the
// first entry that is wrong is named, and an events file of comments only
// still makes a family file.
TEST(FileChoicesOf, ReadsTheFamilyListInTheOrderGiven) {
  const std::vector<std::string_view> good = {"--event", "어머니=3.15/알림:없음", "--remind=3",
                                              "2024", "2025"};
  auto read = FileChoicesOf(ParseCommandLine(good), Language::Korean);
  ASSERT_TRUE(std::holds_alternative<FileChoices>(read));
  const FamilyDayOptions& family = std::get<FileChoices>(read).family;
  ASSERT_EQ(family.anniversaries.size(), 1u);
  EXPECT_EQ(family.anniversaries[0].reminders, std::vector<int32_t>{});
  EXPECT_EQ(family.reminders, std::vector<int32_t>{3});
  EXPECT_TRUE(family.anniversariesGiven);

  const std::vector<std::string_view> bad = {
      "--event", "x=1.1", "--event", "y=13.1", "--events", "/nonexistent/가족.txt", "2024", "2025"};
  read = FileChoicesOf(ParseCommandLine(bad), Language::English);
  ASSERT_TRUE(std::holds_alternative<ChoiceProblem>(read));
  EXPECT_EQ(std::get<ChoiceProblem>(read).row, std::optional<std::size_t>{1});
  EXPECT_NE(std::get<ChoiceProblem>(read).message.find("13.1"), std::string::npos);
}

}  // namespace
}  // namespace moonsheet::cli

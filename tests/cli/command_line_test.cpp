#include "command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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
    EXPECT_EQ(line.threads, c.threads);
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

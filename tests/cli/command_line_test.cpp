#include "command_line.h"

#include <gtest/gtest.h>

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

TEST(ParseCommandLine, RejectsWhatItCannotRead) {
  const std::vector<std::vector<std::string_view>> cases = {
      {},
      {"2024"},
      {"2024", "2025", "2026"},
      {"2024", "20x5"},
      {"2024", ""},
      {"2024", "2147483648"},
      {"--strict"},
      {"--frobnicate", "2024", "2025"},
      {"--threads=", "2024", "2025"},
      {"--threads=-1", "2024", "2025"},
      {"--threads=two", "2024", "2025"},
      {"--threads=100000", "2024", "2025"},
  };
  for (const auto& arguments : cases) {
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_EQ(line.action, Action::Invalid) << (arguments.empty() ? "(none)" : arguments.back());
    EXPECT_FALSE(line.error.empty());
  }
}

}  // namespace
}  // namespace moonsheet::cli

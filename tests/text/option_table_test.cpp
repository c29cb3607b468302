// SPDX-License-Identifier: MIT
// The one reader of command-line options, on a small table: the forms of
// a value, operands and "--", numbers that are no options, the problems it
// tells, an option that stops the reading, the environment before the
// flags, and the usage text made from the table.
#include "text/option_table.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace moonsheet {
namespace {

// Runs the option reader over a four-rule table whose parsers store into this struct. The first
// test feeds argument lists through the table and checks either the problem reported or the
// values, operands and stop flag left behind. The second fills the struct from a fake environment
// and compares the generated usage text. The defaults here matter to both: "none" and 3 show that
// nothing was set, and they appear as the defaults in the usage text.
struct Choices {
  std::string name = "none";
  int count = 3;
  bool loud = false;
  bool help = false;
};

// Commands are separate bits, so one rule can serve several of them by or-ing their masks.
constexpr uint32_t kFirst = 1;
constexpr uint32_t kSecond = 2;

// The masks differ on purpose: --name belongs to the first command alone, so reading it for the
// second must give Unknown, while --count works for both.
const OptionRule<Choices> kRules[] = {
    {"--help", "-h", false, kFirst | kSecond,
     [](std::string_view, Choices& c) {
       c.help = true;
       return OptionMessage{};
     },
     true},
    {"--name", "-n", true, kFirst,
     [](std::string_view value, Choices& c) {
       c.name = std::string(value);
       return OptionMessage{};
     },
     false, "TEST_NAME", "TEXT", "the name", [](const Choices& c) { return c.name; }},
    {"--count", "", true, kFirst | kSecond,
     [](std::string_view value, Choices& c) {
       // std::stoi would throw on an empty value and read "7x" as 7, so anything but digits is
       // refused first. The message returned here turns into a BadValue problem.
       if (value.empty() || value.find_first_not_of("0123456789") != value.npos) {
         return OptionMessage{"not a count", "개수가 아닙니다"};
       }
       c.count = std::stoi(std::string(value));
       return OptionMessage{};
     },
     false, "", "N", "how many", [](const Choices& c) { return std::to_string(c.count); }},
    {"--loud", "", false, kFirst,
     [](std::string_view, Choices& c) {
       c.loud = true;
       return OptionMessage{};
     }},
};

struct Case {
  std::vector<std::string_view> arguments;
  uint32_t command;
  bool takesOperands;
  std::optional<OptionFault> fault;  // nothing: read
  std::string_view argument;         // the problem's argument
  std::string name;
  int count;
  std::vector<std::string_view> operands;
};

TEST(OptionTable, ReadsTheFormsAndTellsWhatIsWrong) {
  // Near misses sit side by side: "--name=" sets an empty name, but "-n=a" is unknown because the
  // short form takes no equals sign. "-5" and "-" are operands, and after "--" even "--name" is
  // one. "--bogus" goes unreported once --help has stopped the reading. In rows with a fault,
  // name, count and operands are not compared.
  const std::vector<Case> cases = {
      {{"--name", "a", "--count=7", "x"}, kFirst, true, {}, "", "a", 7, {"x"}},
      {{"-n", "b", "--loud", "-5", "-"}, kFirst, true, {}, "", "b", 3, {"-5", "-"}},
      {{"--", "--name", "c"}, kFirst, true, {}, "", "none", 3, {"--name", "c"}},
      {{"--name=", "--count", "2"}, kFirst, true, {}, "", "", 2, {}},
      {{"--help", "--bogus"}, kFirst, true, {}, "", "none", 3, {}},
      {{"--bogus"}, kFirst, true, OptionFault::Unknown, "--bogus", "none", 3, {}},
      {{"--loud=yes"}, kFirst, true, OptionFault::Unknown, "--loud=yes", "none", 3, {}},
      {{"-n=a"}, kFirst, true, OptionFault::Unknown, "-n=a", "none", 3, {}},
      {{"--name", "a"}, kSecond, true, OptionFault::Unknown, "--name", "none", 3, {}},
      {{"x"}, kFirst, false, OptionFault::Unknown, "x", "none", 3, {}},
      {{"--count"}, kFirst, true, OptionFault::NeedsValue, "--count", "none", 3, {}},
      {{"--count", "many"}, kSecond, true, OptionFault::BadValue, "--count", "none", 3, {}},
  };
  for (const Case& test : cases) {
    std::string shown;
    for (const std::string_view argument : test.arguments) shown.append(argument).append(" ");
    SCOPED_TRACE(shown);
    Choices choices;
    std::vector<std::string_view> operands;
    bool stopped = false;
    const std::optional<OptionProblem> problem =
        ReadOptions(std::span<const std::string_view>(test.arguments),
                    std::span<const OptionRule<Choices>>(kRules), test.command, test.takesOperands,
                    choices, operands, stopped);
    // Must be an assertion that ends the test, since the lines below dereference both optionals
    // once a problem exists.
    ASSERT_EQ(problem.has_value(), test.fault.has_value());
    if (problem) {
      EXPECT_EQ(problem->fault, *test.fault);
      EXPECT_EQ(problem->argument, test.argument);
      // Message text comes only with BadValue; for Unknown and NeedsValue it must be empty.
      EXPECT_EQ(problem->message.empty(), problem->fault != OptionFault::BadValue);
      continue;
    }
    EXPECT_EQ(choices.name, test.name);
    EXPECT_EQ(choices.count, test.count);
    EXPECT_EQ(operands, test.operands);
    // --help is the one rule here marked as stopping, so the two flags must agree.
    EXPECT_EQ(stopped, choices.help);
  }
}

TEST(OptionTable, EnvironmentComesFirstAndUsageShowsTheTable) {
  std::map<std::string, std::string> environment = {{"TEST_NAME", "from environment"}};
  // Behaves like getenv: null for an unset variable, otherwise a pointer into the map's string,
  // which is good only until that entry changes.
  const auto lookup = [&environment](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
  const std::span<const OptionRule<Choices>> rules(kRules);
  Choices choices;
  ASSERT_FALSE(ReadOptionEnvironment(rules, lookup, choices));
  EXPECT_EQ(choices.name, "from environment");
  environment["TEST_NAME"] = "";
  Choices untouched;
  ASSERT_FALSE(ReadOptionEnvironment(rules, lookup, untouched));
  EXPECT_EQ(untouched.name, "none") << "an empty variable is not set";

  // Only the rules with a description are listed, so --help and --loud are absent. Descriptions
  // start at column 16: "  --name TEXT" takes 13 characters and gets three spaces of padding. The
  // env note appears only where the rule names a variable.
  EXPECT_EQ(OptionUsage(rules, Choices{}, 16),
            "  --name TEXT   the name\n"
            "                (default none; env TEST_NAME)\n"
            "  --count N     how many\n"
            "                (default 3)\n");
}

}  // namespace
}  // namespace moonsheet

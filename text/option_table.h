// SPDX-License-Identifier: MIT
// A program's command-line options as one table: each option's names, whether
// it takes a value, the commands that take it, what it does, and, for a usage
// text made from the table, its value's name, its environment variable and
// what it sets. One reader of arguments for every program (moonsheet-cli,
// moonsheet-server): --name VALUE, --name=VALUE (the long name only), a short
// -x, "--" before operands, and numbers (-5) that are never options. The
// reader tells what is wrong; each program says it in its own words.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace moonsheet {

// What is wrong with an option's value, in both languages; empty when nothing.
struct OptionMessage {
  std::string english;
  std::string korean;
  bool empty() const { return english.empty(); }
};

// One option of a program whose choices are a Target.
template <typename Target>
struct OptionRule {
  std::string_view name;       // --name
  std::string_view shortName;  // -x, or empty
  bool takesValue;             // --name=VALUE or --name VALUE; else no value at all
  uint32_t commands;           // the commands (one bit each) that take it
  // What the option does to the target with its value (empty for an option
  // that takes none); the message of what is wrong with the value, or empty.
  OptionMessage (*apply)(std::string_view value, Target& target);
  bool stops = false;  // --help, --version: the arguments after it are not read
  // The environment variable read before the arguments (the flag wins); empty: none.
  std::string_view environment = {};
  std::string_view valueName = {};  // VALUE in the usage text
  std::string_view help = {};       // what it sets, for the usage text
  // The target's value of the option as text, for the default in the usage
  // text; null: none shown.
  std::string (*shown)(const Target& target) = nullptr;
};

enum class OptionFault {
  Unknown,     // an option the command does not take, a value given to one that takes none, or
               // an operand where the command takes none
  NeedsValue,  // the last argument is an option that takes a value
  BadValue,    // the option refused its value (message)
};

struct OptionProblem {
  OptionFault fault;
  std::string_view argument;  // the argument as given (Unknown), or the option's name
  OptionMessage message;      // BadValue
};

// A number, one optional sign and digits, is never an option: "-5" is a year.
inline bool IsSignedNumberText(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return false;
  }
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

// The rule of the command by this name (--name or -x), or null.
template <typename Target>
const OptionRule<Target>* FindOptionRule(std::span<const OptionRule<Target>> rules,
                                         std::string_view name, uint32_t command) {
  for (const OptionRule<Target>& rule : rules) {
    if ((rule.commands & command) != 0 &&
        (name == rule.name || (!rule.shortName.empty() && name == rule.shortName))) {
      return &rule;
    }
  }
  return nullptr;
}

// Reads the arguments of the command (one bit of the rules' commands) into
// the target; the arguments that are no options go to operands, or are
// refused as Unknown when takesOperands is false. stopped: an option that
// stops the reading came (its own job is done then). The first problem, or
// nothing.
template <typename Target>
std::optional<OptionProblem> ReadOptions(std::span<const std::string_view> arguments,
                                         std::span<const OptionRule<Target>> rules,
                                         uint32_t command, bool takesOperands, Target& target,
                                         std::vector<std::string_view>& operands, bool& stopped) {
  stopped = false;
  bool optionsEnded = false;
  const OptionRule<Target>* awaitingValue = nullptr;  // its value is the next argument
  for (const std::string_view argument : arguments) {
    if (awaitingValue != nullptr) {
      if (OptionMessage error = awaitingValue->apply(argument, target); !error.empty()) {
        return OptionProblem{OptionFault::BadValue, awaitingValue->name, std::move(error)};
      }
      awaitingValue = nullptr;
      continue;
    }
    // A number, even one too large for a year, is never an option; nor is "-".
    const bool looksLikeOption = !optionsEnded && argument.size() > 1 && argument.front() == '-' &&
                                 !IsSignedNumberText(argument);
    if (!looksLikeOption) {
      if (!takesOperands) {
        return OptionProblem{OptionFault::Unknown, argument, {}};
      }
      operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // --name=VALUE, for the long name only.
    const std::size_t equals = argument.starts_with("--") ? argument.find('=') : argument.npos;
    const OptionRule<Target>* option = FindOptionRule(rules, argument.substr(0, equals), command);
    if (option == nullptr || (equals != argument.npos && !option->takesValue)) {
      return OptionProblem{OptionFault::Unknown, argument, {}};
    }
    if (option->takesValue && equals == argument.npos) {
      awaitingValue = option;
      continue;
    }
    const std::string_view value =
        equals == argument.npos ? std::string_view() : argument.substr(equals + 1);
    if (OptionMessage error = option->apply(value, target); !error.empty()) {
      return OptionProblem{OptionFault::BadValue, option->name, std::move(error)};
    }
    if (option->stops) {
      stopped = true;
      return std::nullopt;
    }
  }
  if (awaitingValue != nullptr) {
    return OptionProblem{OptionFault::NeedsValue, awaitingValue->name, {}};
  }
  return std::nullopt;
}

// Applies the environment variables of the rules that have one, each when
// it is set and not empty; lookup gives a variable's value (null: unset).
// The first problem (BadValue, the variable's name as the argument), or
// nothing.
template <typename Target, typename Lookup>
std::optional<OptionProblem> ReadOptionEnvironment(std::span<const OptionRule<Target>> rules,
                                                   Lookup lookup, Target& target) {
  for (const OptionRule<Target>& rule : rules) {
    if (rule.environment.empty()) {
      continue;
    }
    const char* value = lookup(std::string(rule.environment).c_str());
    if (value == nullptr || *value == '\0') {
      continue;
    }
    if (OptionMessage error = rule.apply(value, target); !error.empty()) {
      return OptionProblem{OptionFault::BadValue, rule.environment, std::move(error)};
    }
  }
  return std::nullopt;
}

// The usage lines of the rules that have a help text, in the table's order:
// "  --name VALUE" and the help from the column on, then, indented so, the
// default (the defaults' value) and the environment variable when there are.
template <typename Target>
std::string OptionUsage(std::span<const OptionRule<Target>> rules, const Target& defaults,
                        std::size_t column) {
  std::string usage;
  for (const OptionRule<Target>& rule : rules) {
    if (rule.help.empty()) {
      continue;
    }
    std::string flag = "  ";
    flag.append(rule.name);
    if (!rule.valueName.empty()) {
      flag.append(" ").append(rule.valueName);
    }
    flag.resize(std::max(flag.size() + 1, column), ' ');
    usage.append(flag).append(rule.help).append("\n");
    std::string notes;
    if (rule.shown != nullptr) {
      notes.append("default ").append(rule.shown(defaults));
    }
    if (!rule.environment.empty()) {
      notes.append(notes.empty() ? "" : "; ").append("env ").append(rule.environment);
    }
    if (!notes.empty()) {
      usage.append(column, ' ').append("(").append(notes).append(")\n");
    }
  }
  return usage;
}

}  // namespace moonsheet

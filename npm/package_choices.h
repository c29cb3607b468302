// SPDX-License-Identifier: MIT
// The choices of makeCalendar, in the names of the server's JSON API: the
// family rows as events-file lines and the command line's options as their
// texts, read with the command line's own parsers into the generate
// command's choices and refused with their messages. The one place the
// package reads choices.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "generate/file_choices.h"
#include "text/language.h"

namespace moonsheet::npm {

// The choices as JavaScript gives them, each already of its type.
struct PackageChoices {
  CalendarKind calendar = CalendarKind::Official;
  // The events file's lines; given (even empty): the file is a family file,
  // as with --events of a file of those lines.
  std::optional<std::vector<std::string>> rows;
  bool holidays = false;
  bool terms = false;
  bool markLeap = false;
  std::optional<std::string> days;      // --days; absent: the default markers
  std::optional<std::string> remind;    // --remind; absent: none
  std::optional<std::string> remindAt;  // --remind-at HH:MM; absent: 09:00
};

// What is wrong, and the choice it concerns ("rows[2]", "days").
struct ChoicesProblem {
  std::string message;
  std::string field;
};

// Reads the choices into the generate command's; the first problem, if any,
// in the language given.
std::optional<ChoicesProblem> ReadPackageChoices(const PackageChoices& given, Language language,
                                                 FileChoices& choices);

}  // namespace moonsheet::npm

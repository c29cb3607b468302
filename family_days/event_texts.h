// SPDX-License-Identifier: MIT
// What the events file and --event say when a line or a value is refused, in
// both languages. Each is a pattern in which %d stands for a number and %s
// for a text (see FormatText); every pattern of a field takes the same
// arguments in the same order. UTF-8.
#pragma once

#include <string_view>

#include "text/language.h"

namespace moonsheet {

struct EventTexts {
  std::string_view syntax;            // the date is neither M.D nor 윤M.D
  std::string_view month;             // the month is not 1 to 12
  std::string_view day;               // the day is not 1 to 30
  std::string_view reminders;         // a bad reminder list. Arguments: most days, most reminders
  std::string_view dateOption;        // an unknown or repeated option after the date
  std::string_view year;              // a year of birth or death that is not a year
  std::string_view reminderTime;      // a reminder time that is not HH:MM
  std::string_view emptyName;         // nothing after the date
  std::string_view refusedCharacter;  // Argument: the character, shown safely
  std::string_view lineTooLong;       // Argument: the most bytes of a line
  std::string_view notUtf8;           // the text is not UTF-8
  std::string_view atColumn;          // Arguments: what is wrong, the column
  std::string_view unreadable;        // the file is missing or may not be read
  std::string_view folder;            // the file is a folder
  std::string_view notAFile;          // neither a regular file nor a pipe
  std::string_view tooLarge;          // Argument: the most bytes of a file
  std::string_view readError;         // Argument: what the system said
  std::string_view optionSyntax;      // --event without NAME=M.D
  std::string_view tooManyRows;       // Argument: the most rows of a calendar
};

const EventTexts& EventTextsFor(Language language);

}  // namespace moonsheet

// SPDX-License-Identifier: MIT
// What the commands of moonsheet-cli share: the exit statuses, the language
// of the run, the calendars and the family days of the command line.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/date_conversion.h"
#include "calendar/lunar_calendar.h"
#include "cli/command_line.h"
#include "family_days/family_days.h"
#include "generate/message_texts.h"

namespace moonsheet::cli {

// Exit statuses.
inline constexpr int kExitWritten = 0;
inline constexpr int kExitNotWritten = 1;  // the command ran and wrote no file
inline constexpr int kExitUsage = 2;       // the arguments were not understood

// The language of this run, from the locale variables; English on a
// terminal that cannot show UTF-8 (Hangul would be garbage there).
Language RunLanguage();

// The generate command's texts in the language of this run.
const CommandTexts& Texts();

// The text in the language of this run.
std::string_view Say(std::string_view english, std::string_view korean);

// One line on standard output.
void PrintLine(const std::string& text);

// One line "moonsheet-cli: TEXT" on standard error.
void ReportError(const std::string& text);

// A path as UTF-8 text, for the messages.
std::string Utf8(const std::filesystem::path& path);

// The file's choices of the line (FileChoicesOf); nothing, after the message
// naming the file and line, when an anniversary is wrong.
std::optional<FileChoices> ReadFileChoices(const CommandLine& line);

// The calendar that convert, compare and today use; null, after a message,
// when it cannot be had, with the exit status then in exitStatus. The model
// keeps the library loaded for the whole process; the official calendar is a
// table in the program.
std::unique_ptr<LunarCalendar> OpenCalendar(CalendarKind calendar, unsigned threads,
                                            int& exitStatus);

// A converter of single dates whose refusals name the calendar in the
// language of this run.
DateConverter Converter(const LunarCalendar& calendar, CalendarKind kind);

// Today's date on the machine's local clock, or the date of --today; nothing,
// after a message, when --today is not a date.
std::optional<SolarDate> Today(const CommandLine& line);

}  // namespace moonsheet::cli

// SPDX-License-Identifier: MIT
// The events file's grammar: one family row per line,
// [윤]M.D[/전날][/생년:YEAR][/별세:YEAR][/알림:LIST] NAME, read from an events
// file and from --event, and written back; with the messages of a refused
// line or value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/language.h"

namespace moonsheet {

// An anniversary on a lunar month and day, kept every lunar year.
//  - Day 30 of a month that has 29 days that year falls on day 29.
//  - A leap anniversary (윤M.D) falls in the leap month M in the years that
//    have one, and in month M otherwise.
//  - An ordinary anniversary (M.D) always falls in the ordinary month M.
//  - An anniversary kept on the eve (M.D/전날) falls on the day before, and
//    its title says so.
//  - An anniversary with the lunar year of a birth (/생년:1956) or a death
//    (/별세:2019) is kept from the year after it, and each year's title
//    carries the age, "(만 N세)", or the count of the rite, "(N주기)": N is
//    the lunar year of the day less the year given (for the eve too, the
//    lunar year of the day itself).
// In an events file and in --event the date may carry options after it, each
// after a slash: /전날 (or /eve), /생년:YEAR (or /born:YEAR), /별세:YEAR (or
// /died:YEAR) and /알림:LIST (or /remind:LIST), the list optionally followed
// by @HH:MM, the reminders' time of day; for example
// 11.30/전날/별세:2019/알림:1@18:00. A line without them means what it
// always did.
struct Anniversary {
  std::string name;   // UTF-8, not empty, none of the characters of IsRefusedNameCharacter
  int16_t month = 0;  // 1 to 12
  int16_t day = 0;    // 1 to 30
  bool leap = false;
  bool eve = false;  // kept on the evening before: the event falls a day earlier
  // Its own reminders, days before (see ParseReminderList), which override
  // those of FamilyDayOptions; an empty list asks for none. Unset: the options'.
  std::optional<std::vector<int32_t>> reminders = {};
  // The time of day of its own reminders (/알림:1@18:00), minutes after
  // midnight; only with reminders. Unset: the options'.
  std::optional<int32_t> reminderMinute = {};
  // The lunar year of the birth (/생년) or of the death (/별세); unset: none.
  std::optional<int32_t> bornYear = {};
  std::optional<int32_t> diedYear = {};
  friend bool operator==(const Anniversary&, const Anniversary&) = default;
};

// What is wrong with an anniversary given by the user.
enum class AnniversaryError {
  Syntax,            // neither "M.D NAME" nor "윤M.D NAME" (or NAME=M.D for an option)
  Month,             // month not 1 to 12
  Day,               // day not 1 to 30
  EmptyName,         // nothing after the date
  ControlCharacter,  // the name holds a character of IsRefusedNameCharacter
  InvalidUtf8,       // the line is not UTF-8
  Unreadable,        // the file is missing, not a regular file or pipe, or cannot be read
  TooLong,  // the file or one of its lines is past its limit, or the rows past kMaxFamilyRows
  Option,   // an option after the date that is unknown or badly written
  Year,     // a year of birth or death that is not a year
};

// The largest events file read, and the longest line in it.
inline constexpr std::size_t kMaxEventsFileBytes = std::size_t{1} << 20;  // 1 MiB
inline constexpr std::size_t kMaxEventsLineBytes = 4096;
// The most family rows one calendar holds, wherever they come from: an events
// file, the dialogs' kept settings, the web page's storage, the server's API.
inline constexpr std::size_t kMaxFamilyRows = 1000;

struct AnniversaryProblem {
  AnniversaryError error;
  std::string message;  // names the file and the line, or the option
};

// Parses the text of an events file: one "M.D NAME" or "윤M.D NAME" per line,
// blank lines and lines that start with # ignored, CR LF or LF line ends.
// source names the file in messages, which are in the language given. On
// success, appends to anniversaries. More rows than kMaxFamilyRows, counting
// those already in anniversaries, are a problem at the first row too many.
std::optional<AnniversaryProblem> ParseEventsText(std::string_view text, std::string_view source,
                                                  std::vector<Anniversary>& anniversaries,
                                                  Language language = Language::Korean);

// Reads and parses an events file: a regular file or a pipe of at most
// kMaxEventsFileBytes. Anything else, and a read error anywhere, is a problem,
// told in the language given.
std::optional<AnniversaryProblem> ReadEventsFile(const std::filesystem::path& file,
                                                 std::vector<Anniversary>& anniversaries,
                                                 Language language = Language::Korean);

// "M.D" or "윤M.D" alone, as convert --lunar reads a date without a year: the
// month, day and leap flag of the result, or nothing.
std::optional<Anniversary> ParseMonthDayText(std::string_view text);

// Parses the value of --event: "NAME=M.D" or "NAME=윤M.D" (the last = splits).
// A problem is told in the language given; one more row when anniversaries
// already holds kMaxFamilyRows is one.
std::optional<AnniversaryProblem> ParseEventOption(std::string_view text,
                                                   std::vector<Anniversary>& anniversaries,
                                                   Language language = Language::Korean);

// The problem of an events file larger than kMaxEventsFileBytes; source
// names the file.
AnniversaryProblem EventsFileTooLarge(std::string_view source, Language language);

// The events file's line of the anniversary, without its line end:
// "11.30/전날/알림:7,1 NAME", "윤6.10 NAME", "8.15/알림:없음 NAME"; read back by
// ParseEventsText, it gives the same anniversary. FormatFamilyRow of
// FieldsOfAnniversary.
std::string FormatEventsLine(const Anniversary& anniversary);

// Where a table of family rows (the dialogs', the web page's) is named in
// messages: "가족 목록:3:1: …" names its third row as the third line of the
// events file it saves.
std::string_view FamilyListSource(Language language);

// One family row as a table holds it, each field as typed.
struct FamilyRowFields {
  std::string name;
  std::string month;  // digits
  std::string day;    // digits
  bool leap = false;  // 윤M.D
  bool eve = false;   // kept on the evening before (/전날)
  // The row's own reminders as they follow /알림: ("7,1", "1@18:00" at a
  // time of their own, "없음" for none); empty: the whole family's.
  std::string reminders = {};
  // The lunar year of the birth (/생년) or the death (/별세); empty: none.
  std::string born = {};
  std::string died = {};
  friend bool operator==(const FamilyRowFields&, const FamilyRowFields&) = default;
};

// The fields of an anniversary's row, which FormatFamilyRow writes as the
// anniversary's line.
FamilyRowFields FieldsOfAnniversary(const Anniversary& anniversary);

// The events file's line of a row, without its line end:
// [윤]M.D[/전날][/생년:YEAR][/별세:YEAR][/알림:LIST] NAME. Blanks around the
// month and day and anywhere in the years and the list are dropped (they
// mean nothing there); an empty year or list is left out. Whatever in a field
// would change the line's meaning (a line break in the name; in the month or
// the day anything but digits and a minus sign; a slash or a line break in a
// year or the list) is written as a stand-in that the reader refuses where it
// stands, a vertical tab in the name and a semicolon elsewhere: a row that
// holds one is refused, never read otherwise.
std::string FormatFamilyRow(const FamilyRowFields& row);

// The field of a row that a problem concerns.
enum class FamilyRowField { Name, Month, Day, Reminders, Born, Died };

struct FamilyRowProblem {
  AnniversaryError error;
  FamilyRowField field;
  std::string message;  // the reader's, naming the row as a line of source
};

// Reads a row as ParseEventsText reads its line (FormatFamilyRow), with the
// same messages: the row is line lineNumber (from 1) of source. On success,
// appends to anniversaries; one more row when they already hold
// kMaxFamilyRows is a problem.
std::optional<FamilyRowProblem> ReadFamilyRow(const FamilyRowFields& row, std::string_view source,
                                              std::size_t lineNumber,
                                              std::vector<Anniversary>& anniversaries,
                                              Language language = Language::Korean);

// A lunar month and day as a line writes them: "11.30", or "윤6.10" in a
// leap month.
std::string FormatMonthDay(int16_t month, int16_t day, bool leap);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace moonsheet

// SPDX-License-Identifier: MIT
// Family days on the lunar calendar: anniversaries that users give (birthdays,
// memorial days), the holidays that follow the lunar calendar, the solar
// terms, and the day markers of the calendar file; each turned into all-day
// events on the solar days of a range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lunar_calendar.h"
#include "lunar_file.h"

namespace moonsheet {

// An anniversary on a lunar month and day, kept every lunar year.
//  - Day 30 of a month that has 29 days that year falls on day 29.
//  - A leap anniversary (윤M.D) falls in the leap month M in the years that
//    have one, and in month M otherwise.
//  - An ordinary anniversary (M.D) always falls in the ordinary month M.
struct Anniversary {
  std::string name;   // UTF-8, not empty, none of the characters of IsRefusedNameCharacter
  int16_t month = 0;  // 1 to 12
  int16_t day = 0;    // 1 to 30
  bool leap = false;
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
  TooLong,           // the file or one of its lines is past its limit
};

// The largest events file read, and the longest line in it.
inline constexpr std::size_t kMaxEventsFileBytes = std::size_t{1} << 20;  // 1 MiB
inline constexpr std::size_t kMaxEventsLineBytes = 4096;

struct AnniversaryProblem {
  AnniversaryError error;
  std::string message;  // names the file and the line, or the option
};

// Parses the text of an events file: one "M.D NAME" or "윤M.D NAME" per line,
// blank lines and lines that start with # ignored, CR LF or LF line ends.
// source names the file in messages. On success, appends to anniversaries.
std::optional<AnniversaryProblem> ParseEventsText(std::string_view text, std::string_view source,
                                                  std::vector<Anniversary>& anniversaries);

// Reads and parses an events file: a regular file or a pipe of at most
// kMaxEventsFileBytes. Anything else, and a read error anywhere, is a problem.
std::optional<AnniversaryProblem> ReadEventsFile(const std::filesystem::path& file,
                                                 std::vector<Anniversary>& anniversaries);

// Parses the value of --event: "NAME=M.D" or "NAME=윤M.D" (the last = splits).
std::optional<AnniversaryProblem> ParseEventOption(std::string_view text,
                                                   std::vector<Anniversary>& anniversaries);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The solar day (DayNumber) of the anniversary in the lunar year, when the
// months hold the month it falls in.
std::optional<int64_t> AnniversaryDay(const std::vector<LunarMonthSpan>& months, int32_t lunarYear,
                                      const Anniversary& anniversary);

// Which family days a file carries besides its day markers.
struct FamilyDayOptions {
  std::vector<Anniversary> anniversaries;
  bool holidays = false;  // --holidays
  bool terms = false;     // --terms
  bool markLeap = false;  // --mark-leap: leap-month day markers titled 윤M.D
  // --event or --events was given, even when they added no anniversary (an
  // events file of comments only): the file is a family file all the same.
  bool anniversariesGiven = false;
};

// A day marker's title: M.D, or 윤M.D for a leap month's day when marked.
std::string DayMarkerTitle(int16_t month, int16_t day, bool leap, bool markLeap);

// A day marker's UID: its solar date, so that importing an overlapping range
// again updates the events instead of adding them.
std::string DayMarkerUid(int64_t day);

// The day markers of the marked days, in their order.
std::vector<DayEvent> DayMarkersOfDays(const std::vector<MarkedDay>& markedDays, bool markLeap);

// The day markers of the months (lunar days 1, 5, 10, 15, 20, 25 and each
// month's last day) whose days lie in the solar years, in date order.
std::vector<DayEvent> DayMarkersOfMonths(const std::vector<LunarMonthSpan>& months,
                                         int32_t firstYear, int32_t lastYear, bool markLeap);

// The events of the solar years firstYear to lastYear, in date order: on each
// day the day marker first, then holidays, terms and anniversaries. months
// must cover the years (LunarCalendar::MonthsCovering); termsOfYears holds the
// terms of the years, needed for holidays (동지) and terms; dayMarkers are the
// day markers of the years.
std::vector<DayEvent> LunarFileEvents(const std::vector<LunarMonthSpan>& months,
                                      const std::vector<SolarTermDay>& termsOfYears,
                                      std::vector<DayEvent> dayMarkers, int32_t firstYear,
                                      int32_t lastYear, const FamilyDayOptions& options);

}  // namespace moonsheet

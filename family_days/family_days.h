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

#include "calendar/lunar_calendar.h"
#include "ical/lunar_file.h"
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

// The most days ahead a reminder can be set, and the most reminders an event
// can have: enough for any preparation, few enough to keep files small.
inline constexpr int32_t kMaxReminderDays = 90;
inline constexpr std::size_t kMaxReminders = 5;

// A list of reminders, days before the event, from "7,1" (comma-separated
// whole numbers from 0, the day itself, to kMaxReminderDays; at most
// kMaxReminders) or "none" / "없음" (no reminders). Sorted, earliest reminder
// first, without repeats. Nothing when the text is not such a list.
std::optional<std::vector<int32_t>> ParseReminderList(std::string_view text);

// A list of reminders as ParseReminderList reads it: "7,1", or "없음" for none.
std::string FormatReminderList(const std::vector<int32_t>& reminders);

// A lunar year of birth or death as /생년 and /별세 take it: an optional
// minus sign and one to four digits; nothing when the text is not one.
std::optional<int32_t> ParseEventYear(std::string_view text);

// A time of day, "HH:MM" or "H:MM" (00:00 to 23:59), as minutes after
// midnight; nothing when the text is not such a time.
std::optional<int32_t> ParseTimeOfDay(std::string_view text);

// A time of day, minutes after midnight, as "HH:MM".
std::string FormatTimeOfDay(int32_t minuteOfDay);

// The last day a lunar month can have.
inline constexpr int16_t kLongestLunarMonth = 30;

// The lunar days that carry a day marker.
struct DayMarkerChoice {
  // Bit d set: lunar day d (1 to 30) is marked. By default 1, 5, 10, 15, 20,
  // 25 and 30: the set the file has always had.
  uint32_t days =
      (1U << 1U) | (1U << 5U) | (1U << 10U) | (1U << 15U) | (1U << 20U) | (1U << 25U) | (1U << 30U);
  bool lastDay = true;  // the month's last day, 29 or 30, is marked
  bool IsDefault() const { return *this == DayMarkerChoice{}; }
  friend bool operator==(const DayMarkerChoice&, const DayMarkerChoice&) = default;
};

// The day markers of --days: comma-separated days 1 to 30 and "last" or
// "말일" (the month's last day), or "none" or "없음" for no day markers at all.
std::optional<DayMarkerChoice> ParseDayMarkerList(std::string_view text);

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

// The events file's line of the anniversary, without its line end:
// "11.30/전날/알림:7,1 NAME", "윤6.10 NAME", "8.15/알림:없음 NAME"; read back by
// ParseEventsText, it gives the same anniversary.
std::string FormatEventsLine(const Anniversary& anniversary);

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
  // --remind: the reminders of every anniversary that sets none of its own.
  std::vector<int32_t> reminders;
  // --remind-at: the time of day of those reminders, minutes after midnight.
  int32_t reminderMinute = kDefaultReminderMinute;
  // --days: the lunar days that carry a day marker.
  DayMarkerChoice dayMarkers;
  // The calendar named in each anniversary's description ("공식 음력");
  // empty: not named.
  std::string calendarLabel;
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
                                         int32_t firstYear, int32_t lastYear, bool markLeap,
                                         const DayMarkerChoice& choice = {});

// The first of the years of birth and death outside firstYear to lastYear
// (the years of the calendar), or nothing.
std::optional<int32_t> FirstYearOutside(const std::vector<Anniversary>& anniversaries,
                                        int32_t firstYear, int32_t lastYear);

// The title of an anniversary in a lunar year: its name, the age or count
// when its year is given ("어머니 생신 (만 70세)", "할아버지 제사 (7주기)"),
// then the eve's suffix. Nothing in a year up to its year of birth or death.
std::optional<std::string> AnniversaryTitle(const Anniversary& anniversary, int32_t lunarYear);

// The title suffix of an anniversary kept on the eve.
inline constexpr std::string_view kEveTitleSuffix = " (기일 전날)";

// The events of the solar years firstYear to lastYear, in date order: on each
// day the day marker first, then holidays, terms and anniversaries. Each
// event is written once: one UID per file, one 동지 when both holidays and
// terms are asked, and one event for the same anniversary title on the same
// day, the first given. months
// must cover the years (LunarCalendar::MonthsCovering); termsOfYears holds the
// terms of the years, needed for holidays (동지) and terms; dayMarkers are the
// day markers of the years.
std::vector<DayEvent> LunarFileEvents(const std::vector<LunarMonthSpan>& months,
                                      const std::vector<SolarTermDay>& termsOfYears,
                                      std::vector<DayEvent> dayMarkers, int32_t firstYear,
                                      int32_t lastYear, const FamilyDayOptions& options);

}  // namespace moonsheet

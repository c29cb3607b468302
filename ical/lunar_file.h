// SPDX-License-Identifier: MIT
// The one writer of the calendar file, in both its forms: the plain file and
// the valid file. The events come
// from a LunarCalendar's months (day markers and family days) or from the
// year table of the plain file.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/lunar_calendar.h"
#include "ical/ical_writer.h"

namespace moonsheet {

// Completes every UID of every file to a globally unique identifier.
inline constexpr std::string_view kUidDomain = "@moonsheet.lunar";

// The year in decimal without leading zeros (minus sign when negative), then
// month and day as two digits each: 20110203, 9990101, -50101.
std::string DateValue(const SolarDate& date);

// The date as YYYYMMDD with the year in four digits (09990101), as iCalendar
// requires; for years 1 to 9999.
std::string FourDigitDateValue(const SolarDate& date);

// UTC time as YYYYMMDDTHHMMSSZ.
std::string UtcTimestamp(std::chrono::sys_seconds time);

// What a file carries beyond the plain one. Nothing set: the plain file.
struct FileForm {
  // VERSION and PRODID in the calendar; UID and DTSTAMP (this value, the UTC
  // time of the run) in every event.
  std::optional<std::string_view> timestamp;
  // Set with timestamp for a valid file: X-WR-CALNAME (this value, escaped
  // here); TEXT values escaped, four-digit years and TRANSP:TRANSPARENT in
  // every event.
  std::optional<std::string_view> calendarName;
  // Set with calendarName for a feed that clients subscribe to: how often
  // they fetch it again, an iCalendar DURATION (P1D), written as
  // REFRESH-INTERVAL and X-PUBLISHED-TTL. A feed also gives its name as NAME,
  // beside X-WR-CALNAME, for the clients that read the standard's property.
  std::optional<std::string_view> refreshInterval;
};

// The time of day at which a reminder goes off unless another is asked
// (--remind-at), in minutes after midnight of the calendar client's local
// time: all-day events start at midnight, so a reminder's trigger is this
// long after the start, less its days.
inline constexpr int32_t kDefaultReminderMinute = 9 * 60;
// The minutes of a day: a reminder's time of day is less.
inline constexpr int32_t kMinutesPerDay = 24 * 60;

// The TRIGGER value of a reminder daysBefore days before an all-day event,
// at minuteOfDay (0 to kMinutesPerDay - 1) of that day, relative to the
// event's start: at 09:00 PT9H on the day, -PT15H the day before, -P6DT15H
// seven days before; at 18:30 the day before -PT5H30M.
std::string ReminderTrigger(int32_t daysBefore, int32_t minuteOfDay = kDefaultReminderMinute);

// The DESCRIPTION of a reminder's VALARM: the title and how far off it is.
std::string ReminderDescription(std::string_view summary, int32_t daysBefore);

// One all-day event as the file writes it.
struct FileEvent {
  SolarDate start;
  SolarDate end;             // the day after the event
  std::string_view summary;  // not yet escaped
  std::string_view uid;      // written only when the form has a timestamp
  // Written in a valid file only: a DESCRIPTION when not empty (not yet
  // escaped), and a VALARM for each reminder (days before the event).
  std::string_view description = {};
  std::span<const int32_t> reminders = {};
  int32_t reminderMinute = kDefaultReminderMinute;  // the reminders' time of day
};

void WriteFileBegin(IcalWriter& writer, const FileForm& form);
void WriteFileEvent(IcalWriter& writer, const FileEvent& event, const FileForm& form);
void WriteFileEnd(IcalWriter& writer);

// One all-day event of the file.
struct DayEvent {
  int64_t day = 0;      // DayNumber of its solar day
  std::string summary;  // the title, not yet escaped
  std::string uid;      // unique and stable across runs
  // What the event stands for, not yet escaped; empty: no DESCRIPTION.
  std::string description = {};
  // Days before the event at which a reminder goes off; empty: none.
  std::vector<int32_t> reminders = {};
  // The time of day of its reminders, minutes after midnight.
  int32_t reminderMinute = kDefaultReminderMinute;
  // What the list of the next family days (today) counts it as: the events
  // of a series are one family day, of which the first from today is shown;
  // empty: its title. An anniversary whose title carries a count is one
  // series across its years.
  std::string series = {};
  // Shown in that list at all: the days around a holiday are not, the
  // holiday itself is.
  bool upcoming = true;
  // The birthday of someone living whose year of birth is given: the age its
  // title counts (만 N세), by which that list names a round birthday; 0 for
  // any other event.
  int32_t birthdayAge = 0;
};

// What a valid file carries beyond the plain one: VERSION, PRODID and the
// calendar's name; in every event a UID, DTSTAMP and TRANSP:TRANSPARENT (the
// days are marks, not appointments); TEXT values escaped, lines folded at 75
// octets and four-digit years.
struct ValidFileProperties {
  std::string timestamp;     // DTSTAMP value, the UTC time of the run
  std::string calendarName;  // X-WR-CALNAME value, not yet escaped
  // REFRESH-INTERVAL and X-PUBLISHED-TTL value (a DURATION); empty: neither.
  std::string refreshInterval = {};
};

struct LunarFileStyle {
  std::optional<ValidFileProperties> valid;  // empty: the plain file
};

// Writes the calendar of the events whose day lies from firstDay to lastDay
// (DayNumbers, inclusive). The events must be in date order. The writer must
// fold lines for a valid file (LineFolding::Fold).
void WriteLunarFile(IcalWriter& writer, const std::vector<DayEvent>& events, int64_t firstDay,
                    int64_t lastDay, const LunarFileStyle& style);

// WriteLunarFile in pieces, for events made a few days at a time: the
// beginning, then the events of each piece (in date order, the pieces too),
// then the end write the same bytes as WriteLunarFile of all the events.
void WriteLunarFileBegin(IcalWriter& writer, const LunarFileStyle& style);
void WriteLunarFileEvents(IcalWriter& writer, const std::vector<DayEvent>& events, int64_t firstDay,
                          int64_t lastDay, const LunarFileStyle& style);
void WriteLunarFileEnd(IcalWriter& writer);

}  // namespace moonsheet

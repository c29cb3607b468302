// SPDX-License-Identifier: MIT
// The calendar file of lunar days: the calendar's frame and one all-day event
// per kept day of a year.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "ical_writer.h"
#include "year_table.h"

namespace moonsheet {

struct SolarDate {
  int32_t year;
  int16_t month;
  int16_t day;
};

// The properties strict calendar clients require, which the plain file leaves
// out: VERSION and PRODID in the calendar, UID and DTSTAMP in every event.
struct StrictProperties {
  std::string timestamp;  // DTSTAMP value, the UTC time of the run
};

struct CalendarStyle {
  std::optional<StrictProperties> strict;  // empty: the plain file
};

// The year in decimal without leading zeros (minus sign when negative), then
// month and day as two digits each: 20110203, 9990101, -50101.
std::string DateValue(const SolarDate& date);

// The date as YYYYMMDD with the year in four digits (09990101), as iCalendar
// requires; for years 1 to 9999.
std::string FourDigitDateValue(const SolarDate& date);

// The PRODID value of the files that carry one.
std::string_view ProductId();

// UTC time as YYYYMMDDTHHMMSSZ.
std::string UtcTimestamp(std::chrono::sys_seconds time);

// The event's unique identifier: depends on the solar date alone, so that
// importing an overlapping range again updates events instead of adding them.
std::string EventUid(const SolarDate& date);

// The day after the table's entry: the next entry's date, or 1 January of the
// next year for the year's last day.
SolarDate EndDate(const YearTable& table, std::size_t index);

void WriteCalendarBegin(IcalWriter& writer, const CalendarStyle& style);

// The events of every entry of the table that passes the filter, in order.
void WriteYearEvents(IcalWriter& writer, const YearTable& table, const CalendarStyle& style);

void WriteCalendarEnd(IcalWriter& writer);

}  // namespace moonsheet

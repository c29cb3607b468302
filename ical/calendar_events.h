// SPDX-License-Identifier: MIT
// The plain calendar file from the year table: the calendar's frame and one
// all-day event per kept day of a year, written by the file writer.
#pragma once

#include <cstddef>

#include "calendar/lunar_calendar.h"
#include "calendar/year_table.h"
#include "ical/ical_writer.h"
#include "ical/lunar_file.h"

namespace moonsheet {

// The day after the table's entry: the next entry's date, or 1 January of the
// next year for the year's last day.
SolarDate EndDate(const YearTable& table, std::size_t index);

void WriteCalendarBegin(IcalWriter& writer);

// The events of every entry of the table that passes the filter, in order.
void WriteYearEvents(IcalWriter& writer, const YearTable& table);

void WriteCalendarEnd(IcalWriter& writer);

}  // namespace moonsheet

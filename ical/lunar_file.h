// SPDX-License-Identifier: MIT
// The calendar file written from a LunarCalendar's months: the day markers of
// the plain file, and in a valid file the family days beside them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "family_days.h"
#include "ical_writer.h"

namespace moonsheet {

// What a valid file carries beyond the plain one: VERSION, PRODID and the
// calendar's name; in every event a UID, DTSTAMP and TRANSP:TRANSPARENT (the
// days are marks, not appointments); TEXT values escaped, lines folded at 75
// octets and four-digit years.
struct ValidFileProperties {
  std::string timestamp;     // DTSTAMP value, the UTC time of the run
  std::string calendarName;  // X-WR-CALNAME value, not yet escaped
};

struct LunarFileStyle {
  std::optional<ValidFileProperties> valid;  // empty: the plain file
};

// Writes the calendar of the events whose day lies from firstDay to lastDay
// (DayNumbers, inclusive). The events must be in date order. The writer must
// fold lines for a valid file (LineFolding::Fold).
void WriteLunarFile(IcalWriter& writer, const std::vector<DayEvent>& events, int64_t firstDay,
                    int64_t lastDay, const LunarFileStyle& style);

}  // namespace moonsheet

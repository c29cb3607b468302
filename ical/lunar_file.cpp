// SPDX-License-Identifier: MIT
#include "lunar_file.h"

#include <algorithm>
#include <array>

#include "calendar_events.h"
#include "lunar_calendar.h"

namespace moonsheet {
namespace {

// All-day events carry dates, not date-times.
constexpr std::array<Parameter, 1> kDateParameters = {{{"VALUE", "DATE"}}};
constexpr std::string_view kCalendarVersion = "2.0";
// The days are marks on the calendar: they leave the time free.
constexpr std::string_view kTransparent = "TRANSPARENT";

void WriteEvent(IcalWriter& writer, const DayEvent& event, const LunarFileStyle& style) {
  const SolarDate start = CivilFromDays(event.day);
  const SolarDate end = CivilFromDays(event.day + 1);
  writer.Write({"BEGIN", {}, "VEVENT"});
  if (style.valid) {
    writer.Write({"UID", {}, event.uid});
    writer.Write({"DTSTAMP", {}, style.valid->timestamp});
    writer.Write({"SUMMARY", {}, EscapeText(event.summary)});
    writer.Write({"DTSTART", kDateParameters, FourDigitDateValue(start)});
    writer.Write({"DTEND", kDateParameters, FourDigitDateValue(end)});
    writer.Write({"TRANSP", {}, kTransparent});
  } else {
    // The plain file: the form it has always had.
    writer.Write({"SUMMARY", {}, event.summary});
    writer.Write({"DTSTART", kDateParameters, DateValue(start)});
    writer.Write({"DTEND", kDateParameters, DateValue(end)});
  }
  writer.Write({"END", {}, "VEVENT"});
}

}  // namespace

void WriteLunarFile(IcalWriter& writer, const std::vector<DayEvent>& events, int64_t firstDay,
                    int64_t lastDay, const LunarFileStyle& style) {
  writer.Write({"BEGIN", {}, "VCALENDAR"});
  if (style.valid) {
    writer.Write({"VERSION", {}, kCalendarVersion});
    writer.Write({"PRODID", {}, ProductId()});
    writer.Write({"X-WR-CALNAME", {}, EscapeText(style.valid->calendarName)});
  }
  const auto first =
      std::lower_bound(events.begin(), events.end(), firstDay,
                       [](const DayEvent& event, int64_t day) { return event.day < day; });
  for (auto event = first; event != events.end() && event->day <= lastDay; ++event) {
    WriteEvent(writer, *event, style);
  }
  writer.Write({"END", {}, "VCALENDAR"});
}

}  // namespace moonsheet

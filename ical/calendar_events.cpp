// SPDX-License-Identifier: MIT
#include "calendar_events.h"

#include <array>

namespace moonsheet {
namespace {

// All-day events carry dates, not date-times.
constexpr std::array<Parameter, 1> kDateParameters = {{{"VALUE", "DATE"}}};

// Identifies the program that wrote a strict file.
constexpr std::string_view kProductId = "-//Moonsheet//Lunar calendar " MOONSHEET_VERSION "//KO";
constexpr std::string_view kCalendarVersion = "2.0";
// Completes each event's UID to a globally unique identifier.
constexpr std::string_view kUidDomain = "@moonsheet.lunar";

void AppendTwoDigits(std::string& text, int value) {
  if (value >= 0 && value < 10) {
    text += '0';
  }
  text += std::to_string(value);
}

SolarDate DateOf(const DayRecord& record) {
  return {record.solarYear, record.solarMonth, record.solarDay};
}

std::string SummaryValue(const DayRecord& record) {
  return std::to_string(record.lunarMonth) + "." + std::to_string(record.lunarDay);
}

void WriteEvent(IcalWriter& writer, const YearTable& table, std::size_t index,
                const CalendarStyle& style) {
  const DayRecord& record = table.entries[index];
  const SolarDate start = DateOf(record);
  writer.Write({"BEGIN", {}, "VEVENT"});
  if (style.strict) {
    writer.Write({"UID", {}, EventUid(start)});
    writer.Write({"DTSTAMP", {}, style.strict->timestamp});
  }
  writer.Write({"SUMMARY", {}, SummaryValue(record)});
  writer.Write({"DTSTART", kDateParameters, DateValue(start)});
  writer.Write({"DTEND", kDateParameters, DateValue(EndDate(table, index))});
  writer.Write({"END", {}, "VEVENT"});
}

}  // namespace

std::string DateValue(const SolarDate& date) {
  std::string text = std::to_string(date.year);
  AppendTwoDigits(text, date.month);
  AppendTwoDigits(text, date.day);
  return text;
}

std::string FourDigitDateValue(const SolarDate& date) {
  constexpr std::size_t kYearDigits = 4;
  std::string text = std::to_string(date.year);
  if (text.size() < kYearDigits) {
    text.insert(0, kYearDigits - text.size(), '0');
  }
  AppendTwoDigits(text, date.month);
  AppendTwoDigits(text, date.day);
  return text;
}

std::string_view ProductId() { return kProductId; }

std::string UtcTimestamp(std::chrono::sys_seconds time) {
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{time - day};
  std::string text = DateValue({static_cast<int32_t>(static_cast<int>(date.year())),
                                static_cast<int16_t>(static_cast<unsigned>(date.month())),
                                static_cast<int16_t>(static_cast<unsigned>(date.day()))});
  text += 'T';
  AppendTwoDigits(text, static_cast<int>(clock.hours().count()));
  AppendTwoDigits(text, static_cast<int>(clock.minutes().count()));
  AppendTwoDigits(text, static_cast<int>(clock.seconds().count()));
  text += 'Z';
  return text;
}

std::string EventUid(const SolarDate& date) { return DateValue(date) + std::string(kUidDomain); }

SolarDate EndDate(const YearTable& table, std::size_t index) {
  if (index + 1 < table.fillPosition) {
    return DateOf(table.entries[index + 1]);
  }
  return {table.entries[index].solarYear + 1, 1, 1};
}

void WriteCalendarBegin(IcalWriter& writer, const CalendarStyle& style) {
  writer.Write({"BEGIN", {}, "VCALENDAR"});
  if (style.strict) {
    writer.Write({"VERSION", {}, kCalendarVersion});
    writer.Write({"PRODID", {}, kProductId});
  }
}

void WriteYearEvents(IcalWriter& writer, const YearTable& table, const CalendarStyle& style) {
  for (std::size_t index = 0; index < table.entries.size(); ++index) {
    if (YieldsEvent(table.entries[index])) {
      WriteEvent(writer, table, index, style);
    }
  }
}

void WriteCalendarEnd(IcalWriter& writer) { writer.Write({"END", {}, "VCALENDAR"}); }

}  // namespace moonsheet

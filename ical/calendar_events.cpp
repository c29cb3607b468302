// SPDX-License-Identifier: MIT
#include "calendar_events.h"

namespace moonsheet {
namespace {

SolarDate DateOf(const DayRecord& record) {
  return {record.solarYear, record.solarMonth, record.solarDay};
}

std::string SummaryValue(const DayRecord& record) {
  return std::to_string(record.lunarMonth) + "." + std::to_string(record.lunarDay);
}

FileForm FormOf(const CalendarStyle& style) {
  FileForm form;
  if (style.strict) {
    form.timestamp = style.strict->timestamp;
  }
  return form;
}

void WriteEvent(IcalWriter& writer, const YearTable& table, std::size_t index,
                const FileForm& form) {
  const DayRecord& record = table.entries[index];
  const SolarDate start = DateOf(record);
  const std::string uid = form.timestamp ? EventUid(start) : std::string();
  WriteFileEvent(writer, {start, EndDate(table, index), SummaryValue(record), uid}, form);
}

}  // namespace

SolarDate EndDate(const YearTable& table, std::size_t index) {
  if (index + 1 < table.fillPosition) {
    return DateOf(table.entries[index + 1]);
  }
  return {table.entries[index].solarYear + 1, 1, 1};
}

void WriteCalendarBegin(IcalWriter& writer, const CalendarStyle& style) {
  WriteFileBegin(writer, FormOf(style));
}

void WriteYearEvents(IcalWriter& writer, const YearTable& table, const CalendarStyle& style) {
  const FileForm form = FormOf(style);
  for (std::size_t index = 0; index < table.entries.size(); ++index) {
    if (YieldsEvent(table.entries[index])) {
      WriteEvent(writer, table, index, form);
    }
  }
}

void WriteCalendarEnd(IcalWriter& writer) { WriteFileEnd(writer); }

}  // namespace moonsheet

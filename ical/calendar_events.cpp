// SPDX-License-Identifier: MIT
#include "ical/calendar_events.h"

namespace moonsheet {
namespace {

SolarDate DateOf(const DayRecord& record) {
  return {record.solarYear, record.solarMonth, record.solarDay};
}

std::string SummaryValue(const DayRecord& record) {
  return std::to_string(record.lunarMonth) + "." + std::to_string(record.lunarDay);
}

// The plain file's event: its form carries nothing beyond the plain one.
void WriteEvent(IcalWriter& writer, const YearTable& table, std::size_t index) {
  const DayRecord& record = table.entries[index];
  WriteFileEvent(writer, {DateOf(record), EndDate(table, index), SummaryValue(record), {}},
                 FileForm{});
}

}  // namespace

SolarDate EndDate(const YearTable& table, std::size_t index) {
  if (index + 1 < table.fillPosition) {
    return DateOf(table.entries[index + 1]);
  }
  return {table.entries[index].solarYear + 1, 1, 1};
}

void WriteCalendarBegin(IcalWriter& writer) { WriteFileBegin(writer, FileForm{}); }

void WriteYearEvents(IcalWriter& writer, const YearTable& table) {
  for (std::size_t index = 0; index < table.entries.size(); ++index) {
    if (YieldsEvent(table.entries[index])) {
      WriteEvent(writer, table, index);
    }
  }
}

void WriteCalendarEnd(IcalWriter& writer) { WriteFileEnd(writer); }

}  // namespace moonsheet

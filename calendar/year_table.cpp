// SPDX-License-Identifier: MIT
#include "calendar/year_table.h"

namespace moonsheet {

void ClearYearTable(YearTable& table) {
  table.entries.fill(DayRecord{});
  table.fillPosition = 0;
}

void AppendDay(YearTable& table, const DayRecord& record) {
  table.entries[table.fillPosition] = record;
  ++table.fillPosition;
}

void ResetLunarDays(YearTable& table) {
  for (DayRecord& record : table.entries) {
    record.lunarDay = 0;
  }
  table.fillPosition = 0;
}

}  // namespace moonsheet

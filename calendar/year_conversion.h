// SPDX-License-Identifier: MIT
// Asking the library for the lunar date of every day of a year, one year after
// another on the calling thread or several years at once on worker threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "calendar/year_table.h"
#include "library/include/selenday.h"

namespace moonsheet {

struct ConvertedDay {
  int16_t month = 0;
  int16_t day = 0;
  LunarOutputs lunar;
  // False when the library left the long-month flag unwritten for this day;
  // the day then takes the flag of the day before it.
  bool longMonthWritten = true;
};

struct ConvertedYear {
  int32_t year = 0;
  std::array<ConvertedDay, kYearTableSize> days{};
  std::size_t dayCount = 0;
};

// Converts every day of the year in date order through the same output
// variables, which keep what earlier calls left in them.
void ConvertYearInSequence(SolarToLunarFunction solarToLunar, int32_t year, LunarOutputs& outputs,
                           ConvertedYear& result);

// Converts every day of the year without depending on earlier calls: a day
// whose long-month flag the library leaves unwritten is marked so that the
// flag can be carried over from the day before when the years are joined.
void ConvertYearAlone(SolarToLunarFunction solarToLunar, int32_t year, ConvertedYear& result);

// Receives the converted years in increasing order on the calling thread;
// returns false to stop the conversion early.
using YearConsumer = std::function<bool(const ConvertedYear& year)>;

// Converts startYear to endYear, on the calling thread when threads is 1 and
// otherwise on that many worker threads (0: one per core). Whatever the
// threads, the consumer sees the same years with the same values, in order.
// Returns false when the consumer stopped it.
bool ConvertYears(SolarToLunarFunction solarToLunar, int32_t startYear, int32_t endYear,
                  unsigned threads, const YearConsumer& consume);

}  // namespace moonsheet

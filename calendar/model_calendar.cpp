// SPDX-License-Identifier: MIT
#include "calendar/model_calendar.h"

#include <algorithm>

#include "calendar/library_binding.h"
#include "calendar/year_conversion.h"
#include "calendar_unit/solar_terms.h"
#include "platform/floating_point.h"

namespace moonsheet {
namespace {

constexpr int64_t kMinutesPerDay = 1440;
constexpr int64_t kMinutesPerHour = 60;

// Floor division for a positive divisor.
constexpr int64_t FloorDivide(int64_t value, int64_t divisor) {
  return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// The term table's epoch, the Start of Spring of model year 0, in minutes from
// 1970-01-01 00:00 of the same civil clock.
constexpr int64_t kTermEpochMinutes =
    DaysFromCivil(calendar_unit::TermEpoch.year, calendar_unit::TermEpoch.month,
                  calendar_unit::TermEpoch.day) *
        kMinutesPerDay +
    calendar_unit::TermEpoch.hour * kMinutesPerHour + calendar_unit::TermEpoch.minute;

constexpr int16_t kLongMonthDays = 30;
constexpr int16_t kShortMonthDays = 29;

int16_t LengthFromFlag(uint8_t longMonth) {
  return longMonth != 0 ? kLongMonthDays : kShortMonthDays;
}

}  // namespace

std::vector<SolarTermDay> ModelTermsOfYear(int32_t year) {
  std::vector<SolarTermDay> terms;
  const int64_t firstDay = DaysFromCivil(year, 1, 1);
  const int64_t nextFirstDay = DaysFromCivil(int64_t{year} + 1, 1, 1);
  // A model year runs from one Start of Spring (early February) to the next,
  // so the terms of a solar year lie in the model years that start in the
  // year before it and in it.
  const int64_t modelYear = int64_t{year} - calendar_unit::TermEpoch.year;
  for (int64_t k = modelYear - 1; k <= modelYear; ++k) {
    for (int16_t index = 0; index < kTermCount; ++index) {
      const int64_t minutes = kTermEpochMinutes + k * calendar_unit::kTermYearMinutes +
                              calendar_unit::TermMinutes[static_cast<std::size_t>(index)];
      const int64_t day = FloorDivide(minutes, kMinutesPerDay);
      if (day >= firstDay && day < nextFirstDay) {
        terms.push_back({index, CivilFromDays(day)});
      }
    }
  }
  std::sort(terms.begin(), terms.end(), [](const SolarTermDay& a, const SolarTermDay& b) {
    return DayNumber(a.day) < DayNumber(b.day);
  });
  return terms;
}

std::vector<LunarMonthSpan> ModelCalendar::MonthsCovering(int32_t firstYear,
                                                          int32_t lastYear) const {
  std::vector<MarkedDay> unused;
  return MonthsAndMarkedDays(firstYear, lastYear, unused);
}

std::vector<LunarMonthSpan> ModelCalendar::MonthsAndMarkedDays(
    int32_t firstYear, int32_t lastYear, std::vector<MarkedDay>& markedDays,
    const std::function<void(int32_t year)>& yearDone,
    const std::function<bool()>& stopRequested) const {
  std::vector<LunarMonthSpan> months;
  int64_t dayNumber = DaysFromCivil(firstYear, 1, 1);
  uint8_t previousLongMonth = 0;
  ConvertYears(solarToLunar_, firstYear, lastYear, threads_, [&](const ConvertedYear& year) {
    for (std::size_t i = 0; i < year.dayCount; ++i, ++dayNumber) {
      const ConvertedDay& day = year.days[i];
      // A flag the library left unwritten carries over from the day before.
      const uint8_t longMonth = day.longMonthWritten ? day.lunar.longMonth : previousLongMonth;
      previousLongMonth = longMonth;
      LunarOutputs lunar = day.lunar;
      lunar.longMonth = longMonth;
      if (YieldsEvent(MakeDayRecord(year.year, day.month, day.day, lunar))) {
        markedDays.push_back({dayNumber, lunar.lunarMonth, lunar.lunarDay, lunar.leapMonth != 0});
      }
      if (!months.empty() && day.lunar.lunarDay != 1) {
        continue;
      }
      if (!months.empty()) {
        // A month runs to the day before the next one starts.
        LunarMonthSpan& previous = months.back();
        previous.length = static_cast<int16_t>(dayNumber - previous.FirstDayNumber());
      }
      months.push_back({day.lunar.lunarYear, day.lunar.lunarMonth, day.lunar.leapMonth != 0,
                        CivilFromDays(dayNumber - (day.lunar.lunarDay - 1)),
                        LengthFromFlag(longMonth)});
    }
    if (yearDone) {
      yearDone(year.year);
    }
    return !(stopRequested && stopRequested());
  });
  if (!months.empty()) {
    // The month after the range: its first day is the day after the last one.
    const int64_t next = months.back().FirstDayNumber() + months.back().length;
    const platform::ConversionFloatingPoint floatingPoint;
    LunarOutputs outputs;
    outputs.longMonth = previousLongMonth;
    const SolarDate date = CivilFromDays(next);
    CallSolarToLunar(solarToLunar_, date.year, date.month, date.day, outputs);
    months.push_back({outputs.lunarYear, outputs.lunarMonth, outputs.leapMonth != 0, date,
                      LengthFromFlag(outputs.longMonth)});
  }
  return months;
}

}  // namespace moonsheet

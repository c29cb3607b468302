// SPDX-License-Identifier: MIT
// The model calendar: Selenday's months, found by asking its SolarToLunar for
// every day, and the solar terms of its fixed term table.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "calendar/lunar_calendar.h"
#include "calendar_tables/calendar_limits.h"
#include "library/include/selenday.h"

namespace moonsheet {

// The model's 24 term days of the solar year, from the term table the library
// uses (calendar_unit/solar_terms.h): the instants are Korean civil time, so
// the day is the instant's own date.
std::vector<SolarTermDay> ModelTermsOfYear(int32_t year);

class ModelCalendar final : public LunarCalendar {
 public:
  // Years the files of family days, the conversion of single dates and the
  // comparison accept for the model: iCalendar has no year before 1, and the
  // days here are counted in the proleptic Gregorian calendar, which the
  // library's own calendar matches from year 1 to 3999; the last is the
  // model's own (calendar_limits.h).
  static constexpr int32_t kFirstYear = 1;
  static constexpr int32_t kLastYear =
      calendar_tables::LimitsOf(calendar_tables::CalendarKind::Model).lastYear;

  // threads: as for ConvertYears (0: one per core).
  ModelCalendar(SolarToLunarFunction solarToLunar, unsigned threads)
      : solarToLunar_(solarToLunar), threads_(threads) {}

  int32_t FirstYear() const override { return kFirstYear; }
  int32_t LastYear() const override { return kLastYear; }
  std::vector<LunarMonthSpan> MonthsCovering(int32_t firstYear, int32_t lastYear) const override;
  std::vector<SolarTermDay> TermsOfYear(int32_t year) const override {
    return ModelTermsOfYear(year);
  }

  // MonthsCovering, and in the same pass the marked days of the years taken
  // from the library's answer for each day, exactly as the plain file keeps
  // them (the long-month flag carried over where the library leaves it).
  // yearDone, when set, is called with each year converted, in order. Once
  // stopRequested, when set, returns true the conversion ends early and the
  // result is partial: the caller that asked for the stop drops it.
  std::vector<LunarMonthSpan> MonthsAndMarkedDays(
      int32_t firstYear, int32_t lastYear, std::vector<MarkedDay>& markedDays,
      const std::function<void(int32_t year)>& yearDone = {},
      const std::function<bool()>& stopRequested = {}) const;

 private:
  SolarToLunarFunction solarToLunar_;
  unsigned threads_;
};

}  // namespace moonsheet

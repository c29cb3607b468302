// SPDX-License-Identifier: MIT
#include "official_source.h"

#ifdef MOONSHEET_OFFICIAL_CALENDAR
#include <algorithm>

#include "official_calendar.h"
#endif

namespace moonsheet {

#ifdef MOONSHEET_OFFICIAL_CALENDAR
namespace {

SolarDate FromCivilDay(const official_calendar::CivilDay& day) {
  return {day.year, day.month, day.day};
}

class OfficialCalendar final : public LunarCalendar {
 public:
  explicit OfficialCalendar(unsigned threads) : threads_(threads) {}

  int32_t FirstYear() const override { return official_calendar::kFirstSolarYear; }
  int32_t LastYear() const override { return official_calendar::kLastSolarYear; }

  std::vector<LunarMonthSpan> MonthsCovering(int32_t firstYear, int32_t lastYear) const override {
    // One year more where the calendar serves it, for the month after the range.
    const int32_t computedLast = std::min(lastYear + 1, official_calendar::kLastSolarYear);
    const std::vector<official_calendar::LunarMonth> computed =
        official_calendar::MonthsCovering(firstYear, computedLast, threads_);
    const int64_t rangeEnd = DaysFromCivil(int64_t{lastYear} + 1, 1, 1);
    std::vector<LunarMonthSpan> months;
    months.reserve(computed.size());
    for (const official_calendar::LunarMonth& month : computed) {
      months.push_back(
          {month.lunarYear, month.month, month.leap, FromCivilDay(month.firstDay), month.length});
      if (months.back().FirstDayNumber() >= rangeEnd) {
        break;  // the month after the range
      }
    }
    return months;
  }

  std::vector<SolarTermDay> TermsOfYear(int32_t year) const override {
    std::vector<SolarTermDay> terms;
    for (const official_calendar::TermDay& term : official_calendar::TermsOfYear(year)) {
      terms.push_back({term.index, FromCivilDay(term.day)});
    }
    return terms;
  }

 private:
  unsigned threads_;
};

}  // namespace

bool OfficialCalendarAvailable() { return true; }

std::unique_ptr<LunarCalendar> MakeOfficialCalendar(unsigned threads) {
  return std::make_unique<OfficialCalendar>(threads);
}

#else

bool OfficialCalendarAvailable() { return false; }

std::unique_ptr<LunarCalendar> MakeOfficialCalendar(unsigned) { return nullptr; }

#endif

}  // namespace moonsheet

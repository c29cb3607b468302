// SPDX-License-Identifier: MIT
#include "calendar/official_source.h"

#include <algorithm>

#include "calendar_tables/official_table.h"

namespace moonsheet {
namespace {

LunarMonthSpan FromTable(const calendar_tables::OfficialMonth& month) {
  return {month.lunarYear, month.month, month.leap, CivilFromDays(month.firstDay), month.length};
}

// The official calendar as its engine computed it, read from calendar_tables:
// no astronomy runs here.
class OfficialCalendar final : public LunarCalendar {
 public:
  int32_t FirstYear() const override { return calendar_tables::kOfficialFirstSolarYear; }
  int32_t LastYear() const override { return calendar_tables::kOfficialLastSolarYear; }

  std::vector<LunarMonthSpan> MonthsCovering(int32_t firstYear, int32_t lastYear) const override {
    // One year more where the calendar serves it, for the month after the range.
    const int32_t coveredLast = std::min(lastYear + 1, calendar_tables::kOfficialLastSolarYear);
    const int64_t rangeEnd = DaysFromCivil(int64_t{lastYear} + 1, 1, 1);
    std::vector<LunarMonthSpan> months;
    for (const calendar_tables::OfficialMonth& month :
         calendar_tables::OfficialMonthsCovering(firstYear, coveredLast)) {
      months.push_back(FromTable(month));
      if (month.firstDay >= rangeEnd) {
        break;  // the month after the range
      }
    }
    return months;
  }

  std::vector<SolarTermDay> TermsOfYear(int32_t year) const override {
    std::vector<SolarTermDay> terms;
    if (const auto table = calendar_tables::OfficialTermsOfYear(year)) {
      for (const calendar_tables::OfficialTermDay& term : *table) {
        terms.push_back({term.index, CivilFromDays(term.day)});
      }
    }
    return terms;
  }
};

}  // namespace

std::unique_ptr<LunarCalendar> MakeOfficialCalendar(unsigned) {
  return std::make_unique<OfficialCalendar>();
}

}  // namespace moonsheet

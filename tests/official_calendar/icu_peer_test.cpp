// SPDX-License-Identifier: MIT
// Debian's libicu has a Korean calendar of its own, on coarser astronomy: a
// peer to compare with, not a reference. Where the two disagree, a new moon
// must lie so near midnight that ICU's minutes of error can move it.
#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <iostream>
#include <memory>

#include "official_calendar/astronomy.h"
#include "official_calendar/calendar_days.h"
#include "official_calendar/civil_days.h"
#include "tests/official_calendar/computed_months.h"

namespace official_calendar {
namespace {

constexpr int32_t kDangiYearOffset = 2333;  // ICU counts years from 2333 BC
constexpr double kIcuErrorSeconds = 600.0;  // what ICU's astronomy can be off by

struct IcuDay {
  int32_t lunarYear;
  int16_t month;
  bool leap;
  int16_t day;
};

class IcuPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UErrorCode status = U_ZERO_ERROR;
    // A fixed UTC+9 and noon keep every civil day on its own date.
    calendar_.reset(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("Etc/GMT-9"),
                                                  icu::Locale("ko_KR@calendar=dangi"), status));
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  }

  IcuDay DayOf(int64_t dayNumber) {
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime((static_cast<double>(dayNumber) * 86400.0 + 3.0 * 3600.0) * 1000.0, status);
    const IcuDay day{calendar_->get(UCAL_EXTENDED_YEAR, status) - kDangiYearOffset,
                     static_cast<int16_t>(calendar_->get(UCAL_MONTH, status) + 1),
                     calendar_->get(UCAL_IS_LEAP_MONTH, status) != 0,
                     static_cast<int16_t>(calendar_->get(UCAL_DATE, status))};
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return day;
  }

  std::unique_ptr<icu::Calendar> calendar_;
};

// The precise new moon nearest the start of a day, and its distance from midnight.
double SecondsFromMidnightOfNewMoonNear(int64_t dayNumber) {
  const int64_t lunation =
      astronomy::NearestLunation(kJulianDateOfDayZero + static_cast<double>(dayNumber));
  return CivilDayOfTt(NewMoonInstant(lunation)).secondsToMidnight;
}

TEST_F(IcuPeerTest, DisagreesOnlyWhereANewMoonIsNearMidnight) {
  int differing = 0;
  for (const LunarMonth& m : testing::MonthsOfPublishedRange()) {
    const int64_t first = DayNumberFromCivil(m.firstDay);
    const IcuDay icuFirst = DayOf(first);
    const IcuDay icuLast = DayOf(first + m.length - 1);
    const bool agrees = icuFirst.lunarYear == m.lunarYear && icuFirst.month == m.month &&
                        icuFirst.leap == m.leap && icuFirst.day == 1 && icuLast.day == m.length &&
                        icuLast.month == m.month;
    if (agrees) continue;
    ++differing;
    std::cout << "ICU differs on " << m.lunarYear << '/' << (m.leap ? "leap " : "") << m.month
              << " from " << m.firstDay.year << '-' << m.firstDay.month << '-' << m.firstDay.day
              << ": ICU has day 1 as " << icuFirst.month << '/' << icuFirst.day << '\n';
    const double nearest = std::min(SecondsFromMidnightOfNewMoonNear(first),
                                    SecondsFromMidnightOfNewMoonNear(first + m.length));
    EXPECT_LT(nearest, kIcuErrorSeconds) << m.lunarYear << '/' << m.month;
  }
  std::cout << differing << " of " << testing::MonthsOfPublishedRange().size()
            << " months differ from ICU\n";
}

}  // namespace
}  // namespace official_calendar

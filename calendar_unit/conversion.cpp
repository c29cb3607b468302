// SPDX-License-Identifier: MIT
#include "calendar_unit/conversion.h"

#include <cstddef>
#include <cstdlib>

#include "calendar_unit/instant_search.h"
#include "calendar_unit/lunation.h"
#include "calendar_unit/solar_terms.h"

namespace calendar_unit {
namespace {

constexpr int64_t kTwoDaysMinutes = 2880;  // Q lies two days before the new moon
constexpr int64_t kEndOfDayMargin = 10;    // LunarToSolar aims at 23:50 of the target day
constexpr int16_t kFebruary = 2;           // LunarToSolar looks up the terms from
constexpr int16_t kMidFebruary = 15;       // 15 February, inside the Start of Spring's month

// Real calendars check at most seven months back (5, 4, 3, 2, 1, 12, 11 and a
// leap month); the limit only bounds the recursion for dates so far from the
// model's epoch that its months lose their meaning.
constexpr int kMaxCheckDepth = 32;

// Month numbers wrap from 1 back to 12.
int16_t PreviousMonthNumber(int16_t month) {
  return month == 1 ? int16_t{12} : static_cast<int16_t>(month - 1);
}

bool OnOrAfter(const Instant& term, const Instant& newMoon) {
  return term.month == newMoon.month && term.day >= newMoon.day;
}

bool Before(const Instant& term, const Instant& newMoon) {
  return term.month == newMoon.month && term.day < newMoon.day;
}

LunarDate SolarToLunarAtDepth(int32_t year, int16_t month, int16_t day, int depth,
                              ElongationSamples& samples) {
  const Lunation lunation = LunationAround(year, month, day, samples);
  const Instant& p = lunation.previousNewMoon;
  const Instant& n = lunation.nextNewMoon;

  LunarDate result{};
  // Wrapping 32-bit arithmetic: nonsense dates give nonsense, never overflow.
  result.lunarDay =
      static_cast<int16_t>(static_cast<uint32_t>(DaysBetween({year, month, day}, p.Date())) + 1U);

  // The month's length is the distance between the two new moons' dates.
  const int64_t monthLength = std::abs(int64_t{DaysBetween(p.Date(), n.Date())});
  if (monthLength == 30) {
    result.longMonth = 1;
  } else if (monthLength == 29) {
    result.longMonth = 0;
  }

  const SolarTerm principal = SolarTermsAround(p).middle;
  const int16_t i1 = principal.index;
  const Instant& t1 = principal.instant;
  const int16_t i2 = i1 + 2 > 24 ? int16_t{1} : static_cast<int16_t>(i1 + 2);
  int64_t gap =
      TermMinutes[static_cast<std::size_t>(i2)] - TermMinutes[static_cast<std::size_t>(i1)];
  if (gap < 0) {
    gap += kTermYearMinutes;
  }
  const Instant t2 = InstantFromOffset(t1, -gap);

  // Terms count as inside the lunation by calendar month and day alone.
  int16_t lunarMonth = 0;
  uint8_t leap = 0;
  if (OnOrAfter(t1, p) || Before(t1, n)) {
    lunarMonth = MonthOfTerm(i1);
  } else if (Before(t2, n) || OnOrAfter(t2, p) || (p.month < t2.month && t2.month < n.month)) {
    lunarMonth = MonthOfTerm(i2);
  } else {
    lunarMonth = MonthOfTerm(i1);
    leap = 1;
  }
  result.lunarMonth = lunarMonth;
  result.leapMonth = leap;
  result.lunarYear = (lunarMonth == 12 && p.month == 1) ? p.year - 1 : p.year;

  const bool checked =
      (lunarMonth >= 1 && lunarMonth <= 5) || lunarMonth == 12 || (lunarMonth == 11 && leap == 1);
  if (!checked || depth >= kMaxCheckDepth) {
    return result;
  }
  const Instant q = InstantFromOffset(p, kTwoDaysMinutes);
  const int16_t previousMonth =
      SolarToLunarAtDepth(q.year, q.month, q.day, depth + 1, samples).lunarMonth;
  const auto stepBackOneMonth = [&result] {
    result.lunarMonth = static_cast<int16_t>(result.lunarMonth - 1);
    if (result.lunarMonth == 0) {
      result.lunarYear -= 1;
      result.lunarMonth = 12;
    }
  };
  if (previousMonth == PreviousMonthNumber(lunarMonth)) {
    result.leapMonth = 0;
  } else if (result.leapMonth == 1) {
    if (previousMonth != lunarMonth) {
      stepBackOneMonth();
      result.leapMonth = 0;
    }
  } else if (previousMonth == lunarMonth) {
    result.leapMonth = 1;
  } else {
    stepBackOneMonth();
  }
  return result;
}

}  // namespace

LunarDate SolarToLunar(int32_t year, int16_t month, int16_t day) {
  // The conversion's searches share their evaluations of the model.
  ElongationSamples samples;
  return SolarToLunarAtDepth(year, month, day, 0, samples);
}

std::optional<CivilDate> LunarToSolar(int32_t lunarYear, int32_t lunarMonth, int16_t lunarDay,
                                      bool leapMonth) {
  if (lunarMonth < 1 || lunarMonth > 12) {
    return std::nullopt;
  }
  const Instant springStart =
      SolarTermsAround({lunarYear, kFebruary, kMidFebruary, 0, 0}).first.instant;
  const auto principalIndex = static_cast<std::size_t>(2 * lunarMonth - 1);
  const Instant principal = InstantFromOffset(springStart, -TermMinutes[principalIndex]);
  ElongationSamples samples;
  const Lunation lunation = LunationAround(principal.year, principal.month, principal.day, samples);

  const auto dateFrom = [lunarDay](const Instant& newMoon) {
    const Instant startOfDay = {newMoon.year, newMoon.month, newMoon.day, 0, 0};
    return InstantFromOffset(startOfDay, kEndOfDayMargin - kMinutesPerDay * lunarDay).Date();
  };
  const auto matches = [lunarYear, lunarMonth, &samples](const Instant& newMoon) {
    const LunarDate candidate =
        SolarToLunarAtDepth(newMoon.year, newMoon.month, newMoon.day, 0, samples);
    return candidate.lunarYear == lunarYear && candidate.lunarMonth == lunarMonth;
  };

  std::optional<CivilDate> result;
  if (matches(lunation.previousNewMoon)) {
    result = dateFrom(lunation.previousNewMoon);
    if (!leapMonth) {
      return result;
    }
  }
  if (matches(lunation.nextNewMoon)) {
    result = dateFrom(lunation.nextNewMoon);
  }
  return result;
}

}  // namespace calendar_unit

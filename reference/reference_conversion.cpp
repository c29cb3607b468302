// SPDX-License-Identifier: MIT
// Solar-to-lunar and lunar-to-solar conversion, transcribed step by step.
#include <cstddef>

#include "reference/reference.h"

namespace reference {
namespace {

constexpr int64_t kTwoDaysMinutes = 2 * calendar_unit::kMinutesPerDay;  // Q lies two days before P
constexpr int64_t kEndOfDayMargin = 10;  // LunarToSolar aims at 23:50 of the target day
constexpr int16_t kLastTermIndex = 24;
constexpr int16_t kFirstPrincipalTerm = 1;
constexpr int16_t kTwelfthMonth = 12;
constexpr int16_t kJanuary = 1;
constexpr int16_t kFebruary = 2;
constexpr int16_t kMidFebruary = 15;  // inside the solar month of the Start of Spring
constexpr int64_t kLongMonthDays = 30;
constexpr int64_t kShortMonthDays = 29;

int16_t MonthOfTerm(int16_t termIndex) { return static_cast<int16_t>((termIndex - 1) / 2 + 1); }

int32_t TermMinutesAt(int32_t index) {
  return calendar_unit::TermMinutes[static_cast<std::size_t>(index)];
}

Instant InstantFrom(const Instant& reference, int64_t offset) {
  Instant instant{};
  InstantFromOffset(reference.year, reference.month, reference.day, offset, reference.hour,
                    reference.minute, &instant.year, &instant.month, &instant.day, &instant.hour,
                    &instant.minute);
  return instant;
}

int32_t DaysBetweenDates(const Instant& a, const Instant& b) {
  return DaysBetween(a.year, a.month, a.day, b.year, b.month, b.day);
}

// The term's date lies in the lunation P..N (N's date excluded), by calendar
// month and day alone.
bool OnOrAfterDay(const Instant& term, const Instant& newMoon) {
  return term.month == newMoon.month && term.day >= newMoon.day;
}
bool BeforeDay(const Instant& term, const Instant& newMoon) {
  return term.month == newMoon.month && term.day < newMoon.day;
}

void StepBackOneMonth(int32_t* lunarYear, int16_t* lunarMonth) {
  *lunarMonth = static_cast<int16_t>(*lunarMonth - 1);
  if (*lunarMonth == 0) {
    *lunarYear = *lunarYear - 1;
    *lunarMonth = kTwelfthMonth;
  }
}

}  // namespace

void SolarToLunar(int32_t year, uint16_t month, uint16_t day, int32_t* lunarYear,
                  int16_t* lunarMonth, int16_t* lunarDay, uint8_t* leapMonth, uint8_t* longMonth) {
  // The calendar arithmetic reads the 16-bit fields as signed.
  const auto solarMonth = static_cast<int16_t>(month);
  const auto solarDay = static_cast<int16_t>(day);

  // 1.
  Instant p{};
  Instant n{};
  LunationAround(year, solarMonth, solarDay, &p, &n);

  // 2.
  *lunarDay = static_cast<int16_t>(
      int64_t{DaysBetween(year, solarMonth, solarDay, p.year, p.month, p.day)} + 1);

  // 3.
  int64_t monthDays = DaysBetweenDates(p, n);
  if (monthDays < 0) {
    monthDays = -monthDays;
  }
  if (monthDays == kLongMonthDays) {
    *longMonth = 1;
  } else if (monthDays == kShortMonthDays) {
    *longMonth = 0;
  }

  // 4.
  const calendar_unit::SolarTerm principal =
      SolarTermsAround(p.year, p.month, p.day, p.hour, p.minute).middle;
  const int16_t i1 = principal.index;
  const Instant& t1 = principal.instant;

  // 5.
  auto i2 = static_cast<int16_t>(i1 + 2);
  if (i2 > kLastTermIndex) {
    i2 = kFirstPrincipalTerm;
  }
  int64_t gap = TermMinutesAt(i2) - TermMinutesAt(i1);
  if (gap < 0) {
    gap = gap + calendar_unit::kTermYearMinutes;
  }
  const Instant t2 = InstantFrom(t1, -gap);

  // 6.
  int16_t number = 0;
  uint8_t leap = 0;
  if (OnOrAfterDay(t1, p) || BeforeDay(t1, n)) {
    number = MonthOfTerm(i1);
    leap = 0;
  } else if (BeforeDay(t2, n) || OnOrAfterDay(t2, p) ||
             (p.month < t2.month && t2.month < n.month)) {
    number = MonthOfTerm(i2);
    leap = 0;
  } else {
    number = MonthOfTerm(i1);
    leap = 1;
  }
  *lunarMonth = number;
  *leapMonth = leap;

  // 7.
  *lunarYear = (number == kTwelfthMonth && p.month == kJanuary) ? p.year - 1 : p.year;

  // 8.
  const bool checked =
      (number >= 1 && number <= 5) || number == kTwelfthMonth || (number == 11 && leap == 1);
  if (!checked) {
    return;
  }
  const Instant q = InstantFrom(p, kTwoDaysMinutes);
  int32_t previousYear = 0;
  int16_t previousMonth = 0;
  int16_t previousDay = 0;
  uint8_t previousLeap = 0;
  uint8_t previousLong = 0;
  SolarToLunar(q.year, static_cast<uint16_t>(q.month), static_cast<uint16_t>(q.day), &previousYear,
               &previousMonth, &previousDay, &previousLeap, &previousLong);
  const int16_t expected = number == 1 ? kTwelfthMonth : static_cast<int16_t>(number - 1);
  if (previousMonth == expected) {
    *leapMonth = 0;
  } else if (*leapMonth == 1) {
    if (previousMonth != number) {
      StepBackOneMonth(lunarYear, lunarMonth);
      *leapMonth = 0;
    }
  } else if (previousMonth == number) {
    *leapMonth = 1;
  } else {
    StepBackOneMonth(lunarYear, lunarMonth);
  }
}

void LunarToSolar(int32_t lunarYear, uint16_t lunarMonth, int16_t lunarDay, uint8_t leapMonth,
                  int32_t* year, uint16_t* month, uint16_t* day) {
  // The principal term index 2 * month - 1 must stay within TermMinutes.
  if (lunarMonth < 1 || lunarMonth > kTwelfthMonth) {
    return;
  }
  // 1.
  const Instant s = SolarTermsAround(lunarYear, kFebruary, kMidFebruary, 0, 0).first.instant;
  // 2.
  const int32_t j = 2 * int32_t{lunarMonth} - 1;
  const Instant tj = InstantFrom(s, -int64_t{TermMinutesAt(j)});
  // 3.
  Instant p{};
  Instant n{};
  LunationAround(tj.year, tj.month, tj.day, &p, &n);

  // 6.
  const auto writeFrom = [&](const Instant& newMoon) {
    const Instant startOfDay = {newMoon.year, newMoon.month, newMoon.day, 0, 0};
    const Instant target =
        InstantFrom(startOfDay, kEndOfDayMargin - calendar_unit::kMinutesPerDay * lunarDay);
    *year = target.year;
    *month = static_cast<uint16_t>(target.month);
    *day = static_cast<uint16_t>(target.day);
  };
  const auto carriesRequestedMonth = [&](const Instant& newMoon) {
    int32_t candidateYear = 0;
    int16_t candidateMonth = 0;
    int16_t candidateDay = 0;
    uint8_t candidateLeap = 0;
    uint8_t candidateLong = 0;
    SolarToLunar(newMoon.year, static_cast<uint16_t>(newMoon.month),
                 static_cast<uint16_t>(newMoon.day), &candidateYear, &candidateMonth, &candidateDay,
                 &candidateLeap, &candidateLong);
    return candidateYear == lunarYear && candidateMonth == lunarMonth;
  };

  // 4.
  if (carriesRequestedMonth(p)) {
    writeFrom(p);
    if (leapMonth == 0) {
      return;
    }
  }
  // 5.
  if (carriesRequestedMonth(n)) {
    writeFrom(n);
  }
}

}  // namespace reference

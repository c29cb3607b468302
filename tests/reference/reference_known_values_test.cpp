// SPDX-License-Identifier: MIT
// The literal algorithm on the worked examples of the conversion, the same
// tables the fast code is held to (tests/known_values): the reference must be
// right on its own before the fast code is held to it.
#include <gtest/gtest.h>

#include "tests/known_values/known_values.h"
#include "tests/reference/support.h"

namespace reference_test {
namespace {

// Runs the reference functions over the shared tables of expected results, from day arithmetic
// through solar terms and lunations up to the full conversions. Because the lower stages have
// tests of their own, a failure there helps to locate the cause of a failing conversion. The
// checks are EXPECT, not ASSERT, so one bad entry does not hide the ones after it.
TEST(ReferenceKnownValues, DayArithmetic) {
  for (const auto& c : known_values::kDayOfYear) {
    EXPECT_EQ(reference::DayOfYear(c.year, c.month, c.day), c.expected)
        << c.year << "-" << c.month << "-" << c.day;
  }
  for (const auto& c : known_values::kDaysBetween) {
    const CivilDate& a = c.first;
    const CivilDate& b = c.second;
    // The order of the arguments matters: the entry's first date is the one subtracted from, as
    // the failure message spells out.
    EXPECT_EQ(reference::DaysBetween(a.year, a.month, a.day, b.year, b.month, b.day), c.expected)
        << Format(a) << " minus " << Format(b);
  }
  for (const auto& c : known_values::kMinutesBetween) {
    const Instant& a = c.first;
    const Instant& b = c.second;
    EXPECT_EQ(reference::MinutesBetween(a.year, a.month, a.day, a.hour, a.minute, b.year, b.month,
                                        b.day, b.hour, b.minute),
              c.expected)
        << Format(a) << " minus " << Format(b);
  }
}

TEST(ReferenceKnownValues, InstantFromOffset) {
  for (const auto& c : known_values::kInstantFromOffset) {
    const Instant& r = c.reference;
    Instant t{};
    // The offset stands between the date and the time of day in this parameter list, so the hour
    // and minute come after it.
    reference::InstantFromOffset(r.year, r.month, r.day, c.offset, r.hour, r.minute, &t.year,
                                 &t.month, &t.day, &t.hour, &t.minute);
    EXPECT_EQ(t, c.expected) << Format(r) << " offset " << c.offset;
  }
}

TEST(ReferenceKnownValues, SolarTerms) {
  for (const auto& c : known_values::kSolarTermsAround) {
    const Instant& i = c.instant;
    const auto terms = reference::SolarTermsAround(i.year, i.month, i.day, i.hour, i.minute);
    // The indices are checked apart from the instants, so a failure shows whether the wrong term
    // was chosen or the right term was given a wrong time.
    EXPECT_EQ(terms.first.index, c.expected.first.index) << Format(i);
    EXPECT_EQ(terms.middle.index, c.expected.middle.index) << Format(i);
    EXPECT_EQ(terms.next.index, c.expected.next.index) << Format(i);
    EXPECT_EQ(terms.first.instant, c.expected.first.instant) << Format(i);
    EXPECT_EQ(terms.middle.instant, c.expected.middle.instant) << Format(i);
    EXPECT_EQ(terms.next.instant, c.expected.next.instant) << Format(i);
  }
}

TEST(ReferenceKnownValues, Lunations) {
  for (const auto& c : known_values::kLunations) {
    Instant previous{};
    Instant next{};
    reference::LunationAround(c.date.year, c.date.month, c.date.day, &previous, &next);
    EXPECT_EQ(previous, c.previous) << Format(c.date);
    EXPECT_EQ(next, c.next) << Format(c.date);
  }
}

TEST(ReferenceKnownValues, TheGuardedDayStageKeepsTheNextNewMoonOfJuly1726) {
  // Without the guard the forward day stage of these dates runs past the
  // conjunction and reports the new moon of 1726-08-27 16:03.
  for (const CivilDate& date : EveryNthDay({1726, 6, 30}, {1726, 7, 28}, 1)) {
    Instant previous{};
    Instant next{};
    reference::LunationAround(date.year, date.month, date.day, &previous, &next);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(next, (Instant{1726, 7, 29, 8, 58})) << Format(date);
  }
}

TEST(ReferenceKnownValues, Conversions) {
  constexpr uint8_t kUnwritten = 0xEE;
  for (const auto& c : known_values::kSolarToLunar) {
    int32_t lunarYear = 0;
    int16_t lunarMonth = 0;
    int16_t lunarDay = 0;
    uint8_t leapMonth = 0;
    // Set afresh for each entry, so a flag written for an earlier date cannot pass for this one.
    uint8_t longMonth = kUnwritten;
    reference::SolarToLunar(c.solar.year, static_cast<uint16_t>(c.solar.month),
                            static_cast<uint16_t>(c.solar.day), &lunarYear, &lunarMonth, &lunarDay,
                            &leapMonth, &longMonth);
    EXPECT_EQ(lunarYear, c.lunarYear) << Format(c.solar);
    EXPECT_EQ(lunarMonth, c.lunarMonth) << Format(c.solar);
    EXPECT_EQ(lunarDay, c.lunarDay) << Format(c.solar);
    EXPECT_EQ(leapMonth, c.leapMonth) << Format(c.solar);
    // An entry without an expected longMonth leaves the flag unchecked, whether or not the
    // conversion wrote it.
    if (c.longMonth) {
      EXPECT_EQ(longMonth, *c.longMonth) << Format(c.solar);
    }
  }
  for (const auto& c : known_values::kLunarToSolar) {
    int32_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    reference::LunarToSolar(c.lunarYear, static_cast<uint16_t>(c.lunarMonth), c.lunarDay,
                            c.leap ? 1 : 0, &year, &month, &day);
    // The outputs are unsigned while CivilDate is built here from signed 16-bit fields, and brace
    // initialization rejects the narrowing without the casts.
    EXPECT_EQ((CivilDate{year, static_cast<int16_t>(month), static_cast<int16_t>(day)}), c.expected)
        << c.lunarYear << "/" << c.lunarMonth << "/" << c.lunarDay;
  }
}

}  // namespace
}  // namespace reference_test

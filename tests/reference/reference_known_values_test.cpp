// The literal algorithm on worked examples of the conversion:
// the reference must be right on its own before the fast code is held to it.
#include <gtest/gtest.h>

#include "support.h"

namespace reference_test {
namespace {

TEST(ReferenceKnownValues, DayArithmetic) {
  struct DaysCase {
    CivilDate a;
    CivilDate b;
    int32_t expected;
  };
  const DaysCase cases[] = {
      {{1996, 2, 4}, {1995, 12, 31}, 35},      {{1995, 12, 31}, {1996, 2, 4}, -35},
      {{1991, 1, 1}, {1990, 12, 31}, 1},       {{0, 1, 1}, {1, 1, 1}, -365},
      {{2000, 13, 1}, {2001, 1, 1}, 0},        {{2001, 1, 1}, {2000, 13, 1}, 0},
      {{2000, 1, 1}, {-9000, 1, 1}, 4017664},  {{1992, 3, 1}, {1749, 1, 1}, 88813},
      {{-9001, 6, 1}, {2300, 1, 1}, -4127451}, {{1000, 1, 1}, {1500, 1, 1}, -182621},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reference::DaysBetween(c.a.year, c.a.month, c.a.day, c.b.year, c.b.month, c.b.day),
              c.expected)
        << Format(c.a) << " minus " << Format(c.b);
  }
  EXPECT_EQ(reference::DayOfYear(2000, 3, 1), 61);
  EXPECT_EQ(reference::DayOfYear(4000, 3, 1), 60);
  EXPECT_EQ(reference::DayOfYear(-400, 3, 1), 61);
  EXPECT_EQ(reference::DayOfYear(2000, 4, 31), 122);
  EXPECT_EQ(reference::DayOfYear(2000, 0, 5), 5);
  EXPECT_EQ(reference::MinutesBetween(1996, 2, 4, 22, 8, 1995, 12, 31, 0, 0), 51728);
}

TEST(ReferenceKnownValues, InstantFromOffset) {
  struct OffsetCase {
    Instant reference;
    int64_t offset;
    Instant expected;
  };
  const OffsetCase cases[] = {
      {{1995, 12, 31, 0, 0}, 0, {1995, 12, 31, 0, 0}},
      {{1995, 12, 31, 0, 0}, -1, {1995, 12, 31, 0, 1}},
      {{1995, 12, 31, 0, 0}, 1, {1995, 12, 30, 23, 59}},
      {{1995, 12, 31, 0, 0}, -527040, {1996, 12, 31, 0, 0}},
      {{1995, 12, 31, 0, 0}, 1576800, {1992, 12, 31, 0, 0}},
      {{1996, 2, 4, 22, 8}, -525949, {1997, 2, 4, 3, 57}},
      {{1996, 2, 4, 22, 8}, 525949, {1995, 2, 4, 16, 19}},
      {{1996, 2, 4, 22, 8}, -42843, {1996, 3, 5, 16, 11}},
      {{2000, 4, 31, 0, 0}, 0, {2000, 5, 1, 0, 0}},
      {{2000, 2, 30, 0, 0}, 0, {2000, 3, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    const Instant& r = c.reference;
    Instant t{};
    reference::InstantFromOffset(r.year, r.month, r.day, c.offset, r.hour, r.minute, &t.year,
                                 &t.month, &t.day, &t.hour, &t.minute);
    EXPECT_EQ(t, c.expected) << Format(r) << " offset " << c.offset;
  }
}

TEST(ReferenceKnownValues, SolarTerms) {
  struct TermsCase {
    Instant instant;
    int16_t firstIndex;
    Instant first;
    Instant middle;
    Instant next;
  };
  const TermsCase cases[] = {
      {{1996, 2, 4, 22, 8}, 0, {1996, 2, 4, 22, 8}, {1996, 2, 19, 18, 3}, {1996, 3, 5, 16, 11}},
      {{1996, 2, 4, 22, 7}, 22, {1996, 1, 6, 10, 32}, {1996, 1, 21, 3, 52}, {1996, 2, 4, 22, 8}},
      {{2024, 2, 10, 8, 24}, 0, {2024, 2, 4, 17, 0}, {2024, 2, 19, 12, 55}, {2024, 3, 5, 11, 3}},
      {{2023, 12, 25, 0, 0}, 20, {2023, 12, 7, 18, 11}, {2023, 12, 22, 12, 6}, {2024, 1, 6, 5, 24}},
      {{1900, 1, 1, 0, 0}, 20, {1899, 12, 7, 16, 55}, {1899, 12, 22, 10, 50}, {1900, 1, 6, 4, 8}},
      {{2298, 12, 31, 23, 59},
       20,
       {2298, 12, 7, 9, 46},
       {2298, 12, 22, 3, 41},
       {2299, 1, 5, 20, 59}},
  };
  for (const auto& c : cases) {
    const Instant& i = c.instant;
    const auto terms = reference::SolarTermsAround(i.year, i.month, i.day, i.hour, i.minute);
    EXPECT_EQ(terms.first.index, c.firstIndex) << Format(i);
    EXPECT_EQ(terms.middle.index, c.firstIndex + 1) << Format(i);
    EXPECT_EQ(terms.next.index, c.firstIndex + 2) << Format(i);
    EXPECT_EQ(terms.first.instant, c.first) << Format(i);
    EXPECT_EQ(terms.middle.instant, c.middle) << Format(i);
    EXPECT_EQ(terms.next.instant, c.next) << Format(i);
  }
}

TEST(ReferenceKnownValues, Lunations) {
  struct LunationCase {
    CivilDate date;
    Instant previous;
    Instant next;
  };
  const LunationCase cases[] = {
      {{2024, 1, 15}, {2024, 1, 11, 21, 23}, {2024, 2, 10, 8, 24}},
      {{2024, 2, 9}, {2024, 1, 11, 21, 23}, {2024, 2, 10, 8, 24}},
      {{2024, 2, 10}, {2024, 2, 10, 8, 24}, {2024, 3, 10, 18, 15}},
      {{2025, 6, 24}, {2025, 5, 27, 11, 59}, {2025, 6, 25, 19, 15}},
      {{2025, 6, 25}, {2025, 6, 25, 19, 15}, {2025, 7, 25, 3, 53}},
      {{1990, 1, 1}, {1989, 12, 28, 12, 22}, {1990, 1, 27, 4, 37}},
  };
  for (const auto& c : cases) {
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
    EXPECT_EQ(next, (Instant{1726, 7, 29, 8, 58})) << Format(date);
  }
}

TEST(ReferenceKnownValues, Conversions) {
  struct SolarCase {
    CivilDate solar;
    int32_t lunarYear;
    int16_t lunarMonth;
    int16_t lunarDay;
    uint8_t leapMonth;
    uint8_t longMonth;  // 0xFF: not given in the worked examples
  };
  const SolarCase cases[] = {
      {{2024, 2, 10}, 2024, 1, 1, 0, 0},     {{2024, 3, 9}, 2024, 1, 29, 0, 0},
      {{2024, 1, 11}, 2023, 12, 1, 0, 1},    {{2024, 2, 9}, 2023, 12, 30, 0, 1},
      {{2023, 3, 22}, 2023, 2, 1, 1, 0},     {{2023, 4, 19}, 2023, 2, 29, 1, 0xFF},
      {{2023, 4, 20}, 2023, 3, 1, 0, 0xFF},  {{1984, 11, 23}, 1984, 10, 1, 1, 0xFF},
      {{1985, 1, 21}, 1984, 12, 1, 0, 0xFF}, {{1985, 2, 20}, 1985, 1, 1, 0, 0xFF},
  };
  for (const auto& c : cases) {
    int32_t lunarYear = 0;
    int16_t lunarMonth = 0;
    int16_t lunarDay = 0;
    uint8_t leapMonth = 0;
    uint8_t longMonth = 0xFF;
    reference::SolarToLunar(c.solar.year, static_cast<uint16_t>(c.solar.month),
                            static_cast<uint16_t>(c.solar.day), &lunarYear, &lunarMonth, &lunarDay,
                            &leapMonth, &longMonth);
    EXPECT_EQ(lunarYear, c.lunarYear) << Format(c.solar);
    EXPECT_EQ(lunarMonth, c.lunarMonth) << Format(c.solar);
    EXPECT_EQ(lunarDay, c.lunarDay) << Format(c.solar);
    EXPECT_EQ(leapMonth, c.leapMonth) << Format(c.solar);
    if (c.longMonth != 0xFF) {
      EXPECT_EQ(longMonth, c.longMonth) << Format(c.solar);
    }
  }

  struct LunarCase {
    int32_t lunarYear;
    uint16_t lunarMonth;
    int16_t lunarDay;
    uint8_t leapMonth;
    CivilDate expected;
  };
  const LunarCase lunarCases[] = {
      {2023, 2, 1, 1, {2023, 3, 22}}, {2023, 2, 1, 0, {2023, 2, 20}},
      {2024, 1, 1, 0, {2024, 2, 10}}, {1985, 1, 1, 0, {1985, 2, 20}},
      {2024, 5, 1, 1, {2024, 6, 6}},  {2024, 12, 30, 0, {2025, 1, 29}},
  };
  for (const auto& c : lunarCases) {
    int32_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    reference::LunarToSolar(c.lunarYear, c.lunarMonth, c.lunarDay, c.leapMonth, &year, &month,
                            &day);
    EXPECT_EQ((CivilDate{year, static_cast<int16_t>(month), static_cast<int16_t>(day)}), c.expected)
        << c.lunarYear << "/" << c.lunarMonth << "/" << c.lunarDay;
  }
}

}  // namespace
}  // namespace reference_test

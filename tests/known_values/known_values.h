// SPDX-License-Identifier: MIT
// Worked examples of the conversion and of the arithmetic under it: one table
// each, applied to the fast code (tests/calendar_unit) and to the literal
// reference (tests/reference), so that both are held to the same values.
#pragma once

#include <cstdint>
#include <optional>

#include "calendar_unit/civil_calendar.h"
#include "calendar_unit/solar_terms.h"

namespace known_values {

using calendar_unit::CivilDate;
using calendar_unit::Instant;

struct DayOfYearCase {
  int32_t year;
  int16_t month;
  int16_t day;
  int16_t expected;
};

inline constexpr DayOfYearCase kDayOfYear[] = {
    // The leap rule, including the 4000-year exception and negative years.
    {2000, 3, 1, 61},
    {1900, 3, 1, 60},
    {4000, 3, 1, 60},
    {0, 3, 1, 60},
    {-4, 3, 1, 61},
    {-100, 3, 1, 60},
    {-400, 3, 1, 61},
    {-4000, 3, 1, 60},
    // Year ends and fields counted on.
    {2000, 12, 31, 366},
    {2001, 12, 31, 365},
    {2000, 13, 1, 367},
    {2000, 4, 31, 122},
    {2000, 5, 1, 122},
    {2000, 0, 5, 5},
    {2000, -3, 5, 5},
    {2000, 1, 0, 0},
};

struct DaysBetweenCase {
  CivilDate first;
  CivilDate second;
  int32_t expected;
};

inline constexpr DaysBetweenCase kDaysBetween[] = {
    {{1996, 2, 4}, {1995, 12, 31}, 35},
    {{1995, 12, 31}, {1996, 2, 4}, -35},
    {{1991, 1, 1}, {1990, 12, 31}, 1},
    {{0, 1, 1}, {1, 1, 1}, -365},  // year 0 is a common year
    {{2000, 13, 1}, {2001, 1, 1}, 0},
    {{2001, 1, 1}, {2000, 13, 1}, 0},
    {{2000, 1, 1}, {-9000, 1, 1}, 4017664},
    {{1992, 3, 1}, {1749, 1, 1}, 88813},
    {{-9001, 6, 1}, {2300, 1, 1}, -4127451},
    {{1000, 1, 1}, {1500, 1, 1}, -182621},
};

struct MinutesBetweenCase {
  Instant first;
  Instant second;
  int64_t expected;
};

inline constexpr MinutesBetweenCase kMinutesBetween[] = {
    {{1996, 2, 4, 22, 8}, {1995, 12, 31, 0, 0}, 51728},
    {{1995, 12, 31, 0, 0}, {1996, 2, 4, 22, 8}, -51728},
    // Hour 24 is 00:00 of the next day.
    {{2000, 1, 1, 24, 0}, {2000, 1, 2, 0, 0}, 0},
};

struct OffsetCase {
  Instant reference;
  int64_t offset;
  Instant expected;
};

inline constexpr OffsetCase kInstantFromOffset[] = {
    {{1995, 12, 31, 0, 0}, 0, {1995, 12, 31, 0, 0}},
    {{1995, 12, 31, 0, 0}, -1, {1995, 12, 31, 0, 1}},
    {{1995, 12, 31, 0, 0}, 1, {1995, 12, 30, 23, 59}},
    {{1995, 12, 31, 0, 0}, -527040, {1996, 12, 31, 0, 0}},
    {{1995, 12, 31, 0, 0}, 1576800, {1992, 12, 31, 0, 0}},
    {{1996, 2, 4, 22, 8}, -525949, {1997, 2, 4, 3, 57}},
    {{1996, 2, 4, 22, 8}, 525949, {1995, 2, 4, 16, 19}},
    {{1996, 2, 4, 22, 8}, -42843, {1996, 3, 5, 16, 11}},
    // References with fields outside their ranges come out normalised.
    {{2000, 4, 31, 0, 0}, 0, {2000, 5, 1, 0, 0}},
    {{2000, 2, 30, 0, 0}, 0, {2000, 3, 1, 0, 0}},
    {{2000, 1, 1, 24, 60}, 0, {2000, 1, 2, 1, 0}},
    // Across year 0, a common year, and the 4000-year exception.
    {{1, 1, 1, 0, 0}, 1, {0, 12, 31, 23, 59}},
    {{0, 3, 1, 0, 0}, 1, {0, 2, 28, 23, 59}},
    {{4000, 3, 1, 0, 0}, 1440, {4000, 2, 28, 0, 0}},
};

struct TermsCase {
  Instant instant;
  calendar_unit::SolarTermsAroundResult expected;
};

inline constexpr TermsCase kSolarTermsAround[] = {
    {{1996, 2, 4, 22, 8},
     {{0, {1996, 2, 4, 22, 8}}, {1, {1996, 2, 19, 18, 3}}, {2, {1996, 3, 5, 16, 11}}}},
    {{1996, 2, 4, 22, 7},
     {{22, {1996, 1, 6, 10, 32}}, {23, {1996, 1, 21, 3, 52}}, {24, {1996, 2, 4, 22, 8}}}},
    {{2024, 2, 10, 8, 24},
     {{0, {2024, 2, 4, 17, 0}}, {1, {2024, 2, 19, 12, 55}}, {2, {2024, 3, 5, 11, 3}}}},
    {{2023, 12, 25, 0, 0},
     {{20, {2023, 12, 7, 18, 11}}, {21, {2023, 12, 22, 12, 6}}, {22, {2024, 1, 6, 5, 24}}}},
    {{1900, 1, 1, 0, 0},
     {{20, {1899, 12, 7, 16, 55}}, {21, {1899, 12, 22, 10, 50}}, {22, {1900, 1, 6, 4, 8}}}},
    {{2298, 12, 31, 23, 59},
     {{20, {2298, 12, 7, 9, 46}}, {21, {2298, 12, 22, 3, 41}}, {22, {2299, 1, 5, 20, 59}}}},
    // Exactly at the start of a model year, and one minute before it.
    {{1995, 2, 4, 16, 19},
     {{0, {1995, 2, 4, 16, 19}}, {1, {1995, 2, 19, 12, 14}}, {2, {1995, 3, 6, 10, 22}}}},
    {{1995, 2, 4, 16, 18},
     {{22, {1995, 1, 6, 4, 43}}, {23, {1995, 1, 20, 22, 3}}, {24, {1995, 2, 4, 16, 19}}}},
};

struct LunationCase {
  CivilDate date;
  Instant previous;
  Instant next;
};

inline constexpr LunationCase kLunations[] = {
    {{2024, 1, 15}, {2024, 1, 11, 21, 23}, {2024, 2, 10, 8, 24}},
    {{2024, 2, 9}, {2024, 1, 11, 21, 23}, {2024, 2, 10, 8, 24}},
    // A new moon before 09:00 of the date, found by the backward search.
    {{2024, 2, 10}, {2024, 2, 10, 8, 24}, {2024, 3, 10, 18, 15}},
    {{2025, 6, 24}, {2025, 5, 27, 11, 59}, {2025, 6, 25, 19, 15}},
    // A new moon after 09:00 of the date moves into the previous new moon.
    {{2025, 6, 25}, {2025, 6, 25, 19, 15}, {2025, 7, 25, 3, 53}},
    // Before the model origin minutes truncate toward zero: the later minute.
    {{1990, 1, 1}, {1989, 12, 28, 12, 22}, {1990, 1, 27, 4, 37}},
    // A day step that would cross the conjunction is not taken.
    {{1726, 7, 10}, {1726, 6, 30, 2, 46}, {1726, 7, 29, 8, 58}},
};

struct SolarCase {
  CivilDate solar;
  int32_t lunarYear;
  int16_t lunarMonth;
  int16_t lunarDay;
  uint8_t leapMonth;
  std::optional<uint8_t> longMonth;  // empty: not given in the worked examples
};

inline const SolarCase kSolarToLunar[] = {
    {{2024, 2, 10}, 2024, 1, 1, 0, 0},
    {{2024, 3, 9}, 2024, 1, 29, 0, 0},
    // A twelfth month beginning in January belongs to the previous year.
    {{2024, 1, 11}, 2023, 12, 1, 0, 1},
    {{2024, 2, 9}, 2023, 12, 30, 0, 1},
    // The leap second month of 2023.
    {{2023, 3, 22}, 2023, 2, 1, 1, 0},
    {{2023, 4, 19}, 2023, 2, 29, 1, 0},
    {{2023, 4, 20}, 2023, 3, 1, 0, {}},
    // 1984/85: a leap tenth month, then months renumbered by the check
    // against the month before.
    {{1984, 11, 23}, 1984, 10, 1, 1, {}},
    {{1985, 1, 21}, 1984, 12, 1, 0, {}},
    {{1985, 2, 20}, 1985, 1, 1, 0, {}},
    // The month whose day step would have crossed the conjunction.
    {{1726, 7, 10}, 1726, 6, 11, 0, 0},
};

struct LunarCase {
  int32_t lunarYear;
  int16_t lunarMonth;
  int16_t lunarDay;
  bool leap;
  CivilDate expected;
};

inline constexpr LunarCase kLunarToSolar[] = {
    {2023, 2, 1, true, {2023, 3, 22}},
    {2023, 2, 1, false, {2023, 2, 20}},
    {2024, 1, 1, false, {2024, 2, 10}},
    {1985, 1, 1, false, {1985, 2, 20}},
    // No leap fifth month in 2024: the ordinary month.
    {2024, 5, 1, true, {2024, 6, 6}},
    // Day 30 of a 29-day month counts on into the next month.
    {2024, 12, 30, false, {2025, 1, 29}},
};

}  // namespace known_values

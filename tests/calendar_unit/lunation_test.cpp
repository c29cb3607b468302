// SPDX-License-Identifier: MIT
#include "calendar_unit/lunation.h"

#include <gtest/gtest.h>

#include "tests/known_values/known_values.h"

namespace calendar_unit {
namespace {

std::string Format(const Instant& t) {
  return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) +
         " " + std::to_string(t.hour) + ":" + std::to_string(t.minute);
}

TEST(LunationAround, FindsTheNewMoonsToTheMinute) {
  for (const auto& c : known_values::kLunations) {
    const Lunation lunation = LunationAround(c.date.year, c.date.month, c.date.day);
    EXPECT_EQ(Format(lunation.previousNewMoon), Format(c.previous))
        << c.date.year << "-" << c.date.month << "-" << c.date.day;
    EXPECT_EQ(Format(lunation.nextNewMoon), Format(c.next))
        << c.date.year << "-" << c.date.month << "-" << c.date.day;
  }
}

TEST(LunationAround, NewMoonsBracketTheDateOneLunationApart) {
  const CivilDate ranges[][2] = {{{1726, 6, 1}, {1726, 9, 1}}, {{-1656, 2, 1}, {-1656, 5, 31}}};
  for (const auto& range : ranges) {
    for (int32_t day = 0; day <= DaysBetween(range[1], range[0]); ++day) {
      const CivilDate date = DateOfDayNumber(DayNumber(range[0]) + day);
      const Lunation lunation = LunationAround(date.year, date.month, date.day);
      const int32_t sinceStart = DaysBetween(date, lunation.previousNewMoon.Date());
      const int32_t length =
          DaysBetween(lunation.nextNewMoon.Date(), lunation.previousNewMoon.Date());
      ASSERT_GE(sinceStart, 0) << date.year << "-" << date.month << "-" << date.day;
      ASSERT_LT(sinceStart, length) << date.year << "-" << date.month << "-" << date.day;
      ASSERT_TRUE(length == 29 || length == 30)
          << date.year << "-" << date.month << "-" << date.day << ": " << length;
    }
  }
}

}  // namespace
}  // namespace calendar_unit

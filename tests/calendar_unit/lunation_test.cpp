#include "lunation.h"

#include <gtest/gtest.h>

namespace calendar_unit {
namespace {

struct LunationCase {
  CivilDate date;
  Instant previous;
  Instant next;
};

std::string Format(const Instant& t) {
  return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) +
         " " + std::to_string(t.hour) + ":" + std::to_string(t.minute);
}

TEST(LunationAround, FindsTheNewMoonsToTheMinute) {
  const LunationCase cases[] = {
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
  for (const auto& c : cases) {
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

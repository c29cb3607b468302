#include "instant_search.h"

#include <gtest/gtest.h>

namespace calendar_unit {
namespace {

struct OffsetCase {
  Instant reference;
  int64_t offset;
  Instant expected;
};

TEST(InstantFromOffset, FindsTheInstantBeforeOrAfterTheReference) {
  const OffsetCase cases[] = {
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
  for (const auto& c : cases) {
    const Instant t = InstantFromOffset(c.reference, c.offset);
    EXPECT_EQ(t, c.expected) << "offset " << c.offset << " gave " << t.year << "-" << t.month << "-"
                             << t.day << " " << t.hour << ":" << t.minute;
  }
}

TEST(InstantFromOffset, InvertsMinutesBetween) {
  const Instant references[] = {{1995, 12, 31, 0, 0}, {1996, 2, 4, 22, 8}, {-2085, 1, 1, 0, 0}};
  for (const auto& reference : references) {
    for (int64_t offset = -3'000'000'000; offset <= 3'000'000'000; offset += 7'777'777) {
      const Instant t = InstantFromOffset(reference, offset);
      ASSERT_EQ(MinutesBetween(reference, t), offset);
      ASSERT_GE(t.month, 1);
      ASSERT_LE(t.month, 12);
      ASSERT_GE(t.day, 1);
      ASSERT_EQ(DateOfDayNumber(DayNumber(t.Date())), t.Date());
      ASSERT_GE(t.hour, 0);
      ASSERT_LE(t.hour, 23);
      ASSERT_GE(t.minute, 0);
      ASSERT_LE(t.minute, 59);
    }
  }
}

}  // namespace
}  // namespace calendar_unit

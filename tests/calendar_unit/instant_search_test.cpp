// SPDX-License-Identifier: MIT
#include "calendar_unit/instant_search.h"

#include <gtest/gtest.h>

#include "tests/known_values/known_values.h"

namespace calendar_unit {
namespace {

TEST(InstantFromOffset, FindsTheInstantBeforeOrAfterTheReference) {
  for (const auto& c : known_values::kInstantFromOffset) {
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

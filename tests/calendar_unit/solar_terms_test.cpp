// SPDX-License-Identifier: MIT
#include "calendar_unit/solar_terms.h"

#include <gtest/gtest.h>

#include "calendar_unit/instant_search.h"
#include "tests/known_values/known_values.h"

namespace calendar_unit {
namespace {

void ExpectTerm(const SolarTerm& actual, const SolarTerm& expected) {
  EXPECT_EQ(actual.index, expected.index);
  const Instant& t = actual.instant;
  EXPECT_EQ(t, expected.instant) << "term " << actual.index << " at " << t.year << "-" << t.month
                                 << "-" << t.day << " " << t.hour << ":" << t.minute;
}

TEST(SolarTermsAround, ReportsTheSolarMonthAroundAnInstant) {
  for (const auto& c : known_values::kSolarTermsAround) {
    SCOPED_TRACE(testing::Message()
                 << c.instant.year << "-" << c.instant.month << "-" << c.instant.day << " "
                 << c.instant.hour << ":" << c.instant.minute);
    const SolarTermsAroundResult terms = SolarTermsAround(c.instant);
    ExpectTerm(terms.first, c.expected.first);
    ExpectTerm(terms.middle, c.expected.middle);
    ExpectTerm(terms.next, c.expected.next);
  }
}

TEST(SolarTermsAround, TheInstantLiesInTheSolarMonthItReports) {
  // Every 997 minutes over two model years, from the epoch back and forth.
  for (int64_t offset = -1'051'898; offset <= 1'051'898; offset += 997) {
    const Instant probe = InstantFromOffset({1996, 2, 4, 22, 8}, offset);
    const SolarTermsAroundResult terms = SolarTermsAround(probe);
    ASSERT_LE(MinutesBetween(terms.first.instant, probe), 0);
    ASSERT_GT(MinutesBetween(terms.next.instant, probe), 0);
    ASSERT_EQ(terms.middle.index, terms.first.index + 1);
    ASSERT_EQ(terms.next.index, terms.first.index + 2);
    ASSERT_EQ(terms.first.index % 2, 0);
  }
}

}  // namespace
}  // namespace calendar_unit

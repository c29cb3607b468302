#include "solar_terms.h"

#include <gtest/gtest.h>

#include "instant_search.h"

namespace calendar_unit {
namespace {

struct TermsCase {
  Instant instant;
  SolarTermsAroundResult expected;
};

void ExpectTerm(const SolarTerm& actual, const SolarTerm& expected) {
  EXPECT_EQ(actual.index, expected.index);
  const Instant& t = actual.instant;
  EXPECT_EQ(t, expected.instant) << "term " << actual.index << " at " << t.year << "-" << t.month
                                 << "-" << t.day << " " << t.hour << ":" << t.minute;
}

TEST(SolarTermsAround, ReportsTheSolarMonthAroundAnInstant) {
  const TermsCase cases[] = {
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
  for (const auto& c : cases) {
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

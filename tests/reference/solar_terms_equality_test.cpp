// SPDX-License-Identifier: MIT
// The solar terms of calendar_unit against the literal transcription.
#include <gtest/gtest.h>

#include <random>

#include "calendar_unit/solar_terms.h"
#include "tests/reference/support.h"

namespace reference_test {
namespace {

// Computes the three solar terms around an instant with both implementations and requires equal
// indices and equal instants. One test feeds it chosen boundary and out-of-range instants, the
// other random valid ones. A failed ASSERT_EQ returns from this helper only, so the remaining
// instants are still compared.
void ExpectSameTerms(const Instant& instant) {
  const calendar_unit::SolarTermsAroundResult fast = calendar_unit::SolarTermsAround(instant);
  const calendar_unit::SolarTermsAroundResult literal = reference::SolarTermsAround(
      instant.year, instant.month, instant.day, instant.hour, instant.minute);
  // The pairs hold references to the two results above and copy no terms.
  const std::pair<const calendar_unit::SolarTerm&, const calendar_unit::SolarTerm&> pairs[] = {
      {fast.first, literal.first}, {fast.middle, literal.middle}, {fast.next, literal.next}};
  for (const auto& [f, l] : pairs) {
    // The index is compared first, so once the instants are compared, the term named in the
    // message is the same on both sides.
    ASSERT_EQ(f.index, l.index) << Format(instant);
    ASSERT_EQ(f.instant, l.instant) << Format(instant) << ", term " << l.index;
  }
}

TEST(SolarTermsAroundEquality, ModelYearBoundariesAndFieldsOutOfRange) {
  const Instant instants[] = {
      // The epoch and the start of the model year before it, and a minute on either side.
      {1996, 2, 4, 22, 8},
      {1996, 2, 4, 22, 7},
      {1996, 2, 4, 22, 9},
      {1995, 2, 4, 16, 19},
      {1995, 2, 4, 16, 18},
      {1995, 2, 4, 16, 20},
      // Ends of the accepted range and beyond.
      {1900, 1, 1, 0, 0},
      {2298, 12, 31, 23, 59},
      {-2085, 1, 1, 0, 0},
      {-9001, 6, 1, 0, 0},
      {2300, 1, 1, 0, 0},
      // Fields outside their ranges.
      {2024, 0, 15, 0, 0},
      {2024, 13, 1, 0, 0},
      {2024, 2, 0, 0, 0},
      {2023, 2, 31, 0, 0},
      {2023, 4, 31, 24, 0},
      {2023, 12, 31, 23, 60},
      {2023, 6, 15, -1, -1},
      {1500, -1, 40, 30, 90}};
  for (const Instant& instant : instants) {
    ExpectSameTerms(instant);
  }
}

TEST(SolarTermsAroundEquality, RandomInstantsFromMinus9001To2300) {
  // The fixed seed makes a run repeatable. The engine's sequence is set by the C++ standard but
  // the distributions' mapping is not, so another standard library may draw other instants.
  std::mt19937 engine(2023);
  std::uniform_int_distribution<int32_t> years(-9001, 2300);
  std::uniform_int_distribution<int> months(1, 12);
  std::uniform_int_distribution<int> hours(0, 23);
  std::uniform_int_distribution<int> minutes(0, 59);
  for (int i = 0; i < 600 / kThinning; ++i) {
    const int32_t year = years(engine);
    const auto month = static_cast<int16_t>(months(engine));
    // The day is drawn last of the date because its upper bound depends on the year and month: 29
    // for February 2024, 28 for February 2023.
    const auto day = static_cast<int16_t>(
        std::uniform_int_distribution<int>(1, reference::MonthLength(year, month))(engine));
    ExpectSameTerms({year, month, day, static_cast<int16_t>(hours(engine)),
                     static_cast<int16_t>(minutes(engine))});
  }
}

}  // namespace
}  // namespace reference_test

// SPDX-License-Identifier: MIT
// The calendar-neutral months and terms: day arithmetic, the model's months
// and terms against the library and its term table, the files written from
// months, and single-date conversion.
#include "calendar/lunar_calendar.h"

#include <gtest/gtest.h>

#include "calendar/date_conversion.h"
#include "calendar/library_binding.h"
#include "calendar/model_calendar.h"
#include "calendar/official_source.h"
#include "calendar_unit/solar_terms.h"
#include "family_days/family_days.h"
#include "generate/generate_calendar.h"
#include "generate/message_texts.h"
#include "ical/ical_writer.h"
#include "ical/lunar_file.h"
#include "platform/floating_point.h"
#include "platform/shared_library.h"
#include "tests/support/test_support.h"

namespace moonsheet {
namespace {

TEST(DayNumbers, RoundTripEveryDayOfYearsOneTo2300) {
  int64_t expected = DaysFromCivil(1, 1, 1);
  for (int32_t year = 1; year <= 2300; ++year) {
    for (int16_t month = 1; month <= 12; ++month) {
      for (int16_t day = 1; day <= 31; ++day) {
        if (!IsValidCivilDate(year, month, day)) {
          continue;
        }
        ASSERT_EQ(DaysFromCivil(year, month, day), expected) << year << "-" << month << "-" << day;
        const SolarDate back = CivilFromDays(expected);
        ASSERT_TRUE(back.year == year && back.month == month && back.day == day);
        ++expected;
      }
    }
  }
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_FALSE(IsValidCivilDate(1900, 2, 29));
  EXPECT_TRUE(IsValidCivilDate(2000, 2, 29));
}

// Every model term day is the date of a term instant of the library's own
// term search, with the same index.
TEST(ModelTerms, MatchTheLibrarysTermSearch) {
  for (int32_t year : {1, 999, 1900, 1995, 1996, 2025, 2033, 2298}) {
    const std::vector<SolarTermDay> terms = ModelTermsOfYear(year);
    ASSERT_EQ(terms.size(), 24u) << year;
    for (const SolarTermDay& term : terms) {
      const calendar_unit::Instant noon{term.day.year, term.day.month, term.day.day, 12, 0};
      const auto around = calendar_unit::SolarTermsAround(noon);
      bool found = false;
      for (const calendar_unit::SolarTerm& candidate : {around.first, around.middle, around.next}) {
        const int16_t index = static_cast<int16_t>(candidate.index % kTermCount);
        const calendar_unit::Instant& at = candidate.instant;
        found = found || (index == term.index && at.year == term.day.year &&
                          at.month == term.day.month && at.day == term.day.day);
      }
      EXPECT_TRUE(found) << year << " term " << term.index << " on " << FormatSolarDate(term.day);
    }
  }
}

// The library's lunar date of one solar day, asked directly.
LunarDate LibraryLunarDate(SolarToLunarFunction solarToLunar, const SolarDate& date) {
  const platform::ConversionFloatingPoint floatingPoint;
  LunarOutputs outputs;
  CallSolarToLunar(solarToLunar, date.year, date.month, date.day, outputs);
  return {outputs.lunarYear, outputs.lunarMonth, outputs.leapMonth != 0, outputs.lunarDay};
}

class ModelMonths : public ::testing::Test {
 protected:
  void SetUp() override {
    const SelendayBinding binding = BindSolarToLunar(DefaultLibraryPath());
    ASSERT_EQ(binding.result, BindingResult::Bound);
    solarToLunar_ = binding.solarToLunar;
    model_.emplace(binding.solarToLunar, 2);
  }
  SolarToLunarFunction solarToLunar_ = nullptr;
  std::optional<ModelCalendar> model_;
};

TEST_F(ModelMonths, AreGaplessAndAgreeWithTheLibraryOnEveryDay) {
  const std::vector<LunarMonthSpan> months = model_->MonthsCovering(2020, 2035);
  for (std::size_t i = 0; i + 1 < months.size(); ++i) {
    EXPECT_EQ(months[i].FirstDayNumber() + months[i].length, months[i + 1].FirstDayNumber());
    EXPECT_TRUE(months[i].length == 29 || months[i].length == 30);
  }
  // The month after the range is there too.
  EXPECT_GE(months.back().FirstDayNumber(), DaysFromCivil(2036, 1, 1));
  for (int64_t day = DaysFromCivil(2020, 1, 1); day < DaysFromCivil(2036, 1, 1); ++day) {
    const auto fromMonths = LunarDateOf(months, day);
    ASSERT_TRUE(fromMonths.has_value());
    ASSERT_EQ(*fromMonths, LibraryLunarDate(solarToLunar_, CivilFromDays(day)))
        << FormatSolarDate(CivilFromDays(day));
  }
}

// Written from the months, the plain file is the model's plain file byte for
// byte: the writer of the months adds nothing of its own.
TEST_F(ModelMonths, PlainFileFromMonthsIsTheModelsPlainFile) {
  for (const auto& [first, last] : {std::pair{2023, 2025}, std::pair{1000, 1001}}) {
    testing::ScratchDirectory directory;
    GenerateOptions options;
    options.choices.calendar = CalendarKind::Model;
    options.choices.outputDirectory = directory.path();
    ASSERT_EQ(testing::RunCommand(first, last, options).outcome, GenerateOutcome::Written);
    const std::string name = FormatYearsText(kFileNamePattern, first, last);
    const std::string expected = testing::ReadBytes(testing::CalendarFile(directory.path(), name));

    const auto months = model_->MonthsCovering(first, last);
    StringSink out;
    IcalWriter writer(out);
    WriteLunarFile(writer,
                   LunarFileEvents(months, {}, DayMarkersOfMonths(months, first, last, false),
                                   first, last, {}),
                   DaysFromCivil(first, 1, 1), DaysFromCivil(last, 12, 31), {});
    EXPECT_EQ(out.Text(), expected) << first;
  }
}

TEST_F(ModelMonths, ConvertSingleDatesBothWays) {
  DateConverter converter(*model_, "모델 음력");
  const auto lunar = converter.ToLunar({2023, 3, 22});
  ASSERT_TRUE(std::holds_alternative<LunarDate>(lunar));
  EXPECT_EQ(FormatLunarDate(std::get<LunarDate>(lunar)), "음력 2023년 윤2월 1일");

  const auto solar = converter.ToSolar({2023, 2, true, 1});
  ASSERT_TRUE(std::holds_alternative<SolarDate>(solar));
  EXPECT_EQ(FormatSolarDate(std::get<SolarDate>(solar)), "2023-03-22");
  // Lunar 2023's 12th month (30 days) ends in solar 2024.
  const auto yearEnd = converter.ToSolar({2023, 12, false, 30});
  ASSERT_TRUE(std::holds_alternative<SolarDate>(yearEnd));
  EXPECT_EQ(FormatSolarDate(std::get<SolarDate>(yearEnd)), "2024-02-09");

  // Refused, never rolled over: day 30 of a 29-day month (1.29 of 2024 is
  // its last day, and 12.29 of 2024), a leap month the year lacks, a year out of range.
  for (const LunarDate& missing :
       {LunarDate{2024, 1, false, 30}, LunarDate{2024, 2, true, 1}, LunarDate{2299, 1, false, 1}}) {
    const auto refused = converter.ToSolar(missing);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << FormatLunarDate(missing);
    EXPECT_FALSE(std::get<std::string>(refused).empty());
  }
}

TEST(DateText, ParsesSolarAndLunarDates) {
  EXPECT_EQ(FormatSolarDate(*ParseSolarDate("0999-01-05")), "0999-01-05");
  EXPECT_EQ(FormatLunarDate(*ParseLunarDate("2025-윤06-01")), "음력 2025년 윤6월 1일");
  EXPECT_EQ(FormatLunarDate(*ParseLunarDate("2025-12-30")), "음력 2025년 12월 30일");
  for (const char* bad : {"2025-02-29", "2025-13-01", "2025-1-01", "25-01-01", "2025/01/01",
                          "2025-01-01x", "", "-2025-01-01"}) {
    EXPECT_FALSE(ParseSolarDate(bad).has_value()) << bad;
  }
  for (const char* bad : {"2025-00-01", "2025-13-01", "2025-01-31", "2025-01-00", "2025-윤6-01",
                          "2025-윤-01", "2025-06"}) {
    EXPECT_FALSE(ParseLunarDate(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace moonsheet

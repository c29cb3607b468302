// SPDX-License-Identifier: MIT
#include "family_days/today.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace moonsheet {
namespace {

// The ten heavenly stems and twelve earthly branches, in their cycle order,
// and the animal of each branch.
constexpr std::array<std::string_view, 10> kStems = {"갑", "을", "병", "정", "무",
                                                     "기", "경", "신", "임", "계"};
constexpr std::array<std::string_view, 12> kBranches = {"자", "축", "인", "묘", "진", "사",
                                                        "오", "미", "신", "유", "술", "해"};
constexpr std::array<std::string_view, 12> kAnimals = {"쥐", "소", "호랑이", "토끼", "용", "뱀",
                                                       "말", "양", "원숭이", "닭",   "개", "돼지"};
// The same in English: the romanized stems and branches, and the animals.
constexpr std::array<std::string_view, 10> kEnglishStems = {
    "Gap", "Eul", "Byeong", "Jeong", "Mu", "Gi", "Gyeong", "Sin", "Im", "Gye"};
constexpr std::array<std::string_view, 12> kEnglishBranches = {
    "ja", "chuk", "in", "myo", "jin", "sa", "o", "mi", "sin", "yu", "sul", "hae"};
constexpr std::array<std::string_view, 12> kEnglishAnimals = {
    "Rat",   "Ox",   "Tiger",  "Rabbit",  "Dragon", "Snake",
    "Horse", "Goat", "Monkey", "Rooster", "Dog",    "Pig"};
// The lunar year 4 was 갑자, the first of the sixty-year cycle.
constexpr int64_t kCycleStartYear = 4;
// The day cycle counted from 1970-01-01 (day number 0), a 신사 day, the
// 18th of the cycle: its Julian day number 2440588 less 11, the Julian day of
// a 갑자 day, leaves 17 after dividing by 60.
constexpr int64_t kJulianDayOf1970 = 2440588;
constexpr int64_t kCycleStartJulianDay = 11;

// The non-negative remainder: years before the cycle's start count back.
constexpr std::size_t FloorModulo(int64_t value, int64_t divisor) {
  const int64_t remainder = value % divisor;
  return static_cast<std::size_t>(remainder < 0 ? remainder + divisor : remainder);
}

}  // namespace

std::string GanjiYearName(int32_t lunarYear, Language language) {
  const int64_t offset = int64_t{lunarYear} - kCycleStartYear;
  const std::size_t stem = FloorModulo(offset, kStems.size());
  const std::size_t branch = FloorModulo(offset, kBranches.size());
  if (language == Language::English) {
    return std::string(kEnglishStems[stem]) + "-" + std::string(kEnglishBranches[branch]) + " year";
  }
  return std::string(kStems[stem]) + std::string(kBranches[branch]) + "년";
}

std::string ZodiacName(int32_t lunarYear, Language language) {
  const std::size_t animal = FloorModulo(int64_t{lunarYear} - kCycleStartYear, kAnimals.size());
  if (language == Language::English) {
    return "the year of the " + std::string(kEnglishAnimals[animal]);
  }
  return std::string(kAnimals[animal]) + "띠";
}

std::string GanjiDayName(int64_t dayNumber, Language language) {
  const int64_t offset = dayNumber + kJulianDayOf1970 - kCycleStartJulianDay;
  const std::size_t stem = FloorModulo(offset, kStems.size());
  const std::size_t branch = FloorModulo(offset, kBranches.size());
  if (language == Language::English) {
    return std::string(kEnglishStems[stem]) + "-" + std::string(kEnglishBranches[branch]) + " day";
  }
  return std::string(kStems[stem]) + std::string(kBranches[branch]) + "일";
}

std::vector<UpcomingDay> UpcomingDays(const std::vector<DayEvent>& events, int64_t today) {
  std::vector<UpcomingDay> upcoming;
  std::set<std::string> seen;
  for (const DayEvent& event : events) {
    if (!event.upcoming || event.day < today || event.day >= today + kUpcomingHorizonDays) {
      continue;
    }
    if (seen.insert(event.series.empty() ? event.summary : event.series).second) {
      upcoming.push_back({event.day, event.day - today, event.summary});
    }
  }
  return upcoming;
}

std::string DaysLeftText(int64_t daysLeft) {
  return daysLeft == 0 ? std::string("D-DAY") : "D-" + std::to_string(daysLeft);
}

std::variant<std::vector<std::string>, std::string> TodayLines(const LunarCalendar& calendar,
                                                               DateConverter& converter,
                                                               const SolarDate& today,
                                                               const FamilyDayOptions& family,
                                                               Language language) {
  auto converted = converter.ToLunar(today);
  const auto* lunar = std::get_if<LunarDate>(&converted);
  if (lunar == nullptr) {
    return std::get<std::string>(std::move(converted));
  }
  const std::string_view between = language == Language::English ? ", " : " ";
  std::vector<std::string> lines = {FormatSolarDate(today) + "\t" +
                                    LunarDateText(*lunar, language) + "\t" +
                                    GanjiYearName(lunar->year, language) + std::string(between) +
                                    ZodiacName(lunar->year, language)};
  if (family.anniversaries.empty() && !family.holidays) {
    return lines;
  }
  // This year and the next, as far as the calendar serves them; only the
  // anniversaries and holidays of the options.
  FamilyDayOptions asked;
  asked.anniversaries = family.anniversaries;
  asked.holidays = family.holidays;
  const int32_t lastYear = std::min(today.year + 1, calendar.LastYear());
  const std::vector<LunarMonthSpan> months = calendar.MonthsCovering(today.year, lastYear);
  std::vector<SolarTermDay> terms;
  if (asked.holidays) {
    for (int32_t year = today.year; year <= lastYear; ++year) {
      const std::vector<SolarTermDay> ofYear = calendar.TermsOfYear(year);
      terms.insert(terms.end(), ofYear.begin(), ofYear.end());
    }
  }
  const std::vector<DayEvent> events =
      LunarFileEvents(months, terms, {}, today.year, lastYear, asked);
  for (const UpcomingDay& day : UpcomingDays(events, DayNumber(today))) {
    lines.push_back(DaysLeftText(day.daysLeft) + "\t" + FormatSolarDate(CivilFromDays(day.day)) +
                    "\t" + day.title);
  }
  return lines;
}

}  // namespace moonsheet

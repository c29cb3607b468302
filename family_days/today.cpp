// SPDX-License-Identifier: MIT
#include "family_days/today.h"

#include <algorithm>
#include <array>
#include <numeric>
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

// The days of the week, Sunday first, as gregorian::WeekdayFromDays numbers them.
constexpr std::array<std::string_view, 7> kWeekdays = {"일", "월", "화", "수", "목", "금", "토"};
constexpr std::array<std::string_view, 7> kEnglishWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                              "Thu", "Fri", "Sat"};

// A round birthday, by the year of life it closes in the Korean count.
struct RoundBirthday {
  int32_t yearOfLife;
  std::string_view name;
  std::string_view englishName;
};
constexpr std::array<RoundBirthday, 4> kRoundBirthdays = {{
    {61, "환갑", "hwangap, the 61st year"},
    {70, "칠순", "chilsun, the 70th year"},
    {80, "팔순", "palsun, the 80th year"},
    {90, "구순", "gusun, the 90th year"},
}};

// The year of life in the Korean count, where a newborn is in the first, at
// an age in full years (만 나이).
constexpr int64_t YearOfLife(int64_t age) { return age + 1; }

// 환갑 is the birthday on which the year's sexagenary name returns: a whole
// cycle of the stems and branches in full years.
static_assert(kRoundBirthdays[0].yearOfLife ==
              YearOfLife(std::lcm(kStems.size(), kBranches.size())));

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

std::string_view WeekdayName(int64_t day, Language language) {
  const auto weekday = static_cast<std::size_t>(gregorian::WeekdayFromDays(day));
  return language == Language::English ? kEnglishWeekdays[weekday] : kWeekdays[weekday];
}

std::string DateWithWeekday(const SolarDate& date, Language language) {
  return FormatSolarDate(date) + " (" + std::string(WeekdayName(DayNumber(date), language)) + ")";
}

std::string_view RoundBirthdayName(int32_t birthdayAge, Language language) {
  for (const RoundBirthday& round : kRoundBirthdays) {
    if (birthdayAge > 0 && YearOfLife(birthdayAge) == round.yearOfLife) {
      return language == Language::English ? round.englishName : round.name;
    }
  }
  return {};
}

std::vector<UpcomingDay> UpcomingDays(const std::vector<DayEvent>& events, int64_t today) {
  std::vector<UpcomingDay> upcoming;
  std::set<std::string> seen;
  for (const DayEvent& event : events) {
    if (!event.upcoming || event.day < today || event.day >= today + kUpcomingHorizonDays) {
      continue;
    }
    if (seen.insert(event.series.empty() ? event.summary : event.series).second) {
      upcoming.push_back({event.day, event.day - today, event.summary, event.birthdayAge});
    }
  }
  return upcoming;
}

std::string DaysLeftText(int64_t daysLeft) {
  return daysLeft == 0 ? std::string("D-DAY") : "D-" + std::to_string(daysLeft);
}

std::variant<TodayView, std::string> TodayOf(const LunarCalendar& calendar,
                                             DateConverter& converter, const SolarDate& today,
                                             const FamilyDayOptions& family) {
  auto converted = converter.ToLunar(today);
  const auto* lunar = std::get_if<LunarDate>(&converted);
  if (lunar == nullptr) {
    return std::get<std::string>(std::move(converted));
  }
  TodayView view{today, *lunar, {}};
  if (family.anniversaries.empty() && !family.holidays) {
    return view;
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
  view.upcoming = UpcomingDays(LunarFileEvents(months, terms, {}, today.year, lastYear, asked),
                               DayNumber(today));
  return view;
}

std::vector<std::string> TodayLines(const TodayView& view, Language language) {
  const std::string_view between = language == Language::English ? ", " : " ";
  std::vector<std::string> lines = {DateWithWeekday(view.today, language) + "\t" +
                                    LunarDateText(view.lunar, language) + "\t" +
                                    GanjiYearName(view.lunar.year, language) +
                                    std::string(between) + ZodiacName(view.lunar.year, language)};
  for (const UpcomingDay& day : view.upcoming) {
    std::string line = DaysLeftText(day.daysLeft) + "\t" +
                       DateWithWeekday(CivilFromDays(day.day), language) + "\t" + day.title;
    if (const std::string_view round = RoundBirthdayName(day.birthdayAge, language);
        !round.empty()) {
      line += "\t";
      line += round;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::variant<std::vector<std::string>, std::string> TodayLines(const LunarCalendar& calendar,
                                                               DateConverter& converter,
                                                               const SolarDate& today,
                                                               const FamilyDayOptions& family,
                                                               Language language) {
  auto view = TodayOf(calendar, converter, today, family);
  if (auto* refusal = std::get_if<std::string>(&view)) {
    return std::move(*refusal);
  }
  return TodayLines(std::get<TodayView>(view), language);
}

}  // namespace moonsheet

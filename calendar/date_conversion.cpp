// SPDX-License-Identifier: MIT
#include "calendar/date_conversion.h"

#include <algorithm>
#include <tuple>

#include "gregorian/lunar_month.h"
#include "text/text_reading.h"

namespace moonsheet {
namespace {

constexpr std::size_t kMinYearDigits = 4;
constexpr std::size_t kMonthDayDigits = 2;
constexpr int kMonthsInYear = 12;
constexpr int kLongestLunarMonth = gregorian::kLongLunarMonthDays;

// Digits only, at least minDigits and at most maxDigits of them.
std::optional<int32_t> ParseDigits(std::string_view text, std::size_t minDigits,
                                   std::size_t maxDigits) {
  if (text.size() < minDigits || text.size() > maxDigits ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return ParseWholeNumber<int32_t>(text);
}

// Splits YEAR-MIDDLE-DD at the first and the last hyphen.
std::optional<std::tuple<std::string_view, std::string_view, std::string_view>> SplitDate(
    std::string_view text) {
  const std::size_t first = text.find('-');
  const std::size_t last = text.rfind('-');
  if (first == std::string_view::npos || first == last) {
    return std::nullopt;
  }
  return std::tuple{text.substr(0, first), text.substr(first + 1, last - first - 1),
                    text.substr(last + 1)};
}

// Years have at most this many digits: more do not fit any calendar here.
constexpr std::size_t kMaxYearDigits = 6;

// A year before 1 is written as the messages write it, -5, never padded
// around its sign (00-5).
std::string PaddedYear(int32_t year) {
  std::string text = std::to_string(year);
  if (year >= 0 && text.size() < kMinYearDigits) {
    text.insert(0, kMinYearDigits - text.size(), '0');
  }
  return text;
}

// The lines of compare, in each language.
struct ComparisonTexts {
  std::string_view missing;     // a calendar without the month
  std::string_view monthDays;   // Arguments: the month's first solar day, its days
  std::string_view differDays;  // Arguments: the days that differ, the days compared
};

constexpr ComparisonTexts kKoreanComparisonTexts = {
    "없음",
    "%s (%s일)",
    "음력 날짜가 다른 날: %s일 (%s일 중)",
};

constexpr ComparisonTexts kEnglishComparisonTexts = {
    "none",
    "%s (%s days)",
    "Days whose lunar dates differ: %s (of %s)",
};

const ComparisonTexts& ComparisonTextsFor(Language language) {
  return language == Language::English ? kEnglishComparisonTexts : kKoreanComparisonTexts;
}

std::string MonthVersion(const LunarMonthSpan* month, const ComparisonTexts& texts) {
  if (month == nullptr) {
    return std::string(texts.missing);
  }
  return FormatText(texts.monthDays,
                    {FormatSolarDate(month->firstDay), std::to_string(month->length)});
}

// A converter's refusals, each a pattern of FormatText whose arguments come in
// the same order in both languages.
struct ConversionTexts {
  std::string_view range;        // Arguments: the calendar's name, first and last solar day
  std::string_view notFound;     // the calendar has no month for the day
  std::string_view noLeapMonth;  // Arguments: the lunar year, the month
  std::string_view shortMonth;   // Arguments: the month's label, its days
  // A day 30 kept on day 29. Arguments: the month's label, its days, the
  // month and day asked, those kept.
  std::string_view dayMoved;
};

constexpr ConversionTexts kKoreanConversionTexts = {
    "%s은 양력 %s~%s만 변환합니다.",           "음력 날짜를 찾을 수 없습니다.",
    "음력 %s년에는 윤%s월이 없습니다.",        "%s은 %s일까지 있습니다.",
    "참고: %s은 %s일까지라 %s을 %s에 둡니다.",
};

constexpr ConversionTexts kEnglishConversionTexts = {
    "%s converts the solar days %s to %s only.",  "no lunar date was found.",
    "the lunar year %s has no leap month %s.",    "%s has %s days only.",
    "Note: %s has %s days only: %s falls on %s.",
};

// A lunar date or month as English messages name it, in the form convert
// --lunar reads; Korean ones name it as the results write it. Argument: the form.
constexpr std::string_view kEnglishLunarLabel = "lunar %s";

const ConversionTexts& ConversionTextsFor(Language language) {
  return language == Language::English ? kEnglishConversionTexts : kKoreanConversionTexts;
}

// A lunar month in the form convert --lunar reads: YYYY-MM or YYYY-윤MM.
std::string LunarMonthInputForm(int32_t year, int16_t month, bool leap) {
  std::string text = PaddedYear(year) + "-" + (leap ? std::string(kLeapMark) : "");
  text += month < 10 ? "0" : "";
  text += std::to_string(month);
  return text;
}

// A lunar date in the same form: YYYY-MM-DD or YYYY-윤MM-DD.
std::string LunarInputForm(const LunarDate& date) {
  return LunarMonthInputForm(date.year, date.month, date.leap) + (date.day < 10 ? "-0" : "-") +
         std::to_string(date.day);
}

bool MeetsRange(const LunarMonthSpan& month, int64_t rangeFirst, int64_t rangeEnd) {
  return month.FirstDayNumber() < rangeEnd && month.FirstDayNumber() + month.length > rangeFirst;
}

}  // namespace

std::optional<SolarDate> ParseSolarDate(std::string_view text) {
  const auto parts = SplitDate(text);
  if (!parts) {
    return std::nullopt;
  }
  const auto [yearText, monthText, dayText] = *parts;
  const auto year = ParseDigits(yearText, kMinYearDigits, kMaxYearDigits);
  const auto month = ParseDigits(monthText, kMonthDayDigits, kMonthDayDigits);
  const auto day = ParseDigits(dayText, kMonthDayDigits, kMonthDayDigits);
  if (!year || !month || !day || !IsValidCivilDate(*year, *month, *day)) {
    return std::nullopt;
  }
  return SolarDate{*year, static_cast<int16_t>(*month), static_cast<int16_t>(*day)};
}

std::optional<LunarDate> ParseLunarDate(std::string_view text) {
  const auto parts = SplitDate(text);
  if (!parts) {
    return std::nullopt;
  }
  auto [yearText, monthText, dayText] = *parts;
  const bool leap = monthText.starts_with(kLeapMark);
  if (leap) {
    monthText.remove_prefix(kLeapMark.size());
  }
  const auto year = ParseDigits(yearText, kMinYearDigits, kMaxYearDigits);
  const auto month = ParseDigits(monthText, kMonthDayDigits, kMonthDayDigits);
  const auto day = ParseDigits(dayText, kMonthDayDigits, kMonthDayDigits);
  if (!year || !month || !day || *month < 1 || *month > kMonthsInYear || *day < 1 ||
      *day > kLongestLunarMonth) {
    return std::nullopt;
  }
  return LunarDate{*year, static_cast<int16_t>(*month), leap, static_cast<int16_t>(*day)};
}

std::string FormatSolarDate(const SolarDate& date) {
  std::string text = PaddedYear(date.year);
  text += date.month < 10 ? "-0" : "-";
  text += std::to_string(date.month);
  text += date.day < 10 ? "-0" : "-";
  text += std::to_string(date.day);
  return text;
}

std::string FormatLunarDate(const LunarDate& date) {
  return "음력 " + PaddedYear(date.year) + "년 " + (date.leap ? std::string(kLeapMark) : "") +
         std::to_string(date.month) + "월 " + std::to_string(date.day) + "일";
}

std::string FormatLunarMonth(const LunarMonthSpan& month) {
  return "음력 " + PaddedYear(month.lunarYear) + "년 " +
         (month.leap ? std::string(kLeapMark) : "") + std::to_string(month.month) + "월";
}

const std::vector<LunarMonthSpan>& DateConverter::Months(int32_t firstYear, int32_t lastYear) {
  const auto key = std::pair{firstYear, lastYear};
  auto found = months_.find(key);
  if (found == months_.end()) {
    found = months_.emplace(key, calendar_.MonthsCovering(firstYear, lastYear)).first;
  }
  return found->second;
}

// The calendar's range is one span of solar days, from the first day of its
// first year to the last day of its last year, for either way of converting.
std::string DateConverter::RangeText() const {
  return FormatText(ConversionTextsFor(language_).range,
                    {calendarName_, FormatSolarDate({calendar_.FirstYear(), 1, 1}),
                     FormatSolarDate({calendar_.LastYear(), 12, 31})});
}

std::string LunarDateText(const LunarDate& date, Language language) {
  if (language == Language::English) {
    return FormatText(kEnglishLunarLabel, {LunarInputForm(date)});
  }
  return FormatLunarDate(date);
}

bool DateConverter::InRange(int64_t dayNumber) const {
  return dayNumber >= DaysFromCivil(calendar_.FirstYear(), 1, 1) &&
         dayNumber <= DaysFromCivil(calendar_.LastYear(), 12, 31);
}

std::variant<LunarDate, std::string> DateConverter::ToLunar(const SolarDate& date) {
  if (!InRange(DayNumber(date))) {
    return FormatSolarDate(date) + ": " + RangeText();
  }
  const auto lunar = LunarDateOf(Months(date.year, date.year), DayNumber(date));
  if (!lunar) {
    return FormatSolarDate(date) + ": " + std::string(ConversionTextsFor(language_).notFound);
  }
  return *lunar;
}

const LunarMonthSpan* DateConverter::MonthOf(const LunarDate& date) {
  // A lunar year's months lie in its own solar year and the next, so the
  // lunar year before the first solar year still has days in the range.
  const int32_t firstYear = std::max(date.year, calendar_.FirstYear());
  const auto lastYear =
      static_cast<int32_t>(std::min(int64_t{date.year} + 1, int64_t{calendar_.LastYear()}));
  if (int64_t{date.year} + 1 < calendar_.FirstYear() || date.year > calendar_.LastYear() ||
      firstYear > lastYear) {
    return nullptr;
  }
  return FindMonth(Months(firstYear, lastYear), date.year, date.month, date.leap);
}

LunarDate DateConverter::DayKept(const LunarDate& date) {
  const LunarMonthSpan* month = MonthOf(date);
  if (month == nullptr || date.day <= month->length) {
    return date;
  }
  LunarDate kept = date;
  kept.day = month->length;
  return kept;
}

std::string DateConverter::DayMovedText(const LunarDate& asked, const LunarDate& kept) const {
  const bool english = language_ == Language::English;
  const auto monthDay = [english](const LunarDate& date) {
    if (english) {
      return (date.leap ? std::string(kLeapMark) : std::string()) + std::to_string(date.month) +
             "." + std::to_string(date.day);
    }
    return (date.leap ? std::string(kLeapMark) : std::string()) + std::to_string(date.month) +
           "월 " + std::to_string(date.day) + "일";
  };
  // The day kept is the month's last.
  const LunarMonthSpan month{kept.year, kept.month, kept.leap, {}, kept.day};
  const std::string monthLabel =
      english ? FormatText(kEnglishLunarLabel,
                           {LunarMonthInputForm(month.lunarYear, month.month, month.leap)})
              : FormatLunarMonth(month);
  return FormatText(ConversionTextsFor(language_).dayMoved,
                    {monthLabel, std::to_string(kept.day), monthDay(asked), monthDay(kept)});
}

std::variant<SolarDate, std::string> DateConverter::ToSolar(const LunarDate& date) {
  const ConversionTexts& texts = ConversionTextsFor(language_);
  const std::string label = LunarDateText(date, language_);
  const LunarMonthSpan* month = MonthOf(date);
  if (month == nullptr) {
    const bool yearServed =
        int64_t{date.year} + 1 >= calendar_.FirstYear() && date.year <= calendar_.LastYear();
    if (date.leap && yearServed) {
      return label + ": " +
             FormatText(texts.noLeapMonth, {PaddedYear(date.year), std::to_string(date.month)});
    }
    return label + ": " + RangeText();
  }
  if (date.day > month->length) {
    const std::string monthLabel =
        language_ == Language::English
            ? FormatText(kEnglishLunarLabel,
                         {LunarMonthInputForm(month->lunarYear, month->month, month->leap)})
            : FormatLunarMonth(*month);
    return label + ": " + FormatText(texts.shortMonth, {monthLabel, std::to_string(month->length)});
  }
  const int64_t day = month->FirstDayNumber() + date.day - 1;
  if (!InRange(day)) {
    return label + ": " + RangeText();
  }
  return CivilFromDays(day);
}

CalendarComparison CompareCalendars(const LunarCalendar& first, std::string_view firstName,
                                    const LunarCalendar& second, std::string_view secondName,
                                    int32_t firstYear, int32_t lastYear, Language language) {
  // From the year before where both serve it, so that a month that meets the
  // range in one calendar is found in the other even if it starts earlier there.
  const int32_t fromYear =
      std::min(firstYear, std::max({firstYear - 1, first.FirstYear(), second.FirstYear()}));
  const std::vector<LunarMonthSpan> firstMonths = first.MonthsCovering(fromYear, lastYear);
  const std::vector<LunarMonthSpan> secondMonths = second.MonthsCovering(fromYear, lastYear);
  const int64_t rangeFirst = DaysFromCivil(firstYear, 1, 1);
  const int64_t rangeEnd = DaysFromCivil(int64_t{lastYear} + 1, 1, 1);

  CalendarComparison comparison;
  for (int64_t day = rangeFirst; day < rangeEnd; ++day) {
    ++comparison.days;
    if (LunarDateOf(firstMonths, day) != LunarDateOf(secondMonths, day)) {
      ++comparison.differingDays;
    }
  }

  // Every month of either calendar that meets the range, by its label.
  using Label = std::tuple<int32_t, int16_t, bool>;
  std::map<Label, int64_t> labels;  // label -> earliest first day, for the order
  for (const auto* months : {&firstMonths, &secondMonths}) {
    for (const LunarMonthSpan& month : *months) {
      if (MeetsRange(month, rangeFirst, rangeEnd)) {
        const Label label{month.lunarYear, month.month, month.leap};
        const auto [entry, added] = labels.emplace(label, month.FirstDayNumber());
        if (!added) {
          entry->second = std::min(entry->second, month.FirstDayNumber());
        }
      }
    }
  }
  const ComparisonTexts& texts = ComparisonTextsFor(language);
  comparison.summary = FormatText(texts.differDays, {std::to_string(comparison.differingDays),
                                                     std::to_string(comparison.days)});
  std::vector<std::pair<int64_t, Label>> differing;
  for (const auto& [label, firstDay] : labels) {
    const auto& [year, number, leap] = label;
    const LunarMonthSpan* a = FindMonth(firstMonths, year, number, leap);
    const LunarMonthSpan* b = FindMonth(secondMonths, year, number, leap);
    if (a == nullptr || b == nullptr || a->FirstDayNumber() != b->FirstDayNumber()) {
      differing.emplace_back(firstDay, label);
    }
  }
  std::sort(differing.begin(), differing.end());
  for (const auto& [firstDay, label] : differing) {
    const auto& [year, number, leap] = label;
    const LunarMonthSpan* a = FindMonth(firstMonths, year, number, leap);
    const LunarMonthSpan* b = FindMonth(secondMonths, year, number, leap);
    const LunarMonthSpan& named = a != nullptr ? *a : *b;
    const std::string title =
        language == Language::English
            ? FormatText(kEnglishLunarLabel,
                         {LunarMonthInputForm(named.lunarYear, named.month, named.leap)})
            : FormatLunarMonth(named);
    comparison.monthLines.push_back(title + "\t" + std::string(firstName) + " " +
                                    MonthVersion(a, texts) + "\t" + std::string(secondName) + " " +
                                    MonthVersion(b, texts));
  }
  return comparison;
}

}  // namespace moonsheet

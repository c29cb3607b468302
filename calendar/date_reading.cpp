// SPDX-License-Identifier: MIT
#include "calendar/date_reading.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "text/safe_text.h"
#include "text/text_reading.h"

namespace moonsheet {
namespace {

// The words that name today, Korean and English alike.
constexpr std::array<std::string_view, 2> kTodayWords = {"오늘", "today"};
// A year has four to six digits, as in YYYY-MM-DD; a month or a day one or two.
constexpr std::size_t kMinYearDigits = 4;
constexpr std::size_t kMaxYearDigits = 6;
constexpr std::size_t kMaxMonthDayDigits = 2;
// What parts the numbers of 2026-12-17, 2026.12.17 and 2026/12/17.
constexpr std::array<char, 3> kSeparators = {'-', '.', '/'};
// Korean dates written with dots end in one: 2026. 12. 17.
constexpr char kClosingDot = '.';
// What follows the year, the month and the day in 2026년 12월 17일.
constexpr std::array<std::string_view, 3> kKoreanDateWords = {"년", "월", "일"};

// The refusal, naming the forms, in each language. Argument: the text.
constexpr std::string_view kKoreanNotADate =
    "날짜(YYYY-MM-DD, YYYY.MM.DD, YYYY/MM/DD, YYYY년 MM월 DD일, 오늘)가 아닙니다: %s";
constexpr std::string_view kEnglishNotADate =
    "not a date (YYYY-MM-DD, YYYY.MM.DD, YYYY/MM/DD, YYYY년 MM월 DD일 or today): %s";

// Reads a date text from its start, part by part.
class DateScanner {
 public:
  explicit DateScanner(std::string_view text) : text_(text) {}

  // Digits, at least minDigits and at most maxDigits of them, as a number.
  std::optional<int32_t> Number(std::size_t minDigits, std::size_t maxDigits) {
    SkipBlanks();
    std::size_t digits = 0;
    while (digits < text_.size() && text_[digits] >= '0' && text_[digits] <= '9') {
      ++digits;
    }
    if (digits < minDigits || digits > maxDigits) {
      return std::nullopt;
    }
    const std::optional<int32_t> number = ParseWholeNumber<int32_t>(text_.substr(0, digits));
    text_.remove_prefix(digits);
    return number;
  }

  // True, past it, when the text goes on with the word.
  bool Word(std::string_view word) {
    SkipBlanks();
    if (!text_.starts_with(word)) {
      return false;
    }
    text_.remove_prefix(word.size());
    return true;
  }

  bool AtEnd() {
    SkipBlanks();
    return text_.empty();
  }

 private:
  void SkipBlanks() { text_ = TrimBlanks(text_); }

  std::string_view text_;
};

// The date of the numbers, when they name a real one.
std::optional<SolarDate> DateOf(std::optional<int32_t> year, std::optional<int32_t> month,
                                std::optional<int32_t> day) {
  if (!year || !month || !day || !IsValidCivilDate(*year, *month, *day)) {
    return std::nullopt;
  }
  return SolarDate{*year, static_cast<int16_t>(*month), static_cast<int16_t>(*day)};
}

// 2026-12-17, 2026.12.17, 2026. 12. 17. or 2026/12/17.
std::optional<SolarDate> ReadNumericDate(std::string_view text) {
  for (const char separator : kSeparators) {
    const std::string_view mark(&separator, 1);
    DateScanner scanner(text);
    const std::optional<int32_t> year = scanner.Number(kMinYearDigits, kMaxYearDigits);
    if (!year || !scanner.Word(mark)) {
      continue;
    }
    const std::optional<int32_t> month = scanner.Number(1, kMaxMonthDayDigits);
    if (!month || !scanner.Word(mark)) {
      return std::nullopt;
    }
    const std::optional<int32_t> day = scanner.Number(1, kMaxMonthDayDigits);
    if (separator == kClosingDot) {
      scanner.Word(std::string_view(&kClosingDot, 1));
    }
    return scanner.AtEnd() ? DateOf(year, month, day) : std::nullopt;
  }
  return std::nullopt;
}

// 2026년 12월 17일.
std::optional<SolarDate> ReadKoreanDate(std::string_view text) {
  DateScanner scanner(text);
  std::array<std::optional<int32_t>, 3> numbers;
  for (std::size_t part = 0; part < numbers.size(); ++part) {
    numbers[part] = part == 0 ? scanner.Number(kMinYearDigits, kMaxYearDigits)
                              : scanner.Number(1, kMaxMonthDayDigits);
    if (!numbers[part] || !scanner.Word(kKoreanDateWords[part])) {
      return std::nullopt;
    }
  }
  return scanner.AtEnd() ? DateOf(numbers[0], numbers[1], numbers[2]) : std::nullopt;
}

}  // namespace

bool NamesToday(std::string_view text) {
  const std::string_view word = TrimBlanks(text);
  // Today, TODAY: the English word in any case.
  const auto sameLetters = [](std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      };
      return lower(x) == lower(y);
    });
  };
  return std::any_of(kTodayWords.begin(), kTodayWords.end(),
                     [&](std::string_view today) { return sameLetters(word, today); });
}

std::optional<SolarDate> ReadSolarDate(std::string_view text,
                                       const std::optional<SolarDate>& today) {
  if (NamesToday(text)) {
    return today;
  }
  if (std::optional<SolarDate> date = ReadNumericDate(text)) {
    return date;
  }
  return ReadKoreanDate(text);
}

std::string NotADateText(std::string_view text, Language language) {
  return FormatText(language == Language::English ? kEnglishNotADate : kKoreanNotADate,
                    {SafeText(text)});
}

}  // namespace moonsheet

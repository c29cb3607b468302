// SPDX-License-Identifier: MIT
#include "family_days/option_lists.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>

namespace moonsheet {
namespace {

// Digits a month or a day may have: more cannot be a month or a day.
constexpr std::size_t kMaxNumberDigits = 2;
// A time of day: hours of a day and minutes of an hour.
constexpr int32_t kHoursPerDay = 24;
constexpr int32_t kMinutesPerHour = 60;
// Digits a year of birth or death may have, after an optional minus sign.
constexpr std::size_t kMaxYearDigits = 4;
// The words of an empty list, of --days and of reminders; lists are written
// with the last.
constexpr std::array<std::string_view, 2> kNoneWords = {"none", "없음"};
// The month's last day in --days, English and Korean alike.
constexpr std::array<std::string_view, 2> kLastDayWords = {"last", "말일"};

// Comma-separated items, each given to read, which returns false for a bad one.
template <typename ReadItem>
bool ForEachListItem(std::string_view text, ReadItem readItem) {
  while (true) {
    const std::size_t comma = text.find(',');
    if (!readItem(TrimListBlanks(text.substr(0, comma)))) {
      return false;
    }
    if (comma == std::string_view::npos) {
      return true;
    }
    text.remove_prefix(comma + 1);
  }
}

bool IsNoneWord(std::string_view text) {
  return std::find(kNoneWords.begin(), kNoneWords.end(), text) != kNoneWords.end();
}

}  // namespace

std::string_view TrimListBlanks(std::string_view text) {
  while (!text.empty() && IsListBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsListBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::optional<int> ParseSmallNumber(std::string_view text) {
  if (text.empty() || text.size() > kMaxNumberDigits) {
    return std::nullopt;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<int32_t> ParseEventYear(std::string_view text) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty() || digits.size() > kMaxYearDigits) {
    return std::nullopt;
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<int32_t> ParseTimeOfDay(std::string_view text) {
  constexpr std::size_t kMinuteDigits = 2;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || text.size() - colon - 1 != kMinuteDigits) {
    return std::nullopt;
  }
  const std::optional<int> hour = ParseSmallNumber(text.substr(0, colon));
  const std::optional<int> minute = ParseSmallNumber(text.substr(colon + 1));
  if (!hour || !minute || *hour < 0 || *minute < 0 || *hour >= kHoursPerDay ||
      *minute >= kMinutesPerHour) {
    return std::nullopt;
  }
  return *hour * kMinutesPerHour + *minute;
}

std::string FormatTimeOfDay(int32_t minuteOfDay) {
  std::string text;
  for (const int32_t part : {minuteOfDay / kMinutesPerHour, minuteOfDay % kMinutesPerHour}) {
    if (part < 10) {
      text += '0';
    }
    text += std::to_string(part);
  }
  text.insert(2, 1, ':');
  return text;
}

std::string FormatReminderList(const std::vector<int32_t>& reminders) {
  if (reminders.empty()) {
    return std::string(kNoneWords.back());
  }
  std::string text;
  for (const int32_t days : reminders) {
    if (!text.empty()) {
      text += ',';
    }
    text += std::to_string(days);
  }
  return text;
}

std::optional<std::vector<int32_t>> ParseReminderList(std::string_view text) {
  text = TrimListBlanks(text);
  if (IsNoneWord(text)) {
    return std::vector<int32_t>{};
  }
  std::vector<int32_t> days;
  const bool read = ForEachListItem(text, [&](std::string_view item) {
    const std::optional<int> value = ParseSmallNumber(item);
    // At most five items as written, repeats counted: a list of thousands
    // of the same day is no list of five.
    if (!value || *value < 0 || *value > kMaxReminderDays || days.size() >= kMaxReminders) {
      return false;
    }
    days.push_back(*value);
    return true;
  });
  // Earliest reminder first: the most days before.
  std::sort(days.begin(), days.end(), std::greater<>());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  if (!read || days.size() > kMaxReminders) {
    return std::nullopt;
  }
  return days;
}

std::optional<DayMarkerChoice> ParseDayMarkerList(std::string_view text) {
  text = TrimListBlanks(text);
  DayMarkerChoice choice{0, false};
  if (IsNoneWord(text)) {
    return choice;
  }
  // Each day once at most, and the last day: a longer list repeats one.
  std::size_t items = 0;
  const bool read = ForEachListItem(text, [&](std::string_view item) {
    if (++items > kMaxDayMarkerItems) {
      return false;
    }
    if (std::find(kLastDayWords.begin(), kLastDayWords.end(), item) != kLastDayWords.end()) {
      choice.lastDay = true;
      return true;
    }
    const std::optional<int> day = ParseSmallNumber(item);
    if (!day || *day < 1 || *day > kLongestLunarMonth) {
      return false;
    }
    choice.days |= 1U << static_cast<uint32_t>(*day);
    return true;
  });
  if (!read) {
    return std::nullopt;
  }
  return choice;
}

}  // namespace moonsheet

// SPDX-License-Identifier: MIT
// The short lists and values the options of a family file take, on the
// command line and after an anniversary's date alike: reminder lists
// (--remind, /알림:LIST), day-marker lists (--days), times of day
// (--remind-at, /알림:LIST@HH:MM) and years of birth and death (/생년, /별세).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace moonsheet {

// The most days ahead a reminder can be set, and the most reminders an event
// can have: enough for any preparation, few enough to keep files small.
inline constexpr int32_t kMaxReminderDays = 90;
inline constexpr std::size_t kMaxReminders = 5;

// A list of reminders, days before the event, from "7,1" (comma-separated
// whole numbers from 0, the day itself, to kMaxReminderDays; at most
// kMaxReminders items as written, repeats counted) or "none" / "없음" (no
// reminders). Sorted, earliest reminder first, without repeats. Nothing when
// the text is not such a list.
std::optional<std::vector<int32_t>> ParseReminderList(std::string_view text);

// A list of reminders as ParseReminderList reads it: "7,1", or "없음" for none.
std::string FormatReminderList(const std::vector<int32_t>& reminders);

// A lunar year of birth or death as /생년 and /별세 take it: an optional
// minus sign and one to four digits; nothing when the text is not one.
std::optional<int32_t> ParseEventYear(std::string_view text);

// A time of day, "HH:MM" or "H:MM" (00:00 to 23:59), as minutes after
// midnight; nothing when the text is not such a time.
std::optional<int32_t> ParseTimeOfDay(std::string_view text);

// A time of day, minutes after midnight, as "HH:MM".
std::string FormatTimeOfDay(int32_t minuteOfDay);

// The last day a lunar month can have.
inline constexpr int16_t kLongestLunarMonth = 30;

// The most items a list of day markers may hold: every day and the last.
inline constexpr std::size_t kMaxDayMarkerItems = kLongestLunarMonth + 1;

// The lunar days that carry a day marker.
struct DayMarkerChoice {
  // Bit d set: lunar day d (1 to 30) is marked. By default 1, 5, 10, 15, 20,
  // 25 and 30: the set the file has always had.
  uint32_t days =
      (1U << 1U) | (1U << 5U) | (1U << 10U) | (1U << 15U) | (1U << 20U) | (1U << 25U) | (1U << 30U);
  bool lastDay = true;  // the month's last day, 29 or 30, is marked
  bool IsDefault() const { return *this == DayMarkerChoice{}; }
  friend bool operator==(const DayMarkerChoice&, const DayMarkerChoice&) = default;
};

// The day markers of --days: comma-separated days 1 to 30 and "last" or
// "말일" (the month's last day), at most kMaxDayMarkerItems items as written,
// or "none" or "없음" for no day markers at all.
std::optional<DayMarkerChoice> ParseDayMarkerList(std::string_view text);

// The pieces these lists and the events file's lines are made of.
// True for the blanks around the items of a list and the parts of a line:
// space, tab and the CR of a CR LF line end.
constexpr bool IsListBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The text without the blanks at either end.
std::string_view TrimListBlanks(std::string_view text);

// A whole number of one or two digits (a month, a day, a count of days), or
// nothing.
std::optional<int> ParseSmallNumber(std::string_view text);

}  // namespace moonsheet

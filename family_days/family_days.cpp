// SPDX-License-Identifier: MIT
#include "family_days/family_days.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "family_days/event_texts.h"
#include "platform/small_file_reading.h"
#include "text/safe_text.h"
#include "text/text_characters.h"

namespace moonsheet {
namespace {

// Marks a leap month before its number, in input and in titles.
constexpr std::string_view kLeapMark = "윤";
// Splits the name from the date in a --event value; the last one counts.
constexpr char kOptionSeparator = '=';
// Starts a comment line of an events file.
constexpr char kCommentMark = '#';
// The UTF-8 byte-order mark some editors put at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr int16_t kMonthsInYear = 12;
constexpr int16_t kLongestMonth = kLongestLunarMonth;
// Digits a month or a day may have: more cannot be a month or a day.
constexpr std::size_t kMaxNumberDigits = 2;

// Separates the options of an anniversary from its date and from each other.
constexpr char kDateOptionSeparator = '/';
// The option words of an anniversary's date, Korean and English alike; lines
// are written with the first.
constexpr std::array<std::string_view, 2> kEveWords = {"전날", "eve"};
constexpr std::array<std::string_view, 2> kReminderWords = {"알림:", "remind:"};
constexpr std::array<std::string_view, 2> kBornWords = {"생년:", "born:"};
constexpr std::array<std::string_view, 2> kDiedWords = {"별세:", "died:"};
// Puts the time of day after a reminder list: 알림:1@18:00.
constexpr char kReminderTimeMark = '@';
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
// The title parts of an age and of the count of a rite: "(만 70세)", "(7주기)".
constexpr std::string_view kAgeBefore = " (만 ";
constexpr std::string_view kAgeAfter = "세)";
constexpr std::string_view kCountBefore = " (";
constexpr std::string_view kCountAfter = "주기)";

bool IsMarkedDay(int16_t day, int16_t monthLength, const DayMarkerChoice& choice) {
  return ((choice.days >> static_cast<uint32_t>(day)) & 1U) != 0 ||
         (choice.lastDay && day == monthLength);
}

// A lunar holiday on a month and day of the ordinary month. 설날 (1.1) and
// 추석 (8.15) are the days themselves; the days before and after them are
// their 연휴, titled so and left out of the list of the next days. The day
// before 1.1 (the last day of the 12th month, leap or not) is handled apart.
struct LunarHoliday {
  std::string_view title;
  std::string_view key;  // in the UID
  int16_t month;
  int16_t day;
  bool aroundHoliday = false;  // a day of 연휴, not the holiday itself
};
constexpr std::array<LunarHoliday, 9> kLunarHolidays = {{
    {"설날", "seollal", 1, 1},
    {"설날 연휴", "seollal", 1, 2, true},
    {"정월대보름", "daeboreum", 1, 15},
    {"부처님오신날", "buddha", 4, 8},
    {"단오", "dano", 5, 5},
    {"칠석", "chilseok", 7, 7},
    {"추석 연휴", "chuseok", 8, 14, true},
    {"추석", "chuseok", 8, 15},
    {"추석 연휴", "chuseok", 8, 16, true},
}};
constexpr std::string_view kSeollalEveTitle = "설날 연휴";
constexpr std::string_view kSeollalKey = "seollal";
constexpr std::string_view kDongjiTitle = "동지";
constexpr std::string_view kDongjiKey = "dongji";

// Events of one day come in this order.
enum class EventKind { DayMarker, Holiday, Term, Anniversary };

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// A whole number of one or two digits, or nothing.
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

struct DateProblem {
  AnniversaryError error;
  std::string what;
  std::size_t offset = 0;  // of the fault, in bytes from the start of the text checked
};

// Comma-separated items, each given to read, which returns false for a bad one.
template <typename ReadItem>
bool ForEachListItem(std::string_view text, ReadItem readItem) {
  while (true) {
    const std::size_t comma = text.find(',');
    if (!readItem(Trim(text.substr(0, comma)))) {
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

// A year of birth or death: an optional minus sign and one to four digits.
std::optional<int32_t> ParseYearText(std::string_view text) {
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

// The option's value after one of the words, or nothing when it starts with none.
template <std::size_t N>
std::optional<std::string_view> OptionValue(std::string_view option,
                                            const std::array<std::string_view, N>& words) {
  for (const std::string_view word : words) {
    if (option.starts_with(word)) {
      return option.substr(word.size());
    }
  }
  return std::nullopt;
}

// "LIST" or "LIST@HH:MM" into the anniversary's reminders and their time.
std::optional<DateProblem> ParseReminderOption(std::string_view value, Anniversary& anniversary,
                                               const EventTexts& texts) {
  const std::size_t at = value.find(kReminderTimeMark);
  anniversary.reminders = ParseReminderList(value.substr(0, at));
  if (!anniversary.reminders) {
    return DateProblem{AnniversaryError::Option,
                       FormatText(texts.reminders, {std::to_string(kMaxReminderDays),
                                                    std::to_string(kMaxReminders)})};
  }
  if (at != std::string_view::npos) {
    anniversary.reminderMinute = ParseTimeOfDay(value.substr(at + 1));
    // A time of no reminder means nothing: refused rather than dropped.
    if (!anniversary.reminderMinute || anniversary.reminders->empty()) {
      return DateProblem{AnniversaryError::Option, std::string(texts.reminderTime)};
    }
  }
  return std::nullopt;
}

// The options after the date: /전날, /생년:YEAR, /별세:YEAR and /알림:LIST,
// each at most once.
std::optional<DateProblem> ParseDateOptions(std::string_view text, Anniversary& anniversary,
                                            const EventTexts& texts) {
  while (!text.empty()) {
    text.remove_prefix(1);  // the separator
    const std::string_view option = text.substr(0, text.find(kDateOptionSeparator));
    text.remove_prefix(option.size());
    const std::optional<std::string_view> reminders = OptionValue(option, kReminderWords);
    const std::optional<std::string_view> born = OptionValue(option, kBornWords);
    const std::optional<std::string_view> died = OptionValue(option, kDiedWords);
    if (std::find(kEveWords.begin(), kEveWords.end(), option) != kEveWords.end() &&
        !anniversary.eve) {
      anniversary.eve = true;
    } else if (reminders && !anniversary.reminders) {
      if (auto bad = ParseReminderOption(*reminders, anniversary, texts)) {
        return bad;
      }
    } else if ((born && !anniversary.bornYear) || (died && !anniversary.diedYear)) {
      const std::optional<int32_t> year = ParseYearText(born ? *born : *died);
      if (!year) {
        return DateProblem{AnniversaryError::Year, std::string(texts.year)};
      }
      (born ? anniversary.bornYear : anniversary.diedYear) = year;
    } else {
      return DateProblem{AnniversaryError::Option, std::string(texts.dateOption)};
    }
  }
  return std::nullopt;
}

std::optional<DateProblem> ParseMonthDay(std::string_view text, Anniversary& anniversary,
                                         const EventTexts& texts);

// "M.D" or "윤M.D", with its options, into the anniversary's month, day,
// leap flag, eve and reminders.
std::optional<DateProblem> ParseLunarMonthDay(std::string_view text, Anniversary& anniversary,
                                              const EventTexts& texts) {
  // The date first, so that a date written otherwise (3/15) reads as one.
  const std::size_t options = text.find(kDateOptionSeparator);
  if (auto bad = ParseMonthDay(text.substr(0, options), anniversary, texts)) {
    return bad;
  }
  if (options == std::string_view::npos) {
    return std::nullopt;
  }
  return ParseDateOptions(text.substr(options), anniversary, texts);
}

// "M.D" or "윤M.D" into the anniversary's month, day and leap flag.
std::optional<DateProblem> ParseMonthDay(std::string_view text, Anniversary& anniversary,
                                         const EventTexts& texts) {
  anniversary.leap = text.starts_with(kLeapMark);
  if (anniversary.leap) {
    text.remove_prefix(kLeapMark.size());
  }
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) {
    return DateProblem{AnniversaryError::Syntax, std::string(texts.syntax)};
  }
  const std::optional<int> month = ParseSmallNumber(text.substr(0, dot));
  const std::optional<int> day = ParseSmallNumber(text.substr(dot + 1));
  if (!month || !day) {
    return DateProblem{AnniversaryError::Syntax, std::string(texts.syntax)};
  }
  if (*month < 1 || *month > kMonthsInYear) {
    return DateProblem{AnniversaryError::Month, std::string(texts.month)};
  }
  if (*day < 1 || *day > kLongestMonth) {
    return DateProblem{AnniversaryError::Day, std::string(texts.day)};
  }
  anniversary.month = static_cast<int16_t>(*month);
  anniversary.day = static_cast<int16_t>(*day);
  return std::nullopt;
}

std::optional<DateProblem> CheckName(std::string_view name, const EventTexts& texts) {
  if (name.empty()) {
    return DateProblem{AnniversaryError::EmptyName, std::string(texts.emptyName)};
  }
  if (const std::optional<std::size_t> refused = FirstRefusedNameCharacter(name)) {
    const std::optional<DecodedCharacter> character = DecodeUtf8At(name, *refused);
    const std::size_t length = character ? character->length : 1;
    return DateProblem{
        AnniversaryError::ControlCharacter,
        FormatText(texts.refusedCharacter, {SafeText(name.substr(*refused, length))}), *refused};
  }
  return std::nullopt;
}

// 64-bit FNV-1a: a short, stable digest of a name for its UIDs.
uint64_t Fnv1a(std::string_view text) {
  constexpr uint64_t kOffsetBasis = 14695981039346656037ULL;
  constexpr uint64_t kPrime = 1099511628211ULL;
  uint64_t hash = kOffsetBasis;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= kPrime;
  }
  return hash;
}

std::string Hex(uint64_t value) {
  std::array<char, 16> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16);
  (void)error;  // 16 hex digits always fit
  return std::string(digits.data(), end);
}

std::string Uid(int64_t day, std::string_view kind, std::string_view key) {
  std::string uid = FourDigitDateValue(CivilFromDays(day));
  if (!kind.empty()) {
    uid += '-';
    uid += kind;
    uid += '-';
    uid += key;
  }
  uid += kUidDomain;
  return uid;
}

std::string MonthDayTitle(int16_t month, int16_t day, bool leap) {
  std::string title = leap ? std::string(kLeapMark) : std::string();
  title += std::to_string(month);
  title += '.';
  title += std::to_string(day);
  return title;
}

// Where an anniversary falls in a lunar year.
struct Placement {
  const LunarMonthSpan* month;  // the month it falls in
  int16_t day;                  // its day there, after a day 30 moved to 29
};

std::optional<Placement> PlaceAnniversary(const std::vector<LunarMonthSpan>& months,
                                          int32_t lunarYear, const Anniversary& anniversary) {
  const LunarMonthSpan* month = nullptr;
  if (anniversary.leap) {
    month = FindMonth(months, lunarYear, anniversary.month, true);
  }
  if (month == nullptr) {
    month = FindMonth(months, lunarYear, anniversary.month, false);
  }
  if (month == nullptr) {
    return std::nullopt;
  }
  return Placement{month, std::min(anniversary.day, month->length)};
}

// "11월 30일", "윤6월 10일".
std::string KoreanMonthDay(int16_t month, int16_t day, bool leap) {
  std::string text = leap ? std::string(kLeapMark) : std::string();
  text += std::to_string(month) + "월 " + std::to_string(day) + "일";
  return text;
}

// What an anniversary's event stands for: the lunar date asked, why it was
// moved when it was, the eve, and the calendar.
std::string AnniversaryDescription(const Anniversary& anniversary, const Placement& placement,
                                   std::string_view calendarLabel) {
  std::string text =
      "음력 " + KoreanMonthDay(anniversary.month, anniversary.day, anniversary.leap) + ".";
  const bool leapMissing = anniversary.leap && !placement.month->leap;
  const bool dayMoved = placement.day != anniversary.day;
  const std::string placed =
      KoreanMonthDay(placement.month->month, placement.day, placement.month->leap);
  const std::string monthName = (placement.month->leap ? std::string(kLeapMark) : std::string()) +
                                std::to_string(placement.month->month) + "월";
  const std::string shortMonth = std::to_string(placement.month->length) + "일까지라 ";
  if (leapMissing && dayMoved) {
    text += " 올해는 윤" + std::to_string(anniversary.month) + "월이 없고 " + monthName + "은 " +
            shortMonth + placed + "에 둡니다.";
  } else if (leapMissing) {
    text += " 올해는 윤" + std::to_string(anniversary.month) + "월이 없어 " + placed + "에 둡니다.";
  } else if (dayMoved) {
    text += " 올해 " + monthName + "은 " + shortMonth + placed + "에 둡니다.";
  }
  if (anniversary.eve) {
    text += " 전날 저녁에 지내므로 하루 앞 날짜에 둡니다.";
  }
  if (!calendarLabel.empty()) {
    text += " ";
    text += calendarLabel;
    text += "으로 계산했습니다.";
  }
  return text;
}

// True when the two events are one: the same day, title, description and
// reminders.
bool SameEvent(const DayEvent& a, const DayEvent& b) {
  return a.day == b.day && a.summary == b.summary && a.description == b.description &&
         a.reminders == b.reminders;
}

// The UID with a number before its domain (…-2@moonsheet.lunar), the first
// that is not taken.
template <typename Taken>
std::string UnusedUid(std::string_view uid, const Taken& taken) {
  std::string_view base = uid;
  if (base.ends_with(kUidDomain)) {
    base.remove_suffix(kUidDomain.size());
  }
  for (uint64_t number = 2;; ++number) {
    std::string candidate =
        std::string(base) + "-" + std::to_string(number) + std::string(kUidDomain);
    if (taken.find(candidate) == taken.end()) {
      return candidate;
    }
  }
}

struct OrderedEvent {
  DayEvent event;
  EventKind kind;
  std::size_t sequence;  // order of creation, for a stable order within a kind
};

}  // namespace

bool IsValidUtf8(std::string_view text) { return !FirstInvalidUtf8(text).has_value(); }

std::optional<AnniversaryProblem> ParseEventsText(std::string_view text, std::string_view source,
                                                  std::vector<Anniversary>& anniversaries,
                                                  Language language) {
  const EventTexts& texts = EventTextsFor(language);
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  std::vector<Anniversary> parsed;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    const std::string_view rawLine = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    const auto problem = [&](AnniversaryError error, std::string_view what, std::size_t offset) {
      return AnniversaryProblem{
          error, SafeText(source, kPathCharacters) + ":" + std::to_string(lineNumber) + ":" +
                     std::to_string(ColumnAt(rawLine, offset)) + ": " + std::string(what)};
    };
    if (rawLine.size() > kMaxEventsLineBytes) {
      return problem(AnniversaryError::TooLong,
                     FormatText(texts.lineTooLong, {std::to_string(kMaxEventsLineBytes)}),
                     kMaxEventsLineBytes);
    }
    if (const std::optional<std::size_t> invalid = FirstInvalidUtf8(rawLine)) {
      return problem(AnniversaryError::InvalidUtf8, texts.notUtf8, *invalid);
    }
    const std::string_view line = Trim(rawLine);
    if (line.empty() || line.front() == kCommentMark) {
      continue;
    }
    const auto lineStart = static_cast<std::size_t>(line.data() - rawLine.data());
    const std::size_t blank = std::find_if(line.begin(), line.end(), IsBlank) - line.begin();
    Anniversary anniversary;
    if (auto bad = ParseLunarMonthDay(line.substr(0, blank), anniversary, texts)) {
      return problem(bad->error, bad->what + ": " + SafeText(line), lineStart);
    }
    const std::string_view name = blank < line.size() ? Trim(line.substr(blank)) : "";
    if (auto bad = CheckName(name, texts)) {
      const std::size_t nameStart =
          name.empty() ? line.size() : static_cast<std::size_t>(name.data() - line.data());
      return problem(bad->error, bad->what + ": " + SafeText(line),
                     lineStart + nameStart + bad->offset);
    }
    anniversary.name = std::string(name);
    if (anniversaries.size() + parsed.size() >= kMaxFamilyRows) {
      return problem(AnniversaryError::TooLong,
                     FormatText(texts.tooManyRows, {std::to_string(kMaxFamilyRows)}), lineStart);
    }
    parsed.push_back(std::move(anniversary));
  }
  anniversaries.insert(anniversaries.end(), std::make_move_iterator(parsed.begin()),
                       std::make_move_iterator(parsed.end()));
  return std::nullopt;
}

std::optional<AnniversaryProblem> ReadEventsFile(const std::filesystem::path& file,
                                                 std::vector<Anniversary>& anniversaries,
                                                 Language language) {
  const EventTexts& texts = EventTextsFor(language);
  const std::u8string utf8Name = file.u8string();
  const std::string source(utf8Name.begin(), utf8Name.end());
  const std::string shown = SafeText(source, kPathCharacters);
  const platform::SmallFile read = platform::ReadSmallFile(file, kMaxEventsFileBytes);
  switch (read.result) {
    case platform::SmallFileResult::Read:
      return ParseEventsText(read.content, source, anniversaries, language);
    case platform::SmallFileResult::Missing:
    case platform::SmallFileResult::NoPermission:
      return AnniversaryProblem{AnniversaryError::Unreadable,
                                shown + ": " + std::string(texts.unreadable)};
    case platform::SmallFileResult::Folder:
      return AnniversaryProblem{AnniversaryError::Unreadable,
                                shown + ": " + std::string(texts.folder)};
    case platform::SmallFileResult::NotAFile:
      return AnniversaryProblem{AnniversaryError::Unreadable,
                                shown + ": " + std::string(texts.notAFile)};
    case platform::SmallFileResult::TooLarge:
      return AnniversaryProblem{
          AnniversaryError::TooLong,
          shown + ": " + FormatText(texts.tooLarge, {std::to_string(kMaxEventsFileBytes)})};
    case platform::SmallFileResult::ReadError:
      break;
  }
  return AnniversaryProblem{AnniversaryError::Unreadable,
                            shown + ": " + FormatText(texts.readError, {SafeText(read.detail)})};
}

std::optional<Anniversary> ParseMonthDayText(std::string_view text) {
  Anniversary date;
  if (ParseMonthDay(text, date, EventTextsFor(Language::Korean))) {
    return std::nullopt;
  }
  return date;
}

std::optional<AnniversaryProblem> ParseEventOption(std::string_view text,
                                                   std::vector<Anniversary>& anniversaries,
                                                   Language language) {
  const EventTexts& texts = EventTextsFor(language);
  const std::string source = "--event \"" + SafeText(text) + "\"";
  const auto atColumn = [&](std::string_view what, std::size_t offset) {
    return source + ": " +
           FormatText(texts.atColumn, {what, std::to_string(ColumnAt(text, offset))});
  };
  if (const std::optional<std::size_t> invalid = FirstInvalidUtf8(text)) {
    return AnniversaryProblem{AnniversaryError::InvalidUtf8, atColumn(texts.notUtf8, *invalid)};
  }
  const std::size_t separator = text.rfind(kOptionSeparator);
  if (separator == std::string_view::npos) {
    return AnniversaryProblem{AnniversaryError::Syntax,
                              source + ": " + std::string(texts.optionSyntax)};
  }
  Anniversary anniversary;
  if (auto bad = ParseLunarMonthDay(Trim(text.substr(separator + 1)), anniversary, texts)) {
    return AnniversaryProblem{bad->error, source + ": " + bad->what};
  }
  const std::string_view name = Trim(text.substr(0, separator));
  if (auto bad = CheckName(name, texts)) {
    const auto nameStart = static_cast<std::size_t>(name.data() - text.data());
    return AnniversaryProblem{bad->error, atColumn(bad->what, nameStart + bad->offset)};
  }
  if (anniversaries.size() >= kMaxFamilyRows) {
    return AnniversaryProblem{
        AnniversaryError::TooLong,
        source + ": " + FormatText(texts.tooManyRows, {std::to_string(kMaxFamilyRows)})};
  }
  anniversary.name = std::string(name);
  anniversaries.push_back(std::move(anniversary));
  return std::nullopt;
}

std::optional<int64_t> AnniversaryDay(const std::vector<LunarMonthSpan>& months, int32_t lunarYear,
                                      const Anniversary& anniversary) {
  const std::optional<Placement> placement = PlaceAnniversary(months, lunarYear, anniversary);
  if (!placement) {
    return std::nullopt;
  }
  return placement->month->FirstDayNumber() + placement->day - 1;
}

std::string FormatEventsLine(const Anniversary& anniversary) {
  std::string line = std::string(anniversary.leap ? kLeapMark : "") +
                     std::to_string(anniversary.month) + "." + std::to_string(anniversary.day);
  if (anniversary.eve) {
    line += kDateOptionSeparator;
    line += kEveWords.front();
  }
  if (anniversary.bornYear) {
    line += kDateOptionSeparator;
    line += kBornWords.front();
    line += std::to_string(*anniversary.bornYear);
  }
  if (anniversary.diedYear) {
    line += kDateOptionSeparator;
    line += kDiedWords.front();
    line += std::to_string(*anniversary.diedYear);
  }
  if (anniversary.reminders) {
    line += kDateOptionSeparator;
    line += kReminderWords.front();
    line += FormatReminderList(*anniversary.reminders);
    if (anniversary.reminderMinute && !anniversary.reminders->empty()) {
      line += kReminderTimeMark;
      line += FormatTimeOfDay(*anniversary.reminderMinute);
    }
  }
  return line + " " + anniversary.name;
}

std::optional<int32_t> ParseEventYear(std::string_view text) { return ParseYearText(text); }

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

std::optional<int32_t> FirstYearOutside(const std::vector<Anniversary>& anniversaries,
                                        int32_t firstYear, int32_t lastYear) {
  for (const Anniversary& anniversary : anniversaries) {
    for (const std::optional<int32_t>& year : {anniversary.bornYear, anniversary.diedYear}) {
      if (year && (*year < firstYear || *year > lastYear)) {
        return *year;
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> AnniversaryTitle(const Anniversary& anniversary, int32_t lunarYear) {
  std::string title = anniversary.name;
  if (anniversary.bornYear) {
    const int64_t age = int64_t{lunarYear} - *anniversary.bornYear;
    if (age < 1) {
      return std::nullopt;
    }
    title += kAgeBefore;
    title += std::to_string(age);
    title += kAgeAfter;
  }
  if (anniversary.diedYear) {
    const int64_t count = int64_t{lunarYear} - *anniversary.diedYear;
    if (count < 1) {
      return std::nullopt;
    }
    title += kCountBefore;
    title += std::to_string(count);
    title += kCountAfter;
  }
  if (anniversary.eve) {
    title += kEveTitleSuffix;
  }
  return title;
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
  text = Trim(text);
  if (IsNoneWord(text)) {
    return std::vector<int32_t>{};
  }
  std::vector<int32_t> days;
  const bool read = ForEachListItem(text, [&](std::string_view item) {
    const std::optional<int> value = ParseSmallNumber(item);
    if (!value || *value < 0 || *value > kMaxReminderDays) {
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
  text = Trim(text);
  DayMarkerChoice choice{0, false};
  if (IsNoneWord(text)) {
    return choice;
  }
  const bool read = ForEachListItem(text, [&](std::string_view item) {
    if (std::find(kLastDayWords.begin(), kLastDayWords.end(), item) != kLastDayWords.end()) {
      choice.lastDay = true;
      return true;
    }
    const std::optional<int> day = ParseSmallNumber(item);
    if (!day || *day < 1 || *day > kLongestMonth) {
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

std::string DayMarkerTitle(int16_t month, int16_t day, bool leap, bool markLeap) {
  return MonthDayTitle(month, day, leap && markLeap);
}

std::string DayMarkerUid(int64_t day) { return Uid(day, "", ""); }

std::vector<DayEvent> DayMarkersOfDays(const std::vector<MarkedDay>& markedDays, bool markLeap) {
  std::vector<DayEvent> markers;
  markers.reserve(markedDays.size());
  for (const MarkedDay& marked : markedDays) {
    markers.push_back({marked.day,
                       DayMarkerTitle(marked.month, marked.dayOfMonth, marked.leap, markLeap),
                       DayMarkerUid(marked.day)});
  }
  return markers;
}

std::vector<DayEvent> DayMarkersOfMonths(const std::vector<LunarMonthSpan>& months,
                                         int32_t firstYear, int32_t lastYear, bool markLeap,
                                         const DayMarkerChoice& choice) {
  const int64_t rangeFirst = DaysFromCivil(firstYear, 1, 1);
  const int64_t rangeEnd = DaysFromCivil(int64_t{lastYear} + 1, 1, 1);
  std::vector<DayEvent> markers;
  for (const LunarMonthSpan& month : months) {
    const int64_t first = month.FirstDayNumber();
    for (int16_t day = 1; day <= month.length; ++day) {
      const int64_t solarDay = first + day - 1;
      if (IsMarkedDay(day, month.length, choice) && solarDay >= rangeFirst && solarDay < rangeEnd) {
        markers.push_back({solarDay, DayMarkerTitle(month.month, day, month.leap, markLeap),
                           DayMarkerUid(solarDay)});
      }
    }
  }
  return markers;
}

std::vector<DayEvent> LunarFileEvents(const std::vector<LunarMonthSpan>& months,
                                      const std::vector<SolarTermDay>& termsOfYears,
                                      std::vector<DayEvent> dayMarkers, int32_t firstYear,
                                      int32_t lastYear, const FamilyDayOptions& options) {
  const int64_t rangeFirst = DaysFromCivil(firstYear, 1, 1);
  const int64_t rangeEnd = DaysFromCivil(int64_t{lastYear} + 1, 1, 1);
  const auto inRange = [&](int64_t day) { return day >= rangeFirst && day < rangeEnd; };

  std::vector<OrderedEvent> events;
  const auto addEvent = [&](DayEvent event, EventKind kind) {
    if (inRange(event.day)) {
      events.push_back({std::move(event), kind, events.size()});
    }
  };
  const auto add = [&](int64_t day, EventKind kind, std::string summary, std::string uid) {
    addEvent({day, std::move(summary), std::move(uid)}, kind);
  };
  // A day of 연휴 around a holiday.
  const auto addAround = [&](int64_t day, std::string_view summary, std::string uid) {
    DayEvent event{day, std::string(summary), std::move(uid)};
    event.upcoming = false;
    addEvent(std::move(event), EventKind::Holiday);
  };

  for (DayEvent& marker : dayMarkers) {
    const int64_t day = marker.day;
    add(day, EventKind::DayMarker, std::move(marker.summary), std::move(marker.uid));
  }

  if (!months.empty()) {
    const int32_t firstLunarYear = months.front().lunarYear;
    const int32_t lastLunarYear = months.back().lunarYear;
    for (int32_t year = firstLunarYear; year <= lastLunarYear; ++year) {
      if (options.holidays) {
        if (const LunarMonthSpan* newYear = FindMonth(months, year, 1, false)) {
          // 설날 연휴 begins on the last day of the 12th month, the day before 1.1.
          addAround(newYear->FirstDayNumber() - 1, kSeollalEveTitle,
                    Uid(newYear->FirstDayNumber() - 1, "holiday", kSeollalKey));
        }
        for (const LunarHoliday& holiday : kLunarHolidays) {
          if (const auto day =
                  AnniversaryDay(months, year, {"", holiday.month, holiday.day, false})) {
            if (holiday.aroundHoliday) {
              addAround(*day, holiday.title, Uid(*day, "holiday", holiday.key));
            } else {
              add(*day, EventKind::Holiday, std::string(holiday.title),
                  Uid(*day, "holiday", holiday.key));
            }
          }
        }
      }
      for (const Anniversary& anniversary : options.anniversaries) {
        const std::optional<Placement> placement = PlaceAnniversary(months, year, anniversary);
        if (!placement) {
          continue;
        }
        const int64_t day =
            placement->month->FirstDayNumber() + placement->day - 1 - (anniversary.eve ? 1 : 0);
        // The same name on another date is another anniversary; the eve of a
        // date is another event than the date itself.
        std::string identity = anniversary.name + '\x1F' +
                               MonthDayTitle(anniversary.month, anniversary.day, anniversary.leap);
        std::optional<std::string> title = AnniversaryTitle(anniversary, year);
        if (!title) {
          continue;  // up to the year of the birth or the death
        }
        if (anniversary.eve) {
          identity += kEveTitleSuffix;
        }
        const std::string identityHash = Hex(Fnv1a(identity));
        DayEvent event{day,
                       std::move(*title),
                       Uid(day, "event", identityHash),
                       AnniversaryDescription(anniversary, *placement, options.calendarLabel),
                       anniversary.reminders.value_or(options.reminders),
                       anniversary.reminders && anniversary.reminderMinute
                           ? *anniversary.reminderMinute
                           : options.reminderMinute};
        // Its years are one family day whatever their titles' counts.
        if (anniversary.bornYear || anniversary.diedYear) {
          event.series = "\x1F" + identityHash;  // no title holds a control
        }
        addEvent(std::move(event), EventKind::Anniversary);
      }
    }
  }

  for (const SolarTermDay& term : termsOfYears) {
    const int64_t day = DayNumber(term.day);
    if (options.holidays && term.index == kWinterSolsticeTerm) {
      add(day, EventKind::Holiday, std::string(kDongjiTitle), Uid(day, "holiday", kDongjiKey));
    }
    // With the holidays, 동지 is already there as a holiday.
    if (options.terms && !(options.holidays && term.index == kWinterSolsticeTerm)) {
      add(day, EventKind::Term, std::string(TermName(term.index)),
          Uid(day, "term", std::to_string(term.index)));
    }
  }

  std::sort(events.begin(), events.end(), [](const OrderedEvent& a, const OrderedEvent& b) {
    if (a.event.day != b.event.day) {
      return a.event.day < b.event.day;
    }
    if (a.kind != b.kind) {
      return a.kind < b.kind;
    }
    return a.sequence < b.sequence;
  });
  std::vector<DayEvent> result;
  result.reserve(events.size());
  // Each UID written, with the index in result of its event.
  std::map<std::string, std::size_t, std::less<>> uids;
  std::set<std::pair<int64_t, std::string>> anniversaryTitles;
  for (OrderedEvent& ordered : events) {
    // The same anniversary given twice, or the same name on the same day
    // (윤6.10 and 6.10 in a year without a leap 6th month), is written once:
    // the first given.
    if (ordered.kind == EventKind::Anniversary &&
        !anniversaryTitles.emplace(ordered.event.day, ordered.event.summary).second) {
      continue;
    }
    if (const auto taken = uids.find(ordered.event.uid); taken != uids.end()) {
      if (SameEvent(result[taken->second], ordered.event)) {
        continue;  // the same event twice: written once
      }
      // Another event under the same UID (a digest of a name shared by
      // chance): kept, under a UID of its own.
      ordered.event.uid = UnusedUid(ordered.event.uid, uids);
    }
    uids.emplace(ordered.event.uid, result.size());
    result.push_back(std::move(ordered.event));
  }
  return result;
}

}  // namespace moonsheet

// SPDX-License-Identifier: MIT
#include "family_days.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

#include "safe_text.h"
#include "small_file_reading.h"
#include "text_characters.h"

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
constexpr int16_t kLongestMonth = 30;
// Digits a month or a day may have: more cannot be a month or a day.
constexpr std::size_t kMaxNumberDigits = 2;

// Day markers: lunar days 1, 5, 10, 15, 20, 25 and the month's last day.
constexpr bool IsMarkedDay(int16_t day, int16_t monthLength) {
  return day == 1 || day % 5 == 0 || day == monthLength;
}

// A lunar holiday on a month and day of the ordinary month. The day before
// 1.1 (the last day of the 12th month, leap or not) is the first day of 설날
// and is handled apart.
struct LunarHoliday {
  std::string_view title;
  std::string_view key;  // in the UID
  int16_t month;
  int16_t day;
};
constexpr std::array<LunarHoliday, 9> kLunarHolidays = {{
    {"설날", "seollal", 1, 1},
    {"설날", "seollal", 1, 2},
    {"정월대보름", "daeboreum", 1, 15},
    {"부처님오신날", "buddha", 4, 8},
    {"단오", "dano", 5, 5},
    {"칠석", "chilseok", 7, 7},
    {"추석", "chuseok", 8, 14},
    {"추석", "chuseok", 8, 15},
    {"추석", "chuseok", 8, 16},
}};
constexpr std::string_view kSeollalTitle = "설날";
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

// "M.D" or "윤M.D" into the anniversary's month, day and leap flag.
std::optional<DateProblem> ParseLunarMonthDay(std::string_view text, Anniversary& anniversary) {
  anniversary.leap = text.starts_with(kLeapMark);
  if (anniversary.leap) {
    text.remove_prefix(kLeapMark.size());
  }
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) {
    return DateProblem{AnniversaryError::Syntax, "expected M.D or 윤M.D"};
  }
  const std::optional<int> month = ParseSmallNumber(text.substr(0, dot));
  const std::optional<int> day = ParseSmallNumber(text.substr(dot + 1));
  if (!month || !day) {
    return DateProblem{AnniversaryError::Syntax, "expected M.D or 윤M.D"};
  }
  if (*month < 1 || *month > kMonthsInYear) {
    return DateProblem{AnniversaryError::Month, "the month must be 1 to 12"};
  }
  if (*day < 1 || *day > kLongestMonth) {
    return DateProblem{AnniversaryError::Day, "the day must be 1 to 30"};
  }
  anniversary.month = static_cast<int16_t>(*month);
  anniversary.day = static_cast<int16_t>(*day);
  return std::nullopt;
}

std::optional<DateProblem> CheckName(std::string_view name) {
  if (name.empty()) {
    return DateProblem{AnniversaryError::EmptyName, "the name is empty"};
  }
  if (const std::optional<std::size_t> refused = FirstRefusedNameCharacter(name)) {
    const std::optional<DecodedCharacter> character = DecodeUtf8At(name, *refused);
    const std::size_t length = character ? character->length : 1;
    return DateProblem{AnniversaryError::ControlCharacter,
                       "the name holds a character names may not hold (" +
                           SafeText(name.substr(*refused, length)) + ")",
                       *refused};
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

struct OrderedEvent {
  DayEvent event;
  EventKind kind;
  std::size_t sequence;  // order of creation, for a stable order within a kind
};

}  // namespace

bool IsValidUtf8(std::string_view text) { return !FirstInvalidUtf8(text).has_value(); }

std::optional<AnniversaryProblem> ParseEventsText(std::string_view text, std::string_view source,
                                                  std::vector<Anniversary>& anniversaries) {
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
                     "the line is longer than " + std::to_string(kMaxEventsLineBytes) + " bytes",
                     kMaxEventsLineBytes);
    }
    if (const std::optional<std::size_t> invalid = FirstInvalidUtf8(rawLine)) {
      return problem(AnniversaryError::InvalidUtf8, "not UTF-8 text", *invalid);
    }
    const std::string_view line = Trim(rawLine);
    if (line.empty() || line.front() == kCommentMark) {
      continue;
    }
    const auto lineStart = static_cast<std::size_t>(line.data() - rawLine.data());
    const std::size_t blank = std::find_if(line.begin(), line.end(), IsBlank) - line.begin();
    Anniversary anniversary;
    if (auto bad = ParseLunarMonthDay(line.substr(0, blank), anniversary)) {
      return problem(bad->error, bad->what + ": " + SafeText(line), lineStart);
    }
    const std::string_view name = blank < line.size() ? Trim(line.substr(blank)) : "";
    if (auto bad = CheckName(name)) {
      const std::size_t nameStart =
          name.empty() ? line.size() : static_cast<std::size_t>(name.data() - line.data());
      return problem(bad->error, bad->what + ": " + SafeText(line),
                     lineStart + nameStart + bad->offset);
    }
    anniversary.name = std::string(name);
    parsed.push_back(std::move(anniversary));
  }
  anniversaries.insert(anniversaries.end(), std::make_move_iterator(parsed.begin()),
                       std::make_move_iterator(parsed.end()));
  return std::nullopt;
}

std::optional<AnniversaryProblem> ReadEventsFile(const std::filesystem::path& file,
                                                 std::vector<Anniversary>& anniversaries) {
  const std::u8string utf8Name = file.u8string();
  const std::string source(utf8Name.begin(), utf8Name.end());
  const std::string shown = SafeText(source, kPathCharacters);
  const platform::SmallFile read = platform::ReadSmallFile(file, kMaxEventsFileBytes);
  switch (read.result) {
    case platform::SmallFileResult::Read:
      return ParseEventsText(read.content, source, anniversaries);
    case platform::SmallFileResult::Missing:
    case platform::SmallFileResult::NoPermission:
      return AnniversaryProblem{AnniversaryError::Unreadable,
                                shown + ": cannot be read (missing, or no permission)"};
    case platform::SmallFileResult::Folder:
      return AnniversaryProblem{AnniversaryError::Unreadable, shown + ": is a folder, not a file"};
    case platform::SmallFileResult::NotAFile:
      return AnniversaryProblem{AnniversaryError::Unreadable,
                                shown + ": is not a regular file or a pipe"};
    case platform::SmallFileResult::TooLarge:
      return AnniversaryProblem{
          AnniversaryError::TooLong,
          shown + ": is larger than " + std::to_string(kMaxEventsFileBytes) + " bytes (1 MiB)"};
    case platform::SmallFileResult::ReadError:
      break;
  }
  return AnniversaryProblem{AnniversaryError::Unreadable,
                            shown + ": cannot be read: " + SafeText(read.detail)};
}

std::optional<AnniversaryProblem> ParseEventOption(std::string_view text,
                                                   std::vector<Anniversary>& anniversaries) {
  const std::string source = "--event \"" + SafeText(text) + "\"";
  if (const std::optional<std::size_t> invalid = FirstInvalidUtf8(text)) {
    return AnniversaryProblem{
        AnniversaryError::InvalidUtf8,
        source + ": not UTF-8 text at column " + std::to_string(ColumnAt(text, *invalid))};
  }
  const std::size_t separator = text.rfind(kOptionSeparator);
  if (separator == std::string_view::npos) {
    return AnniversaryProblem{AnniversaryError::Syntax, source + ": expected NAME=M.D"};
  }
  Anniversary anniversary;
  if (auto bad = ParseLunarMonthDay(Trim(text.substr(separator + 1)), anniversary)) {
    return AnniversaryProblem{bad->error, source + ": " + bad->what};
  }
  const std::string_view name = Trim(text.substr(0, separator));
  if (auto bad = CheckName(name)) {
    const auto nameStart = static_cast<std::size_t>(name.data() - text.data());
    return AnniversaryProblem{bad->error,
                              source + ": " + bad->what + " at column " +
                                  std::to_string(ColumnAt(text, nameStart + bad->offset))};
  }
  anniversary.name = std::string(name);
  anniversaries.push_back(std::move(anniversary));
  return std::nullopt;
}

std::optional<int64_t> AnniversaryDay(const std::vector<LunarMonthSpan>& months, int32_t lunarYear,
                                      const Anniversary& anniversary) {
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
  const int16_t day = std::min(anniversary.day, month->length);
  return month->FirstDayNumber() + day - 1;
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
                                         int32_t firstYear, int32_t lastYear, bool markLeap) {
  const int64_t rangeFirst = DaysFromCivil(firstYear, 1, 1);
  const int64_t rangeEnd = DaysFromCivil(int64_t{lastYear} + 1, 1, 1);
  std::vector<DayEvent> markers;
  for (const LunarMonthSpan& month : months) {
    const int64_t first = month.FirstDayNumber();
    for (int16_t day = 1; day <= month.length; ++day) {
      const int64_t solarDay = first + day - 1;
      if (IsMarkedDay(day, month.length) && solarDay >= rangeFirst && solarDay < rangeEnd) {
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
  const auto add = [&](int64_t day, EventKind kind, std::string summary, std::string uid) {
    if (inRange(day)) {
      events.push_back({{day, std::move(summary), std::move(uid)}, kind, events.size()});
    }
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
          // 설날 begins on the last day of the 12th month, the day before 1.1.
          add(newYear->FirstDayNumber() - 1, EventKind::Holiday, std::string(kSeollalTitle),
              Uid(newYear->FirstDayNumber() - 1, "holiday", kSeollalKey));
        }
        for (const LunarHoliday& holiday : kLunarHolidays) {
          if (const auto day =
                  AnniversaryDay(months, year, {"", holiday.month, holiday.day, false})) {
            add(*day, EventKind::Holiday, std::string(holiday.title),
                Uid(*day, "holiday", holiday.key));
          }
        }
      }
      for (const Anniversary& anniversary : options.anniversaries) {
        if (const auto day = AnniversaryDay(months, year, anniversary)) {
          // The same name on another date is another anniversary.
          const std::string key =
              Hex(Fnv1a(anniversary.name + '\x1F' +
                        MonthDayTitle(anniversary.month, anniversary.day, anniversary.leap)));
          add(*day, EventKind::Anniversary, anniversary.name, Uid(*day, "event", key));
        }
      }
    }
  }

  for (const SolarTermDay& term : termsOfYears) {
    const int64_t day = DayNumber(term.day);
    if (options.holidays && term.index == kWinterSolsticeTerm) {
      add(day, EventKind::Holiday, std::string(kDongjiTitle), Uid(day, "holiday", kDongjiKey));
    }
    if (options.terms) {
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
  for (OrderedEvent& ordered : events) {
    // The same anniversary given twice is written once.
    if (!result.empty() && result.back().day == ordered.event.day &&
        result.back().uid == ordered.event.uid) {
      continue;
    }
    result.push_back(std::move(ordered.event));
  }
  return result;
}

}  // namespace moonsheet

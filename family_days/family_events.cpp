// SPDX-License-Identifier: MIT
#include "family_days/family_events.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "family_days/holidays.h"
#include "ical/event_uids.h"

namespace moonsheet {
namespace {

// The title parts of an age and of the count of a rite: "(만 70세)", "(7주기)".
constexpr std::string_view kAgeBefore = " (만 ";
constexpr std::string_view kAgeAfter = "세)";
constexpr std::string_view kCountBefore = " (";
constexpr std::string_view kCountAfter = "주기)";

// The kind of an anniversary's UIDs.
constexpr std::string_view kEventKind = "event";

// Events of one day come in this order.
enum class EventKind { DayMarker, Holiday, Term, Anniversary };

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
    text += " 올해는 " + std::string(kLeapMark) + std::to_string(anniversary.month) +
            "월이 없고 " + monthName + "은 " + shortMonth + placed + "에 둡니다.";
  } else if (leapMissing) {
    text += " 올해는 " + std::string(kLeapMark) + std::to_string(anniversary.month) +
            "월이 없어 " + placed + "에 둡니다.";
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

struct OrderedEvent {
  DayEvent event;
  EventKind kind;
  std::size_t sequence;  // order of creation, for a stable order within a kind
};

}  // namespace

std::optional<int64_t> AnniversaryDay(const std::vector<LunarMonthSpan>& months, int32_t lunarYear,
                                      const Anniversary& anniversary) {
  const std::optional<Placement> placement = PlaceAnniversary(months, lunarYear, anniversary);
  if (!placement) {
    return std::nullopt;
  }
  return placement->month->FirstDayNumber() + placement->day - 1;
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

  for (DayEvent& marker : dayMarkers) {
    const int64_t day = marker.day;
    add(day, EventKind::DayMarker, std::move(marker.summary), std::move(marker.uid));
  }

  if (!months.empty()) {
    const int32_t firstLunarYear = months.front().lunarYear;
    const int32_t lastLunarYear = months.back().lunarYear;
    for (int32_t year = firstLunarYear; year <= lastLunarYear; ++year) {
      if (options.holidays) {
        for (DayEvent& holiday : LunarHolidaysOfYear(months, year)) {
          addEvent(std::move(holiday), EventKind::Holiday);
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
                               FormatMonthDay(anniversary.month, anniversary.day, anniversary.leap);
        std::optional<std::string> title = AnniversaryTitle(anniversary, year);
        if (!title) {
          continue;  // up to the year of the birth or the death
        }
        if (anniversary.eve) {
          identity += kEveTitleSuffix;
        }
        const std::string identityHash = UidDigest(identity);
        DayEvent event{day,
                       std::move(*title),
                       EventUid(day, kEventKind, identityHash),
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
      addEvent(WinterSolsticeHoliday(day), EventKind::Holiday);
    }
    // With the holidays, 동지 is already there as a holiday.
    if (options.terms && !(options.holidays && term.index == kWinterSolsticeTerm)) {
      addEvent(SolarTermEvent(day, term.index), EventKind::Term);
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

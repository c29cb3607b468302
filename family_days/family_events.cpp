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

// What a title says of its day, in one pair of parentheses after it, the
// notes parted by a comma: "할아버지 제사 (12주기, 기일 전날)".
constexpr std::string_view kNotesBefore = " (";
constexpr std::string_view kNotesBetween = ", ";
constexpr std::string_view kNotesAfter = ")";
// The notes of an anniversary's title: the age ("만 70세"), the count of a
// rite ("7주기") and the eve.
constexpr std::string_view kAgeBefore = "만 ";
constexpr std::string_view kAgeAfter = "세";
constexpr std::string_view kCountAfter = "주기";
constexpr std::string_view kEveNote = "기일 전날";
// Marks the eve in an anniversary's identity, and so in its UIDs: the words
// its title once ended in, kept so that no UID changes with the titles.
constexpr std::string_view kEveIdentitySuffix = " (기일 전날)";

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

// The years from a year of birth or death to a lunar year: the age or the
// count of a title in that year.
int64_t YearsSince(int32_t year, int32_t lunarYear) { return int64_t{lunarYear} - year; }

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
  const std::string missing = std::string(kLeapMark) + std::to_string(anniversary.month);
  if (leapMissing && dayMoved) {
    text.append(" 올해는 ").append(missing).append("월이 없고 ").append(monthName);
    text.append("은 ").append(shortMonth).append(placed).append("에 둡니다.");
  } else if (leapMissing) {
    text.append(" 올해는 ").append(missing).append("월이 없어 ").append(placed);
    text.append("에 둡니다.");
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

// The events of a file as they are made: those of the solar years asked,
// each with its kind and its order of creation; the others are left out.
class EventList {
 public:
  EventList(int32_t firstYear, int32_t lastYear)
      : rangeFirst_(DaysFromCivil(firstYear, 1, 1)),
        rangeEnd_(DaysFromCivil(int64_t{lastYear} + 1, 1, 1)) {}

  void Add(DayEvent event, EventKind kind) {
    if (event.day >= rangeFirst_ && event.day < rangeEnd_) {
      events_.push_back({std::move(event), kind, events_.size()});
    }
  }

  // The events by day; on each day by kind, then in the order made.
  std::vector<OrderedEvent> InDayOrder() && {
    std::sort(events_.begin(), events_.end(), [](const OrderedEvent& a, const OrderedEvent& b) {
      if (a.event.day != b.event.day) {
        return a.event.day < b.event.day;
      }
      if (a.kind != b.kind) {
        return a.kind < b.kind;
      }
      return a.sequence < b.sequence;
    });
    return std::move(events_);
  }

 private:
  int64_t rangeFirst_;
  int64_t rangeEnd_;
  std::vector<OrderedEvent> events_;
};

// The event of an anniversary in a lunar year; nothing when the months do
// not hold its month or the year is not after its year of birth or death.
std::optional<DayEvent> AnniversaryEvent(const std::vector<LunarMonthSpan>& months,
                                         int32_t lunarYear, const Anniversary& anniversary,
                                         const FamilyDayOptions& options) {
  const std::optional<Placement> placement = PlaceAnniversary(months, lunarYear, anniversary);
  if (!placement) {
    return std::nullopt;
  }
  std::optional<std::string> title = AnniversaryTitle(anniversary, lunarYear);
  if (!title) {
    return std::nullopt;  // up to the year of the birth or the death
  }
  const int64_t day =
      placement->month->FirstDayNumber() + placement->day - 1 - (anniversary.eve ? 1 : 0);
  // The same name on another date is another anniversary; the eve of a
  // date is another event than the date itself.
  std::string identity = anniversary.name + '\x1F' +
                         FormatMonthDay(anniversary.month, anniversary.day, anniversary.leap);
  if (anniversary.eve) {
    identity += kEveIdentitySuffix;
  }
  const std::string identityHash = UidDigest(identity);
  DayEvent event{day,
                 std::move(*title),
                 EventUid(day, kEventKind, identityHash),
                 AnniversaryDescription(anniversary, *placement, options.calendarLabel),
                 anniversary.reminders.value_or(options.reminders),
                 anniversary.reminders && anniversary.reminderMinute ? *anniversary.reminderMinute
                                                                     : options.reminderMinute};
  // Its years are one family day whatever their titles' counts.
  if (anniversary.bornYear || anniversary.diedYear) {
    event.series = "\x1F" + identityHash;  // no title holds a control
  }
  // The birthday of someone living, for the round birthdays; the years of
  // the calendar keep the age within 32 bits.
  if (anniversary.bornYear && !anniversary.diedYear) {
    event.birthdayAge = static_cast<int32_t>(YearsSince(*anniversary.bornYear, lunarYear));
  }
  return event;
}

// The holidays and anniversaries of every lunar year the months hold.
void AddLunarYearEvents(const std::vector<LunarMonthSpan>& months, const FamilyDayOptions& options,
                        EventList& events) {
  if (months.empty()) {
    return;
  }
  for (int32_t year = months.front().lunarYear; year <= months.back().lunarYear; ++year) {
    if (options.holidays) {
      for (DayEvent& holiday : LunarHolidaysOfYear(months, year)) {
        events.Add(std::move(holiday), EventKind::Holiday);
      }
    }
    for (const Anniversary& anniversary : options.anniversaries) {
      if (std::optional<DayEvent> event = AnniversaryEvent(months, year, anniversary, options)) {
        events.Add(std::move(*event), EventKind::Anniversary);
      }
    }
  }
}

// The solar terms, and 동지 as a holiday: once, the holiday, when both are asked.
void AddTermEvents(const std::vector<SolarTermDay>& termsOfYears, const FamilyDayOptions& options,
                   EventList& events) {
  for (const SolarTermDay& term : termsOfYears) {
    const int64_t day = DayNumber(term.day);
    const bool winterSolstice = term.index == kWinterSolsticeTerm;
    if (options.holidays && winterSolstice) {
      events.Add(WinterSolsticeHoliday(day), EventKind::Holiday);
    }
    if (options.terms && !(options.holidays && winterSolstice)) {
      events.Add(SolarTermEvent(day, term.index), EventKind::Term);
    }
  }
}

// The events of one day, from first to end, of day-ordered events.
struct DaySpan {
  std::size_t first;
  std::size_t end;
};

// A holiday on a day that carries a day marker is one event: the holiday,
// titled with the marker's date, "설날 (1.1)". It keeps the holiday's UID,
// which names the holiday and its day alone, so that it is the same event
// whether the day is marked or not (another --days, or none): a client that
// imports or subscribes to the file again updates it in place. On each day
// of the events (in day order, markers first) the first holiday takes the
// first marker.
std::vector<OrderedEvent> HolidaysTakeTheirMarkers(std::vector<OrderedEvent> events) {
  std::vector<bool> taken(events.size(), false);
  for (DaySpan day{0, 0}; day.first < events.size(); day.first = day.end) {
    day.end = day.first;
    while (day.end < events.size() && events[day.end].event.day == events[day.first].event.day) {
      ++day.end;
    }
    const auto ofKind = [&](EventKind kind) {
      for (std::size_t i = day.first; i < day.end; ++i) {
        if (events[i].kind == kind) {
          return i;
        }
      }
      return day.end;
    };
    const std::size_t marker = ofKind(EventKind::DayMarker);
    const std::size_t holiday = ofKind(EventKind::Holiday);
    if (marker != day.end && holiday != day.end) {
      DayEvent& event = events[holiday].event;
      event.summary = TitleWithNotes(event.summary, {events[marker].event.summary});
      taken[marker] = true;
    }
  }
  std::vector<OrderedEvent> kept;
  kept.reserve(events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (!taken[i]) {
      kept.push_back(std::move(events[i]));
    }
  }
  return kept;
}

// The events in their order, each written once. The same anniversary given
// twice, or the same name on the same day (윤6.10 and 6.10 in a year without
// a leap 6th month), is written once: the first given. The same event twice
// under one UID is written once; another event under a UID already written
// (a digest of a name shared by chance) is kept under a UID of its own.
std::vector<DayEvent> EachEventOnce(std::vector<OrderedEvent> events) {
  std::vector<DayEvent> result;
  result.reserve(events.size());
  // Each UID written, with the index in result of its event.
  std::map<std::string, std::size_t, std::less<>> uids;
  std::set<std::pair<int64_t, std::string>> anniversaryTitles;
  for (OrderedEvent& ordered : events) {
    if (ordered.kind == EventKind::Anniversary &&
        !anniversaryTitles.emplace(ordered.event.day, ordered.event.summary).second) {
      continue;
    }
    if (const auto taken = uids.find(ordered.event.uid); taken != uids.end()) {
      if (SameEvent(result[taken->second], ordered.event)) {
        continue;
      }
      ordered.event.uid = UnusedUid(ordered.event.uid, uids);
    }
    uids.emplace(ordered.event.uid, result.size());
    result.push_back(std::move(ordered.event));
  }
  return result;
}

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

std::string TitleWithNotes(std::string_view title, const std::vector<std::string>& notes) {
  std::string text(title);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    text += i == 0 ? kNotesBefore : kNotesBetween;
    text += notes[i];
  }
  if (!notes.empty()) {
    text += kNotesAfter;
  }
  return text;
}

std::optional<std::string> AnniversaryTitle(const Anniversary& anniversary, int32_t lunarYear) {
  std::vector<std::string> notes;
  if (anniversary.bornYear) {
    const int64_t age = YearsSince(*anniversary.bornYear, lunarYear);
    if (age < 1) {
      return std::nullopt;
    }
    notes.push_back(std::string(kAgeBefore) + std::to_string(age) + std::string(kAgeAfter));
  }
  if (anniversary.diedYear) {
    const int64_t count = YearsSince(*anniversary.diedYear, lunarYear);
    if (count < 1) {
      return std::nullopt;
    }
    notes.push_back(std::to_string(count) + std::string(kCountAfter));
  }
  if (anniversary.eve) {
    notes.emplace_back(kEveNote);
  }
  return TitleWithNotes(anniversary.name, notes);
}

std::vector<DayEvent> LunarFileEvents(const std::vector<LunarMonthSpan>& months,
                                      const std::vector<SolarTermDay>& termsOfYears,
                                      std::vector<DayEvent> dayMarkers, int32_t firstYear,
                                      int32_t lastYear, const FamilyDayOptions& options) {
  EventList events(firstYear, lastYear);
  for (DayEvent& marker : dayMarkers) {
    events.Add({marker.day, std::move(marker.summary), std::move(marker.uid)},
               EventKind::DayMarker);
  }
  AddLunarYearEvents(months, options, events);
  AddTermEvents(termsOfYears, options, events);
  return EachEventOnce(HolidaysTakeTheirMarkers(std::move(events).InDayOrder()));
}

}  // namespace moonsheet

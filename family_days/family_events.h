// SPDX-License-Identifier: MIT
// The family file's events: the anniversaries that users give (birthdays,
// memorial days) placed on the solar days of each lunar year, with the day
// markers, the holidays and the solar terms, in the order the file writes
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/lunar_calendar.h"
#include "family_days/events_file.h"
#include "family_days/option_lists.h"
#include "ical/lunar_file.h"

namespace moonsheet {

// The solar day (DayNumber) of the anniversary in the lunar year, when the
// months hold the month it falls in.
std::optional<int64_t> AnniversaryDay(const std::vector<LunarMonthSpan>& months, int32_t lunarYear,
                                      const Anniversary& anniversary);

// Which family days a file carries besides its day markers.
struct FamilyDayOptions {
  std::vector<Anniversary> anniversaries;
  bool holidays = false;  // --holidays
  bool terms = false;     // --terms
  bool markLeap = false;  // --mark-leap: leap-month day markers titled 윤M.D
  // --remind: the reminders of every anniversary that sets none of its own.
  std::vector<int32_t> reminders;
  // --remind-at: the time of day of those reminders, minutes after midnight.
  int32_t reminderMinute = kDefaultReminderMinute;
  // --days: the lunar days that carry a day marker.
  DayMarkerChoice dayMarkers;
  // The calendar named in each anniversary's description ("공식 음력");
  // empty: not named.
  std::string calendarLabel;
  // --event or --events was given, even when they added no anniversary (an
  // events file of comments only): the file is a family file all the same.
  bool anniversariesGiven = false;
  friend bool operator==(const FamilyDayOptions&, const FamilyDayOptions&) = default;
};

// The first of the years of birth and death outside firstYear to lastYear
// (the years of the calendar), or nothing.
std::optional<int32_t> FirstYearOutside(const std::vector<Anniversary>& anniversaries,
                                        int32_t firstYear, int32_t lastYear);

// A title with what it says of its day, in one pair of parentheses after
// it, the notes parted by commas: "할아버지 제사 (12주기, 기일 전날)", "설날
// (1.1)"; the title alone without notes.
std::string TitleWithNotes(std::string_view title, const std::vector<std::string>& notes);

// The title of an anniversary in a lunar year: its name, then, in one pair
// of parentheses, the age or count when its year is given ("만 70세",
// "7주기", both in that order when both are) and "기일 전날" for a rite kept
// on the eve: "어머니 생신 (만 70세)", "할아버지 제사 (12주기, 기일 전날)".
// Nothing in a year up to its year of birth or death.
std::optional<std::string> AnniversaryTitle(const Anniversary& anniversary, int32_t lunarYear);

// The events of the solar years firstYear to lastYear, in date order: on each
// day the day marker first, then holidays, terms and anniversaries; a
// holiday on a marked day is one event with the marker, the holiday's with
// the marker's date in its title ("설날 (1.1)") and the holiday's UID. Each
// event is written once: one UID per file, one 동지 when both holidays and
// terms are asked, and one event for the same anniversary title on the same
// day, the first given. months
// must cover the years (LunarCalendar::MonthsCovering); termsOfYears holds the
// terms of the years, needed for holidays (동지) and terms; dayMarkers are the
// day markers of the years.
std::vector<DayEvent> LunarFileEvents(const std::vector<LunarMonthSpan>& months,
                                      const std::vector<SolarTermDay>& termsOfYears,
                                      std::vector<DayEvent> dayMarkers, int32_t firstYear,
                                      int32_t lastYear, const FamilyDayOptions& options);

}  // namespace moonsheet

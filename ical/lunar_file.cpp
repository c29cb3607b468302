// SPDX-License-Identifier: MIT
#include "ical/lunar_file.h"

#include <algorithm>
#include <array>

namespace moonsheet {
namespace {

// All-day events carry dates, not date-times.
constexpr std::array<Parameter, 1> kDateParameters = {{{"VALUE", "DATE"}}};

// Identifies the program that wrote a strict or valid file.
constexpr std::string_view kProductId = "-//Moonsheet//Lunar calendar " MOONSHEET_VERSION "//KO";
constexpr std::string_view kCalendarVersion = "2.0";
// The days are marks on the calendar: they leave the time free.
constexpr std::string_view kTransparent = "TRANSPARENT";

// A reminder shows a message, the one action every client offers.
constexpr std::string_view kReminderAction = "DISPLAY";
constexpr int64_t kMinutesPerHour = 60;

// These are 64-bit like the second count they divide, so the arithmetic in UtcTimestamp stays in
// one signed type.
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerMinute = 60;

// Pads only 0 to 9: 7 becomes 07 and 12 stays 12. A negative value or one of three digits is
// written as it is, so callers pass values from 0 to 99.
void AppendTwoDigits(std::string& text, int value) {
  if (value >= 0 && value < 10) {
    text += '0';
  }
  text += std::to_string(value);
}

// The returned form only views the strings inside style, so style must outlive it. An empty
// refreshInterval becomes an unset one, since WriteFileBegin tests for presence and not for
// length. An empty calendarName stays set and still makes a valid file.
FileForm FormOf(const LunarFileStyle& style) {
  if (!style.valid) {
    return {};
  }
  FileForm form{style.valid->timestamp, style.valid->calendarName, std::nullopt};
  if (!style.valid->refreshInterval.empty()) {
    form.refreshInterval = style.valid->refreshInterval;
  }
  return form;
}

}  // namespace

std::string DateValue(const SolarDate& date) {
  std::string text = std::to_string(date.year);
  AppendTwoDigits(text, date.month);
  AppendTwoDigits(text, date.day);
  return text;
}

std::string FourDigitDateValue(const SolarDate& date) {
  constexpr std::size_t kYearDigits = 4;
  std::string text = std::to_string(date.year);
  // Only short years are padded: 33 gives 0033, while 2011 passes through untouched.
  if (text.size() < kYearDigits) {
    text.insert(0, kYearDigits - text.size(), '0');
  }
  AppendTwoDigits(text, date.month);
  AppendTwoDigits(text, date.day);
  return text;
}

std::string UtcTimestamp(std::chrono::sys_seconds time) {
  const int64_t seconds = time.time_since_epoch().count();
  // Integer division rounds toward zero, so a time before 1970 needs one day less unless it falls
  // on midnight. For -1 second the quotient is 0 and the remainder -1, which gives day -1 and
  // second 86399 of that day: 19691231T235959Z.
  const int64_t day = seconds / kSecondsPerDay - (seconds % kSecondsPerDay < 0 ? 1 : 0);
  const int64_t ofDay = seconds - day * kSecondsPerDay;
  std::string text = DateValue(CivilFromDays(day));
  text += 'T';
  AppendTwoDigits(text, static_cast<int>(ofDay / kSecondsPerHour));
  AppendTwoDigits(text, static_cast<int>(ofDay % kSecondsPerHour / kSecondsPerMinute));
  AppendTwoDigits(text, static_cast<int>(ofDay % kSecondsPerMinute));
  text += 'Z';
  return text;
}

std::string ReminderTrigger(int32_t daysBefore, int32_t minuteOfDay) {
  // Minutes from the start of the event (midnight) to the reminder.
  const int64_t minutes = int64_t{minuteOfDay} - int64_t{daysBefore} * kMinutesPerDay;
  // The sign goes in front of the whole duration, so the parts are split from the absolute value.
  // Seven days before at 09:00 is 540 - 10080 = -9540 minutes: 6 days, 15 hours and 0 minutes,
  // hence -P6DT15H.
  const int64_t size = minutes < 0 ? -minutes : minutes;
  const int64_t days = size / kMinutesPerDay;
  const int64_t hours = size % kMinutesPerDay / kMinutesPerHour;
  const int64_t ofHour = size % kMinutesPerHour;
  std::string text = minutes < 0 ? "-P" : "P";
  if (days != 0) {
    text += std::to_string(days);
    text += 'D';
  }
  // T may stand only before a time part, so whole days end at the D: midnight the day before is
  // -P1D. A length of zero still needs one part, as P alone is no duration, and becomes PT0H.
  if (hours != 0 || ofHour != 0 || size == 0) {
    text += 'T';
    // Inside this branch, zero hours with zero minutes of the hour means that the whole length is
    // zero. With minutes present, zero hours are left out: 00:30 on the day is PT30M.
    if (hours != 0 || ofHour == 0) {
      text += std::to_string(hours);
      text += 'H';
    }
    if (ofHour != 0) {
      text += std::to_string(ofHour);
      text += 'M';
    }
  }
  return text;
}

// The words count from the day the reminder goes off, not from the day the file is written. The
// result is unescaped; WriteFileEvent escapes title and suffix together, so a summary must not be
// escaped beforehand.
std::string ReminderDescription(std::string_view summary, int32_t daysBefore) {
  std::string text(summary);
  if (daysBefore == 0) {
    text += ": 오늘";
  } else if (daysBefore == 1) {
    text += ": 내일";
  } else {
    text += ": ";
    text += std::to_string(daysBefore);
    text += "일 뒤";
  }
  return text;
}

void WriteFileBegin(IcalWriter& writer, const FileForm& form) {
  writer.Write({"BEGIN", {}, "VCALENDAR"});
  // The timestamp decides this part and the name the next, so a form with a timestamp alone gets
  // these two properties but no calendar name.
  if (form.timestamp) {
    writer.Write({"VERSION", {}, kCalendarVersion});
    writer.Write({"PRODID", {}, kProductId});
  }
  if (form.calendarName) {
    writer.Write({"X-WR-CALNAME", {}, EscapeText(*form.calendarName)});
  }
  if (form.refreshInterval) {
    if (form.calendarName) {
      writer.Write({"NAME", {}, EscapeText(*form.calendarName)});
    }
    // REFRESH-INTERVAL has no default value type in the standard, so its type must be stated.
    // X-PUBLISHED-TTL is an extension property and takes the bare value.
    static constexpr Parameter kDuration[] = {{"VALUE", "DURATION"}};
    writer.Write({"REFRESH-INTERVAL", kDuration, *form.refreshInterval});
    writer.Write({"X-PUBLISHED-TTL", {}, *form.refreshInterval});
  }
}

void WriteFileEvent(IcalWriter& writer, const FileEvent& event, const FileForm& form) {
  // The name, not the timestamp, selects escaping and four-digit years. A form with a timestamp
  // alone therefore gets UID and DTSTAMP around an otherwise plain event.
  const bool valid = form.calendarName.has_value();
  writer.Write({"BEGIN", {}, "VEVENT"});
  if (form.timestamp) {
    writer.Write({"UID", {}, event.uid});
    writer.Write({"DTSTAMP", {}, *form.timestamp});
  }
  if (valid) {
    writer.Write({"SUMMARY", {}, EscapeText(event.summary)});
    if (!event.description.empty()) {
      writer.Write({"DESCRIPTION", {}, EscapeText(event.description)});
    }
    writer.Write({"DTSTART", kDateParameters, FourDigitDateValue(event.start)});
    // DTEND is exclusive: an event on 2011-02-03 ends at 20110204.
    writer.Write({"DTEND", kDateParameters, FourDigitDateValue(event.end)});
    writer.Write({"TRANSP", {}, kTransparent});
    for (const int32_t daysBefore : event.reminders) {
      // Each reminder is a component of its own nested in the event, so it must be closed before
      // END:VEVENT is written.
      writer.Write({"BEGIN", {}, "VALARM"});
      writer.Write({"ACTION", {}, kReminderAction});
      writer.Write({"DESCRIPTION", {}, EscapeText(ReminderDescription(event.summary, daysBefore))});
      writer.Write({"TRIGGER", {}, ReminderTrigger(daysBefore, event.reminderMinute)});
      writer.Write({"END", {}, "VALARM"});
    }
  } else {
    // The plain file: the form it has always had.
    writer.Write({"SUMMARY", {}, event.summary});
    writer.Write({"DTSTART", kDateParameters, DateValue(event.start)});
    writer.Write({"DTEND", kDateParameters, DateValue(event.end)});
  }
  writer.Write({"END", {}, "VEVENT"});
}

void WriteFileEnd(IcalWriter& writer) { writer.Write({"END", {}, "VCALENDAR"}); }

void WriteLunarFile(IcalWriter& writer, const std::vector<DayEvent>& events, int64_t firstDay,
                    int64_t lastDay, const LunarFileStyle& style) {
  WriteLunarFileBegin(writer, style);
  WriteLunarFileEvents(writer, events, firstDay, lastDay, style);
  WriteLunarFileEnd(writer);
}

// The pieces keep no form between calls. The same style must go to this call and to each
// WriteLunarFileEvents, or the header and the events would follow different forms.
void WriteLunarFileBegin(IcalWriter& writer, const LunarFileStyle& style) {
  WriteFileBegin(writer, FormOf(style));
}

void WriteLunarFileEnd(IcalWriter& writer) { WriteFileEnd(writer); }

void WriteLunarFileEvents(IcalWriter& writer, const std::vector<DayEvent>& events, int64_t firstDay,
                          int64_t lastDay, const LunarFileStyle& style) {
  const FileForm form = FormOf(style);
  // The binary search finds the first event on or after firstDay and relies on the date order.
  // With days 10, 12, 12 and 15 and a range of 11 to 12, it lands on the first 12 and the loop
  // writes both.
  const auto first =
      std::lower_bound(events.begin(), events.end(), firstDay,
                       [](const DayEvent& event, int64_t day) { return event.day < day; });
  for (auto event = first; event != events.end() && event->day <= lastDay; ++event) {
    // The end comes from the next day number, so it carries over month and year ends: December 31
    // ends on January 1. The FileEvent borrows the event's strings and reminders for this call.
    WriteFileEvent(writer,
                   {CivilFromDays(event->day), CivilFromDays(event->day + 1), event->summary,
                    event->uid, event->description, event->reminders, event->reminderMinute},
                   form);
  }
}

}  // namespace moonsheet

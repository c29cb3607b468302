// SPDX-License-Identifier: MIT
// The web page's one entry into the core: the generate command with its files
// kept in memory, the family days read from the events file's text, and the
// lunar date of a day. Built with emscripten; the page's JavaScript only reads
// the form and offers the bytes for download.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "date_conversion.h"
#include "family_days.h"
#include "generate_calendar.h"
#include "model_calendar.h"
#include "official_source.h"
#include "selenday.h"

namespace {

using emscripten::val;

// What the page shows next to a family day whose field is wrong, by the kind
// of problem the events file's reader finds.
struct AnniversaryText {
  moonsheet::AnniversaryError error;
  const char* field;  // the row's field the message belongs to
  const char* text;
};
constexpr std::array<AnniversaryText, 7> kAnniversaryTexts = {{
    {moonsheet::AnniversaryError::Syntax, "day", "음력 월과 일을 숫자로 입력하십시오."},
    {moonsheet::AnniversaryError::Month, "month", "음력 월은 1~12 사이여야 합니다."},
    {moonsheet::AnniversaryError::Day, "day", "음력 일은 1~30 사이여야 합니다."},
    {moonsheet::AnniversaryError::EmptyName, "name", "이름을 입력하십시오."},
    {moonsheet::AnniversaryError::ControlCharacter, "name", "이름에 제어 문자를 쓸 수 없습니다."},
    {moonsheet::AnniversaryError::InvalidUtf8, "name", "UTF-8 글자가 아닙니다."},
    {moonsheet::AnniversaryError::Unreadable, "name", "파일을 읽을 수 없습니다."},
}};

const AnniversaryText& TextOf(moonsheet::AnniversaryError error) {
  for (const AnniversaryText& text : kAnniversaryTexts) {
    if (text.error == error) {
      return text;
    }
  }
  return kAnniversaryTexts.front();
}

// The source name of the page's events text in the reader's messages.
constexpr std::string_view kEventsSource = "가족 행사";

// The page's options: the fields of the form, as JavaScript hands them over.
moonsheet::GenerateOptions OptionsFrom(const val& options) {
  moonsheet::GenerateOptions result;
  result.solarToLunar = &SolarToLunar;
  result.calendar = options["calendar"].as<std::string>() == "model"
                        ? moonsheet::CalendarKind::Model
                        : moonsheet::CalendarKind::Official;
  result.family.holidays = options["holidays"].as<bool>();
  result.family.terms = options["terms"].as<bool>();
  result.family.markLeap = options["markLeap"].as<bool>();
  result.yearsPerFile = options["yearsPerFile"].as<int32_t>();
  result.threads = 1;  // the page runs in one worker
  return result;
}

// A problem with one of the family days: {field, row, message}.
val FamilyDayProblem(int32_t row, const moonsheet::AnniversaryProblem& problem) {
  val result = val::object();
  const AnniversaryText& text = TextOf(problem.error);
  result.set("field", std::string(text.field));
  result.set("row", row);
  result.set("message", std::string(text.text));
  return result;
}

// Checks the family days one row at a time (each an events file's line) so
// that a problem names its row; empty when every row is right.
std::optional<val> ReadRows(const val& rows, std::vector<moonsheet::Anniversary>& anniversaries) {
  const auto count = rows["length"].as<int32_t>();
  for (int32_t row = 0; row < count; ++row) {
    const auto line = rows[row].as<std::string>();
    std::vector<moonsheet::Anniversary> parsed;
    if (auto problem = moonsheet::ParseEventsText(line, kEventsSource, parsed)) {
      return FamilyDayProblem(row, *problem);
    }
    if (parsed.empty()) {  // a blank row or a comment: its name is missing
      return FamilyDayProblem(row, {moonsheet::AnniversaryError::EmptyName, {}});
    }
    anniversaries.insert(anniversaries.end(), parsed.begin(), parsed.end());
  }
  return std::nullopt;
}

// The field a refused range belongs to: the first year unless only the last
// one is wrong.
std::string RangeField(moonsheet::GenerateOutcome outcome, int32_t first, int32_t last,
                       moonsheet::CalendarKind calendar) {
  if (outcome == moonsheet::GenerateOutcome::FirstAfterLast) {
    return "last";
  }
  int32_t lowest = -2085;
  int32_t highest = 2298;
  if (calendar == moonsheet::CalendarKind::Official) {
    lowest = 1900;
  } else if (outcome == moonsheet::GenerateOutcome::BeforeYearOne) {
    lowest = moonsheet::ModelCalendar::kFirstYear;
  }
  return (first >= lowest && first <= highest) && !(last >= lowest && last <= highest) ? "last"
                                                                                       : "first";
}

// Runs the generate command. options: first, last (years), calendar ("official"
// or "model"), rows (one events-file line per family day), holidays, terms,
// markLeap, yearsPerFile, and progress(done, total), called as years finish.
// Returns {ok, message, files: [{name, bytes}]} or, refused,
// {ok: false, field, row, message}.
val Generate(const val& options) {
  val result = val::object();
  moonsheet::GenerateOptions generate = OptionsFrom(options);
  if (auto problem = ReadRows(options["rows"], generate.family.anniversaries)) {
    (*problem).set("ok", false);
    return *problem;
  }
  const val progress = options["progress"];
  if (progress.typeOf().as<std::string>() == "function") {
    generate.progress = [progress](int64_t done, int64_t total) {
      progress(static_cast<double>(done), static_cast<double>(total));
    };
  }
  val files = val::array();
  generate.openFile = moonsheet::MemoryFiles([&files](const std::string& name, std::string bytes) {
    val file = val::object();
    file.set("name", name);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // A copy: the view into the module's memory ends with this call.
    file.set("bytes", val::global("Uint8Array")
                          .new_(emscripten::typed_memory_view(bytes.size(), data))
                          .call<val>("slice"));
    files.call<void>("push", file);
  });
  std::string lastMessage;
  const auto first = options["first"].as<int32_t>();
  const auto last = options["last"].as<int32_t>();
  const moonsheet::GenerateOutcome outcome = moonsheet::GenerateCalendar(
      first, last, [&](const std::string& text) { lastMessage = text; }, generate);
  const bool written = outcome == moonsheet::GenerateOutcome::Written;
  result.set("ok", written);
  result.set("message", lastMessage);
  if (written) {
    result.set("files", files);
  } else {
    result.set("field", RangeField(outcome, first, last, generate.calendar));
    result.set("row", -1);
  }
  return result;
}

// Reads an events file's text into rows {name, month, day, leap}; refused,
// {ok: false, message}.
val ReadEvents(const std::string& text) {
  val result = val::object();
  std::vector<moonsheet::Anniversary> anniversaries;
  if (auto problem = moonsheet::ParseEventsText(text, kEventsSource, anniversaries)) {
    result.set("ok", false);
    result.set("message", std::string(TextOf(problem->error).text) + " (" + problem->message + ")");
    return result;
  }
  val rows = val::array();
  for (const moonsheet::Anniversary& anniversary : anniversaries) {
    val row = val::object();
    row.set("name", anniversary.name);
    row.set("month", anniversary.month);
    row.set("day", anniversary.day);
    row.set("leap", anniversary.leap);
    rows.call<void>("push", row);
  }
  result.set("ok", true);
  result.set("rows", rows);
  return result;
}

// The calendar the page names: "model" or the official calendar.
std::unique_ptr<moonsheet::LunarCalendar> CalendarNamed(const std::string& name) {
  if (name == "model") {
    return std::make_unique<moonsheet::ModelCalendar>(&SolarToLunar, 1);
  }
  return moonsheet::MakeOfficialCalendar(1);
}

// One family day still to come: its solar day and its name.
struct ComingDay {
  int64_t day = 0;
  const moonsheet::Anniversary* anniversary = nullptr;
};

// The lunar date of a solar day and the family days from it on, within a
// lunar year. options: year, month, day (the user's today), calendar, rows
// (as for Generate; rows that are not right yet are left out). Returns
// {lunar: "음력 YYYY년 M월 D일" or "" outside the calendar, next: [{name,
// date: "YYYY-MM-DD", lunar: "M.D", days}]}, the next in date order.
val Today(const val& options) {
  val result = val::object();
  val next = val::array();
  result.set("lunar", std::string());
  result.set("next", next);
  const moonsheet::SolarDate today{options["year"].as<int32_t>(),
                                   static_cast<int16_t>(options["month"].as<int32_t>()),
                                   static_cast<int16_t>(options["day"].as<int32_t>())};
  const auto calendar = CalendarNamed(options["calendar"].as<std::string>());
  if (!moonsheet::IsValidCivilDate(today.year, today.month, today.day) ||
      today.year < calendar->FirstYear() || today.year > calendar->LastYear()) {
    return result;
  }
  const int64_t todayNumber = moonsheet::DayNumber(today);
  const std::vector<moonsheet::LunarMonthSpan> months =
      calendar->MonthsCovering(today.year, std::min(today.year + 1, calendar->LastYear()));
  const std::optional<moonsheet::LunarDate> lunar = moonsheet::LunarDateOf(months, todayNumber);
  if (!lunar) {
    return result;
  }
  result.set("lunar", moonsheet::FormatLunarDate(*lunar));

  std::vector<moonsheet::Anniversary> anniversaries;
  const val rows = options["rows"];
  const auto count = rows["length"].as<int32_t>();
  for (int32_t row = 0; row < count; ++row) {
    std::vector<moonsheet::Anniversary> parsed;
    if (!moonsheet::ParseEventsText(rows[row].as<std::string>(), kEventsSource, parsed)) {
      anniversaries.insert(anniversaries.end(), parsed.begin(), parsed.end());
    }
  }
  std::vector<ComingDay> coming;
  for (const moonsheet::Anniversary& anniversary : anniversaries) {
    for (const int32_t lunarYear : {lunar->year, lunar->year + 1}) {
      const std::optional<int64_t> day = moonsheet::AnniversaryDay(months, lunarYear, anniversary);
      if (day && *day >= todayNumber) {
        coming.push_back({*day, &anniversary});
        break;
      }
    }
  }
  std::stable_sort(coming.begin(), coming.end(),
                   [](const ComingDay& a, const ComingDay& b) { return a.day < b.day; });
  for (const ComingDay& day : coming) {
    val item = val::object();
    item.set("name", day.anniversary->name);
    item.set("date", moonsheet::FormatSolarDate(moonsheet::CivilFromDays(day.day)));
    item.set("lunar", std::string(day.anniversary->leap ? "윤" : "") +
                          std::to_string(day.anniversary->month) + "." +
                          std::to_string(day.anniversary->day));
    item.set("days", static_cast<double>(day.day - todayNumber));
    next.call<void>("push", item);
  }
  return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(moonsheet) {
  emscripten::function("generate", &Generate);
  emscripten::function("readEvents", &ReadEvents);
  emscripten::function("today", &Today);
}

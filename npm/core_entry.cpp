// SPDX-License-Identifier: MIT
// The npm package's one entry into the core, built with emscripten: plain
// exports for the conversions that JavaScript calls in tight loops (numbers
// in, numbers written to memory it reads), and embind functions for what
// carries text: the core's refusals, the 간지 names, the holidays and terms
// of a year, and the calendar file, whose choices the one reader of choices
// reads as the server's API reads them.
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "calendar/date_conversion.h"
#include "calendar/model_calendar.h"
#include "calendar/official_source.h"
#include "family_days/family_events.h"
#include "family_days/holidays.h"
#include "family_days/today.h"
#include "generate/choice_texts.h"
#include "generate/file_choices.h"
#include "generate/generate_calendar.h"
#include "generate/message_texts.h"
#include "generate/output_file.h"
#include "generate/year_range.h"
#include "library/include/selenday.h"
#include "npm/lunar_days.h"
#include "text/language.h"
#include "text/safe_text.h"

using moonsheet::npm::CalendarKind;

namespace {

// The plain exports take the calendar as a number: its CalendarKind, which
// calendarCode gives JavaScript for each name.
constexpr bool IsCalendarCode(int32_t code) {
  return code == static_cast<int32_t>(CalendarKind::Official) ||
         code == static_cast<int32_t>(CalendarKind::Model);
}

}  // namespace

extern "C" {

// Writes the solar date's lunar year, month, day, leap flag (1 or 0), the
// month's days and the solar day's number from 1970-01-01 to out[0..5].
// Returns SELENDAY_OK or the status that says why it wrote nothing.
EMSCRIPTEN_KEEPALIVE int32_t selenday_to_lunar(int32_t calendar, int32_t year, int32_t month,
                                               int32_t day, int32_t* out) {
  if (!IsCalendarCode(calendar)) {
    return SELENDAY_ERROR_SOLAR_DATE_OUT_OF_RANGE;
  }
  moonsheet::npm::LunarDay lunar;
  const int32_t status =
      moonsheet::npm::LunarDayOf(static_cast<CalendarKind>(calendar), year, month, day, lunar);
  if (status == SELENDAY_OK) {
    out[0] = lunar.year;
    out[1] = lunar.month;
    out[2] = lunar.day;
    out[3] = lunar.leap ? 1 : 0;
    out[4] = lunar.monthDays;
    out[5] = static_cast<int32_t>(lunar.dayNumber);
  }
  return status;
}

// Writes the lunar date's solar year, month and day to out[0..2], or
// returns the status that says why it wrote nothing.
EMSCRIPTEN_KEEPALIVE int32_t selenday_to_solar(int32_t calendar, int32_t year, int32_t month,
                                               int32_t day, int32_t leap, int32_t* out) {
  if (!IsCalendarCode(calendar)) {
    return SELENDAY_ERROR_LUNAR_DATE_OUT_OF_RANGE;
  }
  moonsheet::SolarDate solar{};
  const int32_t status = moonsheet::npm::SolarDayOf(static_cast<CalendarKind>(calendar), year,
                                                    month, day, leap != 0, solar);
  if (status == SELENDAY_OK) {
    out[0] = solar.year;
    out[1] = solar.month;
    out[2] = solar.day;
  }
  return status;
}

// The lunar dates of count days from the solar day firstDay (its number from
// 1970-01-01), one element per day in each column; see LunarDaysFrom.
EMSCRIPTEN_KEEPALIVE int32_t selenday_lunar_days(int32_t calendar, int32_t firstDay, int32_t count,
                                                 int32_t* years, uint8_t* months, uint8_t* days,
                                                 uint8_t* leaps, uint8_t* monthDays) {
  if (!IsCalendarCode(calendar)) {
    return SELENDAY_ERROR_SOLAR_DATE_OUT_OF_RANGE;
  }
  return moonsheet::npm::LunarDaysFrom(static_cast<CalendarKind>(calendar), firstDay, count,
                                       {years, months, days, leaps, monthDays});
}

// The day number of a solar date, for the first day of a range; any
// integers (a date that is not one is refused by the conversion first).
EMSCRIPTEN_KEEPALIVE double selenday_day_number(int32_t year, int32_t month, int32_t day) {
  return static_cast<double>(moonsheet::DaysFromCivil(year, month, day));
}

}  // extern "C"

namespace {

using emscripten::val;
using moonsheet::Language;

Language LanguageNamed(const std::string& name) {
  return name == "en" ? Language::English : Language::Korean;
}

// The calendar's code for the plain exports, -1 for a name that is none.
int32_t CalendarCode(const std::string& name) {
  const std::optional<CalendarKind> calendar = moonsheet::CalendarNamed(name);
  return calendar ? static_cast<int32_t>(*calendar) : -1;
}

std::unique_ptr<moonsheet::LunarCalendar> OpenCalendar(CalendarKind calendar) {
  if (calendar == CalendarKind::Official) {
    return moonsheet::MakeOfficialCalendar(1);
  }
  return std::make_unique<moonsheet::ModelCalendar>(&SolarToLunar, 1);
}

moonsheet::DateConverter ConverterFor(const moonsheet::LunarCalendar& calendar, CalendarKind kind,
                                      Language language) {
  const bool official = kind == CalendarKind::Official;
  const std::string_view name =
      language == Language::English
          ? (official ? moonsheet::kEnglishOfficialConversionName
                      : moonsheet::kEnglishModelConversionName)
          : (official ? moonsheet::kOfficialConversionName : moonsheet::kModelConversionName);
  return moonsheet::DateConverter(calendar, std::string(name), language);
}

// Why a conversion that the plain exports refused has no answer, in the
// core's words (convert's): lunar false for a solar date, true for a lunar
// date. Empty when the core finds the date after all.
std::string ConversionProblem(int32_t code, bool lunar, int32_t year, int32_t month, int32_t day,
                              bool leap, const std::string& language) {
  if (!IsCalendarCode(code)) {
    return {};
  }
  const auto kind = static_cast<CalendarKind>(code);
  const std::unique_ptr<moonsheet::LunarCalendar> calendar = OpenCalendar(kind);
  moonsheet::DateConverter converter = ConverterFor(*calendar, kind, LanguageNamed(language));
  if (lunar) {
    auto solar = converter.ToSolar(
        moonsheet::LunarDate{year, static_cast<int16_t>(month), leap, static_cast<int16_t>(day)});
    const auto* refusal = std::get_if<std::string>(&solar);
    return refusal != nullptr ? *refusal : std::string();
  }
  auto converted = converter.ToLunar(
      moonsheet::SolarDate{year, static_cast<int16_t>(month), static_cast<int16_t>(day)});
  const auto* refusal = std::get_if<std::string>(&converted);
  return refusal != nullptr ? *refusal : std::string();
}

// The 간지 names that a lunar year and a solar day take, in the language:
// years[k] for the lunar years k modulo 60 with their animals, days[k] for
// the day numbers k modulo 60, so that JavaScript looks them up.
val GanjiNames(const std::string& language) {
  constexpr int32_t kCycle = 60;
  const Language chosen = LanguageNamed(language);
  val years = val::array();
  val animals = val::array();
  val days = val::array();
  for (int32_t k = 0; k < kCycle; ++k) {
    years.call<void>("push", moonsheet::GanjiYearName(k, chosen));
    animals.call<void>("push", moonsheet::ZodiacName(k, chosen));
    days.call<void>("push", moonsheet::GanjiDayName(k, chosen));
  }
  val names = val::object();
  names.set("years", years);
  names.set("animals", animals);
  names.set("days", days);
  return names;
}

val Refusal(std::string_view field, std::string_view message) {
  val result = val::object();
  result.set("ok", false);
  result.set("field", std::string(field));
  result.set("message", std::string(message));
  return result;
}

// Years refused as the generate command refuses a file of them with holidays
// or terms, which is always a valid file; empty when the calendar serves them.
std::optional<std::string> YearsProblem(CalendarKind calendar, int32_t first, int32_t last,
                                        Language language) {
  if (auto problem = moonsheet::CheckYearRange(calendar, first, last, language)) {
    return problem->message;
  }
  if (calendar == CalendarKind::Model && first < moonsheet::ModelCalendar::kFirstYear) {
    return moonsheet::FormatYearsText(moonsheet::TextsFor(language).beforeYearOne, first, last);
  }
  return std::nullopt;
}

// The days a file of the solar year carries with holidays or terms alone, as
// {date, name} in date order; the terms carry their index too (0 is 입춘).
val DaysOfYear(int32_t code, int32_t year, bool terms, const std::string& language) {
  if (!IsCalendarCode(code)) {
    return Refusal("calendar", "");
  }
  const auto kind = static_cast<CalendarKind>(code);
  if (auto problem = YearsProblem(kind, year, year, LanguageNamed(language))) {
    return Refusal("year", *problem);
  }
  const std::unique_ptr<moonsheet::LunarCalendar> calendar = OpenCalendar(kind);
  val days = val::array();
  const auto add = [&days](int64_t day, const std::string& name) {
    val entry = val::object();
    entry.set("date", moonsheet::FormatSolarDate(moonsheet::CivilFromDays(day)));
    entry.set("name", name);
    days.call<void>("push", entry);
    return entry;
  };
  if (terms) {
    for (const moonsheet::SolarTermDay& term : calendar->TermsOfYear(year)) {
      const int64_t day = moonsheet::DayNumber(term.day);
      add(day, moonsheet::SolarTermEvent(day, term.index).summary).set("index", term.index);
    }
  } else {
    moonsheet::FamilyDayOptions options;
    options.holidays = true;
    const std::vector<moonsheet::DayEvent> events = moonsheet::LunarFileEvents(
        calendar->MonthsCovering(year, year), calendar->TermsOfYear(year), {}, year, year, options);
    for (const moonsheet::DayEvent& event : events) {
      add(event.day, event.summary);
    }
  }
  val result = val::object();
  result.set("ok", true);
  result.set("days", days);
  return result;
}

// The choice a refused run concerns: a year of birth or death the rows
// give, or the years, the first unless only the last is wrong.
std::string_view RefusedField(moonsheet::GenerateOutcome outcome, CalendarKind calendar,
                              int32_t first) {
  using moonsheet::GenerateOutcome;
  switch (outcome) {
    case GenerateOutcome::YearOutsideCalendar:
      return "rows";
    case GenerateOutcome::FirstAfterLast:
      return "to";
    case GenerateOutcome::OutOfRange:
    case GenerateOutcome::OutsideCalendar:
      return calendar_tables::ServesYear(calendar, first) ? "to" : "from";
    default:
      return "from";
  }
}

// A text choice as given, "" when absent: the reader takes an empty field
// as not given.
std::string TextChoice(const val& object, const char* name) {
  const val value = object[name];
  return value.isUndefined() ? std::string() : value.as<std::string>();
}

// The choices as JavaScript gives them, in the names of the server's JSON
// API, each of its type (JavaScript has checked): the rows as lines of the
// events file, every other field as typed. Rows given, even none, make a
// family file, as --events of a file of those lines does.
moonsheet::ChoiceTexts ChoiceTextsOf(const val& given) {
  moonsheet::ChoiceTexts texts;
  texts.calendar = TextChoice(given, "calendar");
  if (const val rows = given["rows"]; !rows.isUndefined()) {
    texts.familyGiven = true;
    const auto count = rows["length"].as<std::size_t>();
    for (std::size_t i = 0; i < count; ++i) {
      texts.family.push_back({moonsheet::FamilyEntryForm::Line, {}, rows[i].as<std::string>()});
    }
  }
  texts.holidays = given["holidays"].as<bool>();
  texts.terms = given["terms"].as<bool>();
  texts.markLeap = given["markLeap"].as<bool>();
  texts.days = TextChoice(given, "days");
  texts.reminders = TextChoice(given, "remind");
  texts.reminderTime = TextChoice(given, "remindAt");
  return texts;
}

// The choice a problem of the reader concerns, as the API names it: a row
// as "rows[2]", any other field by its JSON name.
std::string ProblemField(const moonsheet::ChoiceProblem& problem) {
  if (problem.field == moonsheet::ChoiceField::Family && problem.row) {
    return std::string(moonsheet::ChoiceFieldName(problem.field, moonsheet::FieldNaming::Json)) +
           "[" + std::to_string(*problem.row) + "]";
  }
  return std::string(moonsheet::ChoiceFieldName(problem.field, moonsheet::FieldNaming::Json));
}

// The calendar file of the choices for the solar years first to last, as
// moonsheet-cli writes it for the same choices: {ok, text}, or {ok: false,
// field, message}.
val MakeCalendar(const val& given, int32_t first, int32_t last, const std::string& language) {
  const Language chosen = LanguageNamed(language);
  auto read =
      moonsheet::ReadChoiceTexts(ChoiceTextsOf(given), moonsheet::FieldNaming::Json, chosen);
  if (const auto* problem = std::get_if<moonsheet::ChoiceProblem>(&read)) {
    return Refusal(ProblemField(*problem), problem->message);
  }
  auto& choices = std::get<moonsheet::FileChoices>(read);
  // WebAssembly here runs on the one thread it has.
  choices.threads = 1;
  moonsheet::GenerateOptions options = moonsheet::OptionsForFileChoices(std::move(choices));
  options.solarToLunar = &SolarToLunar;
  options.language = chosen;
  std::string text;
  options.openFile = moonsheet::MemoryFiles(
      [&text](const std::string&, std::string bytes) { text = std::move(bytes); });
  std::string message;
  const moonsheet::GenerateOutcome outcome = moonsheet::GenerateCalendarWith(
      moonsheet::GenerateHost{}, first, last,
      [&message](const std::string& shown) { message = shown; }, options);
  if (outcome == moonsheet::GenerateOutcome::Written) {
    val result = val::object();
    result.set("ok", true);
    result.set("text", text);
    return result;
  }
  return Refusal(RefusedField(outcome, options.choices.calendar, first), message);
}

std::string ShownSafely(const std::string& text) { return moonsheet::SafeText(text); }

}  // namespace

EMSCRIPTEN_BINDINGS(selenday) {
  emscripten::function("calendarCode", &CalendarCode);
  emscripten::function("conversionProblem", &ConversionProblem);
  emscripten::function("ganjiNames", &GanjiNames);
  emscripten::function("daysOfYear", &DaysOfYear);
  emscripten::function("makeCalendar", &MakeCalendar);
  emscripten::function("safeText", &ShownSafely);
}

// SPDX-License-Identifier: MIT
// The web page's one entry into the core: the generate command with its files
// kept in memory, the family days read from and written as the events file's
// text, what today shows, the three-way merge of a subscription's choices
// and the form of a first visit. Built with emscripten; the page's JavaScript
// only lays out the form's fields, hands them over as typed (page_choices.h
// reads them) and offers the bytes for download.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "calendar/date_conversion.h"
#include "calendar/date_reading.h"
#include "calendar/model_calendar.h"
#include "calendar/official_source.h"
#include "calendar_tables/calendar_limits.h"
#include "family_days/family_days.h"
#include "family_days/today.h"
#include "generate/choice_merge.h"
#include "generate/choice_texts.h"
#include "generate/file_choices.h"
#include "generate/file_estimate.h"
#include "generate/generate_calendar.h"
#include "generate/output_file.h"
#include "generate/year_range.h"
#include "library/include/selenday.h"
#include "text/language.h"
#include "web/page_choices.h"

namespace {

using emscripten::val;

// A field of the form that is wrong: {ok: false, field, row (-1: not a
// family day), message}.
val Problem(const moonsheet::web::PageProblem& problem) {
  val result = val::object();
  result.set("ok", false);
  result.set("field", problem.field);
  result.set("row", problem.row);
  result.set("message", problem.message);
  return result;
}

// A text field of a row or the form, "" when absent.
std::string TextField(const val& object, const char* name) {
  const val value = object[name];
  return value.typeOf().as<std::string>() == "string" ? value.as<std::string>() : std::string();
}

bool BoolField(const val& object, const char* name) {
  const val value = object[name];
  return value.typeOf().as<std::string>() == "boolean" && value.as<bool>();
}

// The family table's rows, {name, month, day, leap, eve, reminders, born,
// died}, each field as typed.
std::vector<moonsheet::FamilyRowFields> RowsOf(const val& rows) {
  std::vector<moonsheet::FamilyRowFields> read;
  const auto count = rows["length"].as<int32_t>();
  for (int32_t row = 0; row < count; ++row) {
    const val fields = rows[row];
    read.push_back({TextField(fields, "name"), TextField(fields, "month"), TextField(fields, "day"),
                    BoolField(fields, "leap"), BoolField(fields, "eve"),
                    TextField(fields, "reminders"), TextField(fields, "born"),
                    TextField(fields, "died")});
  }
  return read;
}

// The form as JavaScript hands it over, every field as typed.
moonsheet::web::PageForm FormOf(const val& options) {
  moonsheet::web::PageForm form;
  form.first = TextField(options, "first");
  form.last = TextField(options, "last");
  form.yearsPerFile = TextField(options, "yearsPerFile");
  moonsheet::ChoiceTexts& choices = form.choices;
  choices.calendar = TextField(options, "calendar");
  choices.family = moonsheet::web::EntriesOfRows(RowsOf(options["rows"]));
  choices.holidays = BoolField(options, "holidays");
  choices.terms = BoolField(options, "terms");
  choices.markLeap = BoolField(options, "markLeap");
  choices.reminders = TextField(options, "remind");
  choices.reminderTime = TextField(options, "remindAt");
  choices.days = TextField(options, "days");
  // The subscription calendar's name: refused, as the API refuses it, with
  // the field "name" and row -1.
  choices.calendarName = TextField(options, "name");
  return form;
}

// The field a refused range belongs to: the first year unless only the last
// one is wrong.
std::string RangeField(moonsheet::GenerateOutcome outcome, int32_t first, int32_t last,
                       moonsheet::CalendarKind calendar) {
  if (outcome == moonsheet::GenerateOutcome::FirstAfterLast) {
    return "last";
  }
  if (outcome == moonsheet::GenerateOutcome::YearOutsideCalendar) {
    return "born";  // a row's year of birth or death
  }
  const calendar_tables::CalendarLimits limits = calendar_tables::LimitsOf(calendar);
  // A valid file of the model starts at the year 1, later than the model.
  const int32_t lowest = outcome == moonsheet::GenerateOutcome::BeforeYearOne
                             ? moonsheet::ModelCalendar::kFirstYear
                             : limits.firstYear;
  const auto accepted = [&](int32_t year) { return year >= lowest && year <= limits.lastYear; };
  return accepted(first) && !accepted(last) ? "last" : "first";
}

// The years' problem as the page reports it, naming the field; empty when the
// calendar serves them.
std::optional<val> YearsProblem(moonsheet::CalendarKind calendar, int32_t first, int32_t last) {
  const std::optional<moonsheet::YearRangeProblem> problem =
      moonsheet::CheckYearRange(calendar, first, last, moonsheet::Language::Korean);
  if (!problem) {
    return std::nullopt;
  }
  return Problem({RangeField(problem->outcome, first, last, calendar), -1, problem->message});
}

// The most bytes one run may write: the page keeps every file in memory,
// about three times over while they are handed to the browser.
constexpr double kRunBytesBudget = 200.0 * 1000 * 1000;

// The message of a run whose files would be larger than the budget.
std::string OverBudgetText(double bytes) {
  const auto megabytes = [](double value) {
    return std::to_string(static_cast<int64_t>(value / 1e6 + 0.5)) + " MB";
  };
  return "만들 파일이 약 " + megabytes(bytes) + "로 이 페이지가 한 번에 만들 수 있는 " +
         megabytes(kRunBytesBudget) +
         "를 넘습니다. 기간을 줄이거나, 날짜 표시를 줄이거나(초하루와 보름, 없음) 24절기를 빼고 "
         "다시 만드십시오. 긴 기간은 여러 번에 나누어 만들 수 있습니다.";
}

// A file kept in memory that tells, as it grows, how many bytes the run has
// written so far; handed to the receiver when committed.
class CountedFile final : public moonsheet::OutputFile {
 public:
  using Written = std::function<void(double bytes)>;
  CountedFile(std::string name, moonsheet::FileReceiver receive, double& total, Written written)
      : name_(std::move(name)),
        receive_(std::move(receive)),
        total_(total),
        written_(std::move(written)) {}

  void Append(std::string_view bytes) override {
    bytes_.append(bytes);
    unreported_ += bytes.size();
    total_ += static_cast<double>(bytes.size());
    if (unreported_ >= kReportEvery) {
      unreported_ = 0;
      written_(total_);
    }
  }
  bool Good() const override { return true; }
  bool Commit() override {
    receive_(name_, std::move(bytes_));
    return true;
  }

 private:
  // Told every this many bytes: often enough for a smooth bar, rarely
  // enough to cost nothing.
  static constexpr std::size_t kReportEvery = std::size_t{1} << 18U;

  std::string name_;
  moonsheet::FileReceiver receive_;
  std::string bytes_;
  double& total_;
  Written written_;
  std::size_t unreported_ = 0;
};

// A run as the page asks for it, checked before it starts.
struct Run {
  moonsheet::GenerateOptions options;
  int32_t first;
  int32_t last;
  double estimate;  // the bytes of its files, estimated
};

// The run of the options, checked as Generate checks it: the options, the
// years against the calendar, and the estimated size of its files against
// the budget; or the problem, naming its field.
std::variant<Run, val> PlanRun(const val& options) {
  auto read = moonsheet::web::ReadPageForm(FormOf(options));
  if (const auto* problem = std::get_if<moonsheet::web::PageProblem>(&read)) {
    return Problem(*problem);
  }
  moonsheet::web::PageRun& page = std::get<moonsheet::web::PageRun>(read);
  Run run{moonsheet::OptionsForFileChoices(std::move(page.choices)), page.first, page.last, 0.0};
  run.options.solarToLunar = &SolarToLunar;
  run.options.yearsPerFile = page.yearsPerFile;
  run.options.choices.threads = 1;  // the page runs in one worker
  if (auto problem = YearsProblem(run.options.choices.calendar, run.first, run.last)) {
    return *problem;
  }
  run.estimate = moonsheet::EstimatedFileBytes(run.options, run.first, run.last);
  if (run.estimate > kRunBytesBudget) {
    return Problem({"last", -1, OverBudgetText(run.estimate)});
  }
  return run;
}

// Checks a run before it starts, as Generate does. Returns {ok: true} or the
// problem as Generate reports it.
val Check(const val& options) {
  auto planned = PlanRun(options);
  if (auto* problem = std::get_if<val>(&planned)) {
    return *problem;
  }
  val result = val::object();
  result.set("ok", true);
  return result;
}

// Runs the generate command. options: the form's fields as typed (see
// PageForm): first, last (years), calendar ("official" or "model"), rows (the
// family table: {name, month, day, leap, eve, reminders, born, died}),
// holidays, terms, markLeap, remind, remindAt, days, yearsPerFile and name
// (the subscription calendar's, checked as the API checks it); and
// progress(done, total), called as years finish. Returns
// {ok, message, files: [{name, bytes}]} or, refused, {ok: false, field, row,
// message}.
val Generate(const val& options) {
  val result = val::object();
  auto planned = PlanRun(options);
  if (auto* problem = std::get_if<val>(&planned)) {
    return *problem;
  }
  // Named one by one: a lambda cannot capture a structured binding here.
  Run& run = std::get<Run>(planned);
  moonsheet::GenerateOptions& generate = run.options;
  const int32_t first = run.first;
  const int32_t last = run.last;
  const double estimate = run.estimate;
  const val progress = options["progress"];
  const bool showsProgress = progress.typeOf().as<std::string>() == "function";
  // The years done: the core tells them as files (the official calendar) or
  // years (the model) are done; in between, the bytes written against the
  // estimate move the bar, never past the last year.
  const double years = static_cast<double>(last) - first + 1;
  double shown = 0;
  const auto show = [&](double done) {
    if (showsProgress && done > shown) {
      shown = done;
      progress(done, years);
    }
  };
  if (showsProgress) {
    generate.progress = [&](int64_t done, int64_t) { show(static_cast<double>(done)); };
  }
  val files = val::array();
  const moonsheet::FileReceiver receive = [&files](const std::string& name, std::string bytes) {
    val file = val::object();
    file.set("name", name);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // A copy: the view into the module's memory ends with this call.
    file.set("bytes", val::global("Uint8Array")
                          .new_(emscripten::typed_memory_view(bytes.size(), data))
                          .call<val>("slice"));
    files.call<void>("push", file);
  };
  double written = 0;
  const bool byBytes =
      generate.choices.calendar == moonsheet::CalendarKind::Official && estimate > 0;
  generate.openFile = [&](const std::string& name) -> std::unique_ptr<moonsheet::OutputFile> {
    return std::make_unique<CountedFile>(name, receive, written, [&](double bytes) {
      if (byBytes) {
        show(std::floor(std::min(bytes / estimate, 1.0) * (years - 1)));
      }
    });
  };
  std::string lastMessage;
  // No disk and no library to load: the files stay in memory and the model
  // is linked in.
  const moonsheet::GenerateOutcome outcome = moonsheet::GenerateCalendarWith(
      moonsheet::GenerateHost{}, first, last, [&](const std::string& text) { lastMessage = text; },
      generate);
  const bool done = outcome == moonsheet::GenerateOutcome::Written;
  result.set("ok", done);
  result.set("message", lastMessage);
  if (done) {
    result.set("files", files);
  } else {
    result.set("field", RangeField(outcome, first, last, generate.choices.calendar));
    result.set("row", -1);
  }
  return result;
}

// Reads an imported events file into rows {name, month, day, leap, eve,
// reminders ("" when the line sets none, else as the reminders field takes
// it, LIST or LIST@HH:MM), born and died ("" or the year)}. name: the
// file's name, as messages show it; bytes: its bytes as read (Uint8Array);
// size: its whole size, which may be more than was read. The file is refused
// whole, with the command line's message, when it is larger than an events
// file may be, when it is not UTF-8 or a line is wrong, and when it holds
// more rows than a calendar takes: {ok: false, message}.
val ReadEvents(const std::string& name, const val& bytes, double size) {
  val result = val::object();
  result.set("ok", false);
  if (size > static_cast<double>(moonsheet::kMaxEventsFileBytes)) {
    result.set("message", moonsheet::EventsFileTooLarge(name, moonsheet::Language::Korean).message);
    return result;
  }
  std::string text(bytes["length"].as<std::size_t>(), '\0');
  val(emscripten::typed_memory_view(text.size(), reinterpret_cast<uint8_t*>(text.data())))
      .call<void>("set", bytes);
  std::vector<moonsheet::Anniversary> anniversaries;
  if (auto problem = moonsheet::ParseEventsText(text, name, anniversaries)) {
    result.set("message", problem->message);  // the command line's
    return result;
  }
  val rows = val::array();
  for (const moonsheet::Anniversary& anniversary : anniversaries) {
    moonsheet::FamilyRowFields fields = moonsheet::FieldsOfAnniversary(anniversary);
    val row = val::object();
    row.set("name", std::move(fields.name));
    row.set("month", std::move(fields.month));
    row.set("day", std::move(fields.day));
    row.set("leap", fields.leap);
    row.set("eve", fields.eve);
    row.set("reminders", std::move(fields.reminders));
    row.set("born", std::move(fields.born));
    row.set("died", std::move(fields.died));
    rows.call<void>("push", row);
  }
  result.set("ok", true);
  result.set("rows", rows);
  return result;
}

// The family table as an events file, one line per row, each ending in LF:
// {ok, text}, or the first row's problem as Generate reports it.
val WriteEvents(const val& rows) {
  auto read = moonsheet::web::ReadPageRows(RowsOf(rows));
  if (const auto* problem = std::get_if<moonsheet::web::PageProblem>(&read)) {
    return Problem(*problem);
  }
  std::string text;
  for (const moonsheet::Anniversary& anniversary :
       std::get<std::vector<moonsheet::Anniversary>>(read)) {
    text += moonsheet::FormatEventsLine(anniversary) + "\n";
  }
  val result = val::object();
  result.set("ok", true);
  result.set("text", text);
  return result;
}

// Checks the choices of a subscribed calendar before the page sends them, as
// the server checks them when it stores them: options as for Check, with
// first and last the years of the server's feed. Returns {ok: true}, or the
// problem with the API's field it concerns ("rows", "remind" or "days").
val CheckFeed(const val& options) {
  auto read = moonsheet::web::ReadPageForm(FormOf(options));
  if (const auto* problem = std::get_if<moonsheet::web::PageProblem>(&read)) {
    return Problem(*problem);
  }
  moonsheet::web::PageRun& page = std::get<moonsheet::web::PageRun>(read);
  const moonsheet::GenerateOptions generate =
      moonsheet::OptionsForFileChoices(std::move(page.choices));
  if (const std::optional<moonsheet::FeedBudgetProblem> over =
          moonsheet::FeedOverBudget(generate, page.first, page.last, moonsheet::Language::Korean)) {
    return Problem(
        {std::string(moonsheet::ChoiceFieldName(over->field, moonsheet::FieldNaming::Json)), -1,
         over->message});
  }
  val result = val::object();
  result.set("ok", true);
  return result;
}

// A solar day as the page shows it: {date ("YYYY-MM-DD"), weekday ("화")}.
val DayFields(int64_t day) {
  val fields = val::object();
  fields.set("date", moonsheet::FormatSolarDate(moonsheet::CivilFromDays(day)));
  fields.set("weekday", std::string(moonsheet::WeekdayName(day)));
  return fields;
}

// What moonsheet-cli today prints for the day, and the same as fields for a
// view of its own. options: today ("YYYY-MM-DD"), calendar, rows (as for
// Generate; rows that are not right yet are left out) and holidays. Returns
// {ok, lines, date, weekday, lunar ("음력 2026년 1월 1일"), year ("병오년
// 말띠"), upcoming: [{date, weekday, daysLeft (a number, 0 today), dDay
// ("D-14", "D-DAY"), title, roundBirthday ("환갑", "" for none)}]}, or {ok:
// false, message} for a day that is not a date or that the calendar does not
// serve.
val Today(const val& options) {
  val result = val::object();
  const std::optional<moonsheet::SolarDate> today =
      moonsheet::ParseSolarDate(TextField(options, "today"));
  if (!today) {
    result.set("ok", false);
    result.set("message", std::string("오늘 날짜를 알 수 없습니다."));
    return result;
  }
  const moonsheet::web::PageToday chosen = moonsheet::web::ReadTodayForm(FormOf(options).choices);
  const bool model = chosen.calendar == moonsheet::CalendarKind::Model;
  std::unique_ptr<moonsheet::LunarCalendar> calendar;
  if (model) {
    calendar = std::make_unique<moonsheet::ModelCalendar>(&SolarToLunar, 1);
  } else {
    calendar = moonsheet::MakeOfficialCalendar(1);
  }
  const moonsheet::FamilyDayOptions& family = chosen.family;
  moonsheet::DateConverter converter(
      *calendar,
      std::string(model ? moonsheet::kModelConversionName : moonsheet::kOfficialConversionName));
  const auto read = moonsheet::TodayOf(*calendar, converter, *today, family);
  if (const auto* refusal = std::get_if<std::string>(&read)) {
    result.set("ok", false);
    result.set("message", *refusal);
    return result;
  }
  const moonsheet::TodayView& view = std::get<moonsheet::TodayView>(read);
  val shown = val::array();
  for (const std::string& line : moonsheet::TodayLines(view)) {
    shown.call<void>("push", line);
  }
  val upcoming = val::array();
  for (const moonsheet::UpcomingDay& day : view.upcoming) {
    val next = DayFields(day.day);
    next.set("daysLeft", static_cast<double>(day.daysLeft));
    next.set("dDay", moonsheet::DaysLeftText(day.daysLeft));
    next.set("title", day.title);
    next.set("roundBirthday", std::string(moonsheet::RoundBirthdayName(day.birthdayAge)));
    upcoming.call<void>("push", next);
  }
  result.set("ok", true);
  result.set("lines", shown);
  const val todayFields = DayFields(moonsheet::DayNumber(view.today));
  result.set("date", todayFields["date"]);
  result.set("weekday", todayFields["weekday"]);
  result.set("lunar", moonsheet::FormatLunarDate(view.lunar));
  result.set("year", moonsheet::GanjiYearName(view.lunar.year) + " " +
                         moonsheet::ZodiacName(view.lunar.year));
  result.set("upcoming", upcoming);
  return result;
}

// Reads a solar date as convert reads it: options: text (2026-12-17,
// 2026.12.17, 2026/12/17, 2026년 12월 17일 or 오늘) and today ("YYYY-MM-DD",
// what 오늘 names). Returns {ok, date, weekday} or {ok: false, message}, the
// command line's refusal, which names the forms.
val ReadDate(const val& options) {
  const std::string text = TextField(options, "text");
  const std::optional<moonsheet::SolarDate> date =
      moonsheet::ReadSolarDate(text, moonsheet::ParseSolarDate(TextField(options, "today")));
  if (!date) {
    val result = val::object();
    result.set("ok", false);
    result.set("message", moonsheet::NotADateText(text, moonsheet::Language::Korean));
    return result;
  }
  val result = DayFields(moonsheet::DayNumber(*date));
  result.set("ok", true);
  return result;
}

// One side of a merge: a calendar's choices as the API gives them, {rows:
// [events-file lines], calendar, holidays, remind, name, ...}. Every field
// but the rows is a choice, carried as its JSON text so that the merge
// compares values of any kind; the API's version is no choice.
moonsheet::MergeSide MergeSideOf(const val& choices) {
  moonsheet::MergeSide side;
  if (choices.typeOf().as<std::string>() != "object" || choices.isNull()) {
    return side;
  }
  const val rows = choices["rows"];
  if (rows.isArray()) {
    const auto count = rows["length"].as<int32_t>();
    for (int32_t row = 0; row < count; ++row) {
      side.rows.push_back(rows[row].typeOf().as<std::string>() == "string"
                              ? rows[row].as<std::string>()
                              : std::string());
    }
  }
  const val json = val::global("JSON");
  const val names = val::global("Object").call<val>("keys", choices);
  const auto count = names["length"].as<int32_t>();
  for (int32_t index = 0; index < count; ++index) {
    const auto name = names[index].as<std::string>();
    if (name == "rows" || name == "version" || choices[name].isUndefined()) {
      continue;
    }
    side.fields.emplace_back(name, json.call<std::string>("stringify", choices[name]));
  }
  return side;
}

// A side's row or choice as the page takes it: a row's line or a choice's
// value, null where that side has none.
val MergedValue(const std::optional<std::string>& value, bool isRow) {
  if (!value) {
    return val::null();
  }
  return isRow ? val(*value) : val::global("JSON").call<val>("parse", *value);
}

val MergedItemOf(const moonsheet::MergedItem& item, bool isRow) {
  val shown = val::object();
  if (!isRow) {
    shown.set("name", item.name);
  }
  shown.set("conflict", item.conflict);
  if (item.conflict) {
    shown.set("base", MergedValue(item.base, isRow));
    shown.set("mine", MergedValue(item.mine, isRow));
    shown.set("theirs", MergedValue(item.theirs, isRow));
  } else {
    shown.set("value", MergedValue(item.value, isRow));
  }
  return shown;
}

// The three-way merge of a calendar's choices, after a save was refused
// because another saved first (412). options: {base, mine, theirs}, each the
// calendar's choices as the API gives and takes them ({rows, calendar,
// holidays, remind, name, ...}; version ignored): base the version the page
// loaded, mine what the page would save, theirs what the server holds now.
// Returns {ok: true, conflicts (true when the user must choose), rows,
// choices, merged}:
//  - rows, in the list's order: {conflict: false, value: LINE} for a row
//    kept, or {conflict: true, base, mine, theirs}, each a LINE or null (the
//    row absent on that side: removed there, or not yet added);
//  - choices: {name, conflict: false, value} (value null: the choice not
//    given), or {name, conflict: true, base, mine, theirs} (null: not given);
//  - merged: the choices to save, as the API takes them (rows kept, choices
//    given), or null while there are conflicts.
// Rows and choices changed on one side take that side's change; rows added
// or removed on either side stay so; whatever both changed differently is a
// conflict. Nothing is dropped without being one.
val MergeChoices(const val& options) {
  const moonsheet::MergedChoices merged = moonsheet::MergeChoices(
      MergeSideOf(options["base"]), MergeSideOf(options["mine"]), MergeSideOf(options["theirs"]));
  val rows = val::array();
  val lines = val::array();
  for (const moonsheet::MergedItem& row : merged.rows) {
    rows.call<void>("push", MergedItemOf(row, true));
    if (!row.conflict && row.value) {
      lines.call<void>("push", *row.value);
    }
  }
  val choices = val::array();
  val saved = val::object();
  saved.set("rows", lines);
  for (const moonsheet::MergedItem& field : merged.fields) {
    choices.call<void>("push", MergedItemOf(field, false));
    if (!field.conflict && field.value) {
      saved.set(field.name, MergedValue(field.value, false));
    }
  }
  const bool conflicts = merged.HasConflicts();
  val result = val::object();
  result.set("ok", true);
  result.set("conflicts", conflicts);
  result.set("rows", rows);
  result.set("choices", choices);
  result.set("merged", conflicts ? val::null() : saved);
  return result;
}

// The form of a first visit, from the core: options: {thisYear (a number)}.
// Returns the form's fields as Generate takes them: {first, last,
// yearsPerFile, calendar, holidays, terms, markLeap, remind ("7,1"),
// remindAt ("09:00"), days ("1,15"), name (the subscription calendar's
// name: "가족 음력 행사")}. The family days are reminded a week and a day
// before at 09:00, the holidays are not; the command line's own defaults
// stay as they are.
val FirstVisit(const val& options) {
  const val year = options["thisYear"];
  const int32_t thisYear = year.typeOf().as<std::string>() == "number" ? year.as<int32_t>() : 0;
  const moonsheet::web::PageForm form = moonsheet::web::FirstVisitPageForm(thisYear);
  val fields = val::object();
  fields.set("first", form.first);
  fields.set("last", form.last);
  fields.set("yearsPerFile", form.yearsPerFile);
  fields.set("calendar", form.choices.calendar);
  fields.set("holidays", form.choices.holidays);
  fields.set("terms", form.choices.terms);
  fields.set("markLeap", form.choices.markLeap);
  fields.set("remind", form.choices.reminders);
  fields.set("remindAt", form.choices.reminderTime);
  fields.set("days", form.choices.days);
  fields.set("name", form.choices.calendarName);
  return fields;
}

}  // namespace

EMSCRIPTEN_BINDINGS(moonsheet) {
  emscripten::function("check", &Check);
  emscripten::function("checkFeed", &CheckFeed);
  emscripten::function("generate", &Generate);
  emscripten::function("readEvents", &ReadEvents);
  emscripten::function("writeEvents", &WriteEvents);
  emscripten::function("today", &Today);
  emscripten::function("readDate", &ReadDate);
  emscripten::function("mergeChoices", &MergeChoices);
  emscripten::function("firstVisit", &FirstVisit);
}

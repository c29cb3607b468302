// SPDX-License-Identifier: MIT
// One reader of a family's choices behind every front end: the same choices,
// typed into each front end as its user types them, give equal FileChoices,
// or the same problem for the same field, in that front end's words. The
// entry points: the command line's reading of its arguments and of its
// family list (ParseCommandLine, FileChoicesOf); the Qt dialog, driven
// through its widgets; the Win32 dialog's logic on the rows its edit fields
// make (RowOfTypedFields, the part of its form that needs no Windows; the
// whole dialog runs under wine in tests/windows); the page core's reading of
// its form (ReadPageForm, which the WebAssembly entry point calls); and the
// server's reading of the API's JSON (ReadChoices).
#include "generate/choice_texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/creat_moon_cal.h"
#include "app/dialog_template.h"
#include "app/qt/moon_cal_dialog.h"
#include "cli/command_line.h"
#include "server/calendar_choices.h"
#include "tests/support/test_support.h"
#include "text/text_reading.h"
#include "web/page_choices.h"

namespace moonsheet {
namespace {

constexpr Language kLanguage = Language::Korean;
// 2024-07-01 12:00 UTC: the dialogs open on 2024 and 2025.
constexpr std::time_t kMidYear2024 = 1719835200;

// The choices as a user types them.
struct Typed {
  std::string calendar = {};  // the dialogs choose it with a radio button
  std::vector<FamilyRowFields> rows = {};
  bool holidays = false;
  bool terms = false;
  bool markLeap = false;
  std::string reminders = {};
  std::string reminderTime = {};
  std::string days = {};
};

// What a front end made of them: its choices, or its refusal with the family
// row and the field it names, where it names them (the page and the API name
// a field, the dialogs select a row).
struct Outcome {
  std::optional<FileChoices> choices;
  std::string message;
  std::optional<std::size_t> row;
  std::string field;
};

// The field and the row the reader of choices names, and the page's name of
// the field.
struct Refusal {
  ChoiceField field;
  std::optional<std::size_t> row;
  std::string pageField;  // the page's name of the field: a row's own field for a row
};

struct Case {
  std::string name;
  Typed typed = {};
  std::optional<Refusal> refusal = {};  // none: the choices are read
  // The Qt dialog's radio buttons and spin boxes take what was typed; the
  // Win32 dialog's radio buttons do (its month and day are edit fields).
  bool qtTakesIt = true;
  bool win32TakesIt = true;
};

FamilyRowFields Row(std::string name, std::string month, std::string day,
                    std::string reminders = "", bool eve = false, std::string born = "") {
  return {std::move(name),
          std::move(month),
          std::move(day),
          false,
          eve,
          std::move(reminders),
          std::move(born),
          ""};
}

ChoiceTexts TextsOf(const Typed& typed) {
  ChoiceTexts texts;
  texts.calendar = typed.calendar;
  for (const FamilyRowFields& row : typed.rows) {
    texts.family.push_back({FamilyEntryForm::Row, row, {}});
  }
  texts.holidays = typed.holidays;
  texts.terms = typed.terms;
  texts.markLeap = typed.markLeap;
  texts.reminders = typed.reminders;
  texts.reminderTime = typed.reminderTime;
  texts.days = typed.days;
  return texts;
}

// The calendar a dialog's radio buttons choose for the typed calendar;
// nothing when no button chooses it.
std::optional<CalendarKind> RadioOf(const std::string& calendar) {
  FileChoices read;
  if (ReadChoiceText(ChoiceField::Calendar, calendar, FieldNaming::Json, kLanguage, read)) {
    return std::nullopt;
  }
  return read.calendar;
}

// True when every month and day is digits alone, as a dialog's fields take them.
bool NumbersOnly(const Typed& typed) {
  const auto digits = [](const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  };
  return std::all_of(typed.rows.begin(), typed.rows.end(), [&](const FamilyRowFields& row) {
    return digits(row.month) && digits(row.day);
  });
}

// ---- The command line: the options a user gives for the fields typed (an
// empty field is an option left out), the rows in an events file.
Outcome ThroughCommandLine(const Typed& typed, const std::filesystem::path& folder) {
  std::vector<std::string> arguments;
  const auto option = [&](std::string_view name, const std::string& text) {
    if (!IsEmptyChoice(text)) {
      arguments.push_back(std::string(name) + "=" + text);
    }
  };
  option("--calendar", typed.calendar);
  if (!typed.rows.empty()) {
    std::string lines;
    for (const FamilyRowFields& row : typed.rows) {
      lines += FormatFamilyRow(row) + "\n";
    }
    const std::filesystem::path events = folder / "가족.txt";
    testing::WriteBytes(events, lines);
    arguments.push_back("--events");
    arguments.push_back(events.string());
  }
  for (const auto& [on, flag] :
       {std::pair{typed.holidays, "--holidays"}, std::pair{typed.terms, "--terms"},
        std::pair{typed.markLeap, "--mark-leap"}}) {
    if (on) {
      arguments.emplace_back(flag);
    }
  }
  option("--remind", typed.reminders);
  option("--remind-at", typed.reminderTime);
  option("--days", typed.days);
  arguments.insert(arguments.end(), {"2024", "2025"});
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  const cli::CommandLine line = cli::ParseCommandLine(views);
  if (line.action != cli::Action::Generate) {
    return {std::nullopt, cli::ErrorText(line, kLanguage), std::nullopt, ""};
  }
  auto read = cli::FileChoicesOf(line, kLanguage);
  if (auto* problem = std::get_if<ChoiceProblem>(&read)) {
    // The events file's message names the row by its line.
    return {std::nullopt, problem->message, std::nullopt, ""};
  }
  return {std::get<FileChoices>(read), "", std::nullopt, ""};
}

// ---- The Qt dialog, typed into as a user types; its spin boxes take only a
// month and a day. Its files go to its default folder.
template <typename Widget>
Widget* Find(const QWidget& dialog, const char* name) {
  auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

void Type(const QWidget& dialog, const char* name, const std::string& text) {
  Find<QLineEdit>(dialog, name)->setText(QString::fromStdString(text));
}

std::optional<Outcome> ThroughQtDialog(const Typed& typed) {
  const std::optional<CalendarKind> calendar = RadioOf(typed.calendar);
  const bool spinBoxesTakeThem =
      std::all_of(typed.rows.begin(), typed.rows.end(), [](const FamilyRowFields& row) {
        const std::optional<int> month = ParseWholeNumber<int>(row.month);
        const std::optional<int> day = ParseWholeNumber<int>(row.day);
        return month && day && *month >= 1 && *month <= 12 && *day >= 1 && *day <= 30;
      });
  if (!calendar || !spinBoxesTakeThem) {
    return std::nullopt;
  }
  Outcome outcome;
  MoonCalDialog dialog([&outcome](int32_t, int32_t, const GenerateOptions& options,
                                  const MessageSink&) { outcome.choices = options.choices; },
                       kMidYear2024);
  Find<QPushButton>(dialog, "reset")->click();
  Find<QRadioButton>(dialog, calendar == CalendarKind::Model ? "modelCalendar" : "officialCalendar")
      ->setChecked(true);
  for (const FamilyRowFields& row : typed.rows) {
    Type(dialog, "rowName", row.name);
    Find<QSpinBox>(dialog, "rowMonth")->setValue(*ParseWholeNumber<int>(row.month));
    Find<QSpinBox>(dialog, "rowDay")->setValue(*ParseWholeNumber<int>(row.day));
    Find<QCheckBox>(dialog, "rowLeap")->setChecked(row.leap);
    Find<QCheckBox>(dialog, "rowEve")->setChecked(row.eve);
    Type(dialog, "rowReminders", row.reminders);
    Type(dialog, "rowBorn", row.born);
    Type(dialog, "rowDied", row.died);
    Find<QPushButton>(dialog, "addRow")->click();
  }
  auto* table = Find<QTableWidget>(dialog, "family");
  table->clearSelection();
  Find<QCheckBox>(dialog, "holidays")->setChecked(typed.holidays);
  Find<QCheckBox>(dialog, "terms")->setChecked(typed.terms);
  Find<QCheckBox>(dialog, "markLeap")->setChecked(typed.markLeap);
  Type(dialog, "reminders", typed.reminders);
  Type(dialog, "remindAt", typed.reminderTime);
  Type(dialog, "dayMarkers", typed.days);
  Find<QPushButton>(dialog, "generate")->click();
  if (outcome.choices) {
    EXPECT_EQ(outcome.choices->outputDirectory, PathFromUtf8(MoonCalDialog::DefaultFolder()));
    outcome.choices->outputDirectory.clear();
  } else {
    outcome.message = Find<QLabel>(dialog, "message")->text().toStdString();
    if (table->selectionModel()->hasSelection()) {
      outcome.row = static_cast<std::size_t>(table->currentRow());
    }
  }
  return outcome;
}

// ---- The Win32 dialog: its logic, on the choices its form reads from its
// controls, the rows made of its edit fields' texts.
class Win32Window final : public DialogWindow {
 public:
  std::string ControlText(int32_t controlId) const override {
    const auto found = texts.find(controlId);
    return found == texts.end() ? std::string() : found->second;
  }
  void SetControlText(int32_t controlId, const std::string& text) override {
    texts[controlId] = text;
  }
  void ShowMessageBox(const std::string&) override {}
  void FocusAndSelectAll(int32_t) override {}
  DialogChoices ReadChoices() const override { return choices; }
  void ShowChoices(const DialogChoices& shown) override { choices = shown; }
  void ShowTargetFile(const std::string&) override {}
  void SelectFamilyRow(std::size_t row) override { selected = row; }
  void KeepChoices(const DialogChoices&) override {}

  std::map<int32_t, std::string> texts;
  DialogChoices choices;
  std::optional<std::size_t> selected;
};

std::optional<Outcome> ThroughWin32Logic(const Typed& typed) {
  const std::optional<CalendarKind> calendar = RadioOf(typed.calendar);
  if (!calendar || !NumbersOnly(typed)) {
    return std::nullopt;
  }
  constexpr std::string_view kDefaultFolder = "C:/Users/가족/Documents";
  ChoicesSetup setup;
  setup.kept.calendar = *calendar;
  for (const FamilyRowFields& row : typed.rows) {
    setup.kept.family.push_back(RowOfTypedFields(row));
  }
  setup.kept.holidays = typed.holidays;
  setup.kept.terms = typed.terms;
  setup.kept.markLeap = typed.markLeap;
  setup.kept.reminders = typed.reminders;
  setup.kept.remindAt = typed.reminderTime;
  setup.kept.dayMarkers = typed.days;
  setup.defaultFolder = kDefaultFolder;
  Outcome outcome;
  Win32Window window;
  creatMoonCal logic(
      window,
      [&outcome](int32_t, int32_t, const GenerateOptions& options, const MessageSink&) {
        outcome.choices = options.choices;
      },
      setup, kMidYear2024);
  logic.OnInitDialog();
  logic.OnGenerate();
  if (outcome.choices) {
    EXPECT_EQ(outcome.choices->outputDirectory, PathFromUtf8(kDefaultFolder));
    outcome.choices->outputDirectory.clear();
  } else {
    outcome.message = window.texts[kIdMessage];
    outcome.row = window.selected;
  }
  return outcome;
}

// ---- The page's core, on its form as the page's JavaScript hands it over.
Outcome ThroughPage(const Typed& typed) {
  // The page's form holds the choices' fields as typed, beside its years.
  auto read = web::ReadPageForm({"2024", "2025", "", TextsOf(typed)});
  if (auto* problem = std::get_if<web::PageProblem>(&read)) {
    return {std::nullopt, problem->message,
            problem->row >= 0 ? std::optional<std::size_t>(problem->row) : std::nullopt,
            problem->field};
  }
  return {std::get<web::PageRun>(read).choices, "", std::nullopt, ""};
}

// ---- The server, on the API's JSON: the rows as the events file's lines.
// Every calendar of the API is a family file, rows or none.
Outcome ThroughServer(const Typed& typed) {
  nlohmann::json body = nlohmann::json::object();
  body["calendar"] = typed.calendar;
  body["rows"] = nlohmann::json::array();
  for (const FamilyRowFields& row : typed.rows) {
    body["rows"].push_back(FormatFamilyRow(row));
  }
  body["holidays"] = typed.holidays;
  body["terms"] = typed.terms;
  body["markLeap"] = typed.markLeap;
  body["remind"] = typed.reminders;
  body["remindAt"] = typed.reminderTime;
  body["days"] = typed.days;
  server::CalendarChoices stored;
  FileChoices file;
  if (const auto problem = server::ReadChoices(body.dump(), kLanguage, stored, file)) {
    std::optional<std::size_t> row;
    if (problem->field.starts_with("rows[")) {
      row = ParseWholeNumber<std::size_t>(
          std::string_view(problem->field).substr(5, problem->field.size() - 6));
    }
    return {std::nullopt, problem->message, row, problem->field};
  }
  EXPECT_TRUE(file.family.anniversariesGiven);
  file.family.anniversariesGiven = !typed.rows.empty();
  return {file, "", std::nullopt, ""};
}

// A message of a family row without the source it names first: the events
// file's ":LINE:COLUMN: …" after the file, the list or the API's rows.
std::string AfterSource(const std::string& message, std::string_view source) {
  EXPECT_TRUE(message.starts_with(source)) << message;
  return message.substr(std::min(source.size(), message.size()));
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"nothing typed", {}, std::nullopt},
      {"every field",
       {"model",
        {Row("할아버지 제사", "11", "30", "1@18:00", true),
         Row("할머니 생신", "6", "10", "", false, "1950"), Row("추석 성묘", "8", "15", "없음")},
        true,
        true,
        true,
        " 7, 1 ",
        "18:30",
        "1,15,last"},
       std::nullopt},
      {"Korean words", {"모델", {}, false, false, false, "없음", "", "말일"}, std::nullopt},
      // Empty or blank: not given, the defaults; a row's empty reminders are
      // the family's, its 없음 none.
      {"blank fields",
       {" ",
        {Row("어머니", "3", "15", " "), Row("아버지", "4", "1", "없음")},
        false,
        false,
        false,
        "3",
        "\t",
        "  "},
       std::nullopt},
      {"reminders past 90 days",
       {"", {}, false, false, false, "7,91"},
       Refusal{ChoiceField::Reminders, std::nullopt, "remind"}},
      {"a time that is none",
       {"", {}, false, false, false, "1", "25:00"},
       Refusal{ChoiceField::ReminderTime, std::nullopt, "remindAt"}},
      {"day 31",
       {"", {}, false, false, false, "", "", "1,31"},
       Refusal{ChoiceField::Days, std::nullopt, "days"}},
      {"a calendar no radio button offers",
       {"lunar"},
       Refusal{ChoiceField::Calendar, std::nullopt, "calendar"},
       false,
       false},
      {"a row's month 13",
       {"", {Row("어머니", "3", "15"), Row("아버지", "13", "1")}},
       Refusal{ChoiceField::Family, 1, "month"},
       false},
      {"a row's reminders past 90 days",
       {"", {Row("아버지", "2", "1", "91")}},
       Refusal{ChoiceField::Family, 0, "reminders"}},
      {"a row without a name",
       {"", {Row("어머니", "3", "15"), Row("", "2", "1")}},
       Refusal{ChoiceField::Family, 1, "name"}},
  };
  return cases;
}

// The text typed into the field a refusal concerns.
const std::string& TypedText(const Typed& typed, ChoiceField field) {
  switch (field) {
    case ChoiceField::Calendar:
      return typed.calendar;
    case ChoiceField::Reminders:
      return typed.reminders;
    case ChoiceField::ReminderTime:
      return typed.reminderTime;
    default:
      return typed.days;
  }
}

// A front end's outcome, and how its messages name a field.
struct FrontEnd {
  const char* name;
  std::optional<Outcome> outcome;
  FieldNaming naming;
};

TEST(EveryFrontEnd, TheSameChoicesGiveTheSameFileChoicesOrTheSameProblem) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    testing::ScratchDirectory folder;
    const std::vector<FrontEnd> frontEnds = {
        {"command line", ThroughCommandLine(c.typed, folder.path()), FieldNaming::Option},
        {"Qt dialog", ThroughQtDialog(c.typed), FieldNaming::Option},
        {"Win32 dialog", ThroughWin32Logic(c.typed), FieldNaming::Option},
        {"page", ThroughPage(c.typed), FieldNaming::Page},
        {"API", ThroughServer(c.typed), FieldNaming::Json},
    };
    EXPECT_EQ(frontEnds[1].outcome.has_value(), c.qtTakesIt);
    EXPECT_EQ(frontEnds[2].outcome.has_value(), c.win32TakesIt);
    const auto reference = ReadChoiceTexts(TextsOf(c.typed), FieldNaming::Option, kLanguage);
    if (!c.refusal) {
      ASSERT_TRUE(std::holds_alternative<FileChoices>(reference))
          << std::get<ChoiceProblem>(reference).message;
      for (const FrontEnd& frontEnd : frontEnds) {
        if (frontEnd.outcome) {
          ASSERT_TRUE(frontEnd.outcome->choices.has_value())
              << frontEnd.name << ": " << frontEnd.outcome->message;
          EXPECT_TRUE(*frontEnd.outcome->choices == std::get<FileChoices>(reference))
              << frontEnd.name;
        }
      }
      continue;
    }
    const Refusal& refusal = *c.refusal;
    ASSERT_TRUE(std::holds_alternative<ChoiceProblem>(reference));
    const ChoiceProblem& problem = std::get<ChoiceProblem>(reference);
    EXPECT_EQ(problem.field, refusal.field);
    EXPECT_EQ(problem.row, refusal.row);
    // The row's line of each front end's own list: the events file, the
    // dialogs' and the page's family list, the API's rows.
    const std::string said = refusal.field == ChoiceField::Family
                                 ? AfterSource(problem.message, FamilyListSource(kLanguage))
                                 : std::string();
    const std::string sources[] = {
        (folder.path() / "가족.txt").string(), std::string(FamilyListSource(kLanguage)),
        std::string(FamilyListSource(kLanguage)), std::string(FamilyListSource(kLanguage)), "rows"};
    for (std::size_t i = 0; i < frontEnds.size(); ++i) {
      const FrontEnd& frontEnd = frontEnds[i];
      if (!frontEnd.outcome) {
        continue;
      }
      const Outcome& outcome = *frontEnd.outcome;
      EXPECT_FALSE(outcome.choices.has_value()) << frontEnd.name;
      if (refusal.field != ChoiceField::Family) {
        EXPECT_EQ(outcome.message,
                  ChoiceProblemText(refusal.field, TypedText(c.typed, refusal.field),
                                    frontEnd.naming, kLanguage))
            << frontEnd.name;
        EXPECT_FALSE(outcome.row.has_value()) << frontEnd.name;
        if (frontEnd.naming != FieldNaming::Option) {
          EXPECT_EQ(outcome.field, refusal.pageField) << frontEnd.name;
        }
        continue;
      }
      if (frontEnd.naming == FieldNaming::Page) {
        // The page numbers its rows; the line's column is not shown there.
        const std::string what = said.substr(std::min(said.find(": "), said.size()) + 2);
        EXPECT_EQ(outcome.message,
                  "가족 목록 " + std::to_string(*refusal.row + 1) + "번째 줄: " + what);
        EXPECT_EQ(outcome.row, refusal.row);
        continue;
      }
      EXPECT_EQ(AfterSource(outcome.message, sources[i]), said) << frontEnd.name;
      // The command line names the row by its line alone; the others select it or name it.
      if (i > 0) {
        EXPECT_EQ(outcome.row, refusal.row) << frontEnd.name;
      }
    }
    EXPECT_EQ(frontEnds[3].outcome->field, refusal.pageField);
    if (refusal.field == ChoiceField::Family) {
      EXPECT_EQ(frontEnds[4].outcome->field, "rows[" + std::to_string(*refusal.row) + "]");
    }
  }
}

}  // namespace
}  // namespace moonsheet

int main(int argc, char** argv) {
  const QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

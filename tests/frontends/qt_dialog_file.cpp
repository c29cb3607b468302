// SPDX-License-Identifier: MIT
// Makes a file with the Qt dialog as a user makes it, for the tests that
// read the files of every front end:
//   qt_dialog_file FOLDER FIRST LAST [remind=LIST] [remind-at=HH:MM] [row=LINE]...
// opens the dialog with the kept choices (the test gives it a settings folder
// of its own), types each row (a line of an events file) into the family
// editor and adds it, types the years, the reminders and the folder, and
// clicks 생성. Prints the message area; the exit code is 0 when it tells of
// a file made.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/dialog_choices.h"
#include "app/qt/moon_cal_dialog.h"
#include "generate/generate_calendar.h"

namespace moonsheet {
namespace {

// What the message area says once the file is made.
constexpr std::string_view kMadeEnding = "파일 생성 완료.";

template <typename Widget>
Widget* Find(const QWidget& dialog, const char* name) {
  auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
  if (widget == nullptr) {
    std::fprintf(stderr, "no control named %s\n", name);
    std::exit(2);
  }
  return widget;
}

void Type(const QWidget& dialog, const char* name, const std::string& text) {
  Find<QLineEdit>(dialog, name)->setText(QString::fromStdString(text));
}

void AddRow(const QWidget& dialog, const FamilyRow& row) {
  Type(dialog, "rowName", row.name);
  Find<QSpinBox>(dialog, "rowMonth")->setValue(row.month);
  Find<QSpinBox>(dialog, "rowDay")->setValue(row.day);
  Find<QCheckBox>(dialog, "rowLeap")->setChecked(row.leap);
  Find<QCheckBox>(dialog, "rowEve")->setChecked(row.eve);
  Type(dialog, "rowReminders", row.reminders);
  Type(dialog, "rowBorn", row.born);
  Type(dialog, "rowDied", row.died);
  Find<QPushButton>(dialog, "addRow")->click();
}

// The value of NAME=VALUE when the argument starts with NAME=.
bool ValueOf(std::string_view argument, std::string_view name, std::string& value) {
  if (argument.size() <= name.size() || argument.substr(0, name.size()) != name ||
      argument[name.size()] != '=') {
    return false;
  }
  value = std::string(argument.substr(name.size() + 1));
  return true;
}

int Run(int argc, char** argv) {
  if (argc < 4) {
    std::fputs(
        "usage: qt_dialog_file FOLDER FIRST LAST [remind=LIST] [remind-at=HH:MM] "
        "[row=LINE]...\n",
        stderr);
    return 2;
  }
  MoonCalDialog dialog(
      [](int32_t startYear, int32_t endYear, const GenerateOptions& options,
         const MessageSink& showMessage) {
        GenerateOptions run = options;
        run.libraryPath = SELENDAY_LIBRARY_PATH;
        GenerateCalendar(startYear, endYear, showMessage, run);
      },
      std::time(nullptr));
  dialog.show();
  for (int i = 4; i < argc; ++i) {
    std::string value;
    if (ValueOf(argv[i], "remind", value)) {
      Type(dialog, "reminders", value);
    } else if (ValueOf(argv[i], "remind-at", value)) {
      Type(dialog, "remindAt", value);
    } else if (ValueOf(argv[i], "row", value)) {
      std::vector<Anniversary> anniversaries;
      if (const auto problem = ParseEventsText(value, "row", anniversaries, Language::Korean)) {
        std::fprintf(stderr, "%s\n", problem->message.c_str());
        return 2;
      }
      for (const Anniversary& anniversary : anniversaries) {
        AddRow(dialog, RowOfAnniversary(anniversary));
      }
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  Type(dialog, "startYear", argv[2]);
  Type(dialog, "endYear", argv[3]);
  Type(dialog, "folder", argv[1]);
  Find<QPushButton>(dialog, "generate")->click();
  const std::string message = Find<QLabel>(dialog, "message")->text().toStdString();
  std::printf("%s\n", message.c_str());
  return message.ends_with(kMadeEnding) ? 0 : 1;
}

}  // namespace
}  // namespace moonsheet

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  return moonsheet::Run(argc, argv);
}

// SPDX-License-Identifier: MIT
// The whole way through: years typed into the dialog and Enter pressed write
// the calendar file with the real generate command and Selenday, and the
// dialog shows the done text. The dialog's default choices make the options
// as it makes them; the file is the one the command writes with its own
// defaults, without the dialog.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "app/qt/moon_cal_dialog.h"
#include "generate/generate_calendar.h"

namespace moonsheet {
namespace {

// The generate command's own defaults, as the command line runs it, but for
// the folder.
GenerateOptions CommandOptionsWritingTo(const QString& directory) {
  GenerateOptions options;
  options.libraryPath = SELENDAY_LIBRARY_PATH;
  options.choices.outputDirectory = std::filesystem::path(directory.toStdString());
  return options;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file without its DTSTAMP lines, the time of each run.
QByteArray WithoutStamps(const QByteArray& file) {
  QByteArray kept;
  for (const QByteArray& line : file.split('\n')) {
    if (!line.startsWith("DTSTAMP:")) {
      kept += line + '\n';
    }
  }
  return kept;
}

}  // namespace

class DialogGenerateTest : public QObject {
  Q_OBJECT

 private slots:
  void enterWritesTheFileAndShowsTheDoneText_data();
  void enterWritesTheFileAndShowsTheDoneText();
};

void DialogGenerateTest::enterWritesTheFileAndShowsTheDoneText_data() {
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("last");
  QTest::addColumn<QString>("fileName");
  QTest::newRow("two years") << "2011"
                             << "2012"
                             << "음력calendar2011년01월~2012년12월.ics";
  QTest::newRow("one year, typed with a leading zero") << "02024"
                                                       << "2024"
                                                       << "음력calendar2024년01월~2024년12월.ics";
}

void DialogGenerateTest::enterWritesTheFileAndShowsTheDoneText() {
  QFETCH(QString, first);
  QFETCH(QString, last);
  QFETCH(QString, fileName);
  QTemporaryDir fromDialog;
  QTemporaryDir headless;
  QVERIFY(fromDialog.isValid() && headless.isValid());

  MoonCalDialog dialog([&](int32_t startYear, int32_t endYear, const GenerateOptions& options,
                           const MessageSink& showMessage) {
    GenerateOptions run = options;
    run.libraryPath = SELENDAY_LIBRARY_PATH;
    GenerateCalendar(startYear, endYear, showMessage, run);
  });
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  // The files go to the folder typed; every other choice is the dialog's default.
  dialog.findChild<QPushButton*>(QStringLiteral("reset"))->click();
  dialog.findChild<QLineEdit*>(QStringLiteral("folder"))->setText(fromDialog.path());
  auto* firstYear = dialog.findChild<QLineEdit*>(QStringLiteral("startYear"));
  auto* lastYear = dialog.findChild<QLineEdit*>(QStringLiteral("endYear"));
  for (const auto& [field, typed] : {std::pair{firstYear, first}, std::pair{lastYear, last}}) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, typed);
  }
  QTest::keyClick(lastYear, Qt::Key_Return);

  // The dialog names the file by its full path.
  QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("message"))->text(),
           QStringLiteral("\"%1\"파일 생성 완료.")
               .arg(QDir::toNativeSeparators(QDir(fromDialog.path()).absoluteFilePath(fileName))));
  QVERIFY(dialog.isVisible());
  const QByteArray written = FileBytes(fromDialog.filePath(fileName));
  QVERIFY(written.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:"));
  QVERIFY(written.contains("\r\nUID:"));
  QVERIFY(written.contains("\r\nDTSTAMP:"));
  QVERIFY(written.endsWith("END:VCALENDAR\r\n"));

  GenerateCalendar(
      first.toInt(), last.toInt(), [](const std::string&) {},
      CommandOptionsWritingTo(headless.path()));
  QCOMPARE(WithoutStamps(written), WithoutStamps(FileBytes(headless.filePath(fileName))));
}

}  // namespace moonsheet

QTEST_MAIN(moonsheet::DialogGenerateTest)
#include "dialog_generate_test.moc"

// SPDX-License-Identifier: MIT
// The dialog that offers the choices beside the years, driven as a user
// drives it: rows typed into the family editor, boxes clicked, files picked
// in the file dialogs. Each file it writes is the file moonsheet-cli writes
// with the same options. The settings live in a temporary folder.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/qt/moon_cal_dialog.h"
#include "generate/generate_calendar.h"

namespace moonsheet {
namespace {

// 2011-07-01 12:00 UTC: a day in 2011 in every time zone.
constexpr std::time_t kMidYear2011 = 1309521600;

// A file that cannot be opened gives the same empty bytes as an empty one, so a caller that
// compares two files must first check that there is something in them.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed, and so flushed, when this returns, and the dialog or the command line can
// read it at once. A failed check here marks the test failed but returns only from this helper.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// A valid file's DTSTAMP is the time of its run; everything else must match.
QByteArray WithoutStamps(QByteArray bytes) {
  // Only a stamp of eight digits, T, six digits, Z and CRLF is blanked; one of any other shape
  // stays in the text and is compared.
  static const QRegularExpression stamp(QStringLiteral("DTSTAMP:\\d{8}T\\d{6}Z\\r\\n"));
  QString text = QString::fromUtf8(bytes);
  text.replace(stamp, QStringLiteral("DTSTAMP:-\r\n"));
  return text.toUtf8();
}

// A family row as the test types it:
// name|month|day|leap|eve|reminders[|born|died].
struct TypedRow {
  QString name;
  int month;
  int day;
  bool leap;
  bool eve;
  QString reminders;
  QString born = {};
  QString died = {};
};

// Empty parts are kept, so "윤달 생일|4|29|1|0|" splits into six, the last being empty reminders. The
// first six parts must be there; value() gives an empty text for the two years when the row leaves
// them out, where an index would run past the list.
TypedRow RowOf(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('|'));
  return {parts[0],
          parts[1].toInt(),
          parts[2].toInt(),
          parts[3] == QLatin1String("1"),
          parts[4] == QLatin1String("1"),
          parts[5],
          parts.value(6),
          parts.value(7)};
}

// The line of the command line's events file for the row, as its help shows.
QString EventsFileLine(const TypedRow& row) {
  // The row "할아버지 제사|11|30|0|1|7,1" becomes "11.30/전날/알림:7,1 할아버지 제사", and "윤달 생일|6|10|1|0|없음"
  // becomes "윤6.10/알림:없음 윤달 생일". Options left empty in the row are left out of the line.
  QString line = row.leap ? QStringLiteral("윤") : QString();
  line += QStringLiteral("%1.%2").arg(row.month).arg(row.day);
  if (row.eve) {
    line += QStringLiteral("/전날");
  }
  if (!row.born.isEmpty()) {
    line += QStringLiteral("/생년:") + row.born;
  }
  if (!row.died.isEmpty()) {
    line += QStringLiteral("/별세:") + row.died;
  }
  if (!row.reminders.isEmpty()) {
    line += QStringLiteral("/알림:") + row.reminders;
  }
  return line + QLatin1Char(' ') + row.name;
}

// Types the text into the widget key by key, Hangul as well: each character
// arrives as the key event a keyboard layout sends for it.
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    // The character travels in the event's text, not in its key code, as Hangul has no key of its
    // own. sendEvent delivers at once, so the widget's text can be checked right after the loop.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

// Accepts the next file dialog with the file once it opens.
void AcceptFileDialogWith(const QString& path) {
  // Call this before the click that opens the dialog: a modal dialog runs its own event loop
  // inside the click, and only a timer set earlier gets a turn there. The timer sets itself again
  // every 50 ms until a file dialog is the active modal widget.
  QTimer::singleShot(50, [path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      AcceptFileDialogWith(path);
      return;
    }
    dialog->selectFile(path);
    // The name field is what the dialog takes; typed in, as a user would.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      name->setText(path);
    }
    // accept is protected in QFileDialog and public in QDialog, hence the cast; being virtual, it
    // still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept checks the file
  });
}

}  // namespace

// Qt Test calls the private slots by name: initTestCase once, then init and cleanup around every
// test and every data row. A slot ending in _data fills the table for the test it is named after.
// Tests drive the dialog through its controls' object names, so renaming a control in the dialog
// breaks them here.
class ChoicesDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void generatesTheCommandLinesBytes_data();
  void generatesTheCommandLinesBytes();
  void templateKeepsItsPlacesAndTheAddedPartFollowsInTabOrder();
  void yearsAreCheckedAgainstTheChosenCalendar();
  void aBadRowIsRefusedAndNoFileIsWritten();
  void badYearsAndTimesAreRefusedAndNoFileIsWritten();
  void eventsFilesLoadAndSave();
  void settingsSurviveARestartAndResetRestoresTheDefaults();
  void cancelLeavesNoFile();
  void keptListsPastTheLimitAreRefusedWholeAndLeftKept();
  void aDamagedSettingsFileIsRewrittenWithoutAFalseAlarm();

 private:
  template <typename T>
  T* Find(const char* name) const {
    // A control of another type under the same name gives null as well. The run is ended there, so
    // callers may use the pointer without a check.
    T* control = m_dialog->findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
      qFatal("no control named %s", name);
    }
    return control;
  }
  void MakeDialog(ChoicesCommand command = {});
  void Type(const char* field, const QString& text);
  void Click(const char* button) {
    // Tests read the message or the file right after Click("generate"), so they count on the click
    // returning only when the generation is over.
    QTest::mouseClick(Find<QAbstractButton>(button), Qt::LeftButton);
  }
  void SetChecked(const char* box, bool checked);
  void TypeRow(const TypedRow& row);
  QString Message() const { return Find<QLabel>("message")->text(); }

  // Both folders are declared before the dialog, so they are destroyed after it and still exist if
  // its closing writes settings.
  QTemporaryDir m_settings;
  QTemporaryDir m_folder;
  std::unique_ptr<MoonCalDialog> m_dialog;
};

// The path must be set before the first QSettings object is made, as setPath has no effect on
// objects that exist already.
void ChoicesDialogTest::initTestCase() {
  QVERIFY(m_settings.isValid());
  // Never the user's own settings.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
}

void ChoicesDialogTest::init() {
  // Every test starts from no kept settings and an empty folder.
  QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Moonsheet"),
            QStringLiteral("moonsheet"))
      .clear();
  // Only plain files are removed: the tests write directly into this folder and make no folders in
  // it.
  for (const QString& name : QDir(m_folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot)) {
    QVERIFY(QFile::remove(QDir(m_folder.path()).filePath(name)));
  }
}

// Runs after a failed test too, so no dialog lives on into the next init, where it could write its
// settings after they were cleared.
void ChoicesDialogTest::cleanup() { m_dialog.reset(); }

void ChoicesDialogTest::MakeDialog(ChoicesCommand command) {
  // An empty command means the real generator, run with the library the build names.
  // cancelLeavesNoFile passes a command of its own to control the timing.
  if (!command) {
    command = [](int32_t startYear, int32_t endYear, const GenerateOptions& options,
                 const MessageSink& showMessage) {
      GenerateOptions run = options;
      run.libraryPath = SELENDAY_LIBRARY_PATH;
      GenerateCalendar(startYear, endYear, showMessage, run);
    };
  }
  // The dialog gets a fixed time instead of the clock's, so what it derives from the current time
  // is the same on every run.
  m_dialog = std::make_unique<MoonCalDialog>(std::move(command), kMidYear2011);
  m_dialog->show();
  // Focus and key events need an active window; without this wait the Tab order test could find no
  // focus widget.
  QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
}

void ChoicesDialogTest::Type(const char* name, const QString& text) {
  auto* field = Find<QLineEdit>(name);
  field->setFocus();
  // The old text is selected and deleted, so the new text replaces it; an empty text simply clears
  // the field. The comparison at the end catches characters the field refused, which is why a
  // negative year has to be set and not typed.
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  TypeText(field, text);
  QCOMPARE(field->text(), text);
}

void ChoicesDialogTest::SetChecked(const char* name, bool checked) {
  auto* box = Find<QAbstractButton>(name);
  // A click toggles, so it is made only when the state differs: asking for true on a checked box
  // must not uncheck it.
  if (box->isChecked() != checked) {
    QTest::mouseClick(box, Qt::LeftButton);
  }
  QCOMPARE(box->isChecked(), checked);
}

// Every field of the row editor is set, the empty ones too, so that nothing from the row typed
// before carries over. The row joins the list only with the last click.
void ChoicesDialogTest::TypeRow(const TypedRow& row) {
  Type("rowName", row.name);
  for (const auto& [name, value] :
       {std::pair{"rowMonth", row.month}, std::pair{"rowDay", row.day}}) {
    auto* spin = Find<QSpinBox>(name);
    spin->setFocus();
    // With the old value selected, the typed digits replace it; otherwise 15 typed at a field
    // holding 1 would mix with that digit.
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(value));
    QCOMPARE(spin->value(), value);
  }
  SetChecked("rowLeap", row.leap);
  SetChecked("rowEve", row.eve);
  Type("rowReminders", row.reminders);
  Type("rowBorn", row.born);
  Type("rowDied", row.died);
  Click("addRow");
}

void ChoicesDialogTest::generatesTheCommandLinesBytes_data() {
  // The columns are the dialog's inputs. An empty days, remind or remindAt leaves the field blank
  // in the dialog and the option off the command line, so such rows also compare the defaults of
  // the two.
  QTest::addColumn<bool>("model");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QString>("flags");  // h: holidays, t: terms, l: leap marks
  QTest::addColumn<QString>("days");
  QTest::addColumn<QString>("remind");
  QTest::addColumn<QString>("remindAt");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("last");
  QTest::newRow("official, one row") << false << QStringList{"어머니 생신|3|15|0|0|"} << ""
                                     << ""
                                     << ""
                                     << "" << 2024 << 2025;
  // Here "htl" turns on all three flags, and the two rows bring in the day before (전날) and a leap
  // month. The command line gets --days=1,15,last and --remind=3, but no --remind-at.
  QTest::newRow("official, every option")
      << false << QStringList{"할아버지 제사|11|30|0|1|7,1", "윤달 생일|6|10|1|0|없음"} << "htl"
      << "1,15,last"
      << "3"
      << "" << 2023 << 2025;
  // The first row's reminder has its own time, 18:00, beside the common 20:30. The second has
  // empty reminders and birth year, so its three bars in a row lead to the year of death, 2019.
  QTest::newRow("official, age and count, a row's own time and the time of all")
      << false << QStringList{"어머니 생신|3|15|0|0|1@18:00|1956", "할아버지 제사|11|30|0|1|||2019"}
      << ""
      << ""
      << "1"
      << "20:30" << 2025 << 2026;
  // "0" is not empty, so --remind=0 is passed, unlike the rows that leave the option off.
  QTest::newRow("model, a leap row and leap marks")
      << true << QStringList{"윤달 생일|4|29|1|0|"} << "l"
      << ""
      << "0"
      << "" << 2020 << 2020;
  // "none" is passed on as --days=none, which differs from a blank field. Without rows no --events
  // file is given, and 1900 is the first year the official calendar takes.
  QTest::newRow("official, no rows, holidays, no day markers") << false << QStringList{} << "h"
                                                               << "none"
                                                               << ""
                                                               << "" << 1900 << 1901;
}

void ChoicesDialogTest::generatesTheCommandLinesBytes() {
  QFETCH(bool, model);
  QFETCH(QStringList, rows);
  QFETCH(QString, flags);
  QFETCH(QString, days);
  QFETCH(QString, remind);
  QFETCH(QString, remindAt);
  QFETCH(int, first);
  QFETCH(int, last);
  MakeDialog();
  Type("startYear", QString::number(first));
  Type("endYear", QString::number(last));
  // No click is needed for the official calendar: init cleared the settings, and the dialog then
  // opens with it chosen.
  if (model) {
    Click("modelCalendar");
  }
  for (const QString& row : rows) {
    TypeRow(RowOf(row));
  }
  SetChecked("holidays", flags.contains(QLatin1Char('h')));
  SetChecked("terms", flags.contains(QLatin1Char('t')));
  SetChecked("markLeap", flags.contains(QLatin1Char('l')));
  Type("dayMarkers", days);
  Type("reminders", remind);
  Type("remindAt", remindAt);
  Type("folder", m_folder.path());
  // A row the editor refused would be missing from the list; caught here, it does not show up
  // later as a puzzling difference in bytes.
  QCOMPARE(Find<QTableWidget>("family")->rowCount(), rows.size());

  // The command line with the same options, into a folder of its own.
  QTemporaryDir cliFolder;
  QStringList arguments{QStringLiteral("--calendar=%1").arg(model ? "model" : "official")};
  if (!rows.isEmpty()) {
    QString events;
    for (const QString& row : rows) {
      events += EventsFileLine(RowOf(row)) + QLatin1Char('\n');
    }
    // The events file shares the folder with the output, but the *.ics filter below does not count
    // it.
    const QString eventsFile = cliFolder.filePath(QStringLiteral("events.txt"));
    WriteFile(eventsFile, events.toUtf8());
    arguments << QStringLiteral("--events") << eventsFile;
  }
  const std::pair<QChar, const char*> flagOptions[] = {{QLatin1Char('h'), "--holidays"},
                                                       {QLatin1Char('t'), "--terms"},
                                                       {QLatin1Char('l'), "--mark-leap"}};
  for (const auto& [flag, option] : flagOptions) {
    if (flags.contains(flag)) {
      arguments << QString::fromLatin1(option);
    }
  }
  if (!days.isEmpty()) {
    arguments << QStringLiteral("--days=") + days;
  }
  if (!remind.isEmpty()) {
    arguments << QStringLiteral("--remind=") + remind;
  }
  if (!remindAt.isEmpty()) {
    arguments << QStringLiteral("--remind-at=") + remindAt;
  }
  arguments << QStringLiteral("--output") << cliFolder.path() << QString::number(first)
            << QString::number(last);
  QProcess cli;
  cli.start(QStringLiteral(MOONSHEET_CLI), arguments);
  // False also when the program could not be started, so a wrong path to it fails here and not at
  // the missing file.
  QVERIFY(cli.waitForFinished(60000));
  QCOMPARE(cli.exitCode(), 0);
  const QStringList written = QDir(cliFolder.path()).entryList({QStringLiteral("*.ics")});
  QCOMPARE(written.size(), 1);
  // The name comes from the command line's output, so the dialog has to arrive at the same file
  // name by itself.
  const QString path = QDir(m_folder.path()).filePath(written[0]);

  // The file is named before it is made; then the message names it in full.
  QCOMPARE(Find<QLabel>("targetFile")->text(), path);
  Click("generate");
  QCOMPARE(Message(), QStringLiteral("\"%1\"파일 생성 완료.").arg(path));
  const QByteArray fromDialog = FileBytes(path);
  const QByteArray fromCli = FileBytes(cliFolder.filePath(written[0]));
  // Without this check, two files that could not be read would both be empty and compare as equal.
  QVERIFY(fromDialog.startsWith("BEGIN:VCALENDAR\r\n"));
  QCOMPARE(fromDialog.count("DTSTAMP:"), fromCli.count("DTSTAMP:"));
  QCOMPARE(WithoutStamps(fromDialog), WithoutStamps(fromCli));
}

void ChoicesDialogTest::templateKeepsItsPlacesAndTheAddedPartFollowsInTabOrder() {
  MakeDialog();
  // Template 310 in dialog units: a horizontal unit is the template's share
  // of the width, a vertical one an eighth of the character height.
  const double perUnitX = m_dialog->width() / 345.0;
  const double perUnitY = m_dialog->fontMetrics().height() / 8.0;
  // Left, top, width and height in dialog units. In a dialog 690 pixels wide a unit is 2 pixels,
  // so "generate" should start at 109 * 2 = 218 and end at (109 + 51) * 2 = 320.
  const std::pair<const char*, QRect> places[] = {
      {"generate", {109, 156, 51, 13}},     {"startYear", {189, 106, 51, 13}},
      {"endYear", {189, 133, 51, 13}},      {"startYearLabel", {107, 109, 72, 13}},
      {"endYearLabel", {105, 136, 76, 13}}, {"help", {185, 156, 51, 13}},
      {"message", {7, 16, 328, 84}},
  };
  for (const auto& [name, units] : places) {
    const QRect pixels = Find<QWidget>(name)->geometry();
    // One pixel of difference is allowed for rounding. The name passed as the message tells which
    // control is out of place.
    QVERIFY2(qAbs(pixels.left() - units.left() * perUnitX) <= 1.0, name);
    QVERIFY2(qAbs(pixels.top() - units.top() * perUnitY) <= 1.0, name);
    // QRect::right() is the last pixel inside, left + width - 1, so one is added to get the edge:
    // for left 218 and width 102 it returns 319, and the edge is 320. bottom() works the same way.
    QVERIFY2(qAbs(pixels.right() + 1 - (units.left() + units.width()) * perUnitX) <= 1.0, name);
    QVERIFY2(qAbs(pixels.bottom() + 1 - (units.top() + units.height()) * perUnitY) <= 1.0, name);
  }
  // The added part lies below the template and the dialog fits a 1024x768
  // screen with room for a title bar and a panel.
  QVERIFY(Find<QWidget>("choices")->geometry().top() >= qRound(176 * perUnitY) - 1);
  QVERIFY(m_dialog->height() <= 680);
  QVERIFY(m_dialog->width() <= 1024);

  const char* const order[] = {"startYear", "endYear", "help", "officialCalendar"};
  QCOMPARE(QApplication::focusWidget(), Find<QWidget>("generate"));
  for (const char* next : order) {
    // The key goes to whichever widget has the focus now, so each round goes on from where the
    // last one ended: four Tabs from "generate" lead through the template's fields into the added
    // part.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Find<QWidget>(next));
  }
  // Enter in a year field still generates.
  Type("folder", m_folder.path());
  Type("startYear", QStringLiteral("2024"));
  Type("endYear", QStringLiteral("2024"));
  QTest::keyClick(Find<QLineEdit>("endYear"), Qt::Key_Return);
  QVERIFY(Message().endsWith(QStringLiteral("파일 생성 완료.")));
}

void ChoicesDialogTest::yearsAreCheckedAgainstTheChosenCalendar() {
  MakeDialog();
  QVERIFY(Find<QRadioButton>("officialCalendar")->isChecked());
  QVERIFY(!Find<QRadioButton>("modelCalendar")->isChecked());
  Type("folder", m_folder.path());
  // 1899 is one year before the official calendar's first. The same year is accepted further down,
  // once the model calendar is chosen, so the check must follow the choice.
  Type("startYear", QStringLiteral("1899"));
  Type("endYear", QStringLiteral("1899"));
  Click("generate");
  QCOMPARE(Message(), QStringLiteral("공식 음력은 1900~2298년만 계산합니다. 1900년 이전에는 다른 "
                                     "역법을 썼습니다.\n(시작 해: 1899년, 마지막 해: 1899년)"));
  QVERIFY(QDir(m_folder.path()).isEmpty());
  Click("modelCalendar");
  // Pasted: the keyboard types digits only.
  Find<QLineEdit>("startYear")->setText(QStringLiteral("-2086"));
  Click("generate");
  // -2086 is one below the model's first year, -2085. The last year is still 1899 from before, as
  // the message shows.
  QCOMPARE(Message(), QStringLiteral("-2085~2298년 사이의 연도만 입력 가능합니다.\n(시작 해: "
                                     "-2086년, 마지막 해: 1899년)"));
  Type("startYear", QStringLiteral("1899"));
  Click("generate");
  QCOMPARE(Message(),
           QStringLiteral("\"%1\"파일 생성 완료.")
               .arg(QDir(m_folder.path())
                        .filePath(QStringLiteral("음력calendar1899년01월~1899년12월.ics"))));
}

void ChoicesDialogTest::aBadRowIsRefusedAndNoFileIsWritten() {
  MakeDialog();
  Type("folder", m_folder.path());
  TypeRow({QStringLiteral("어머니"), 3, 15, false, false, QString()});
  // 91 days is one past the longest reminder allowed, 90. The first row is good, so the message
  // must point to the second.
  TypeRow({QStringLiteral("아버지"), 5, 1, false, false, QStringLiteral("91")});
  Find<QTableWidget>("family")->clearSelection();
  Click("generate");
  // The message reads like one for an events file: row 2, column 1, then the row written as its
  // line. Rows count from 1 there and from 0 in the table, so row 2 is currentRow 1.
  QCOMPARE(Message(), QStringLiteral("가족 목록:2:1: 알림은 0~90일 전을 5개까지 씁니다 "
                                     "(알림:7,1 또는 알림:없음): 5.1/알림:91 아버지"));
  QCOMPARE(Find<QTableWidget>("family")->currentRow(), 1);
  QVERIFY(QDir(m_folder.path()).isEmpty());
  // Mended in the editor, the row makes the file.
  Type("rowReminders", QStringLiteral("9"));
  // Only the reminders were typed again, so the name and the date that go back into the row are
  // those the editor already held.
  Click("replaceRow");
  Click("generate");
  QVERIFY(Message().endsWith(QStringLiteral("_가족.ics\"파일 생성 완료.")));
}

void ChoicesDialogTest::badYearsAndTimesAreRefusedAndNoFileIsWritten() {
  MakeDialog();
  Type("folder", m_folder.path());
  TypeRow({QStringLiteral("어머니"), 3, 15, false, false, QString(), QStringLiteral("1956")});
  // The year of death is spelled out in Hangul instead of digits. It must stay in the editor as
  // typed, so that the user can correct it.
  TypeRow(
      {QStringLiteral("아버지"), 5, 1, false, false, QString(), QString(), QStringLiteral("이천")});
  Find<QTableWidget>("family")->clearSelection();
  Click("generate");
  QCOMPARE(Message(), QStringLiteral("가족 목록:2:1: 생년과 별세는 음력 연도를 숫자로 씁니다 "
                                     "(생년:1956, 별세:2019): 5.1/별세:이천 아버지"));
  QCOMPARE(Find<QTableWidget>("family")->currentRow(), 1);
  QCOMPARE(Find<QLineEdit>("rowDied")->text(), QStringLiteral("이천"));
  QVERIFY(QDir(m_folder.path()).isEmpty());
  // Mended in the editor, the row passes; a time of day past 23:59 does not.
  Type("rowDied", QStringLiteral("2000"));
  Click("replaceRow");
  Type("reminders", QStringLiteral("1"));
  Type("remindAt", QStringLiteral("24:00"));
  Click("generate");
  QVERIFY2(Message().contains(QStringLiteral("00:00부터 23:59까지")), qPrintable(Message()));
  QVERIFY(QDir(m_folder.path()).isEmpty());
  // The last minute of the day is still accepted; 24:00 above is the first time past the range.
  Type("remindAt", QStringLiteral("23:59"));
  Click("generate");
  QVERIFY(Message().endsWith(QStringLiteral("_가족.ics\"파일 생성 완료.")));
}

void ChoicesDialogTest::eventsFilesLoadAndSave() {
  MakeDialog();
  Type("folder", m_folder.path());
  const QString loaded = m_folder.filePath(QStringLiteral("가족.txt"));
  // The first line is a comment and makes no row, so the table below has two. The second person's
  // line has no birth year, and that cell must be empty.
  WriteFile(loaded, "# 우리 집\n3.15 어머니\n11.30/전날/별세:2019/알림:7,1 할아버지\n");
  AcceptFileDialogWith(loaded);
  Click("loadFamily");
  auto* table = Find<QTableWidget>("family");
  QCOMPARE(table->rowCount(), 2);
  // The table's columns follow the order of TypedRow: 0 is the name, 5 the reminders, 6 the year
  // of birth and 7 the year of death.
  QCOMPARE(table->item(1, 0)->text(), QStringLiteral("할아버지"));
  QCOMPARE(table->item(1, 5)->text(), QStringLiteral("7,1"));
  QCOMPARE(table->item(1, 6)->text(), QString());
  QCOMPARE(table->item(1, 7)->text(), QStringLiteral("2019"));
  table->selectRow(1);
  QCOMPARE(Find<QLineEdit>("rowDied")->text(), QStringLiteral("2019"));

  TypeRow({QStringLiteral("윤달 생일"), 6, 10, true, false, QStringLiteral("없음")});
  const QString saved = m_folder.filePath(QStringLiteral("저장.txt"));
  AcceptFileDialogWith(saved);
  Click("saveFamily");
  // The comment line of the loaded file is not written back. Each row becomes one line, with the
  // options in the same order as EventsFileLine gives them and 윤 before a leap month.
  QCOMPARE(FileBytes(saved), QByteArray("3.15 어머니\n11.30/전날/별세:2019/알림:7,1 할아버지\n"
                                        "윤6.10/알림:없음 윤달 생일\n"));

  // A bad row writes nothing.
  TypeRow({QString(), 1, 1, false, false, QString()});
  const QString refused = m_folder.filePath(QStringLiteral("안됨.txt"));
  AcceptFileDialogWith(refused);
  Click("saveFamily");
  // Row 4, column 4: the line is just "1.1", three characters, and the name is missed right after
  // them.
  QCOMPARE(Message(), QStringLiteral("가족 목록:4:4: 이름이 없습니다: 1.1"));
  QVERIFY(!QFile::exists(refused));

  // A malformed file is refused with the command line's message.
  WriteFile(loaded, "3.15 어머니\n13.1 아버지\n");
  AcceptFileDialogWith(loaded);
  Click("loadFamily");
  QCOMPARE(Message(), loaded + QStringLiteral(":2:1: 월은 1부터 12까지입니다: 13.1 아버지"));
  // Two rows loaded, the leap birthday and the row without a name. A refused file leaves the list
  // alone: its good first line is not taken either.
  QCOMPARE(table->rowCount(), 4);
}

void ChoicesDialogTest::settingsSurviveARestartAndResetRestoresTheDefaults() {
  MakeDialog();
  Click("modelCalendar");
  TypeRow({QStringLiteral("어머니"), 3, 15, false, true, QStringLiteral("7,1@18:00"),
           QStringLiteral("1956"), QStringLiteral("2020")});
  SetChecked("holidays", true);
  Type("remindAt", QStringLiteral("20:30"));
  Type("dayMarkers", QStringLiteral("1,15,last"));
  Type("reminders", QStringLiteral("3"));
  Type("folder", m_folder.path());
  // Read before closing, as the whole set of choices to compare with what the next dialog shows.
  const DialogChoices chosen = m_dialog->ReadChoices();
  m_dialog->reject();
  // The old dialog is gone before the new one is made, so the new one can know these choices only
  // from the kept settings.
  m_dialog.reset();

  MakeDialog();
  QVERIFY(Find<QRadioButton>("modelCalendar")->isChecked());
  QCOMPARE(Find<QLineEdit>("dayMarkers")->text(), QStringLiteral("1,15,last"));
  QCOMPARE(Find<QLineEdit>("remindAt")->text(), QStringLiteral("20:30"));
  QCOMPARE(Find<QTableWidget>("family")->item(0, 6)->text(), QStringLiteral("1956"));
  QVERIFY(m_dialog->ReadChoices() == chosen);

  Click("reset");
  DialogChoices defaults;
  // The default folder is not a constant of the struct, so it is asked from the dialog; the other
  // defaults are those of a fresh DialogChoices.
  defaults.folder = MoonCalDialog::DefaultFolder();
  QVERIFY(m_dialog->ReadChoices() == defaults);
  QVERIFY(Find<QRadioButton>("officialCalendar")->isChecked());
  QCOMPARE(Find<QTableWidget>("family")->rowCount(), 0);
  m_dialog.reset();  // without closing: reset kept the defaults itself
  // No dialog exists now, so this reads what is in the settings.
  QVERIFY(MoonCalDialog::KeptChoices().choices == defaults);
}

void ChoicesDialogTest::cancelLeavesNoFile() {
  // The command starts once the cancel button has been clicked, so that it
  // meets the cancel whatever its speed.
  bool sawProgressBar = false;
  MakeDialog([&sawProgressBar](int32_t startYear, int32_t endYear, const GenerateOptions& options,
                               const MessageSink& showMessage) {
    // The deadline turns a cancel that never arrives into a failed comparison instead of a test
    // that hangs: after 30 seconds the file would simply be generated.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!options.cancelRequested() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    sawProgressBar = options.progress != nullptr;
    // The copy keeps cancelRequested, so GenerateCalendar starts with the cancel already asked
    // for.
    GenerateOptions run = options;
    run.libraryPath = SELENDAY_LIBRARY_PATH;
    GenerateCalendar(startYear, endYear, showMessage, run);
  });
  Type("folder", m_folder.path());
  TypeRow({QStringLiteral("어머니"), 3, 15, false, false, QString()});
  auto* cancel = Find<QPushButton>("cancel");
  QVERIFY(!cancel->isEnabled());
  // Set before the click on "generate", which does not return until the command has ended; the
  // timer fires inside it. 100 ms later the cancel button must be enabled.
  QTimer::singleShot(100, this, [cancel] {
    QVERIFY(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  Click("generate");
  QCOMPARE(Message(), QStringLiteral("생성을 취소했습니다. 파일을 저장하지 않았습니다."));
  QVERIFY(sawProgressBar);
  QVERIFY(!cancel->isEnabled());
  // Hidden files are listed too, so a partial file under a name with a leading dot would also be
  // found.
  QVERIFY(
      QDir(m_folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

namespace {

// The same format, scope and names as in init, hence the same file in the temporary folder. Each
// call makes a new object, with its own status.
QSettings KeptSettings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Moonsheet"),
                   QStringLiteral("moonsheet"));
}

}  // namespace

void ChoicesDialogTest::keptListsPastTheLimitAreRefusedWholeAndLeftKept() {
  for (const int rows : {1001, 1500}) {
    {
      QSettings settings = KeptSettings();
      settings.clear();
      settings.setValue(QStringLiteral("calendar"), QStringLiteral("model"));
      settings.setValue(QStringLiteral("family/count"), QString::number(rows));
      // Every row kept is valid and their number matches the count, so the number of rows is the
      // only thing wrong. The calendar is set to model to show that this choice is dropped along
      // with the rows.
      for (int row = 1; row <= rows; ++row) {
        const QString key = QStringLiteral("family/%1/").arg(row);
        settings.setValue(key + QStringLiteral("name"), QStringLiteral("행사%1").arg(row));
        settings.setValue(key + QStringLiteral("month"), QStringLiteral("1"));
        settings.setValue(key + QStringLiteral("day"), QStringLiteral("1"));
      }
      // Written to disk now, because the bytes of the file are read next for the comparison after
      // closing.
      settings.sync();
    }
    const QString file = KeptSettings().fileName();
    const QByteArray before = FileBytes(file);
    MakeDialog();
    // Refused whole: no row of it, and the defaults.
    QCOMPARE(Find<QTableWidget>("family")->rowCount(), 0);
    QVERIFY(Find<QRadioButton>("officialCalendar")->isChecked());
    QVERIFY2(Message().startsWith(QStringLiteral("저장된 설정의 가족 기념일이 %1개로").arg(rows)),
             qPrintable(Message()));
    m_dialog->reject();
    m_dialog.reset();
    // Closing leaves them as they were, for the user to mend.
    QCOMPARE(FileBytes(file), before);
  }
  // A count past the rows kept is damaged: the defaults, not blank rows.
  {
    QSettings settings = KeptSettings();
    settings.clear();
    // The count says 900 but only row 1 exists. The number is below the refused 1001, so this
    // reaches the check for damage, which has a message of its own.
    settings.setValue(QStringLiteral("family/count"), QStringLiteral("900"));
    settings.setValue(QStringLiteral("family/1/name"), QStringLiteral("어머니"));
    settings.sync();
  }
  MakeDialog();
  QCOMPARE(Find<QTableWidget>("family")->rowCount(), 0);
  QCOMPARE(Message(), QStringLiteral("저장된 설정의 가족 기념일이 손상되어 기본 설정으로 엽니다."));
}

void ChoicesDialogTest::aDamagedSettingsFileIsRewrittenWithoutAFalseAlarm() {
  const QString file = KeptSettings().fileName();
  // WriteFile makes no folders, and the settings' folder need not exist when nothing was ever
  // kept.
  QVERIFY(QDir().mkpath(QFileInfo(file).path()));
  // A section that never closes: QSettings reads it with a FormatError.
  WriteFile(file, "[General\ncalendar=model\n[junk]\nunknown=1\n");
  // Makes sure that the file really is damaged in the eyes of QSettings; otherwise the test would
  // pass without testing anything.
  QCOMPARE(KeptSettings().status(), QSettings::FormatError);
  QStringList boxes;
  QTimer watch;
  // A message box would block the dialog's closing in its own event loop. The timer looks every 20
  // ms, notes the text and accepts the box, so an alarm fails the test below with its words
  // instead of hanging it.
  connect(&watch, &QTimer::timeout, this, [&boxes] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes << box->text();
      box->accept();
    }
  });
  watch.start(20);
  MakeDialog();
  m_dialog->reject();
  m_dialog.reset();
  watch.stop();
  QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('\n'))));
  QSettings kept = KeptSettings();
  // The rewritten file parses again, the unknown section is gone, and the empty family list is
  // kept as an explicit count of 0.
  QCOMPARE(kept.status(), QSettings::NoError);
  QVERIFY(!kept.contains(QStringLiteral("junk/unknown")));
  QCOMPARE(kept.value(QStringLiteral("family/count")).toString(), QStringLiteral("0"));
}

}  // namespace moonsheet

// Makes the QApplication the widgets need and runs the slots. The .moc file is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(moonsheet::ChoicesDialogTest)
#include "choices_dialog_test.moc"

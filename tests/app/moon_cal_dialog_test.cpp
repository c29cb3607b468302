// SPDX-License-Identifier: MIT
// The Qt dialog as a user meets it: where the controls are, what typing,
// pasting, Enter, Esc and the close box do, and how the dialog behaves while
// a command runs. The generate command is a stand-in here.
#include "app/qt/moon_cal_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialog_template.h"

namespace moonsheet {
namespace {

// 2011-07-01 12:00 UTC: a day in 2011 in every time zone.
constexpr std::time_t kMidYear2011 = 1309521600;

// A line of the help text. The tests take the message area as showing the help when its text
// contains this.
const QString kHelpImportAdvice = QStringLiteral("구글 캘린더로 가져오기:");

// Template 310 in dialog units: the dialog's part above the choices, then
// each control's place.
constexpr double kTemplateWidth = 345;
constexpr double kTemplateHeight = 176;

}  // namespace

// Qt Test runs each private slot as a test, calling init() before and cleanup() after it, and
// again for each row that the matching _data slot adds. So each row gets a new dialog, whose
// command writes its years to m_runs and then calls m_commandBody.
class MoonCalDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void controlsSitWhereTheTemplatePutsThem_data();
  void controlsSitWhereTheTemplatePutsThem();
  void focusStartsOnGenerateAndTabFollowsTheTemplate();
  void typingKeepsOnlyDigits_data();
  void typingKeepsOnlyDigits();
  void pasteIsNotFiltered();
  void enterRunsTheCommandUnlessHelpHasFocus_data();
  void enterRunsTheCommandUnlessHelpHasFocus();
  void escapeAndTheCloseBoxEndTheDialog_data();
  void escapeAndTheCloseBoxEndTheDialog();
  void integerPromptIsAWarningWithOneOkButton();
  void messageAreaWrapsWordsAndKeepsLineFeeds();
  void helpFitsTheMessageArea();
  void commandRunsWhileTheDialogIgnoresInput();

 private:
  template <typename T>
  T* Find(const char* name) const {
    // The lookup goes by object name and widget type, so a control of another type also counts as
    // missing. QVERIFY returns without a value and can't be used in a function that returns a
    // pointer, hence qFatal, which ends the whole run.
    T* control = m_dialog->findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
      qFatal("no control named %s", name);
    }
    return control;
  }
  QString MessageText() const { return Find<QLabel>("message")->text(); }
  void ShowDialog();

  // What the stand-in command does once it has written down its years.
  std::function<void(const MessageSink&)> m_commandBody;
  // The first and last year of each run, in the order of the runs. An empty list means that the
  // command was never started.
  std::vector<std::pair<int32_t, int32_t>> m_runs;
  std::unique_ptr<MoonCalDialog> m_dialog;
};

void MoonCalDialogTest::init() {
  m_runs.clear();
  // The default body for tests that only need the command to finish. A test may replace it after
  // init(), because the dialog's command looks up m_commandBody when it runs and not when the
  // dialog is built.
  m_commandBody = [](const MessageSink& showMessage) { showMessage("done"); };
  // The fixed time decides the years in the fields: later tests count on 2011 in startYear and on
  // 2012 coming back in endYear.
  m_dialog = std::make_unique<MoonCalDialog>(
      [this](int32_t startYear, int32_t endYear, const GenerateOptions&,
             const MessageSink& showMessage) {
        m_runs.emplace_back(startYear, endYear);
        m_commandBody(showMessage);
      },
      kMidYear2011);
}

void MoonCalDialogTest::cleanup() { m_dialog.reset(); }

void MoonCalDialogTest::ShowDialog() {
  // Without an active window QApplication::focusWidget() is null, so tests that send keys or check
  // focus call this first.
  m_dialog->show();
  QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
}

void MoonCalDialogTest::controlsSitWhereTheTemplatePutsThem_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("units");
  // The numbers are left, top, width and height in dialog units: this button spans 109 to 160
  // across and 156 to 169 down.
  QTest::newRow("generate") << "generate" << QRect(109, 156, 51, 13);
  QTest::newRow("first year") << "startYear" << QRect(189, 106, 51, 13);
  QTest::newRow("last year") << "endYear" << QRect(189, 133, 51, 13);
  QTest::newRow("first-year label") << "startYearLabel" << QRect(107, 109, 72, 13);
  QTest::newRow("last-year label") << "endYearLabel" << QRect(105, 136, 76, 13);
  QTest::newRow("help") << "help" << QRect(185, 156, 51, 13);
  QTest::newRow("message area") << "message" << QRect(7, 16, 328, 84);
}

void MoonCalDialogTest::controlsSitWhereTheTemplatePutsThem() {
  QFETCH(QString, name);
  QFETCH(QRect, units);
  const QWidget* control = m_dialog->findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  // The dialog is not shown in this test, so isVisible() would be false for every control.
  // isVisibleTo() asks whether the control would appear once the dialog does.
  QVERIFY(control->isVisibleTo(m_dialog.get()));
  // Each edge at the template's share of the dialog, give or take the
  // rounding of one edge to whole pixels. The choices lie below the template.
  const double pixelsPerUnitX = m_dialog->width() / kTemplateWidth;
  // The choices start at unit 176, so their top gives the vertical scale. With a font 16 pixels
  // high a unit is 2 pixels: the choices start at 352, and the generate button runs from 312 to
  // 338.
  const double pixelsPerUnitY = Find<QWidget>("choices")->y() / kTemplateHeight;
  const QRect pixels = control->geometry();
  const auto near = [](double actual, double expected) { return qAbs(actual - expected) <= 1.0; };
  QVERIFY2(near(pixels.left(), units.left() * pixelsPerUnitX), qPrintable(name));
  QVERIFY2(near(pixels.top(), units.top() * pixelsPerUnitY), qPrintable(name));
  // The far edge is left plus width, since QRect::right() is one pixel less than that. Checking
  // both edges also bounds the control's size.
  QVERIFY2(near(pixels.left() + pixels.width(), (units.left() + units.width()) * pixelsPerUnitX),
           qPrintable(name));
  QVERIFY2(near(pixels.top() + pixels.height(), (units.top() + units.height()) * pixelsPerUnitY),
           qPrintable(name));
  // Dialog units follow the font: a character height is 8 vertical units.
  QVERIFY(qAbs(pixelsPerUnitY * 8 - m_dialog->fontMetrics().height()) < 0.1);
}

void MoonCalDialogTest::focusStartsOnGenerateAndTabFollowsTheTemplate() {
  ShowDialog();
  auto* generate = Find<QPushButton>("generate");
  // Being the default button is what lets Enter in a year field press it.
  QVERIFY(generate->isDefault());
  QCOMPARE(QApplication::focusWidget(), generate);
  // From the template's controls on to the choices below them.
  const std::vector<QWidget*> tabOrder{Find<QLineEdit>("startYear"), Find<QLineEdit>("endYear"),
                                       Find<QPushButton>("help"),
                                       Find<QWidget>("officialCalendar")};
  for (QWidget* next : tabOrder) {
    // Tab goes to whichever control has the focus now, so each step starts where the last one
    // ended and the first wrong stop fails the comparison.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
  }
}

void MoonCalDialogTest::typingKeepsOnlyDigits_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::newRow("digits") << "2024"
                          << "2024";
  QTest::newRow("letters between digits") << "2a0B2z4"
                                          << "2024";
  QTest::newRow("minus sign") << "-12"
                              << "12";
  // Only the unwanted characters are dropped, not the whole entry: 2, 0, 1 and 1 remain.
  QTest::newRow("space and full stop") << "20 1.1"
                                       << "2011";
  QTest::newRow("letters only") << "abc"
                                << "";
}

void MoonCalDialogTest::typingKeepsOnlyDigits() {
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  ShowDialog();
  auto* field = Find<QLineEdit>("startYear");
  field->setFocus();
  // The field starts with a year in it, which would otherwise mix with the typed text.
  field->clear();
  QTest::keyClicks(field, typed);
  QCOMPARE(field->text(), shown);
}

void MoonCalDialogTest::pasteIsNotFiltered() {
  ShowDialog();
  auto* field = Find<QLineEdit>("endYear");
  field->setFocus();
  field->clear();
  // Typed key by key, this text would leave only 12. Pasted, it must arrive whole, so the digit
  // filter has to act on key presses and not on the field's text; a validator that rejects such
  // text would break this.
  QApplication::clipboard()->setText(QStringLiteral("이천-12x"));
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(field->text(), QStringLiteral("이천-12x"));
}

void MoonCalDialogTest::enterRunsTheCommandUnlessHelpHasFocus_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<bool>("runs");
  QTest::newRow("first year") << "startYear" << true;
  QTest::newRow("last year") << "endYear" << true;
  QTest::newRow("generate") << "generate" << true;
  // With the focus on help, Enter presses that button instead of the default one, so the help text
  // appears and no years are recorded.
  QTest::newRow("help") << "help" << false;
}

void MoonCalDialogTest::enterRunsTheCommandUnlessHelpHasFocus() {
  QFETCH(QString, focus);
  QFETCH(bool, runs);
  ShowDialog();
  // Years other than the starting ones show that the command gets what the fields hold at that
  // moment.
  Find<QLineEdit>("startYear")->setText(QStringLiteral("2000"));
  Find<QLineEdit>("endYear")->setText(QStringLiteral("2003"));
  QWidget* focused = m_dialog->findChild<QWidget*>(focus);
  focused->setFocus();
  QCOMPARE(QApplication::focusWidget(), focused);
  QTest::keyClick(focused, Qt::Key_Return);
  if (runs) {
    // Exactly one run is expected, so a key press handled twice fails too. The outer parentheses
    // keep the macro from splitting its arguments at the commas inside the braces.
    QCOMPARE(m_runs, (std::vector<std::pair<int32_t, int32_t>>{{2000, 2003}}));
    QCOMPARE(MessageText(), QStringLiteral("done"));
  } else {
    QVERIFY(m_runs.empty());
    QVERIFY(MessageText().contains(kHelpImportAdvice));
  }
  // Generating never closes the dialog.
  QVERIFY(m_dialog->isVisible());
}

void MoonCalDialogTest::escapeAndTheCloseBoxEndTheDialog_data() {
  QTest::addColumn<bool>("escape");
  QTest::newRow("escape") << true;
  QTest::newRow("close box") << false;
}

void MoonCalDialogTest::escapeAndTheCloseBoxEndTheDialog() {
  QFETCH(bool, escape);
  // Differs from QDialog::Rejected (0) and QDialog::Accepted (1), so the result tells a timeout
  // from a real close.
  constexpr int kNotClosed = 99;
  // exec() blocks, so the input is queued beforehand and runs once its event loop starts. The
  // window handle used for the close box also needs the dialog to be shown first.
  QTimer::singleShot(0, m_dialog.get(), [this, escape] {
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    if (escape) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
      m_dialog->windowHandle()->close();
    }
  });
  // Ends exec() after five seconds if the input did not, so the test fails instead of hanging.
  // With the dialog as context, the timer is dropped when cleanup() destroys the dialog.
  QTimer::singleShot(5000, m_dialog.get(), [this] { m_dialog->done(kNotClosed); });
  QCOMPARE(m_dialog->exec(), int(QDialog::Rejected));
  QVERIFY(m_runs.empty());
}

void MoonCalDialogTest::integerPromptIsAWarningWithOneOkButton() {
  ShowDialog();
  auto* field = Find<QLineEdit>("endYear");
  field->clear();
  struct Seen {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
  } seen;
  // The click on help does not return while the message box is open, so a repeating timer has to
  // find the box, copy its properties and press OK from inside the box's own event loop. Ticks
  // that find no box do nothing.
  QTimer closer;
  connect(&closer, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      return;
    }
    seen = {box->icon(), box->windowTitle(), box->text(), box->standardButtons()};
    box->button(QMessageBox::Ok)->click();
  });
  closer.start(10);
  QTest::mouseClick(Find<QPushButton>("help"), Qt::LeftButton);
  closer.stop();
  QCOMPARE(seen.icon, QMessageBox::Warning);
  QCOMPARE(seen.title, QStringLiteral("Moonsheet"));
  QCOMPARE(seen.text, QStringLiteral("정수를 입력하십시오."));
  // Equality with Ok alone rules out any further button.
  QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  // The field got the focus and, after the help text, its year back.
  // The offscreen platform does not hand activation back by itself.
  m_dialog->activateWindow();
  // Activation may arrive only after some events are processed, so the check is retried until it
  // holds or times out.
  QTRY_COMPARE(QApplication::focusWidget(), field);
  QCOMPARE(field->text(), QStringLiteral("2012"));
  QVERIFY(MessageText().contains(kHelpImportAdvice));
}

void MoonCalDialogTest::messageAreaWrapsWordsAndKeepsLineFeeds() {
  auto* message = Find<QLabel>("message");
  const int lineHeight = message->fontMetrics().height();
  // Both lines are short, so a height of two lines can come only from the line feed. The long text
  // below has no line feed and must wrap at its spaces.
  m_dialog->SetControlText(kIdMessage, "첫 줄\n둘째 줄");
  QVERIFY(message->heightForWidth(message->width()) >= 2 * lineHeight);
  std::string longLine;
  for (int i = 0; i < 60; ++i) {
    longLine += "음력 ";
  }
  m_dialog->SetControlText(kIdMessage, longLine);
  QVERIFY(message->heightForWidth(message->width()) >= 2 * lineHeight);
  // Markup is shown as it is.
  m_dialog->SetControlText(kIdMessage, "<b>2011</b>");
  QCOMPARE(message->textFormat(), Qt::PlainText);
  QCOMPARE(message->text(), QStringLiteral("<b>2011</b>"));
}

// The help, wrapped as the message area wraps it, is no taller than the
// area: its last line, the signature, is seen.
void MoonCalDialogTest::helpFitsTheMessageArea() {
  ShowDialog();
  QTest::mouseClick(Find<QPushButton>("help"), Qt::LeftButton);
  auto* message = Find<QLabel>("message");
  QVERIFY(MessageText().endsWith(QStringLiteral("Moonsheet 만든 사람들")));
  QVERIFY2(message->heightForWidth(message->width()) <= message->height(),
           qPrintable(QStringLiteral("%1 > %2")
                          .arg(message->heightForWidth(message->width()))
                          .arg(message->height())));
}

void MoonCalDialogTest::commandRunsWhileTheDialogIgnoresInput() {
  ShowDialog();
  auto* field = Find<QLineEdit>("startYear");
  // The probe only records what it sees; the checks follow after the run, because a failed QVERIFY
  // inside the lambda would leave just the lambda.
  struct Seen {
    bool busyCursor = false;
    QString message;
    QString fieldAfterTyping;
    QString messageAfterHelpClick;
    bool openAfterEscape = false;
    bool openAfterCloseBox = false;
  } seen;
  // Runs on the dialog's thread while the command waits on its own thread.
  const auto probe = [&] {
    seen.busyCursor = QApplication::overrideCursor() != nullptr &&
                      QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    seen.message = MessageText();
    QTest::keyClicks(field, QStringLiteral("99"));
    seen.fieldAfterTyping = field->text();
    QTest::mouseClick(Find<QPushButton>("help"), Qt::LeftButton);
    seen.messageAfterHelpClick = MessageText();
    QTest::keyClick(field, Qt::Key_Escape);
    seen.openAfterEscape = m_dialog->isVisible();
    m_dialog->windowHandle()->close();
    seen.openAfterCloseBox = m_dialog->isVisible();
  };
  m_commandBody = [&](const MessageSink& showMessage) {
    showMessage("working");
    // Queues the probe to the test object's thread and blocks the command until it has finished,
    // so the command is certainly still running during the probe. This needs the dialog to keep
    // handling events meanwhile, and would deadlock if the command ran on the dialog's own thread.
    QMetaObject::invokeMethod(this, probe, Qt::BlockingQueuedConnection);
    showMessage("done");
  };
  // Returns only when the command has ended, which is why the results can be checked next without
  // waiting.
  QTest::mouseClick(Find<QPushButton>("generate"), Qt::LeftButton);

  QVERIFY(seen.busyCursor);
  QCOMPARE(seen.message, QStringLiteral("working"));
  // The starting year is unchanged: the typed 99 was ignored.
  QCOMPARE(seen.fieldAfterTyping, QStringLiteral("2011"));
  QCOMPARE(seen.messageAfterHelpClick, QStringLiteral("working"));
  QVERIFY(seen.openAfterEscape);
  QVERIFY(seen.openAfterCloseBox);
  // Afterwards the dialog takes input again.
  QCOMPARE(MessageText(), QStringLiteral("done"));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(m_dialog->isVisible());
  // Puts the cursor at the end and clears any selection, so the 9 is appended. The result 20119
  // also shows that the ignored 99 was not delivered late.
  QTest::keyClick(field, Qt::Key_End);
  QTest::keyClicks(field, QStringLiteral("9"));
  QCOMPARE(field->text(), QStringLiteral("20119"));
}

}  // namespace moonsheet

QTEST_MAIN(moonsheet::MoonCalDialogTest)
#include "moon_cal_dialog_test.moc"

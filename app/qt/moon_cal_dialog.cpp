// SPDX-License-Identifier: MIT
#include "app/qt/moon_cal_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QVBoxLayout>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/dialog_choices.h"
#include "app/dialog_template.h"
#include "app/dialog_texts.h"
#include "app/dialog_units.h"
#include "app/qt/busy_command.h"
#include "app/qt/family_editor.h"
#include "app/qt/qt_helpers.h"

namespace moonsheet {
namespace {

// A path in the file system's encoding from the text a Qt dialog gives.
std::filesystem::path ToPath(const QString& text) {
  // The char8_t string tells the path that its bytes are UTF-8. A plain char string would be taken
  // in the platform's native narrow encoding, which can differ and spoil Korean folder names.
  const QByteArray utf8 = text.toUtf8();
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The progress bar counts in years; this many steps are its whole length.
constexpr int kProgressSteps = 1000;

// The user's settings: an INI file in the user's configuration folder (or
// where QSettings::setPath puts the INI files of the user's scope).
std::unique_ptr<QSettings> UserSettings() {
  // KeptChoices and KeepChoices both open the settings here, so they reach the same file. Other
  // names here would leave the choices kept so far unread.
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     ToQString(kProgramTitle), QStringLiteral("moonsheet"));
}

// The dialog font: a sans font at the template's size. Latin letters and
// digits come from DejaVu Sans, Hangul from NanumGothic (fonts-nanum); any
// other sans font stands in where these are missing.
QFont DialogFont() {
  QFont font;
  // The order matters: the first family is preferred, and a later one supplies the characters it
  // does not have.
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("NanumGothic")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(kDialogFontPoints);
  font.setWeight(QFont::Normal);
  return font;
}

BaseUnits DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  // The 52 letters are measured as one string and then averaged, which rounds once instead of per
  // letter. An advance of 364 pixels gives a base width of 7.
  return {AverageCharWidth(metrics.horizontalAdvance(QLatin1String(kBaseUnitLetters))),
          metrics.height()};
}

QRect ToQRect(const PixelRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

}  // namespace

// The logic receives this dialog as its window while no control exists yet. KeptChoices and
// DefaultFolder run at that point too, so they must not touch the controls. The steps in the body
// then depend on their order.
MoonCalDialog::MoonCalDialog(ChoicesCommand generate, std::time_t now)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_logic(
          *this,
          [this, generate = std::move(generate)](int32_t startYear, int32_t endYear,
                                                 const GenerateOptions& options,
                                                 const MessageSink& showMessage) {
            RunWithProgress(generate, startYear, endYear, options, showMessage);
          },
          SetupOfKeptChoices(KeptChoices(), DefaultFolder()), now) {
  setWindowTitle(ToQString(kProgramTitle));
  setModal(true);
  // Set before the controls are made and placed: they inherit this font, and PlaceControls derives
  // the base units from it.
  setFont(DialogFont());
  CreateControls();
  CreateChoiceControls();
  // Comes after both Create steps, because it places the template's controls and asks the added
  // part for the height it needs.
  PlaceControls();
  ConnectSignals();
  // Runs once the controls exist, since the logic works through them, but before the change
  // signals are connected, so that texts set while starting do not come back as the user's
  // changes.
  m_logic.OnInitDialog();
  ConnectChoiceSignals();
  m_generateButton->setFocus(Qt::OtherFocusReason);
}

void MoonCalDialog::CreateControls() {
  m_generateButton = new QPushButton(ToQString(kGenerateButtonText), this);
  m_generateButton->setObjectName(QStringLiteral("generate"));
  // Enter pressed in a year field then works as a click on this button.
  m_generateButton->setDefault(true);

  m_startYearField = new QLineEdit(this);
  m_startYearField->setObjectName(QStringLiteral("startYear"));
  m_endYearField = new QLineEdit(this);
  m_endYearField->setObjectName(QStringLiteral("endYear"));
  for (QLineEdit* field : {m_startYearField, m_endYearField}) {
    // The hint only advises on-screen keyboards and input methods. The event filter on the next
    // line is what refuses other characters typed on a keyboard.
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->installEventFilter(&m_digitsOnly);
  }

  m_startYearLabel = new QLabel(ToQString(kStartYearLabel), this);
  m_startYearLabel->setObjectName(QStringLiteral("startYearLabel"));
  m_endYearLabel = new QLabel(ToQString(kEndYearLabel), this);
  m_endYearLabel->setObjectName(QStringLiteral("endYearLabel"));

  m_helpButton = new QPushButton(ToQString(kHelpButtonText), this);
  m_helpButton->setObjectName(QStringLiteral("help"));

  m_messageArea = new QLabel(this);
  m_messageArea->setObjectName(QStringLiteral("message"));

  // Static texts: left-aligned from the top, wrapped at word boundaries, line
  // feeds kept; the message text is never read as markup.
  for (QLabel* label : {m_startYearLabel, m_endYearLabel, m_messageArea}) {
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
  }

  setTabOrder(m_generateButton, m_startYearField);
  setTabOrder(m_startYearField, m_endYearField);
  setTabOrder(m_endYearField, m_helpButton);
}

void MoonCalDialog::PlaceControls() {
  const BaseUnits base = DialogBaseUnits(font());
  // Entry i gets the rectangle of kDialogControls[i], so the order here must be the table's order.
  // The assertion below compares only the counts: two swapped entries would compile and trade
  // places on screen.
  QWidget* const inTemplateOrder[] = {m_generateButton, m_startYearField, m_endYearField,
                                      m_startYearLabel, m_endYearLabel,   m_helpButton,
                                      m_messageArea};
  static_assert(std::size(inTemplateOrder) == kDialogControls.size());
  for (std::size_t i = 0; i < kDialogControls.size(); ++i) {
    inTemplateOrder[i]->setGeometry(ToQRect(MapDialogRect(kDialogControls[i].rect, base)));
  }
  // The template's own size goes through the same mapping as its controls, so the client area and
  // the controls scale together with the font.
  const PixelRect client = MapDialogRect({0, 0, kDialogWidthUnits, kDialogHeightUnits}, base);
  // The added part lies below the template, as wide as it, as high as its
  // controls need.
  const int height = m_choicesPart->sizeHint().height();
  m_choicesPart->setGeometry(0, client.height, client.width, height);
  // The size is fixed because the template's controls have fixed positions and no layout that
  // could follow a resize.
  setFixedSize(client.width, client.height + height);
}

// Connects just the two template buttons. Their handlers run on a click, so this can precede
// OnInitDialog, unlike the change signals.
void MoonCalDialog::ConnectSignals() {
  // The generate button never closes the dialog: it is not wired to accept().
  connect(m_generateButton, &QPushButton::clicked, this, [this] { m_logic.OnGenerate(); });
  connect(m_helpButton, &QPushButton::clicked, this, [this] { m_logic.OnHelpButton(); });
}

// Translates the ids the logic uses into widgets. The captions of the two year fields have no case
// here, so they cannot be reached by id.
QWidget* MoonCalDialog::Control(int32_t controlId) const {
  switch (controlId) {
    case kIdGenerate:
      return m_generateButton;
    case kIdStartYear:
      return m_startYearField;
    case kIdEndYear:
      return m_endYearField;
    case kIdHelp:
      return m_helpButton;
    case kIdMessage:
      return m_messageArea;
    default:
      // qobject_cast passes a null pointer through as null. For an unknown id ControlText
      // therefore returns an empty text, while SetControlText and FocusAndSelectAll do nothing.
      return nullptr;
  }
}

std::string MoonCalDialog::ControlText(int32_t controlId) const {
  const QWidget* control = Control(controlId);
  if (const auto* field = qobject_cast<const QLineEdit*>(control)) {
    return field->text().toStdString();
  }
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    return label->text().toStdString();
  }
  if (const auto* button = qobject_cast<const QPushButton*>(control)) {
    return button->text().toStdString();
  }
  return {};
}

void MoonCalDialog::SetControlText(int32_t controlId, const std::string& text) {
  QWidget* control = Control(controlId);
  if (auto* field = qobject_cast<QLineEdit*>(control)) {
    // Setting a different text emits textChanged. Once the constructor has finished, a year set
    // this way reaches OnChoicesChanged just as a typed one does.
    field->setText(ToQString(text));
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(ToQString(text));
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    button->setText(ToQString(text));
  }
}

void MoonCalDialog::ShowMessageBox(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, ToQString(kProgramTitle), ToQString(text), QMessageBox::Ok,
                  this);
  // During a command the busy cursor would hide that the box takes input.
  const bool busy = QGuiApplication::overrideCursor() != nullptr;
  if (busy) {
    // Changes the cursor on top of the stack instead of pushing another, so the single restore at
    // the end of RunWhileBusy still matches its single push.
    QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
  }
  box.exec();
  // The flag from before the box is used, so a box shown outside a command leaves no wait cursor
  // behind.
  if (busy) {
    QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
  }
}

void MoonCalDialog::FocusAndSelectAll(int32_t controlId) {
  // Only the two year fields are line edits with an id. The other controls have no text to select
  // and are passed over.
  if (auto* field = qobject_cast<QLineEdit*>(Control(controlId))) {
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
  }
}

void MoonCalDialog::CreateChoiceControls() {
  // The added controls sit in a widget of their own with a layout, apart from the template's
  // controls with their mapped positions. PlaceControls can then move the whole part as one block.
  m_choicesPart = Named(new QWidget(this), "choices");
  auto* layout = new QVBoxLayout(m_choicesPart);
  layout->addLayout(CreateCalendarRow());
  m_familyEditor =
      new FamilyEditor([this](std::size_t rows) { return m_logic.CanAddRow(rows); }, m_choicesPart);
  layout->addWidget(m_familyEditor);
  layout->addLayout(CreateFlagsRow());
  layout->addLayout(CreateListFields());
  layout->addLayout(CreateRunRow());
  // Must come last: the controls of a row become children of the dialog only when the row joins
  // the layout, and setTabOrder needs both widgets in the same window.
  SetChoicesTabOrder();
}

QLayout* MoonCalDialog::CreateCalendarRow() {
  auto* calendarRow = new QHBoxLayout;
  calendarRow->addWidget(new QLabel(ToQString(kCalendarLabel)));
  m_officialCalendar =
      Named(new QRadioButton(ToQString(kOfficialCalendarChoice)), "officialCalendar");
  m_modelCalendar = Named(new QRadioButton(ToQString(kModelCalendarChoice)), "modelCalendar");
  // The group makes the two choices exclude each other. It gets a parent because a layout does not
  // take ownership of a button group.
  auto* calendars = new QButtonGroup(m_choicesPart);
  calendars->addButton(m_officialCalendar);
  calendars->addButton(m_modelCalendar);
  calendarRow->addWidget(m_officialCalendar);
  calendarRow->addWidget(m_modelCalendar);
  calendarRow->addStretch();
  return calendarRow;
}

QLayout* MoonCalDialog::CreateFlagsRow() {
  auto* flags = new QHBoxLayout;
  m_holidays = Named(new QCheckBox(ToQString(kHolidaysChoice)), "holidays");
  m_terms = Named(new QCheckBox(ToQString(kTermsChoice)), "terms");
  m_markLeap = Named(new QCheckBox(ToQString(kMarkLeapChoice)), "markLeap");
  for (QCheckBox* box : {m_holidays, m_terms, m_markLeap}) {
    flags->addWidget(box);
  }
  flags->addStretch();
  return flags;
}

QLayout* MoonCalDialog::CreateListFields() {
  m_dayMarkers = Named(new QLineEdit, "dayMarkers");
  m_dayMarkers->setPlaceholderText(ToQString(kDaysHint));
  m_reminders = Named(new QLineEdit, "reminders");
  m_reminders->setPlaceholderText(ToQString(kRemindHint));
  m_remindAt = Named(new QLineEdit, "remindAt");
  m_remindAt->setPlaceholderText(ToQString(kRemindAtHint));
  // Wide enough for a time and the field's margins, no wider.
  m_remindAt->setMaximumWidth(3 * fontMetrics().horizontalAdvance(ToQString(kRemindAtHint)) / 2);
  m_folder = Named(new QLineEdit, "folder");
  m_chooseFolder = Named(new QPushButton(ToQString(kChooseFolderButtonText)), "chooseFolder");
  m_targetFile = Named(new QLabel, "targetFile");
  m_targetFile->setTextFormat(Qt::PlainText);
  m_targetFile->setWordWrap(true);
  // Lets the user mark the path with the mouse and copy it.
  m_targetFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Two lines, so that a long path does not move the controls below it.
  m_targetFile->setMinimumHeight(2 * fontMetrics().height());
  m_targetFile->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* listsRow = new QHBoxLayout;
  listsRow->addWidget(m_dayMarkers, 1);
  listsRow->addWidget(new QLabel(ToQString(kRemindLabel)));
  listsRow->addWidget(m_reminders, 1);
  listsRow->addWidget(new QLabel(ToQString(kRemindAtLabel)));
  listsRow->addWidget(m_remindAt);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(ToQString(kDaysLabel)), 0, 0);
  // Spans two columns, so that the lists end in line with the folder field and its button in the
  // next row.
  fields->addLayout(listsRow, 0, 1, 1, 2);
  fields->addWidget(new QLabel(ToQString(kFolderLabel)), 1, 0);
  fields->addWidget(m_folder, 1, 1);
  fields->addWidget(m_chooseFolder, 1, 2);
  auto* targetLabel = new QLabel(ToQString(kTargetFileLabel));
  targetLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  fields->addWidget(targetLabel, 2, 0);
  fields->addWidget(m_targetFile, 2, 1, 1, 2);
  return fields;
}

QLayout* MoonCalDialog::CreateRunRow() {
  auto* runRow = new QHBoxLayout;
  m_progress = Named(new QProgressBar, "progress");
  m_progress->setRange(0, kProgressSteps);
  m_progress->setValue(0);
  m_progress->setTextVisible(false);
  m_cancel = Named(new QPushButton(ToQString(kCancelButtonText)), "cancel");
  // Enabled only while RunWithProgress is running, as there is nothing to cancel at other times.
  m_cancel->setEnabled(false);
  m_reset = Named(new QPushButton(ToQString(kResetButtonText)), "reset");
  runRow->addWidget(m_progress, 1);
  runRow->addWidget(m_cancel);
  runRow->addWidget(m_reset);
  return runRow;
}

void MoonCalDialog::SetChoicesTabOrder() {
  // The template's controls first, then the added part in reading order.
  std::vector<QWidget*> chain{m_helpButton, m_officialCalendar, m_modelCalendar};
  const std::vector<QWidget*> family = m_familyEditor->TabChain();
  chain.insert(chain.end(), family.begin(), family.end());
  chain.insert(chain.end(), {m_holidays, m_terms, m_markLeap, m_dayMarkers, m_reminders, m_remindAt,
                             m_folder, m_chooseFolder, m_cancel, m_reset});
  // setTabOrder links two widgets at a time, so the list is walked in overlapping pairs, beginning
  // with the help button and the first calendar choice.
  for (std::size_t i = 1; i < chain.size(); ++i) {
    setTabOrder(chain[i - 1], chain[i]);
  }
}

void MoonCalDialog::ConnectChoiceSignals() {
  const auto changed = [this] {
    // ShowChoices sets the controls one after another. Without this check the logic would be
    // called in between and would read a mix of old and new choices.
    if (!m_showingChoices) {
      m_logic.OnChoicesChanged();
    }
  };
  for (QLineEdit* field :
       {m_startYearField, m_endYearField, m_dayMarkers, m_reminders, m_remindAt, m_folder}) {
    connect(field, &QLineEdit::textChanged, this, changed);
  }
  for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{
           m_officialCalendar, m_modelCalendar, m_holidays, m_terms, m_markLeap}) {
    // Switching the calendar toggles both radio buttons, one off and one on, so a single click
    // reports the change twice.
    connect(box, &QAbstractButton::toggled, this, changed);
  }
  // Needs no check of m_showingChoices, since ShowRows does not emit rowsEdited.
  connect(m_familyEditor, &FamilyEditor::rowsEdited, this, [this] { m_logic.OnChoicesChanged(); });
  connect(m_familyEditor, &FamilyEditor::loadClicked, this, [this] { LoadFamily(); });
  connect(m_familyEditor, &FamilyEditor::saveClicked, this, [this] { SaveFamily(); });
  connect(m_chooseFolder, &QPushButton::clicked, this, [this] { ChooseFolder(); });
  connect(m_reset, &QPushButton::clicked, this, [this] { m_logic.OnResetChoices(); });
  // Only raises a flag. The command has to ask for it through cancelRequested, so it ends at its
  // next check and not at the click.
  connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
}

void MoonCalDialog::RunWithProgress(const ChoicesCommand& generate, int32_t startYear,
                                    int32_t endYear, const GenerateOptions& options,
                                    const MessageSink& showMessage) {
  // Cleared before the worker starts, or a cancel left from an earlier run would stop this one at
  // once.
  m_cancelRequested = false;
  // The callbacks go into a copy, as the options given are const. The copy outlives its use by the
  // worker, because RunWhileBusy returns only after the thread has ended.
  GenerateOptions run = options;
  // The worker reads the flag while the dialog's thread may be setting it, which is why it is
  // loaded as an atomic.
  run.cancelRequested = [this] { return m_cancelRequested.load(); };
  // Called on the worker thread: the bar is moved on the dialog's thread.
  QProgressBar* bar = m_progress;
  run.progress = [bar](int64_t done, int64_t total) {
    // The product is formed in 64 bits before the division: 3 of 12 years give 3000 / 12 = 250
    // steps. A total of 0 shows as no progress instead of dividing by zero.
    const int value = total > 0 ? static_cast<int>(done * kProgressSteps / total) : 0;
    // Queued, so the worker does not wait for the repaint. The bar is captured by value because
    // the call may run after this function has returned.
    QMetaObject::invokeMethod(
        bar,
        [bar, value] {
          // Each report sets the range again, since the first one has to end the busy display that
          // a range of 0 to 0 gives.
          bar->setRange(0, kProgressSteps);
          bar->setValue(value);
        },
        Qt::QueuedConnection);
  };
  // Busy until the first years are done.
  m_progress->setRange(0, 0);
  // Enabled before the blocking call below, which passes this button as the one control that still
  // takes clicks during the run.
  m_cancel->setEnabled(true);
  try {
    RunWhileBusy(
        *this,
        [&generate, &run](int32_t first, int32_t last, const MessageSink& sink) {
          generate(first, last, run, sink);
        },
        startYear, endYear, showMessage, m_cancel);
  } catch (...) {
    // RunWhileBusy rethrows the command's exception on this thread. The button and the bar are put
    // back first, so that a failed run does not leave the dialog looking busy.
    m_cancel->setEnabled(false);
    m_progress->setRange(0, kProgressSteps);
    throw;
  }
  m_cancel->setEnabled(false);
  // A queued report may still arrive; the bar ends as the run ended.
  m_progress->setRange(0, kProgressSteps);
}

void MoonCalDialog::LoadFamily() {
  const QString file = QFileDialog::getOpenFileName(this, ToQString(kLoadFamilyTitle),
                                                    m_folder->text(), ToQString(kFamilyFileFilter));
  // An empty name means the user cancelled the file dialog, and the rows stay as they are.
  if (!file.isEmpty()) {
    m_logic.LoadFamilyFile(ToPath(file));
  }
}

void MoonCalDialog::SaveFamily() {
  const QString file = QFileDialog::getSaveFileName(
      this, ToQString(kSaveFamilyTitle),
      QDir(m_folder->text()).filePath(ToQString(kFamilyFileName)), ToQString(kFamilyFileFilter));
  if (!file.isEmpty()) {
    m_logic.SaveFamilyFile(ToPath(file));
  }
}

void MoonCalDialog::ChooseFolder() {
  const QString folder =
      QFileDialog::getExistingDirectory(this, ToQString(kChooseFolderTitle), m_folder->text());
  if (!folder.isEmpty()) {
    // The new text emits textChanged, so the logic hears of the folder as if it had been typed.
    m_folder->setText(QDir::toNativeSeparators(folder));
  }
}

DialogChoices MoonCalDialog::ReadChoices() const {
  DialogChoices choices;
  // The official calendar is the fallback: it is what is read whenever the model button is not
  // checked.
  choices.calendar = m_modelCalendar->isChecked() ? CalendarKind::Model : CalendarKind::Official;
  // Values typed in the row editor but not yet added to the table are not part of the choices.
  choices.family = m_familyEditor->Rows();
  choices.holidays = m_holidays->isChecked();
  choices.terms = m_terms->isChecked();
  choices.markLeap = m_markLeap->isChecked();
  // The text fields are passed on exactly as typed. Nothing is checked or trimmed here, so the
  // receiver has to cope with empty or malformed lists.
  choices.dayMarkers = ToUtf8(m_dayMarkers->text());
  choices.reminders = ToUtf8(m_reminders->text());
  choices.remindAt = ToUtf8(m_remindAt->text());
  choices.folder = ToUtf8(m_folder->text());
  return choices;
}

void MoonCalDialog::ShowChoices(const DialogChoices& choices) {
  // Stays set until the last control is filled, so a setter for a new choice belongs between the
  // two assignments. The logic is not told of the change from here.
  m_showingChoices = true;
  (choices.calendar == CalendarKind::Model ? m_modelCalendar : m_officialCalendar)
      ->setChecked(true);
  // Replaces the whole table and resets the row editor, so a half-typed row is lost when choices
  // are shown.
  m_familyEditor->ShowRows(choices.family);
  m_holidays->setChecked(choices.holidays);
  m_terms->setChecked(choices.terms);
  m_markLeap->setChecked(choices.markLeap);
  m_dayMarkers->setText(ToQString(choices.dayMarkers));
  m_reminders->setText(ToQString(choices.reminders));
  m_remindAt->setText(ToQString(choices.remindAt));
  m_folder->setText(ToQString(choices.folder));
  m_showingChoices = false;
}

void MoonCalDialog::ShowTargetFile(const std::string& text) {
  m_targetFile->setText(ToQString(text));
}

void MoonCalDialog::SelectFamilyRow(std::size_t row) { m_familyEditor->SelectRow(row); }

void MoonCalDialog::KeepChoices(const DialogChoices& choices) {
  const std::unique_ptr<QSettings> settings = UserSettings();
  // Every key goes first: rows of a longer list kept before, and keys this
  // program does not know (a damaged file's), which would stay otherwise.
  settings->clear();
  for (const auto& [key, value] : SettingsOfChoices(choices)) {
    settings->setValue(ToQString(key), ToQString(value));
  }
  // Writes the file now. QSettings otherwise delays the write, and the status checked next would
  // not yet tell whether it worked.
  settings->sync();
  // A FormatError tells of the file as it was read (damaged), not of the
  // write: only a failed write is one.
  if (settings->status() == QSettings::AccessError) {
    // A failed write is only reported. The choices remain in the controls, and closing the dialog
    // goes on afterwards.
    ShowMessageBox(std::string(kSettingsNotKeptText));
  }
}

std::string MoonCalDialog::DefaultFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The documents location can be empty or name a folder that was never created. The home folder
  // is used in both cases, so the first proposal is not a missing documents folder.
  const QString folder =
      !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
  return ToUtf8(QDir::toNativeSeparators(folder));
}

moonsheet::KeptChoices MoonCalDialog::KeptChoices() {
  const std::unique_ptr<QSettings> settings = UserSettings();
  return ChoicesFromSettings([&settings](std::string_view key) -> std::optional<std::string> {
    const QString name = ToQString(key);
    // A missing key is reported as no value, which differs from a key kept with an empty text.
    if (!settings->contains(name)) {
      return std::nullopt;
    }
    const QVariant value = settings->value(name);
    // KeepChoices stores only strings. Another type means the file was changed elsewhere: an
    // unquoted value with commas, for example, is read as a string list. Such a value counts as
    // missing.
    if (value.typeId() != QMetaType::QString) {
      return std::nullopt;
    }
    return ToUtf8(value.toString());
  });
}

// Accepting, rejecting and closing the dialog all end here, so this one place keeps the choices
// whichever way the user leaves.
void MoonCalDialog::done(int result) {
  if (m_logic.KeepsChoices()) {
    // Done before the base class hides the dialog: the controls are still as the user left them,
    // and a message about a failed write has a visible parent.
    KeepChoices(ReadChoices());
  }
  QDialog::done(result);
}

}  // namespace moonsheet

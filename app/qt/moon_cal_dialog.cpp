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
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QString>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "app/dialog_choices.h"
#include "app/dialog_template.h"
#include "app/dialog_texts.h"
#include "app/dialog_units.h"
#include "app/qt/busy_command.h"

namespace moonsheet {
namespace {

QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToUtf8(const QString& text) { return text.toStdString(); }

// A path in the file system's encoding from the text a Qt dialog gives.
std::filesystem::path ToPath(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The family table's columns, in the order of kFamilyColumns.
enum FamilyColumn : int {
  kNameColumn,
  kMonthColumn,
  kDayColumn,
  kLeapColumn,
  kEveColumn,
  kRemindersColumn,
  kFamilyColumnCount
};
static_assert(std::size(kFamilyColumns) == kFamilyColumnCount);

// The longest a month and a day can be, for the editor's spin boxes.
constexpr int kMonthsInYear = 12;
constexpr int kLongestMonth = 30;
// The rows the family table shows without scrolling.
constexpr int kVisibleFamilyRows = 4;
// The progress bar counts in years; this many steps are its whole length.
constexpr int kProgressSteps = 1000;

// The user's settings: an INI file in the user's configuration folder (or
// where QSettings::setPath puts the INI files of the user's scope).
std::unique_ptr<QSettings> UserSettings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     ToQString(kProgramTitle), QStringLiteral("moonsheet"));
}

// The dialog font: a sans font at the template's size. Latin letters and
// digits come from DejaVu Sans, Hangul from NanumGothic (fonts-nanum); any
// other sans font stands in where these are missing.
QFont DialogFont() {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("NanumGothic")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(kDialogFontPoints);
  font.setWeight(QFont::Normal);
  return font;
}

BaseUnits DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  return {AverageCharWidth(metrics.horizontalAdvance(QLatin1String(kBaseUnitLetters))),
          metrics.height()};
}

QRect ToQRect(const PixelRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

}  // namespace

MoonCalDialog::MoonCalDialog(GenerateCommand generate, std::time_t now)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_logic(
          *this,
          [this, generate = std::move(generate)](int32_t startYear, int32_t endYear,
                                                 const MessageSink& showMessage) {
            RunWhileBusy(*this, generate, startYear, endYear, showMessage);
          },
          now) {
  setWindowTitle(ToQString(kProgramTitle));
  setModal(true);
  setFont(DialogFont());
  CreateControls();
  PlaceControls();
  ConnectSignals();
  m_logic.OnInitDialog();
  m_generateButton->setFocus(Qt::OtherFocusReason);
}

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
  setFont(DialogFont());
  CreateControls();
  CreateChoiceControls();
  PlaceControls();
  ConnectSignals();
  m_logic.OnInitDialog();
  ConnectChoiceSignals();
  m_generateButton->setFocus(Qt::OtherFocusReason);
}

void MoonCalDialog::CreateControls() {
  m_generateButton = new QPushButton(ToQString(kGenerateButtonText), this);
  m_generateButton->setObjectName(QStringLiteral("generate"));
  m_generateButton->setDefault(true);

  m_startYearField = new QLineEdit(this);
  m_startYearField->setObjectName(QStringLiteral("startYear"));
  m_endYearField = new QLineEdit(this);
  m_endYearField->setObjectName(QStringLiteral("endYear"));
  for (QLineEdit* field : {m_startYearField, m_endYearField}) {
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
  QWidget* const inTemplateOrder[] = {m_generateButton, m_startYearField, m_endYearField,
                                      m_startYearLabel, m_endYearLabel,   m_helpButton,
                                      m_messageArea};
  static_assert(std::size(inTemplateOrder) == kDialogControls.size());
  for (std::size_t i = 0; i < kDialogControls.size(); ++i) {
    inTemplateOrder[i]->setGeometry(ToQRect(MapDialogRect(kDialogControls[i].rect, base)));
  }
  const PixelRect client = MapDialogRect({0, 0, kDialogWidthUnits, kDialogHeightUnits}, base);
  if (m_choicesPart == nullptr) {
    setFixedSize(client.width, client.height);
    return;
  }
  // The added part lies below the template, as wide as it, as high as its
  // controls need.
  const int height = m_choicesPart->sizeHint().height();
  m_choicesPart->setGeometry(0, client.height, client.width, height);
  setFixedSize(client.width, client.height + height);
}

void MoonCalDialog::ConnectSignals() {
  // The generate button never closes the dialog: it is not wired to accept().
  connect(m_generateButton, &QPushButton::clicked, this, [this] { m_logic.OnGenerate(); });
  connect(m_helpButton, &QPushButton::clicked, this, [this] { m_logic.OnHelpButton(); });
}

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
    QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
  }
  box.exec();
  if (busy) {
    QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
  }
}

void MoonCalDialog::FocusAndSelectAll(int32_t controlId) {
  if (auto* field = qobject_cast<QLineEdit*>(Control(controlId))) {
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
  }
}

void MoonCalDialog::CreateChoiceControls() {
  m_choicesPart = new QWidget(this);
  m_choicesPart->setObjectName(QStringLiteral("choices"));
  const auto named = [](QWidget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
  };
  auto* layout = new QVBoxLayout(m_choicesPart);

  auto* calendarRow = new QHBoxLayout;
  calendarRow->addWidget(new QLabel(ToQString(kCalendarLabel)));
  m_officialCalendar = new QRadioButton(ToQString(kOfficialCalendarChoice));
  m_modelCalendar = new QRadioButton(ToQString(kModelCalendarChoice));
  named(m_officialCalendar, "officialCalendar");
  named(m_modelCalendar, "modelCalendar");
  auto* calendars = new QButtonGroup(m_choicesPart);
  calendars->addButton(m_officialCalendar);
  calendars->addButton(m_modelCalendar);
  calendarRow->addWidget(m_officialCalendar);
  calendarRow->addWidget(m_modelCalendar);
  calendarRow->addStretch();
  layout->addLayout(calendarRow);

  layout->addWidget(new QLabel(ToQString(kFamilyLabel)));
  m_familyTable = new QTableWidget(0, kFamilyColumnCount);
  named(m_familyTable, "family");
  QStringList headers;
  for (const std::string_view column : kFamilyColumns) {
    headers << ToQString(column);
  }
  m_familyTable->setHorizontalHeaderLabels(headers);
  m_familyTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_familyTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_familyTable->setSelectionMode(QAbstractItemView::SingleSelection);
  m_familyTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  m_familyTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_familyTable->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
  m_familyTable->horizontalHeader()->setSectionResizeMode(kRemindersColumn, QHeaderView::Stretch);
  m_familyTable->setFixedHeight(m_familyTable->horizontalHeader()->sizeHint().height() +
                                kVisibleFamilyRows *
                                    m_familyTable->verticalHeader()->defaultSectionSize() +
                                2 * m_familyTable->frameWidth());
  layout->addWidget(m_familyTable);

  auto* editorRow = new QHBoxLayout;
  m_rowName = new QLineEdit;
  named(m_rowName, "rowName");
  m_rowMonth = new QSpinBox;
  named(m_rowMonth, "rowMonth");
  m_rowMonth->setRange(1, kMonthsInYear);
  m_rowDay = new QSpinBox;
  named(m_rowDay, "rowDay");
  m_rowDay->setRange(1, kLongestMonth);
  m_rowLeap = new QCheckBox(ToQString(kFamilyColumns[kLeapColumn]));
  named(m_rowLeap, "rowLeap");
  m_rowEve = new QCheckBox(ToQString(kFamilyColumns[kEveColumn]));
  named(m_rowEve, "rowEve");
  m_rowReminders = new QLineEdit;
  named(m_rowReminders, "rowReminders");
  m_rowReminders->setPlaceholderText(ToQString(kRemindHint));
  editorRow->addWidget(new QLabel(ToQString(kFamilyColumns[kNameColumn])));
  editorRow->addWidget(m_rowName, 3);
  editorRow->addWidget(new QLabel(ToQString(kFamilyColumns[kMonthColumn])));
  editorRow->addWidget(m_rowMonth);
  editorRow->addWidget(new QLabel(ToQString(kFamilyColumns[kDayColumn])));
  editorRow->addWidget(m_rowDay);
  editorRow->addWidget(m_rowLeap);
  editorRow->addWidget(m_rowEve);
  editorRow->addWidget(new QLabel(ToQString(kFamilyColumns[kRemindersColumn])));
  editorRow->addWidget(m_rowReminders, 1);
  layout->addLayout(editorRow);

  auto* rowButtons = new QHBoxLayout;
  m_addRow = new QPushButton(ToQString(kAddRowButtonText));
  named(m_addRow, "addRow");
  m_replaceRow = new QPushButton(ToQString(kReplaceRowButtonText));
  named(m_replaceRow, "replaceRow");
  m_removeRow = new QPushButton(ToQString(kRemoveRowButtonText));
  named(m_removeRow, "removeRow");
  m_loadFamily = new QPushButton(ToQString(kLoadFamilyButtonText));
  named(m_loadFamily, "loadFamily");
  m_saveFamily = new QPushButton(ToQString(kSaveFamilyButtonText));
  named(m_saveFamily, "saveFamily");
  for (QPushButton* button : {m_addRow, m_replaceRow, m_removeRow}) {
    rowButtons->addWidget(button);
  }
  rowButtons->addStretch();
  rowButtons->addWidget(m_loadFamily);
  rowButtons->addWidget(m_saveFamily);
  layout->addLayout(rowButtons);

  auto* flags = new QHBoxLayout;
  m_holidays = new QCheckBox(ToQString(kHolidaysChoice));
  named(m_holidays, "holidays");
  m_terms = new QCheckBox(ToQString(kTermsChoice));
  named(m_terms, "terms");
  m_markLeap = new QCheckBox(ToQString(kMarkLeapChoice));
  named(m_markLeap, "markLeap");
  for (QCheckBox* box : {m_holidays, m_terms, m_markLeap}) {
    flags->addWidget(box);
  }
  flags->addStretch();
  layout->addLayout(flags);

  auto* fields = new QGridLayout;
  m_dayMarkers = new QLineEdit;
  named(m_dayMarkers, "dayMarkers");
  m_dayMarkers->setPlaceholderText(ToQString(kDaysHint));
  m_reminders = new QLineEdit;
  named(m_reminders, "reminders");
  m_reminders->setPlaceholderText(ToQString(kRemindHint));
  m_folder = new QLineEdit;
  named(m_folder, "folder");
  m_chooseFolder = new QPushButton(ToQString(kChooseFolderButtonText));
  named(m_chooseFolder, "chooseFolder");
  m_targetFile = new QLabel;
  named(m_targetFile, "targetFile");
  m_targetFile->setTextFormat(Qt::PlainText);
  m_targetFile->setWordWrap(true);
  m_targetFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Two lines, so that a long path does not move the controls below it.
  m_targetFile->setMinimumHeight(2 * fontMetrics().height());
  m_targetFile->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* listsRow = new QHBoxLayout;
  listsRow->addWidget(m_dayMarkers, 1);
  listsRow->addWidget(new QLabel(ToQString(kRemindLabel)));
  listsRow->addWidget(m_reminders, 1);
  fields->addWidget(new QLabel(ToQString(kDaysLabel)), 0, 0);
  fields->addLayout(listsRow, 0, 1, 1, 2);
  fields->addWidget(new QLabel(ToQString(kFolderLabel)), 1, 0);
  fields->addWidget(m_folder, 1, 1);
  fields->addWidget(m_chooseFolder, 1, 2);
  auto* targetLabel = new QLabel(ToQString(kTargetFileLabel));
  targetLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  fields->addWidget(targetLabel, 2, 0);
  fields->addWidget(m_targetFile, 2, 1, 1, 2);
  layout->addLayout(fields);

  auto* runRow = new QHBoxLayout;
  m_progress = new QProgressBar;
  named(m_progress, "progress");
  m_progress->setRange(0, kProgressSteps);
  m_progress->setValue(0);
  m_progress->setTextVisible(false);
  m_cancel = new QPushButton(ToQString(kCancelButtonText));
  named(m_cancel, "cancel");
  m_cancel->setEnabled(false);
  m_reset = new QPushButton(ToQString(kResetButtonText));
  named(m_reset, "reset");
  runRow->addWidget(m_progress, 1);
  runRow->addWidget(m_cancel);
  runRow->addWidget(m_reset);
  layout->addLayout(runRow);

  // The template's controls first, then the added part in reading order.
  QWidget* const chain[] = {
      m_helpButton, m_officialCalendar, m_modelCalendar, m_familyTable,  m_rowName, m_rowMonth,
      m_rowDay,     m_rowLeap,          m_rowEve,        m_rowReminders, m_addRow,  m_replaceRow,
      m_removeRow,  m_loadFamily,       m_saveFamily,    m_holidays,     m_terms,   m_markLeap,
      m_dayMarkers, m_reminders,        m_folder,        m_chooseFolder, m_cancel,  m_reset};
  for (std::size_t i = 1; i < std::size(chain); ++i) {
    setTabOrder(chain[i - 1], chain[i]);
  }
}

void MoonCalDialog::ConnectChoiceSignals() {
  const auto changed = [this] {
    if (!m_showingChoices) {
      m_logic.OnChoicesChanged();
    }
  };
  for (QLineEdit* field : {m_startYearField, m_endYearField, m_dayMarkers, m_reminders, m_folder}) {
    connect(field, &QLineEdit::textChanged, this, changed);
  }
  for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{
           m_officialCalendar, m_modelCalendar, m_holidays, m_terms, m_markLeap}) {
    connect(box, &QAbstractButton::toggled, this, changed);
  }
  connect(m_familyTable, &QTableWidget::itemSelectionChanged, this, [this] {
    const int row = m_familyTable->currentRow();
    if (row >= 0 && m_familyTable->selectionModel()->hasSelection()) {
      ShowRowInEditor(TableRow(row));
    }
  });
  connect(m_addRow, &QPushButton::clicked, this, [this] { AddRow(); });
  connect(m_replaceRow, &QPushButton::clicked, this, [this] { ReplaceSelectedRow(); });
  connect(m_removeRow, &QPushButton::clicked, this, [this] { RemoveSelectedRow(); });
  connect(m_loadFamily, &QPushButton::clicked, this, [this] { LoadFamily(); });
  connect(m_saveFamily, &QPushButton::clicked, this, [this] { SaveFamily(); });
  connect(m_chooseFolder, &QPushButton::clicked, this, [this] { ChooseFolder(); });
  connect(m_reset, &QPushButton::clicked, this, [this] { m_logic.OnResetChoices(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
}

void MoonCalDialog::RunWithProgress(const ChoicesCommand& generate, int32_t startYear,
                                    int32_t endYear, const GenerateOptions& options,
                                    const MessageSink& showMessage) {
  m_cancelRequested = false;
  GenerateOptions run = options;
  run.cancelRequested = [this] { return m_cancelRequested.load(); };
  // Called on the worker thread: the bar is moved on the dialog's thread.
  QProgressBar* bar = m_progress;
  run.progress = [bar](int64_t done, int64_t total) {
    const int value = total > 0 ? static_cast<int>(done * kProgressSteps / total) : 0;
    QMetaObject::invokeMethod(
        bar,
        [bar, value] {
          bar->setRange(0, kProgressSteps);
          bar->setValue(value);
        },
        Qt::QueuedConnection);
  };
  // Busy until the first years are done.
  m_progress->setRange(0, 0);
  m_cancel->setEnabled(true);
  try {
    RunWhileBusy(
        *this,
        [&generate, &run](int32_t first, int32_t last, const MessageSink& sink) {
          generate(first, last, run, sink);
        },
        startYear, endYear, showMessage, m_cancel);
  } catch (...) {
    m_cancel->setEnabled(false);
    m_progress->setRange(0, kProgressSteps);
    throw;
  }
  m_cancel->setEnabled(false);
  // A queued report may still arrive; the bar ends as the run ended.
  m_progress->setRange(0, kProgressSteps);
}

FamilyRow MoonCalDialog::EditedRow() const {
  return {ToUtf8(m_rowName->text()),
          static_cast<int16_t>(m_rowMonth->value()),
          static_cast<int16_t>(m_rowDay->value()),
          m_rowLeap->isChecked(),
          m_rowEve->isChecked(),
          ToUtf8(m_rowReminders->text())};
}

void MoonCalDialog::ShowRowInEditor(const FamilyRow& row) {
  m_rowName->setText(ToQString(row.name));
  m_rowMonth->setValue(row.month);
  m_rowDay->setValue(row.day);
  m_rowLeap->setChecked(row.leap);
  m_rowEve->setChecked(row.eve);
  m_rowReminders->setText(ToQString(row.reminders));
}

void MoonCalDialog::SetTableRow(int row, const FamilyRow& family) {
  // Each cell shows its value; the row's values themselves are kept in the
  // cells' data, so that what is read back is what was put in.
  const auto cell = [this, row](int column, const QString& text, const QVariant& value) {
    auto* item = new QTableWidgetItem(text);
    item->setData(Qt::UserRole, value);
    m_familyTable->setItem(row, column, item);
  };
  const QString mark = QStringLiteral("\u2713");
  cell(kNameColumn, ToQString(family.name), ToQString(family.name));
  cell(kMonthColumn, QString::number(family.month), family.month);
  cell(kDayColumn, QString::number(family.day), family.day);
  cell(kLeapColumn, family.leap ? mark : QString(), family.leap);
  cell(kEveColumn, family.eve ? mark : QString(), family.eve);
  cell(kRemindersColumn, ToQString(family.reminders), ToQString(family.reminders));
}

FamilyRow MoonCalDialog::TableRow(int row) const {
  const auto value = [this, row](int column) {
    const QTableWidgetItem* item = m_familyTable->item(row, column);
    return item != nullptr ? item->data(Qt::UserRole) : QVariant();
  };
  return {ToUtf8(value(kNameColumn).toString()),
          static_cast<int16_t>(value(kMonthColumn).toInt()),
          static_cast<int16_t>(value(kDayColumn).toInt()),
          value(kLeapColumn).toBool(),
          value(kEveColumn).toBool(),
          ToUtf8(value(kRemindersColumn).toString())};
}

void MoonCalDialog::AddRow() {
  const int row = m_familyTable->rowCount();
  if (!m_logic.CanAddRow(static_cast<std::size_t>(row))) {
    return;
  }
  m_familyTable->insertRow(row);
  SetTableRow(row, EditedRow());
  m_familyTable->selectRow(row);
  m_logic.OnChoicesChanged();
}

void MoonCalDialog::ReplaceSelectedRow() {
  const int row = m_familyTable->currentRow();
  if (row < 0 || !m_familyTable->selectionModel()->hasSelection()) {
    return;
  }
  SetTableRow(row, EditedRow());
  m_logic.OnChoicesChanged();
}

void MoonCalDialog::RemoveSelectedRow() {
  const int row = m_familyTable->currentRow();
  if (row < 0 || !m_familyTable->selectionModel()->hasSelection()) {
    return;
  }
  m_familyTable->removeRow(row);
  m_logic.OnChoicesChanged();
}

void MoonCalDialog::LoadFamily() {
  const QString file = QFileDialog::getOpenFileName(this, ToQString(kLoadFamilyTitle),
                                                    m_folder->text(), ToQString(kFamilyFileFilter));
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
    m_folder->setText(QDir::toNativeSeparators(folder));
  }
}

DialogChoices MoonCalDialog::ReadChoices() const {
  DialogChoices choices;
  if (m_choicesPart == nullptr) {
    return choices;
  }
  choices.calendar = m_modelCalendar->isChecked() ? CalendarKind::Model : CalendarKind::Official;
  for (int row = 0; row < m_familyTable->rowCount(); ++row) {
    choices.family.push_back(TableRow(row));
  }
  choices.holidays = m_holidays->isChecked();
  choices.terms = m_terms->isChecked();
  choices.markLeap = m_markLeap->isChecked();
  choices.dayMarkers = ToUtf8(m_dayMarkers->text());
  choices.reminders = ToUtf8(m_reminders->text());
  choices.folder = ToUtf8(m_folder->text());
  return choices;
}

void MoonCalDialog::ShowChoices(const DialogChoices& choices) {
  if (m_choicesPart == nullptr) {
    return;
  }
  m_showingChoices = true;
  (choices.calendar == CalendarKind::Model ? m_modelCalendar : m_officialCalendar)
      ->setChecked(true);
  m_familyTable->setRowCount(0);
  for (const FamilyRow& row : choices.family) {
    const int index = m_familyTable->rowCount();
    m_familyTable->insertRow(index);
    SetTableRow(index, row);
  }
  ShowRowInEditor(FamilyRow{});
  m_holidays->setChecked(choices.holidays);
  m_terms->setChecked(choices.terms);
  m_markLeap->setChecked(choices.markLeap);
  m_dayMarkers->setText(ToQString(choices.dayMarkers));
  m_reminders->setText(ToQString(choices.reminders));
  m_folder->setText(ToQString(choices.folder));
  m_showingChoices = false;
}

void MoonCalDialog::ShowTargetFile(const std::string& text) {
  if (m_targetFile != nullptr) {
    m_targetFile->setText(ToQString(text));
  }
}

void MoonCalDialog::SelectFamilyRow(std::size_t row) {
  if (m_familyTable != nullptr && row < static_cast<std::size_t>(m_familyTable->rowCount())) {
    m_familyTable->selectRow(static_cast<int>(row));
    m_familyTable->setFocus(Qt::OtherFocusReason);
  }
}

void MoonCalDialog::KeepChoices(const DialogChoices& choices) {
  const std::unique_ptr<QSettings> settings = UserSettings();
  // Every key goes first: rows of a longer list kept before, and keys this
  // program does not know (a damaged file's), which would stay otherwise.
  settings->clear();
  for (const auto& [key, value] : SettingsOfChoices(choices)) {
    settings->setValue(ToQString(key), ToQString(value));
  }
  settings->sync();
  // A FormatError tells of the file as it was read (damaged), not of the
  // write: only a failed write is one.
  if (settings->status() == QSettings::AccessError) {
    ShowMessageBox(std::string(kSettingsNotKeptText));
  }
}

std::string MoonCalDialog::DefaultFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString folder =
      !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
  return ToUtf8(QDir::toNativeSeparators(folder));
}

moonsheet::KeptChoices MoonCalDialog::KeptChoices() {
  const std::unique_ptr<QSettings> settings = UserSettings();
  return ChoicesFromSettings([&settings](std::string_view key) -> std::optional<std::string> {
    const QString name = ToQString(key);
    if (!settings->contains(name)) {
      return std::nullopt;
    }
    const QVariant value = settings->value(name);
    if (value.typeId() != QMetaType::QString) {
      return std::nullopt;
    }
    return ToUtf8(value.toString());
  });
}

void MoonCalDialog::done(int result) {
  if (m_choicesPart != nullptr && m_logic.KeepsChoices()) {
    KeepChoices(ReadChoices());
  }
  QDialog::done(result);
}

}  // namespace moonsheet

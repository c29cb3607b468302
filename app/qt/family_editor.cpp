// SPDX-License-Identifier: MIT
#include "app/qt/family_editor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdint>
#include <iterator>
#include <utility>

#include "app/dialog_texts.h"
#include "app/qt/qt_helpers.h"

namespace moonsheet {
namespace {

// The family table's columns: those of kFamilyColumns, then the years of the
// birth and the death.
enum FamilyColumn : int {
  // The values count from 0 and serve both as table columns and, up to kRemindersColumn, as
  // indexes into kFamilyColumns. Their order must therefore match the order of the titles there.
  kNameColumn,
  kMonthColumn,
  kDayColumn,
  kLeapColumn,
  kEveColumn,
  kRemindersColumn,
  kBornColumn,
  kDiedColumn,
  kFamilyColumnCount
};
// Six titles fill columns 0 to 5, so the birth year starts at 6. This catches a title added or
// removed, but not two titles that changed places.
static_assert(std::size(kFamilyColumns) == kBornColumn);

// The longest a month and a day can be, for the editor's spin boxes.
constexpr int kMonthsInYear = 12;
// A lunar month has 29 or 30 days. The day box does not look at the chosen month, so it offers 30
// for each of them.
constexpr int kLongestMonth = 30;
// The rows the family table shows without scrolling.
constexpr int kVisibleFamilyRows = 4;

}  // namespace

// The layout comes first because the Create methods add to it through layout(), and the signals
// come last because they need the finished controls. Controls made without a parent get this
// widget as their parent when they enter its layout.
FamilyEditor::FamilyEditor(std::function<bool(std::size_t rows)> canAddRow, QWidget* parent)
    : QWidget(parent), m_canAddRow(std::move(canAddRow)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(ToQString(kFamilyLabel)));
  CreateTable();
  CreateRowFields();
  CreateButtons();
  ConnectSignals();
}

void FamilyEditor::CreateTable() {
  m_table = Named(new QTableWidget(0, kFamilyColumnCount), "family");
  QStringList headers;
  for (const std::string_view column : kFamilyColumns) {
    headers << ToQString(column);
  }
  headers << ToQString(kBornLabel) << ToQString(kDiedLabel);
  m_table->setHorizontalHeaderLabels(headers);
  // Cells cannot be edited in place. Rows change through SetTableRow, which writes the shown text
  // and the stored value together, so the two cannot drift apart.
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  // Set before the height is computed below, which multiplies this row height. A font 16 pixels
  // high gives rows of 20, and so 80 pixels for the four visible rows.
  m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // These two calls override the mode just set for all columns: the names and reminders share the
  // spare width, while the other columns stay as narrow as their contents.
  m_table->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
  m_table->horizontalHeader()->setSectionResizeMode(kRemindersColumn, QHeaderView::Stretch);
  m_table->setFixedHeight(m_table->horizontalHeader()->sizeHint().height() +
                          kVisibleFamilyRows * m_table->verticalHeader()->defaultSectionSize() +
                          2 * m_table->frameWidth());
  layout()->addWidget(m_table);
}

void FamilyEditor::CreateRowFields() {
  m_name = Named(new QLineEdit, "rowName");
  m_month = Named(new QSpinBox, "rowMonth");
  m_month->setRange(1, kMonthsInYear);
  m_day = Named(new QSpinBox, "rowDay");
  m_day->setRange(1, kLongestMonth);
  // The column titles double as captions here, so the editor and the table header use the same
  // words.
  m_leap = Named(new QCheckBox(ToQString(kFamilyColumns[kLeapColumn])), "rowLeap");
  m_eve = Named(new QCheckBox(ToQString(kFamilyColumns[kEveColumn])), "rowEve");
  m_reminders = Named(new QLineEdit, "rowReminders");
  m_reminders->setPlaceholderText(ToQString(kRowRemindHint));
  m_born = Named(new QLineEdit, "rowBorn");
  m_died = Named(new QLineEdit, "rowDied");
  for (QLineEdit* year : {m_born, m_died}) {
    year->setPlaceholderText(ToQString(kYearHint));
  }
  // The day on the first line, what the title and the reminders add on the
  // second.
  auto* dayRow = new QHBoxLayout;
  dayRow->addWidget(new QLabel(ToQString(kFamilyColumns[kNameColumn])));
  dayRow->addWidget(m_name, 1);
  dayRow->addWidget(new QLabel(ToQString(kFamilyColumns[kMonthColumn])));
  dayRow->addWidget(m_month);
  dayRow->addWidget(new QLabel(ToQString(kFamilyColumns[kDayColumn])));
  dayRow->addWidget(m_day);
  dayRow->addWidget(m_leap);
  dayRow->addWidget(m_eve);
  auto* extrasRow = new QHBoxLayout;
  extrasRow->addWidget(new QLabel(ToQString(kFamilyColumns[kRemindersColumn])));
  // The stretch factors give the reminders twice the share of the spare width that either year
  // field gets.
  extrasRow->addWidget(m_reminders, 2);
  extrasRow->addWidget(new QLabel(ToQString(kBornLabel)));
  extrasRow->addWidget(m_born, 1);
  extrasRow->addWidget(new QLabel(ToQString(kDiedLabel)));
  extrasRow->addWidget(m_died, 1);
  // QLayout has no addLayout, hence the cast. It holds because the constructor installed a
  // QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->addLayout(dayRow);
  layout->addLayout(extrasRow);
}

void FamilyEditor::CreateButtons() {
  auto* rowButtons = new QHBoxLayout;
  m_add = Named(new QPushButton(ToQString(kAddRowButtonText)), "addRow");
  m_replace = Named(new QPushButton(ToQString(kReplaceRowButtonText)), "replaceRow");
  m_remove = Named(new QPushButton(ToQString(kRemoveRowButtonText)), "removeRow");
  m_load = Named(new QPushButton(ToQString(kLoadFamilyButtonText)), "loadFamily");
  m_save = Named(new QPushButton(ToQString(kSaveFamilyButtonText)), "saveFamily");
  for (QPushButton* button : {m_add, m_replace, m_remove}) {
    rowButtons->addWidget(button);
  }
  rowButtons->addStretch();
  rowButtons->addWidget(m_load);
  rowButtons->addWidget(m_save);
  static_cast<QVBoxLayout*>(layout())->addLayout(rowButtons);
}

void FamilyEditor::ConnectSignals() {
  connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
    // The signal also comes when the selection is cleared. SelectedRow then gives -1 and the
    // editor keeps what it shows.
    const int row = SelectedRow();
    if (row >= 0) {
      ShowRowInEditor(TableRow(row));
    }
  });
  connect(m_add, &QPushButton::clicked, this, [this] { AddRow(); });
  connect(m_replace, &QPushButton::clicked, this, [this] { ReplaceSelectedRow(); });
  connect(m_remove, &QPushButton::clicked, this, [this] { RemoveSelectedRow(); });
  // Loading and saving are only passed on as signals. Whoever owns the editor picks the file and
  // hands the rows back through ShowRows.
  connect(m_load, &QPushButton::clicked, this, &FamilyEditor::loadClicked);
  connect(m_save, &QPushButton::clicked, this, &FamilyEditor::saveClicked);
}

// Reads the table alone: what is typed in the editor fields counts only after it has been added or
// has replaced a row.
std::vector<FamilyRow> FamilyEditor::Rows() const {
  std::vector<FamilyRow> rows;
  for (int row = 0; row < m_table->rowCount(); ++row) {
    rows.push_back(TableRow(row));
  }
  return rows;
}

void FamilyEditor::ShowRows(const std::vector<FamilyRow>& rows) {
  // Dropping all rows also deletes their items. rowsEdited is not emitted here, since it stands
  // for the user's edits and not for rows the program shows.
  m_table->setRowCount(0);
  for (const FamilyRow& row : rows) {
    const int index = m_table->rowCount();
    m_table->insertRow(index);
    SetTableRow(index, row);
  }
  ShowRowInEditor(FamilyRow{});
}

void FamilyEditor::SelectRow(std::size_t row) {
  // A row number past the end is ignored, which also covers an empty table.
  if (row < static_cast<std::size_t>(m_table->rowCount())) {
    m_table->selectRow(static_cast<int>(row));
    m_table->setFocus(Qt::OtherFocusReason);
  }
}

// The order must follow the one in which CreateRowFields and CreateButtons lay the controls out. A
// new control needs a place here too, or it is left out of the dialog's tab chain.
std::vector<QWidget*> FamilyEditor::TabChain() const {
  return {m_table, m_name, m_month, m_day,     m_leap,   m_eve,  m_reminders,
          m_born,  m_died, m_add,   m_replace, m_remove, m_load, m_save};
}

FamilyRow FamilyEditor::EditedRow() const {
  // The values are matched to FamilyRow's members by position, so the order here must follow its
  // declaration, as in TableRow. The casts lose nothing, because the spin boxes stay within 1 to
  // 12 and 1 to 30.
  return {ToUtf8(m_name->text()),
          static_cast<int16_t>(m_month->value()),
          static_cast<int16_t>(m_day->value()),
          m_leap->isChecked(),
          m_eve->isChecked(),
          ToUtf8(m_reminders->text()),
          ToUtf8(m_born->text()),
          ToUtf8(m_died->text())};
}

void FamilyEditor::ShowRowInEditor(const FamilyRow& row) {
  m_name->setText(ToQString(row.name));
  // A spin box pulls a value outside its range to the nearest limit, so a month of 0 shows as 1.
  // The row in the table keeps its own value until it is replaced.
  m_month->setValue(row.month);
  m_day->setValue(row.day);
  m_leap->setChecked(row.leap);
  m_eve->setChecked(row.eve);
  m_reminders->setText(ToQString(row.reminders));
  m_born->setText(ToQString(row.born));
  m_died->setText(ToQString(row.died));
}

void FamilyEditor::SetTableRow(int row, const FamilyRow& family) {
  // Each cell shows its value; the row's values themselves are kept in the
  // cells' data, so that what is read back is what was put in.
  const auto cell = [this, row](int column, const QString& text, const QVariant& value) {
    auto* item = new QTableWidgetItem(text);
    item->setData(Qt::UserRole, value);
    // The table takes ownership of the item and deletes the one it had in that cell, so the same
    // code fills a new row and overwrites an old one.
    m_table->setItem(row, column, item);
  };
  const QString mark = QStringLiteral("\u2713");
  cell(kNameColumn, ToQString(family.name), ToQString(family.name));
  cell(kMonthColumn, QString::number(family.month), family.month);
  cell(kDayColumn, QString::number(family.day), family.day);
  cell(kLeapColumn, family.leap ? mark : QString(), family.leap);
  cell(kEveColumn, family.eve ? mark : QString(), family.eve);
  cell(kRemindersColumn, ToQString(family.reminders), ToQString(family.reminders));
  cell(kBornColumn, ToQString(family.born), ToQString(family.born));
  cell(kDiedColumn, ToQString(family.died), ToQString(family.died));
}

FamilyRow FamilyEditor::TableRow(int row) const {
  const auto value = [this, row](int column) {
    const QTableWidgetItem* item = m_table->item(row, column);
    // A cell without an item gives an invalid QVariant, which reads below as an empty text, 0 or
    // false.
    return item != nullptr ? item->data(Qt::UserRole) : QVariant();
  };
  return {ToUtf8(value(kNameColumn).toString()),
          static_cast<int16_t>(value(kMonthColumn).toInt()),
          static_cast<int16_t>(value(kDayColumn).toInt()),
          value(kLeapColumn).toBool(),
          value(kEveColumn).toBool(),
          ToUtf8(value(kRemindersColumn).toString()),
          ToUtf8(value(kBornColumn).toString()),
          ToUtf8(value(kDiedColumn).toString())};
}

int FamilyEditor::SelectedRow() const {
  const int row = m_table->currentRow();
  // A table can have a current cell while nothing is selected, so the current row alone does not
  // prove a selection.
  return row >= 0 && m_table->selectionModel()->hasSelection() ? row : -1;
}

void FamilyEditor::AddRow() {
  const int row = m_table->rowCount();
  // Asked before anything changes, with the count that leaves out the new row. On a refusal the
  // table and the editor stay as they are.
  if (!m_canAddRow(static_cast<std::size_t>(row))) {
    return;
  }
  m_table->insertRow(row);
  // The row must be filled before it is selected: selecting it makes the selection handler read it
  // back into the editor, and a row still empty would wipe the fields.
  SetTableRow(row, EditedRow());
  m_table->selectRow(row);
  emit rowsEdited();
}

void FamilyEditor::ReplaceSelectedRow() {
  const int row = SelectedRow();
  if (row < 0) {
    return;
  }
  // The selection stays put, so the handler does not run. The editor already shows the values just
  // stored.
  SetTableRow(row, EditedRow());
  emit rowsEdited();
}

void FamilyEditor::RemoveSelectedRow() {
  const int row = SelectedRow();
  if (row < 0) {
    return;
  }
  m_table->removeRow(row);
  // Emitted after the removal, so that a listener calling Rows() gets the shorter list, with the
  // later rows moved up by one.
  emit rowsEdited();
}

}  // namespace moonsheet

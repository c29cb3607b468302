// SPDX-License-Identifier: MIT
// The dialog's family table with the editor of one row below it (the day,
// the row's own reminders and the years of the birth and the death) and the
// buttons that add, replace and remove rows and load and save the list as
// an events file. The table holds the rows; the dialog reads and shows them
// as a whole.
#pragma once

#include <QWidget>
#include <cstddef>
#include <functional>
#include <vector>

#include "app/dialog_choices.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace moonsheet {

class FamilyEditor final : public QWidget {
  Q_OBJECT

 public:
  // canAddRow: asked, with the rows there are, before a row is added; it
  // tells the user itself why not.
  FamilyEditor(std::function<bool(std::size_t rows)> canAddRow, QWidget* parent = nullptr);

  // The rows the table holds, and rows put in place of them; showing rows
  // empties the editor.
  std::vector<FamilyRow> Rows() const;
  void ShowRows(const std::vector<FamilyRow>& rows);
  // Selects the row and moves the focus to the table.
  void SelectRow(std::size_t row);
  // The editor's controls in reading order, which the Tab key follows.
  std::vector<QWidget*> TabChain() const;

 signals:
  // The user added, replaced or removed a row.
  void rowsEdited();
  void loadClicked();
  void saveClicked();

 private:
  void CreateTable();
  void CreateRowFields();
  void CreateButtons();
  void ConnectSignals();
  // The editor's fields as a row, and a row put into them.
  FamilyRow EditedRow() const;
  void ShowRowInEditor(const FamilyRow& row);
  void SetTableRow(int row, const FamilyRow& family);
  FamilyRow TableRow(int row) const;
  // The selected row, or -1.
  int SelectedRow() const;
  void AddRow();
  void ReplaceSelectedRow();
  void RemoveSelectedRow();

  std::function<bool(std::size_t)> m_canAddRow;
  QTableWidget* m_table = nullptr;
  QLineEdit* m_name = nullptr;
  QSpinBox* m_month = nullptr;
  QSpinBox* m_day = nullptr;
  QCheckBox* m_leap = nullptr;
  QCheckBox* m_eve = nullptr;
  QLineEdit* m_reminders = nullptr;
  QLineEdit* m_born = nullptr;
  QLineEdit* m_died = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_replace = nullptr;
  QPushButton* m_remove = nullptr;
  QPushButton* m_load = nullptr;
  QPushButton* m_save = nullptr;
};

}  // namespace moonsheet

// SPDX-License-Identifier: MIT
// The dialog's controls below the years: the calendar, holidays, terms, leap
// marks, day markers, reminders and their time, the family table with the
// fields of one row (its day, its own reminders and the years of the birth
// and the death), and the folder. Moves the choices between them and
// DialogChoices.
#pragma once

#include <windows.h>

#include <cstddef>
#include <filesystem>
#include <vector>

#include "app/dialog_choices.h"

namespace moonsheet::win32 {

class ChoicesForm {
 public:
  // defaultFolder: shown when the choices name no folder.
  ChoicesForm(HWND dialog, std::filesystem::path defaultFolder);

  // Sets up the controls once the dialog exists.
  void SetUp();
  // Shows the choices; the row fields are emptied.
  void Show(const DialogChoices& choices);
  // True while Show puts the choices into the controls: their change
  // notifications tell of no choice of the user's.
  bool Showing() const { return m_showing; }
  // The choices the controls hold.
  DialogChoices Read() const;
  // The folder the file goes to: the field's, or the default one when the
  // field is empty.
  std::filesystem::path Folder() const;
  void SetFolder(const std::filesystem::path& folder);

  // The family rows.
  const std::vector<FamilyRow>& Rows() const { return m_rows; }
  void SetRows(std::vector<FamilyRow> rows);
  // Appends the row fields as a row and selects it.
  void AddRowFromFields();
  // Puts the row fields in the selected row; false when none is selected.
  bool ChangeSelectedRow();
  // Removes the selected row; false when none is selected.
  bool RemoveSelectedRow();
  // A row was selected in the table: the fields show it.
  void ShowSelectedRowInFields();
  void SelectRow(std::size_t row);

 private:
  FamilyRow RowFromFields() const;
  void ShowRowInFields(const FamilyRow& row);
  HWND Control(int id) const { return GetDlgItem(m_dialog, id); }

  HWND m_dialog;
  std::filesystem::path m_defaultFolder;
  std::vector<FamilyRow> m_rows;
  bool m_showing = false;
};

}  // namespace moonsheet::win32

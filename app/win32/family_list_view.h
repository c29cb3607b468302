// SPDX-License-Identifier: MIT
// The family table: a report-style list view with one line per row of the
// events file (name, month, day, leap month, eve, reminders, the years of
// the birth and the death).
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "app/dialog_choices.h"

namespace moonsheet::win32 {

// Gives the list view of the dialog its columns and whole-line selection.
void SetUpFamilyList(HWND dialog, HWND list);

// Shows the rows, replacing what the list held; nothing stays selected.
void ShowFamilyRows(HWND list, const std::vector<FamilyRow>& rows);

// The selected row, if any.
std::optional<std::size_t> SelectedFamilyRow(HWND list);

// Selects the row and scrolls it into view.
void SelectFamilyRow(HWND list, std::size_t row);

}  // namespace moonsheet::win32

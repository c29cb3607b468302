// SPDX-License-Identifier: MIT
// What the dialog's logic needs from a window: the text of its controls, the
// framework's message box, focus with selection on a control, the choices
// beside the years and the places that show where the file goes. The Qt and
// Win32 dialogs implement it; the tests use a fake window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/dialog_choices.h"

namespace moonsheet {

class DialogWindow {
 public:
  virtual ~DialogWindow() = default;

  // The control's text (UTF-8).
  virtual std::string ControlText(int32_t controlId) const = 0;
  virtual void SetControlText(int32_t controlId, const std::string& text) = 0;
  // A modal message box: exclamation icon, one OK button, the program's title.
  virtual void ShowMessageBox(const std::string& text) = 0;
  // Gives the keyboard focus to the control and selects its whole text.
  virtual void FocusAndSelectAll(int32_t controlId) = 0;

  // The choices beside the years as the controls hold them, and the choices
  // put into the controls.
  virtual DialogChoices ReadChoices() const = 0;
  virtual void ShowChoices(const DialogChoices& choices) = 0;
  // Shows the full path (UTF-8) of the file that generating would write, or
  // the problem that keeps the choices from making one.
  virtual void ShowTargetFile(const std::string& text) = 0;
  // Selects a family row (0-based) that was refused, for the user to mend.
  virtual void SelectFamilyRow(std::size_t row) = 0;
  // Keeps the choices for the next run (QSettings, the registry).
  virtual void KeepChoices(const DialogChoices& choices) = 0;
};

}  // namespace moonsheet

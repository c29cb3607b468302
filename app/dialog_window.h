// SPDX-License-Identifier: MIT
// What the dialog's logic needs from a window: the text of its controls, the
// framework's message box, and focus with selection on a control. The Qt
// dialog implements it; the tests use a fake window.
#pragma once

#include <cstdint>
#include <string>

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
};

}  // namespace moonsheet

// SPDX-License-Identifier: MIT
// The dialog logic's window on a Win32 dialog made from template 310.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "dialog_window.h"

namespace moonsheet::win32 {

class Win32DialogWindow final : public DialogWindow {
 public:
  explicit Win32DialogWindow(HWND dialog) : m_dialog(dialog) {}

  std::string ControlText(int32_t controlId) const override;
  void SetControlText(int32_t controlId, const std::string& text) override;
  void ShowMessageBox(const std::string& text) override;
  void FocusAndSelectAll(int32_t controlId) override;

 private:
  HWND m_dialog;
};

}  // namespace moonsheet::win32

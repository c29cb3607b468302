// SPDX-License-Identifier: MIT
// The dialog logic's window on a Win32 dialog made from template 310: the
// year fields and the message area, and the choices below them through the
// form that holds their controls.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/dialog_window.h"
#include "app/win32/choices_form.h"

namespace moonsheet::win32 {

class Win32DialogWindow final : public DialogWindow {
 public:
  Win32DialogWindow(HWND dialog, ChoicesForm& form) : m_dialog(dialog), m_form(form) {}

  std::string ControlText(int32_t controlId) const override;
  void SetControlText(int32_t controlId, const std::string& text) override;
  void ShowMessageBox(const std::string& text) override;
  void FocusAndSelectAll(int32_t controlId) override;

  DialogChoices ReadChoices() const override { return m_form.Read(); }
  void ShowChoices(const DialogChoices& choices) override { m_form.Show(choices); }
  void ShowTargetFile(const std::string& text) override;
  void SelectFamilyRow(std::size_t row) override { m_form.SelectRow(row); }
  // Keeps them in the registry; says so in a message box when it cannot.
  void KeepChoices(const DialogChoices& choices) override;

 private:
  HWND m_dialog;
  ChoicesForm& m_form;
};

}  // namespace moonsheet::win32

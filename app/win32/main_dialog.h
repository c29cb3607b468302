// SPDX-License-Identifier: MIT
// The main dialog of template 310: the years, the message area, generate
// and help through the shared dialog logic, and below them the choices, the
// family table, the folder and the run's progress. Generating runs on a
// thread of its own; the dialog stays responsive and can cancel it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/creat_moon_cal.h"
#include "app/win32/background_run.h"
#include "app/win32/choices_form.h"
#include "app/win32/win32_dialog_window.h"

namespace moonsheet::win32 {

class MainDialog {
 public:
  explicit MainDialog(HINSTANCE instance) : m_instance(instance) {}
  MainDialog(const MainDialog&) = delete;
  MainDialog& operator=(const MainDialog&) = delete;

  // Shows the dialog and returns when it closes.
  void Run();

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND dialog);
  bool OnCommand(int id, int code);
  void OnChoiceChanged();
  void OnListNotify(const NMHDR& header);
  void StartRun(int32_t startYear, int32_t endYear, GenerateOptions options);
  void TakeRunNews();
  void OnRunEnded();
  void ShowRunning(bool running);
  void LoadEvents();
  void SaveEvents();
  void ChooseOutputFolder();
  void Close();

  HINSTANCE m_instance;
  HWND m_dialog = nullptr;
  std::optional<ChoicesForm> m_form;
  std::optional<Win32DialogWindow> m_window;
  std::optional<BackgroundRun> m_run;
  std::optional<creatMoonCal> m_logic;
  bool m_ready = false;  // WM_INITDIALOG has shown the kept choices
};

}  // namespace moonsheet::win32

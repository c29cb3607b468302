// SPDX-License-Identifier: MIT
// The main dialog on Qt Widgets: template 310 laid out in dialog units of the
// dialog's font, the controls bound to creatMoonCal through DialogWindow.
#pragma once

#include <QDialog>
#include <cstdint>
#include <ctime>
#include <string>

#include "creat_moon_cal.h"
#include "digits_only_filter.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace moonsheet {

class MoonCalDialog final : public QDialog, public DialogWindow {
  Q_OBJECT

 public:
  // `generate` runs on a worker thread while the dialog stays painted and
  // ignores input; its texts are shown on the dialog's thread.
  explicit MoonCalDialog(GenerateCommand generate, std::time_t now = std::time(nullptr));

  std::string ControlText(int32_t controlId) const override;
  void SetControlText(int32_t controlId, const std::string& text) override;
  void ShowMessageBox(const std::string& text) override;
  void FocusAndSelectAll(int32_t controlId) override;

 private:
  void CreateControls();
  void PlaceControls();
  void ConnectSignals();
  QWidget* Control(int32_t controlId) const;

  // In template order, which the Tab key follows.
  QPushButton* m_generateButton = nullptr;
  QLineEdit* m_startYearField = nullptr;
  QLineEdit* m_endYearField = nullptr;
  QLabel* m_startYearLabel = nullptr;
  QLabel* m_endYearLabel = nullptr;
  QPushButton* m_helpButton = nullptr;
  QLabel* m_messageArea = nullptr;

  DigitsOnlyFilter m_digitsOnly;
  creatMoonCal m_logic;
};

}  // namespace moonsheet

// SPDX-License-Identifier: MIT
// The main dialog on Qt Widgets: template 310 laid out in dialog units of the
// dialog's font, the controls bound to creatMoonCal through DialogWindow.
// The dialog that offers the choices beside the years grows below the
// template by a part of its own: calendar, family table (FamilyEditor),
// holidays, terms, leap marks, day markers, reminders and their time, folder,
// the file to be made, progress, cancel and reset. Its choices are kept with
// QSettings.
#pragma once

#include <QDialog>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "app/creat_moon_cal.h"
#include "app/qt/digits_only_filter.h"

class QCheckBox;
class QLabel;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace moonsheet {

class FamilyEditor;

class MoonCalDialog final : public QDialog, public DialogWindow {
  Q_OBJECT

 public:
  // The choices beside the years are kept in the user's QSettings (INI
  // format) between runs. `generate` runs on a worker thread while the
  // dialog stays painted and ignores input but for the cancel button, with a
  // progress bar; its texts are shown on the dialog's thread, and the options
  // it gets carry a progress callback and ask the cancel button whether to
  // stop.
  explicit MoonCalDialog(ChoicesCommand generate, std::time_t now = std::time(nullptr));

  std::string ControlText(int32_t controlId) const override;
  void SetControlText(int32_t controlId, const std::string& text) override;
  void ShowMessageBox(const std::string& text) override;
  void FocusAndSelectAll(int32_t controlId) override;

  DialogChoices ReadChoices() const override;
  void ShowChoices(const DialogChoices& choices) override;
  void ShowTargetFile(const std::string& text) override;
  void SelectFamilyRow(std::size_t row) override;
  void KeepChoices(const DialogChoices& choices) override;

  // Where the dialog's files go unless a folder is chosen: the user's
  // documents folder, or the home folder without one.
  static std::string DefaultFolder();
  // The choices kept by the last run, from the user's QSettings.
  static moonsheet::KeptChoices KeptChoices();

  // Closing the dialog keeps its choices.
  void done(int result) override;

 private:
  void CreateControls();
  void PlaceControls();
  void ConnectSignals();
  void CreateChoiceControls();
  QLayout* CreateCalendarRow();
  QLayout* CreateFlagsRow();
  QLayout* CreateListFields();
  QLayout* CreateRunRow();
  void SetChoicesTabOrder();
  void ConnectChoiceSignals();
  QWidget* Control(int32_t controlId) const;
  // Runs the command with progress and a stop the cancel button requests.
  void RunWithProgress(const ChoicesCommand& generate, int32_t startYear, int32_t endYear,
                       const GenerateOptions& options, const MessageSink& showMessage);
  void LoadFamily();
  void SaveFamily();
  void ChooseFolder();

  // In template order, which the Tab key follows.
  QPushButton* m_generateButton = nullptr;
  QLineEdit* m_startYearField = nullptr;
  QLineEdit* m_endYearField = nullptr;
  QLabel* m_startYearLabel = nullptr;
  QLabel* m_endYearLabel = nullptr;
  QPushButton* m_helpButton = nullptr;
  QLabel* m_messageArea = nullptr;

  // The part below the template.
  QWidget* m_choicesPart = nullptr;
  QRadioButton* m_officialCalendar = nullptr;
  QRadioButton* m_modelCalendar = nullptr;
  FamilyEditor* m_familyEditor = nullptr;
  QCheckBox* m_holidays = nullptr;
  QCheckBox* m_terms = nullptr;
  QCheckBox* m_markLeap = nullptr;
  QLineEdit* m_dayMarkers = nullptr;
  QLineEdit* m_reminders = nullptr;
  QLineEdit* m_remindAt = nullptr;
  QLineEdit* m_folder = nullptr;
  QPushButton* m_chooseFolder = nullptr;
  QLabel* m_targetFile = nullptr;
  QProgressBar* m_progress = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_reset = nullptr;
  // Set by the cancel button while a command runs; read on its thread.
  std::atomic<bool> m_cancelRequested = false;
  // ShowChoices is filling the controls: their signals are not choices made.
  bool m_showingChoices = false;

  DigitsOnlyFilter m_digitsOnly;
  creatMoonCal m_logic;
};

}  // namespace moonsheet

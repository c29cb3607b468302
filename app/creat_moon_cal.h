// SPDX-License-Identifier: MIT
// The main dialog's logic, apart from any toolkit: it holds the two years and
// the message text, moves them between the members and the window's controls,
// runs the generate command and shows every text the command reports.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/default_years.h"
#include "app/dialog_choices.h"
#include "app/dialog_window.h"
#include "generate/generate_calendar.h"

namespace moonsheet {

// Runs a command for a year range, reporting through showMessage (what a
// front end runs while it waits for the generate command).
using GenerateCommand =
    std::function<void(int32_t startYear, int32_t endYear, const MessageSink& showMessage)>;

// Runs the generate command for a year range with the options the dialog's
// choices make (calendar, family days, folder, messages naming the full
// path). The front end adds what is its own (the library, progress, a stop
// for cancelling) and runs it.
using ChoicesCommand =
    std::function<void(int32_t startYear, int32_t endYear, const GenerateOptions& options,
                       const MessageSink& showMessage)>;

// Where a dialog that offers the choices starts.
struct ChoicesSetup {
  DialogChoices kept;         // the choices kept from the last run
  std::string defaultFolder;  // UTF-8: where files go when no folder is chosen
  // Why the kept choices were not read (see ChoicesFromSettings), shown when
  // the dialog opens; with leaveKept, the dialog keeps no choices until the
  // user replaces the family list or resets the choices.
  std::string keptProblem;
  bool leaveKept = false;
};

// The setup of kept choices read by ChoicesFromSettings.
ChoicesSetup SetupOfKeptChoices(KeptChoices kept, std::string defaultFolder);

// The language of the dialog's texts and of the command's texts it shows.
inline constexpr Language kDialogLanguage = Language::Korean;

// Which way DoDataExchange moves the values.
enum class Exchange {
  In,   // controls into members; may meet a field without an integer
  Out,  // members into controls
};

class creatMoonCal {
 public:
  // The dialog with the choices beside the years: it opens with the kept
  // choices and runs `generate` with the options they make. The years start
  // at the local year of `now` and the year after it.
  creatMoonCal(DialogWindow& window, ChoicesCommand generate, ChoicesSetup setup,
               std::time_t now = std::time(nullptr));

  // The window exists: shows the members in the controls.
  void OnInitDialog();
  // The generate button (and Enter, unless the help button has the focus).
  void OnGenerate();
  // The help button.
  void OnHelpButton();
  // The one way a text reaches the message area; it replaces the whole text.
  void ShowMessage(const std::string& text);

  // A choice or a year changed: the choices are read and the file they make
  // is shown.
  void OnChoicesChanged();
  // True when a row may be added to a family list of the rows; false, after
  // the events file's message, when the list holds kMaxFamilyRows already.
  bool CanAddRow(std::size_t rows);
  // False while the kept settings are left as they are (ChoicesSetup::leaveKept):
  // a front end keeps no choices on closing then.
  bool KeepsChoices() const { return m_keepsChoices; }
  // The reset button: the default choices, files in the default folder; kept.
  void OnResetChoices();
  // Reads an events file of the command line's format: its rows replace the
  // family list. False, after the command line's message naming the file
  // and line, when it cannot be read or a line is malformed; the list then
  // stays as it was.
  bool LoadFamilyFile(const std::filesystem::path& file);
  // Saves the family list as an events file, replacing the file only once
  // it is complete. False, after the message naming the row (which is
  // selected) when a row is malformed, or the file when it cannot be saved;
  // nothing is written then.
  bool SaveFamilyFile(const std::filesystem::path& file);
  // The full path of the file the years and the choices make; the problem's
  // message when they make none.
  std::string TargetFileText() const;

  // Moves the message text (control 1003), the first year (1000) and the last
  // year (1001), in that order. Exchanging in stops at a year field without
  // an integer: the integer prompt is shown, the field gets the focus with
  // its text selected, it and the fields after it keep their members' values,
  // and the result is false.
  bool DoDataExchange(Exchange direction);

  std::string m_message;  // UTF-8
  int32_t m_startYear;
  int32_t m_endYear;
  DialogChoices m_choices;  // as the window showed them last

 private:
  creatMoonCal(DialogWindow& window, ChoicesCommand generate, ChoicesSetup setup, YearRange years);
  bool ExchangeYearIn(int32_t controlId, int32_t& year);
  // The choices with the default folder where none is chosen.
  DialogChoices ChoicesInFolder() const;
  // Reports a problem of the choices and points at its row.
  void ShowProblem(const ChoicesProblem& problem);

  DialogWindow& m_window;
  ChoicesCommand m_generate;
  std::string m_defaultFolder;
  std::string m_keptProblem;
  bool m_keepsChoices = true;
};

}  // namespace moonsheet

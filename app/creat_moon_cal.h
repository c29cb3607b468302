// SPDX-License-Identifier: MIT
// The main dialog's logic, apart from any toolkit: it holds the two years and
// the message text, moves them between the members and the window's controls,
// runs the generate command and shows every text the command reports.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "default_years.h"
#include "dialog_window.h"
#include "generate_calendar.h"

namespace moonsheet {

// Runs the generate command for a year range, reporting through showMessage.
using GenerateCommand =
    std::function<void(int32_t startYear, int32_t endYear, const MessageSink& showMessage)>;

// Which way DoDataExchange moves the values.
enum class Exchange {
  In,   // controls into members; may meet a field without an integer
  Out,  // members into controls
};

class creatMoonCal {
 public:
  // The years start at the local year of `now` and the year after it.
  creatMoonCal(DialogWindow& window, GenerateCommand generate,
               std::time_t now = std::time(nullptr));

  // The window exists: shows the members in the controls.
  void OnInitDialog();
  // The generate button (and Enter, unless the help button has the focus).
  void OnGenerate();
  // The help button.
  void OnHelpButton();
  // The one way a text reaches the message area; it replaces the whole text.
  void ShowMessage(const std::string& text);

  // Moves the message text (control 1003), the first year (1000) and the last
  // year (1001), in that order. Exchanging in stops at a year field without
  // an integer: the integer prompt is shown, the field gets the focus with
  // its text selected, it and the fields after it keep their members' values,
  // and the result is false.
  bool DoDataExchange(Exchange direction);

  std::string m_message;  // UTF-8
  int32_t m_startYear;
  int32_t m_endYear;

 private:
  creatMoonCal(DialogWindow& window, GenerateCommand generate, YearRange years);
  bool ExchangeYearIn(int32_t controlId, int32_t& year);

  DialogWindow& m_window;
  GenerateCommand m_generate;
};

}  // namespace moonsheet

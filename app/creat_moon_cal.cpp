// SPDX-License-Identifier: MIT
#include "creat_moon_cal.h"

#include <optional>
#include <utility>

#include "default_years.h"
#include "dialog_template.h"
#include "dialog_texts.h"
#include "integer_scan.h"

namespace moonsheet {

creatMoonCal::creatMoonCal(DialogWindow& window, GenerateCommand generate, std::time_t now)
    : creatMoonCal(window, std::move(generate), DefaultYears(LocalYear(now))) {}

creatMoonCal::creatMoonCal(DialogWindow& window, GenerateCommand generate, YearRange years)
    : m_message(kIntroText),
      m_startYear(years.first),
      m_endYear(years.last),
      m_window(window),
      m_generate(std::move(generate)) {}

void creatMoonCal::OnInitDialog() { DoDataExchange(Exchange::Out); }

void creatMoonCal::OnGenerate() {
  // A field without an integer has already been reported by the exchange;
  // the command runs on with the years the members held before.
  DoDataExchange(Exchange::In);
  m_generate(m_startYear, m_endYear, [this](const std::string& text) { ShowMessage(text); });
}

void creatMoonCal::OnHelpButton() { ShowMessage(HelpText()); }

void creatMoonCal::ShowMessage(const std::string& text) {
  // Reading the fields first means a field without an integer brings the
  // prompt again, and the exchange out then puts the member's year back.
  DoDataExchange(Exchange::In);
  m_message = text;
  DoDataExchange(Exchange::Out);
}

bool creatMoonCal::DoDataExchange(Exchange direction) {
  if (direction == Exchange::Out) {
    m_window.SetControlText(kIdMessage, m_message);
    m_window.SetControlText(kIdStartYear, std::to_string(m_startYear));
    m_window.SetControlText(kIdEndYear, std::to_string(m_endYear));
    return true;
  }
  m_message = m_window.ControlText(kIdMessage);
  return ExchangeYearIn(kIdStartYear, m_startYear) && ExchangeYearIn(kIdEndYear, m_endYear);
}

bool creatMoonCal::ExchangeYearIn(int32_t controlId, int32_t& year) {
  const std::optional<int32_t> scanned = ScanInt32(m_window.ControlText(controlId));
  if (!scanned) {
    m_window.ShowMessageBox(std::string(kIntegerPrompt));
    m_window.FocusAndSelectAll(controlId);
    return false;
  }
  year = *scanned;
  return true;
}

}  // namespace moonsheet

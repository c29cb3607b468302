// SPDX-License-Identifier: MIT
#include "app/creat_moon_cal.h"

#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "app/default_years.h"
#include "app/dialog_template.h"
#include "app/dialog_texts.h"
#include "app/integer_scan.h"
#include "family_days/event_texts.h"
#include "generate/message_texts.h"
#include "platform/replacing_file.h"
#include "text/path_text.h"

namespace moonsheet {

// Keeps the window's controls in step with the years, message and choices held here, and turns
// button events into work. Generating and saving first read the controls into the members, then
// have the choices checked, and stop with a message at the first problem. The members are shared
// by the handlers: ShowMessage runs the exchange in both directions, so showing a text can also
// change the years. OnInitDialog comes first, because it fills the controls that the other
// handlers read back.
creatMoonCal::creatMoonCal(DialogWindow& window, ChoicesCommand generate, ChoicesSetup setup,
                           std::time_t now)
    : creatMoonCal(window, std::move(generate), std::move(setup), DefaultYears(LocalYear(now))) {}

// Taking both years as one YearRange lets the public constructor read the clock's year once and
// set both members from it. The window is held by reference and must outlive the dialog.
creatMoonCal::creatMoonCal(DialogWindow& window, ChoicesCommand generate, ChoicesSetup setup,
                           YearRange years)
    : m_message(kChoicesIntroText),
      m_startYear(years.first),
      m_endYear(years.last),
      m_choices(std::move(setup.kept)),
      m_window(window),
      m_generate(std::move(generate)),
      m_defaultFolder(std::move(setup.defaultFolder)),
      m_keptProblem(std::move(setup.keptProblem)),
      m_keepsChoices(!setup.leaveKept) {}

ChoicesSetup SetupOfKeptChoices(KeptChoices kept, std::string defaultFolder) {
  // The braces fill ChoicesSetup by position. The folder and the problem are both strings, so
  // swapping them would still compile.
  return {std::move(kept.choices), std::move(defaultFolder), std::move(kept.problem),
          kept.leaveKept};
}

void creatMoonCal::OnInitDialog() {
  // The fields must be filled before ShowMessage below, which reads them back first; empty year
  // fields would bring up the integer prompt.
  DoDataExchange(Exchange::Out);
  m_choices = ChoicesInFolder();
  m_window.ShowChoices(m_choices);
  m_window.ShowTargetFile(TargetFileText());
  if (!m_keptProblem.empty()) {
    ShowMessage(m_keptProblem);
  }
}

void creatMoonCal::OnGenerate() {
  // A field without an integer has already been reported by the exchange;
  // the command runs on with the years the members held before.
  DoDataExchange(Exchange::In);
  // The sink is a local that captures this, so a command that keeps it beyond the call must copy
  // it and must not use it after the dialog is gone.
  const MessageSink show = [this](const std::string& text) { ShowMessage(text); };
  m_choices = m_window.ReadChoices();
  auto made = OptionsForChoices(ChoicesInFolder(), kDialogLanguage);
  if (const auto* problem = std::get_if<ChoicesProblem>(&made)) {
    ShowProblem(*problem);
    return;
  }
  // Choices are kept only after they have converted, so a malformed row does not replace the
  // settings of an earlier run. An empty folder is kept empty, since only the copy from
  // ChoicesInFolder has the default filled in.
  if (m_keepsChoices) {
    m_window.KeepChoices(m_choices);
  }
  GenerateOptions& options = std::get<GenerateOptions>(made);
  options.language = kDialogLanguage;
  options.fullPathInMessages = true;
  // Uses the members' years, which the command also gets, rather than the fields' text.
  m_window.ShowTargetFile(FullFilePathFor(options, m_startYear, m_endYear));
  m_generate(m_startYear, m_endYear, options, show);
}

void creatMoonCal::OnHelpButton() { ShowMessage(HelpText()); }

void creatMoonCal::ShowMessage(const std::string& text) {
  // Reading the fields first means a field without an integer brings the
  // prompt again, and the exchange out then puts the member's year back.
  DoDataExchange(Exchange::In);
  // Must follow the exchange in, which overwrites m_message with the text on screen. For the same
  // reason, text must not be a reference to m_message.
  m_message = text;
  DoDataExchange(Exchange::Out);
}

void creatMoonCal::OnChoicesChanged() {
  m_choices = m_window.ReadChoices();
  m_window.ShowTargetFile(TargetFileText());
}

void creatMoonCal::OnResetChoices() {
  m_choices = DialogChoices{};
  m_choices.folder = m_defaultFolder;
  m_window.ShowChoices(m_choices);
  // A reset is a deliberate replacement, so it ends the hold set by leaveKept. The years are not
  // touched.
  m_keepsChoices = true;
  m_window.KeepChoices(m_choices);
  m_window.ShowTargetFile(TargetFileText());
}

bool creatMoonCal::CanAddRow(std::size_t rows) {
  // rows is the count before the addition: kMaxFamilyRows - 1 still passes, kMaxFamilyRows does
  // not.
  if (rows < kMaxFamilyRows) {
    return true;
  }
  ShowMessage(
      FormatText(EventTextsFor(kDialogLanguage).tooManyRows, {std::to_string(kMaxFamilyRows)}));
  return false;
}

bool creatMoonCal::LoadFamilyFile(const std::filesystem::path& file) {
  std::vector<Anniversary> anniversaries;
  if (const std::optional<AnniversaryProblem> problem =
          ReadEventsFile(file, anniversaries, kDialogLanguage)) {
    ShowMessage(problem->message);
    return false;
  }
  // Picks up the other choices as they stand in the window, because ShowChoices below writes them
  // all back and would undo unread edits.
  m_choices = m_window.ReadChoices();
  m_choices.family.clear();
  for (const Anniversary& anniversary : anniversaries) {
    m_choices.family.push_back(RowOfAnniversary(anniversary));
  }
  m_keepsChoices = true;  // a list the user chose replaces the one left kept
  m_window.ShowChoices(m_choices);
  m_window.ShowTargetFile(TargetFileText());
  ShowMessage(
      FormatText(kFamilyLoadedText, {FullPathText(file), std::to_string(m_choices.family.size())}));
  return true;
}

bool creatMoonCal::SaveFamilyFile(const std::filesystem::path& file) {
  m_choices = m_window.ReadChoices();
  // The check comes before the file is opened, so a malformed row leaves an existing file alone.
  // Its anniversaries are not used further; the text is built from the rows.
  const auto checked = AnniversariesOfRows(m_choices.family, kDialogLanguage);
  if (const auto* problem = std::get_if<ChoicesProblem>(&checked)) {
    ShowProblem(*problem);
    return false;
  }
  const std::string text = EventsFileText(m_choices.family);
  ReplacingFile saved(file);
  // The chain stops at the first failure, so Commit is not reached after a failed open or write.
  const bool written =
      saved.Open() &&
      saved.Stream().write(text.data(), static_cast<std::streamsize>(text.size())) &&
      saved.Commit();
  ShowMessage(FormatText(written ? kFamilySavedText : kFamilyNotSavedText, {FullPathText(file)}));
  return written;
}

std::string creatMoonCal::TargetFileText() const {
  // The years as the fields hold them, without the integer prompt: the file
  // name follows the typing.
  const std::optional<int32_t> first = ScanInt32(m_window.ControlText(kIdStartYear));
  const std::optional<int32_t> last = ScanInt32(m_window.ControlText(kIdEndYear));
  const auto made = OptionsForChoices(ChoicesInFolder(), kDialogLanguage);
  if (const auto* problem = std::get_if<ChoicesProblem>(&made)) {
    return problem->message;
  }
  // A field without an integer falls back to its member: with 2025 held and the start field
  // emptied, the path still shows 2025.
  return FullFilePathFor(std::get<GenerateOptions>(made), first.value_or(m_startYear),
                         last.value_or(m_endYear));
}

DialogChoices creatMoonCal::ChoicesInFolder() const {
  DialogChoices choices = m_choices;
  if (choices.folder.empty()) {
    choices.folder = m_defaultFolder;
  }
  return choices;
}

void creatMoonCal::ShowProblem(const ChoicesProblem& problem) {
  ShowMessage(problem.message);
  // Row 0 is a valid row, so the test is whether an index is present, not its value.
  if (problem.row) {
    m_window.SelectFamilyRow(*problem.row);
  }
}

bool creatMoonCal::DoDataExchange(Exchange direction) {
  if (direction == Exchange::Out) {
    m_window.SetControlText(kIdMessage, m_message);
    m_window.SetControlText(kIdStartYear, std::to_string(m_startYear));
    m_window.SetControlText(kIdEndYear, std::to_string(m_endYear));
    return true;
  }
  m_message = m_window.ControlText(kIdMessage);
  // A year already read is not rolled back. With 2025 and 2026 held, fields of 2030 and "x" leave
  // 2030 and 2026, and the result is false.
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

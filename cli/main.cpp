// moonsheet-cli: the generate command without the dialog.
#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "generate_calendar.h"
#include "progress_bar.h"

namespace {

// Exit statuses.
constexpr int kExitWritten = 0;
constexpr int kExitNotWritten = 1;  // the command ran and wrote no file
constexpr int kExitUsage = 2;       // the arguments were not understood

// Ranges shorter than this finish too soon for a progress bar to help.
constexpr int64_t kProgressBarMinYears = 50;

int Generate(const moonsheet::cli::CommandLine& line) {
  moonsheet::GenerateOptions options;
  options.strict = line.strict;
  options.threads = line.threads;

  std::optional<moonsheet::cli::ProgressBar> bar;
  const int64_t years = int64_t{line.endYear} - line.startYear + 1;
  if (years >= kProgressBarMinYears && moonsheet::cli::IsTerminal(stderr)) {
    bar.emplace(stderr);
    options.progress = [&bar](int64_t done, int64_t total) { bar->Update(done, total); };
  }

  const auto showMessage = [&bar](const std::string& text) {
    if (bar) {
      bar->Clear();
    }
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
  const moonsheet::GenerateOutcome outcome =
      moonsheet::GenerateCalendar(line.startYear, line.endYear, showMessage, options);
  if (bar) {
    bar->Clear();
  }
  if (outcome == moonsheet::GenerateOutcome::ExportMissing) {
    // The command itself shows nothing more in this case.
    std::fputs("moonsheet-cli: the conversion library does not export SolarToLunar\n", stderr);
  }
  return outcome == moonsheet::GenerateOutcome::Written ? kExitWritten : kExitNotWritten;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const moonsheet::cli::CommandLine line = moonsheet::cli::ParseCommandLine(arguments);
  switch (line.action) {
    case moonsheet::cli::Action::ShowHelp:
      std::fputs(moonsheet::cli::UsageText().c_str(), stdout);
      return kExitWritten;
    case moonsheet::cli::Action::ShowVersion:
      std::fputs("moonsheet-cli " MOONSHEET_VERSION "\n", stdout);
      return kExitWritten;
    case moonsheet::cli::Action::Invalid:
      std::fprintf(stderr, "moonsheet-cli: %s\n\n%s", line.error.c_str(),
                   moonsheet::cli::UsageText().c_str());
      return kExitUsage;
    case moonsheet::cli::Action::Generate:
      break;
  }
  try {
    return Generate(line);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "moonsheet-cli: %s\n", error.what());
    return kExitNotWritten;
  }
}

// moonsheet-cli: the generate command without the dialog.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "command_line.h"
#include "generate_calendar.h"
#include "platform/file_system.h"
#include "progress_bar.h"

namespace {

// Exit statuses.
constexpr int kExitWritten = 0;
constexpr int kExitNotWritten = 1;  // the command ran and wrote no file
constexpr int kExitUsage = 2;       // the arguments were not understood

// Ranges shorter than this finish too soon for a progress bar to help.
constexpr int64_t kProgressBarMinYears = 50;

#ifdef _WIN32
// The texts are UTF-8; a Windows console shows them right only while its
// output code page is UTF-8. The console gets its own code page back at exit.
class Utf8Console {
 public:
  Utf8Console() : previous_(GetConsoleOutputCP()) {
    if (previous_ != 0) {
      SetConsoleOutputCP(CP_UTF8);
    }
  }
  ~Utf8Console() {
    if (previous_ != 0) {
      SetConsoleOutputCP(previous_);
    }
  }
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  UINT previous_;  // 0 without a console
};
#endif

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

int Generate(const moonsheet::cli::CommandLine& line) {
  moonsheet::GenerateOptions options;
  // Chosen here, so that the messages below can name the file that was tried.
  options.libraryPath = moonsheet::DefaultLibraryPath();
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
  // The command's own text names the library by its Windows file name; on
  // stderr the file that was tried.
  const std::string library = options.libraryPath.empty()
                                  ? std::string("(the program's own path is unknown)")
                                  : Utf8(options.libraryPath);
  if (outcome == moonsheet::GenerateOutcome::LibraryNotLoaded) {
    std::fprintf(stderr, "moonsheet-cli: cannot load the conversion library %s\n", library.c_str());
  }
  if (outcome == moonsheet::GenerateOutcome::ExportMissing) {
    // The command itself shows nothing more in this case.
    std::fprintf(stderr, "moonsheet-cli: the conversion library %s does not export SolarToLunar\n",
                 library.c_str());
  }
  return outcome == moonsheet::GenerateOutcome::Written ? kExitWritten : kExitNotWritten;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  const Utf8Console console;
#endif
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
  // An interrupted run leaves no half-written temporary file behind.
  moonsheet::platform::RemoveTemporaryFileOnSignals();
  try {
    return Generate(line);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "moonsheet-cli: %s\n", error.what());
    return kExitNotWritten;
  }
}

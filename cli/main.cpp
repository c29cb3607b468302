// SPDX-License-Identifier: MIT
// moonsheet-cli: reads the command line and runs its command.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/usage_text.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/standard_streams.h"

namespace {

using namespace moonsheet::cli;

// Whether everything printed reached standard output; when not, says so on
// standard error (if that can take it) and gives the status a failure has.
int CheckStandardOutput(int status, bool outputOpen) {
  if (outputOpen && std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
    return status;
  }
  ReportError(std::string(Say("cannot write to standard output", "표준 출력에 쓸 수 없습니다")));
  return kExitNotWritten;
}

int RunCommand(const CommandLine& line) {
  switch (line.action) {
    case Action::ShowHelp:
      std::fputs(UsageText(RunLanguage()).c_str(), stdout);
      return kExitWritten;
    case Action::ShowVersion:
      std::fputs("moonsheet-cli " MOONSHEET_VERSION "\n", stdout);
      return kExitWritten;
    case Action::Invalid:
      // One line on what is wrong and one on where to read more: a typo
      // should not bury its own message under the whole help.
      std::fprintf(stderr, "moonsheet-cli: %s\n%s\n", ErrorText(line, RunLanguage()).c_str(),
                   std::string(SeeHelpText(RunLanguage())).c_str());
      return kExitUsage;
    case Action::Generate:
    case Action::Convert:
    case Action::Compare:
    case Action::Today:
      break;
  }
  // An interrupted run leaves no half-written temporary file behind.
  moonsheet::platform::RemoveTemporaryFileOnSignals();
  try {
    switch (line.action) {
      case Action::Convert:
        return RunConvert(line);
      case Action::Compare:
        return RunCompare(line);
      case Action::Today:
        return RunToday(line);
      default:
        return RunGenerate(line);
    }
  } catch (const std::exception& error) {
    ReportError(error.what());
    return kExitNotWritten;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: no file may take the number of a closed stream.
  const bool outputOpen = moonsheet::platform::ReserveStandardStreams();
  const moonsheet::platform::Utf8Console console;
  const std::vector<std::string> utf8Arguments = moonsheet::platform::Utf8Arguments(argc, argv);
  const std::vector<std::string_view> arguments(utf8Arguments.begin(), utf8Arguments.end());
  const int status = RunCommand(ParseCommandLine(arguments));
  // A failed output is a failure, whatever else went right; an exit status
  // that is already a failure stays as it is.
  const int outputStatus = CheckStandardOutput(status, outputOpen);
  return status == kExitWritten ? outputStatus : status;
}

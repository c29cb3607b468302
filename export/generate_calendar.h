// The generate command: converts every solar day of a range of years with
// Selenday's SolarToLunar and writes the kept lunar days to an iCalendar file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace moonsheet {

// Receives every text the command shows (UTF-8); each replaces the last.
using MessageSink = std::function<void(const std::string& text)>;

struct GenerateOptions {
  // The Selenday library to load, an absolute path. Empty: DefaultLibraryPath().
  std::filesystem::path libraryPath;
  // Where the file is written. Empty: the process's current directory.
  std::filesystem::path outputDirectory;
  // Adds VERSION, PRODID, UID and DTSTAMP for strict calendar clients.
  bool strict = false;
  // Threads that convert days; 0 uses every core. The file does not depend on it.
  unsigned threads = 1;
  // Called now and then with the years done and the years in the range.
  std::function<void(int64_t yearsDone, int64_t yearsTotal)> progress;
};

enum class GenerateOutcome {
  Written,           // the done text was shown
  FirstAfterLast,    // rejected range
  OutOfRange,        // rejected range
  LibraryNotLoaded,  // the library could not be loaded
  ExportMissing,     // the library has no SolarToLunar; the progress text stays
  WriteFailed,       // the file could not be saved; nothing was left behind
};

GenerateOutcome GenerateCalendar(int32_t startYear, int32_t endYear, const MessageSink& showMessage,
                                 const GenerateOptions& options = {});

// The trusted place of Selenday: beside the running executable in the build
// tree, or the installation's library directory. Never the current directory
// or a path taken from the environment.
std::filesystem::path DefaultLibraryPath();

}  // namespace moonsheet

// SPDX-License-Identifier: MIT
#include "tests/support/test_support.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace moonsheet::testing {

// Gives tests a disposable directory, byte-exact file access, hand-built calendar text and a
// record of one command run. The directory lasts from constructor to destructor, so paths taken
// from it go stale after that. Files are read and written in binary, so the CRLF line ends of the
// built calendar survive unchanged for comparison.
ScratchDirectory::ScratchDirectory() {
  std::random_device random;
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / ("moonsheet-test-" + std::to_string(random()));
    // False means a directory of that name already exists, so the loop draws another number; other
    // errors throw.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
    }
  }
  if (path_.empty()) {
    throw std::runtime_error("no scratch directory");
  }
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDirectory::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  // Directory iteration has no specified order; sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + file.string());
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

std::filesystem::path CalendarFile(const std::filesystem::path& directory,
                                   const std::string& utf8Name) {
  // A path built from char8_t text is read as UTF-8, whatever the platform's narrow encoding.
  return directory / std::filesystem::path(std::u8string(utf8Name.begin(), utf8Name.end()));
}

std::string PlainCalendar(const std::vector<ExpectedEvent>& events) {
  std::string text = "BEGIN:VCALENDAR\r\n";
  for (const ExpectedEvent& event : events) {
    text += "BEGIN:VEVENT\r\n";
    text += "SUMMARY:" + event.summary + "\r\n";
    text += "DTSTART;VALUE=DATE:" + event.start + "\r\n";
    text += "DTEND;VALUE=DATE:" + event.end + "\r\n";
    text += "END:VEVENT\r\n";
  }
  text += "END:VCALENDAR\r\n";
  return text;
}

CommandRun RunCommand(int32_t startYear, int32_t endYear, const GenerateOptions& options) {
  CommandRun run{GenerateOutcome::Written, {}};
  // The callback refers to the local run, so it must not be called after this function returns.
  run.outcome = GenerateCalendar(
      startYear, endYear, [&run](const std::string& text) { run.messages.push_back(text); },
      options);
  return run;
}

}  // namespace moonsheet::testing

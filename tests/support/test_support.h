// SPDX-License-Identifier: MIT
// Helpers shared by the generate command's tests: a scratch directory, the
// bytes of a file, and the expected text of a calendar built by hand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "generate/generate_calendar.h"

namespace moonsheet::testing {

// A fresh empty directory, removed with everything in it at the end.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The names of the entries in the directory, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// The output file of a range, as a path from its UTF-8 name.
std::filesystem::path CalendarFile(const std::filesystem::path& directory,
                                   const std::string& utf8Name);

struct ExpectedEvent {
  std::string summary;
  std::string start;
  std::string end;
};

// The plain file of these events, written out line by line.
std::string PlainCalendar(const std::vector<ExpectedEvent>& events);

// What a command showed and returned.
struct CommandRun {
  GenerateOutcome outcome;
  std::vector<std::string> messages;
};

CommandRun RunCommand(int32_t startYear, int32_t endYear, const GenerateOptions& options);

}  // namespace moonsheet::testing

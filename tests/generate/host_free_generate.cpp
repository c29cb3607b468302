// SPDX-License-Identifier: MIT
// The generate command linked as the web page links it: without its host on
// the disk, with the model linked in and the files kept in memory. Writes one
// file of 2025 and prints its name and size; check_host_free.sh then reads
// the symbols the program needs.
#include <cstdio>
#include <string>

#include "generate/generate_calendar.h"
#include "generate/output_file.h"
#include "library/include/selenday.h"

int main() {
  moonsheet::GenerateOptions options;
  options.solarToLunar = &SolarToLunar;
  options.choices.calendar = moonsheet::CalendarKind::Model;
  options.choices.family.holidays = true;
  std::string name;
  std::size_t size = 0;
  options.openFile = moonsheet::MemoryFiles([&](const std::string& fileName, std::string bytes) {
    name = fileName;
    size = bytes.size();
  });
  const moonsheet::GenerateOutcome outcome = moonsheet::GenerateCalendarWith(
      moonsheet::GenerateHost{}, 2025, 2025, [](const std::string&) {}, options);
  if (outcome != moonsheet::GenerateOutcome::Written || size == 0) {
    std::fputs("host_free_generate: no file was made\n", stderr);
    return 1;
  }
  return std::printf("%s %zu\n", name.c_str(), size) > 0 ? 0 : 1;
}

// SPDX-License-Identifier: MIT
#include "platform/temporary_names.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "platform/processes.h"
#include "text/text_reading.h"

namespace moonsheet {
namespace {

constexpr std::string_view kHiddenMark = ".";
constexpr std::string_view kTemporaryExtension = ".tmp";

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::filesystem::path TemporaryPathFor(const std::filesystem::path& target, uint64_t processId,
                                       uint64_t unique) {
  std::filesystem::path name(kHiddenMark);
  name += target.filename();
  // Appended piece by piece: GCC 12 warns wrongly about the concatenation.
  name += ".";
  name += std::to_string(processId);
  name += ".";
  name += std::to_string(unique);
  name += kTemporaryExtension;
  return target.parent_path() / name;
}

std::optional<uint64_t> TemporaryNameProcess(std::string_view fileName,
                                             std::string_view targetName) {
  if (!fileName.starts_with(kHiddenMark) || !fileName.ends_with(kTemporaryExtension)) {
    return std::nullopt;
  }
  fileName.remove_prefix(kHiddenMark.size());
  fileName.remove_suffix(kTemporaryExtension.size());
  const std::size_t uniqueDot = fileName.rfind('.');
  if (uniqueDot == std::string_view::npos || !AllDigits(fileName.substr(uniqueDot + 1))) {
    return std::nullopt;
  }
  fileName = fileName.substr(0, uniqueDot);
  const std::size_t processDot = fileName.rfind('.');
  if (processDot == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view processText = fileName.substr(processDot + 1);
  const std::string_view name = fileName.substr(0, processDot);
  const std::optional<uint64_t> process = ParseWholeNumber<uint64_t>(processText);
  if (!AllDigits(processText) || !process || targetName.empty() || name != targetName) {
    return std::nullopt;
  }
  return process;
}

void RemoveStaleTemporaries(const std::filesystem::path& target) {
  const std::filesystem::path folder =
      target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  const std::u8string targetText = target.filename().u8string();
  const std::string targetName(targetText.begin(), targetText.end());
  if (targetName.empty()) {
    return;
  }
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) {
    return;
  }
  std::vector<std::filesystem::path> stale;
  for (const std::filesystem::directory_entry& entry : entries) {
    const std::u8string nameText = entry.path().filename().u8string();
    const std::string name(nameText.begin(), nameText.end());
    const std::optional<uint64_t> process = TemporaryNameProcess(name, targetName);
    if (process && *process != platform::CurrentProcessId() && platform::ProcessIsGone(*process) &&
        platform::IsOwnRegularFile(entry.path())) {
      stale.push_back(entry.path());
    }
  }
  for (const std::filesystem::path& path : stale) {
    std::filesystem::remove(path, error);
  }
}

}  // namespace moonsheet

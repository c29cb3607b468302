// SPDX-License-Identifier: MIT
#include "platform/replace_check.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_system.h"
#include "platform/link_target.h"
#include "platform/processes.h"

namespace moonsheet {
namespace {

// The names Windows keeps for devices, in upper case; COM and LPT also take
// one digit (kPortDigits) after them.
constexpr std::array<std::string_view, 6> kDeviceNames = {"CON", "PRN",    "AUX",
                                                          "NUL", "CONIN$", "CONOUT$"};
constexpr std::array<std::string_view, 2> kPortNames = {"COM", "LPT"};
// 0 to 9, and the superscript ¹, ² and ³ in UTF-8.
constexpr std::array<std::string_view, 13> kPortDigits = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return upper;
}

}  // namespace

bool IsWindowsDeviceName(const std::filesystem::path& path) {
  const std::u8string name = path.filename().u8string();
  std::string base(name.begin(), name.end());
  // The extension and a stream name do not change the device; Windows drops
  // the spaces and full stops at the end of what is left.
  base = base.substr(0, base.find_first_of(".:"));
  base.erase(base.find_last_not_of(' ') + 1);
  base = UpperAscii(base);
  if (std::find(kDeviceNames.begin(), kDeviceNames.end(), base) != kDeviceNames.end()) {
    return true;
  }
  for (const std::string_view port : kPortNames) {
    if (base.starts_with(port)) {
      const std::string_view digit = std::string_view(base).substr(port.size());
      return std::find(kPortDigits.begin(), kPortDigits.end(), digit) != kPortDigits.end();
    }
  }
  return false;
}

bool NamesADevice(const std::filesystem::path& path) {
#ifdef _WIN32
  return IsWindowsDeviceName(path);
#else
  (void)path;
  return false;
#endif
}

ReplaceCheck CheckReplace(const std::filesystem::path& target,
                          const std::vector<std::filesystem::path>& inputs) {
  const std::filesystem::path file = FollowLinks(target);
  if (NamesADevice(target) || NamesADevice(file)) {
    return ReplaceCheck::NotAFile;
  }
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (!error && std::filesystem::exists(status)) {
    if (!std::filesystem::is_regular_file(status)) {
      return ReplaceCheck::NotAFile;
    }
    for (const std::filesystem::path& input : inputs) {
      std::error_code unknown;
      if (!input.empty() && std::filesystem::equivalent(file, input, unknown) && !unknown) {
        return ReplaceCheck::AnInput;
      }
    }
  }
  const std::optional<platform::ExistingFile> existing = platform::InspectExistingFile(file);
  if (existing && !existing->writable) {
    return ReplaceCheck::NotWritable;
  }
  return platform::FolderAcceptsFiles(file.parent_path().empty() ? std::filesystem::path(".")
                                                                 : file.parent_path())
             ? ReplaceCheck::Replaceable
             : ReplaceCheck::NotWritable;
}

}  // namespace moonsheet

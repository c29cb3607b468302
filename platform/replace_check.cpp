// SPDX-License-Identifier: MIT
#include "platform/replace_check.h"

#include <optional>
#include <system_error>

#include "platform/file_system.h"
#include "platform/link_target.h"
#include "platform/processes.h"

namespace moonsheet {

ReplaceCheck CheckReplace(const std::filesystem::path& target,
                          const std::vector<std::filesystem::path>& inputs) {
  const std::filesystem::path file = FollowLinks(target);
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

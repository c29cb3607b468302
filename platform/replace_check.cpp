// SPDX-License-Identifier: MIT
#include "replace_check.h"

#include <optional>

#include "file_system.h"
#include "link_target.h"
#include "processes.h"

namespace moonsheet {

bool CanReplace(const std::filesystem::path& target) {
  const std::filesystem::path file = FollowLinks(target);
  const std::optional<platform::ExistingFile> existing = platform::InspectExistingFile(file);
  if (existing && !existing->writable) {
    return false;
  }
  return platform::FolderAcceptsFiles(file.parent_path().empty() ? std::filesystem::path(".")
                                                                 : file.parent_path());
}

}  // namespace moonsheet

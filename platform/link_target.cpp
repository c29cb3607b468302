// SPDX-License-Identifier: MIT
#include "platform/link_target.h"

#include <system_error>

namespace moonsheet {

std::filesystem::path FollowLinks(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  for (int followed = 0; followed < kMaxLinksFollowed; ++followed) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)) || error) {
      return current;
    }
    const std::filesystem::path destination = std::filesystem::read_symlink(current, error);
    if (error) {
      return current;
    }
    current = destination.is_absolute() ? destination : current.parent_path() / destination;
  }
  // A loop: the rename will fail on it as the system's own calls do.
  return path;
}

}  // namespace moonsheet

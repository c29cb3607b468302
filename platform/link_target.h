// SPDX-License-Identifier: MIT
// The file a path names once its symbolic links are followed: a replaced file
// that is reached through a link is replaced where it lies, and the link stays.
#pragma once

#include <filesystem>

namespace moonsheet {

// The path with every symbolic link at its end followed (a relative link is
// taken from the link's own folder), up to kMaxLinksFollowed of them; the
// path as it is when it is no link, names nothing, or cannot be read.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

// Links followed before a chain is taken as a loop, as the system's own limit.
inline constexpr int kMaxLinksFollowed = 40;

}  // namespace moonsheet

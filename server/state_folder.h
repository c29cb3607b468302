// SPDX-License-Identifier: MIT
// The state folder of the SQLite store, checked before the server opens it:
// the families' calendars live there, so it is the owner's alone.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace moonsheet::server {

// Makes the folder 0700 when it is missing (its parent must exist), and
// refuses a folder that the group or others may write, or a path that is no
// folder. The problem in one line of our own words, naming the folder;
// nothing when the folder may be used.
std::optional<std::string> PrepareStateFolder(const std::filesystem::path& folder);

}  // namespace moonsheet::server

// SPDX-License-Identifier: MIT
// Processes, owners and folders, for the names of temporary files and their
// sweep, for keeping a replaced file's owner, and for checking a folder
// before anything is written into it.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/file_system.h"

namespace moonsheet::platform {

// This process's id.
uint64_t CurrentProcessId();

// True only when no process has the id (a process of another user counts as
// alive). Always false where this cannot be told (Windows).
bool ProcessIsGone(uint64_t processId);

// True when the path is a regular file, not a link, owned by this process's user.
bool IsOwnRegularFile(const std::filesystem::path& path);

// Run as the superuser: gives the new file the owner and group of the file it
// replaces, so that its owner keeps it. Otherwise nothing to do (a user
// cannot give a file away). False on failure.
bool KeepOwner(const std::filesystem::path& path, const ExistingFile& replaced);

// True when the folder exists and this user may create files in it. Always
// true on Windows, where the attempt itself tells.
bool FolderAcceptsFiles(const std::filesystem::path& folder);

}  // namespace moonsheet::platform

// SPDX-License-Identifier: MIT
// The services of the operating system that replacing a file needs beyond
// the standard library: who may write a file, its permission bits, pushing a
// file and a directory entry to the disk, and removing a temporary file when
// a signal ends the process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace moonsheet::platform {

// The permission bits of an existing file, when its mode bits let this
// process's user write it (the owner's, the group's or the others' write bit,
// whichever class the user falls in; the superuser too is held to them).
// Nothing when the file does not exist; the mode as it is, with `writable`
// false, when it exists but may not be written.
struct ExistingFile {
  bool writable;
  unsigned permissions;  // the mode's permission bits, 07777 at most
  uint32_t owner = 0;    // user and group ids; 0 on Windows
  uint32_t group = 0;
};
std::optional<ExistingFile> InspectExistingFile(const std::filesystem::path& path);

// Gives a file the permission bits. False on failure.
bool SetPermissions(const std::filesystem::path& path, unsigned permissions);

// Pushes a file's content to the disk. False on failure.
bool SyncFile(const std::filesystem::path& path);

// Pushes a directory's entries (a rename in it) to the disk. False on failure.
bool SyncDirectory(const std::filesystem::path& directory);

// The temporary file that the signals below remove before the process ends:
// at most one at a time (a relative path is taken from the current directory,
// which the program never changes). The path is copied into a
// fixed buffer that the signal handler reads, so arming takes no lock.
void ArmSignalCleanup(const std::filesystem::path& temporary);
void DisarmSignalCleanup();

// Installs the handlers for SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE and SIGXFSZ
// (those not ignored when the program started): each removes the armed
// temporary file, then ends the process by the same signal with its default
// action, so that the parent sees the usual status. Nothing on Windows.
void RemoveTemporaryFileOnSignals();

}  // namespace moonsheet::platform

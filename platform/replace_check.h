// SPDX-License-Identifier: MIT
// Whether a file could be replaced, asked before any file of a run is
// written, so that a run of several files that would be refused one of them
// leaves every file as it was.
#pragma once

#include <filesystem>
#include <vector>

namespace moonsheet {

enum class ReplaceCheck {
  Replaceable,  // ReplacingFile would accept the target
  NotWritable,  // its folder takes no new files, or its mode bits keep it from this user
  AnInput,      // the same file as one the run reads
  NotAFile,     // an existing device, pipe, socket or folder
};

// What ReplacingFile would make of the target, after its links (as
// ReplacingFile follows them): an existing target must be a regular file that
// is none of the inputs (compared by device and inode, their links followed
// too) and that its mode bits let this user write, and its folder must take
// new files. A full disk or a failure while writing can still stop the
// replacement later.
ReplaceCheck CheckReplace(const std::filesystem::path& target,
                          const std::vector<std::filesystem::path>& inputs);

}  // namespace moonsheet

// SPDX-License-Identifier: MIT
// The names of the temporary files beside a file being replaced, and the
// sweep of those that a run left behind when it was killed (SIGKILL, a crash,
// a power cut): ".NAME.PID.NUMBER.tmp", hidden, with the process id of the
// run that made it and a random number.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace moonsheet {

// The temporary file for the target, made by the process with the id.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target, uint64_t processId,
                                       uint64_t unique);

// The process id in a temporary file's name, when the name has the pattern
// above and its NAME is exactly the target's name (targetName, without a
// folder): the temporary files of other files are none of this run's.
std::optional<uint64_t> TemporaryNameProcess(std::string_view fileName,
                                             std::string_view targetName);

// Removes the temporary files of the pattern for exactly the target's name,
// in the target's folder, whose process is gone and that this user owns.
// Files that cannot be removed are left; the sweep never fails the run.
void RemoveStaleTemporaries(const std::filesystem::path& target);

}  // namespace moonsheet

// SPDX-License-Identifier: MIT
// Whether a file could be replaced, asked before any file of a run is
// written, so that a run of several files that would be refused one of them
// leaves every file as it was.
#pragma once

#include <filesystem>

namespace moonsheet {

// True when ReplacingFile would accept the target: its folder (after the
// links, as ReplacingFile follows them) takes new files, and an existing file
// there is one its mode bits let this user write. A full disk or a failure
// while writing can still stop the replacement later.
bool CanReplace(const std::filesystem::path& target);

}  // namespace moonsheet

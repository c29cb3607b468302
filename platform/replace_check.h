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
  NotAFile,     // an existing device, pipe, socket or folder, or a Windows device's name
};

// True when the path's last name is one that Windows keeps for a device in
// every folder: CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9 (with the
// superscript digits ¹, ² and ³ too), CONIN$ and CONOUT$, in any case, alone
// or before an extension or a stream (NUL.txt, nul.tar.gz, NUL:x) and with
// the spaces Windows drops (NUL .txt). Writing to such a name writes to the
// device, not to a file. A rule of names only, so that it can be checked on
// every system.
bool IsWindowsDeviceName(const std::filesystem::path& path);

// True when the system takes the path for a device whatever its folder
// holds: a Windows device's name on Windows, never elsewhere (where a device
// is a file that its status shows).
bool NamesADevice(const std::filesystem::path& path);

// What ReplacingFile would make of the target, after its links (as
// ReplacingFile follows them): its name must not be a device's (NamesADevice),
// and an existing target must be a regular file that
// is none of the inputs (compared by device and inode, their links followed
// too) and that its mode bits let this user write, and its folder must take
// new files. A full disk or a failure while writing can still stop the
// replacement later.
ReplaceCheck CheckReplace(const std::filesystem::path& target,
                          const std::vector<std::filesystem::path>& inputs);

}  // namespace moonsheet

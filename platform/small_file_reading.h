// SPDX-License-Identifier: MIT
// Reading a small input file whole, as the user named it: only a regular file
// or a pipe is read (a device, a folder or a socket is refused before any
// byte is read), a read error anywhere is an error and never an early end of
// the file, and reading stops past a size limit.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace moonsheet::platform {

enum class SmallFileResult {
  Read,     // content holds the whole file
  Missing,  // no such file (or a link to nothing)
  NoPermission,
  Folder,     // a folder, not a file
  NotAFile,   // a device, socket or other special file
  TooLarge,   // more than maxBytes
  ReadError,  // the system reported an error while reading; detail names it
};

struct SmallFile {
  SmallFileResult result = SmallFileResult::ReadError;
  std::string content;
  std::string detail;  // the system's words for an error, else empty
};

SmallFile ReadSmallFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace moonsheet::platform

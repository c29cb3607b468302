// SPDX-License-Identifier: MIT
#include "server/state_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "text/path_text.h"

namespace moonsheet::server {
namespace {

constexpr mode_t kOwnerOnlyFolder = 0700;

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

std::optional<std::string> PrepareStateFolder(const std::filesystem::path& folder) {
  const std::string named = "the state folder " + ShownPathText(folder);
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) {
    if (errno != ENOENT) {
      return "cannot reach " + named;
    }
    // One folder is made, never its parents: a parent that is missing is
    // more likely a mistyped path than a wish.
    const std::filesystem::path parent = folder.parent_path().empty() ? "." : folder.parent_path();
    std::error_code error;
    if (!std::filesystem::is_directory(parent, error)) {
      return "cannot make " + named + ": its parent folder " + ShownPathText(parent) +
             " does not exist";
    }
    if (::mkdir(folder.c_str(), kOwnerOnlyFolder) != 0 ||
        ::chmod(folder.c_str(), kOwnerOnlyFolder) != 0) {
      return "cannot make " + named;
    }
    return std::nullopt;
  }
  if (!S_ISDIR(status.st_mode)) {
    return named + " is not a folder";
  }
  // Whoever may write the folder may replace the database beside the
  // server, or read it through a link of their own.
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return named + " may be written by others (mode " + Octal(status.st_mode) + "): make it 0700";
  }
  return std::nullopt;
}

}  // namespace moonsheet::server

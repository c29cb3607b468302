// SPDX-License-Identifier: MIT
#include "platform/processes.h"

#ifdef _WIN32
#include <process.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <limits>
#endif

namespace moonsheet::platform {

#ifdef _WIN32

uint64_t CurrentProcessId() { return static_cast<uint64_t>(_getpid()); }
bool ProcessIsGone(uint64_t) { return false; }
bool IsOwnRegularFile(const std::filesystem::path&) { return false; }
bool KeepOwner(const std::filesystem::path&, const ExistingFile&) { return true; }
bool FolderAcceptsFiles(const std::filesystem::path&) { return true; }

#else

uint64_t CurrentProcessId() { return static_cast<uint64_t>(getpid()); }

bool ProcessIsGone(uint64_t processId) {
  if (processId == 0 || processId > static_cast<uint64_t>(std::numeric_limits<pid_t>::max())) {
    return false;  // no process of this system: not ours to judge
  }
  return kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH;
}

bool IsOwnRegularFile(const std::filesystem::path& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid();
}

bool KeepOwner(const std::filesystem::path& path, const ExistingFile& replaced) {
  if (geteuid() != 0) {
    return true;
  }
  return chown(path.c_str(), static_cast<uid_t>(replaced.owner),
               static_cast<gid_t>(replaced.group)) == 0;
}

bool FolderAcceptsFiles(const std::filesystem::path& folder) {
  struct stat status {};
  return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         access(folder.c_str(), W_OK | X_OK) == 0;
}

#endif

}  // namespace moonsheet::platform

// SPDX-License-Identifier: MIT
#include "platform/file_system.h"

#include <atomic>
#include <csignal>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>
#endif

namespace moonsheet::platform {

#ifdef _WIN32

// Windows keeps no POSIX mode bits; the read-only attribute is what the
// standard library reports as the missing write permission.
std::optional<ExistingFile> InspectExistingFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) {
    return std::nullopt;
  }
  const auto permissions = static_cast<unsigned>(status.permissions());
  return ExistingFile{(permissions & 0200u) != 0, permissions & 07777u, 0, 0};
}

bool SetPermissions(const std::filesystem::path&, unsigned) { return true; }
bool SyncFile(const std::filesystem::path&) { return true; }
bool SyncDirectory(const std::filesystem::path&) { return true; }
void ArmSignalCleanup(const std::filesystem::path&) {}
void DisarmSignalCleanup() {}
void RemoveTemporaryFileOnSignals() {}

#else

namespace {

bool InGroup(gid_t group) {
  if (getegid() == group) {
    return true;
  }
  const int count = getgroups(0, nullptr);
  if (count <= 0) {
    return false;
  }
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int filled = getgroups(count, groups.data());
  for (int i = 0; i < filled; ++i) {
    if (groups[static_cast<std::size_t>(i)] == group) {
      return true;
    }
  }
  return false;
}

bool SyncPath(const std::filesystem::path& path, int flags) {
  const int descriptor = open(path.c_str(), flags | O_CLOEXEC);
  if (descriptor < 0) {
    return false;
  }
  const bool synced = fsync(descriptor) == 0;
  return close(descriptor) == 0 && synced;
}

// The armed temporary file for the signal handler: a path in a fixed buffer,
// readable without allocation, and a flag set only while it is complete.
constexpr std::size_t kCleanupPathBytes = 4096;
char cleanupPath[kCleanupPathBytes];
std::atomic<bool> cleanupArmed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};

// Only async-signal-safe calls: unlink and raise. The disposition is already
// back at the default (SA_RESETHAND) and the signal blocked until the handler
// returns, when the raised one ends the process.
extern "C" void RemoveTemporaryAndEnd(int signal) {
  if (cleanupArmed.load(std::memory_order_acquire)) {
    unlink(cleanupPath);
  }
  raise(signal);
}

}  // namespace

std::optional<ExistingFile> InspectExistingFile(const std::filesystem::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    return std::nullopt;
  }
  mode_t writeBit = S_IWOTH;
  if (status.st_uid == geteuid()) {
    writeBit = S_IWUSR;
  } else if (InGroup(status.st_gid)) {
    writeBit = S_IWGRP;
  }
  return ExistingFile{(status.st_mode & writeBit) != 0,
                      static_cast<unsigned>(status.st_mode) & 07777u,
                      static_cast<uint32_t>(status.st_uid), static_cast<uint32_t>(status.st_gid)};
}

bool SetPermissions(const std::filesystem::path& path, unsigned permissions) {
  return chmod(path.c_str(), static_cast<mode_t>(permissions)) == 0;
}

bool SyncFile(const std::filesystem::path& path) { return SyncPath(path, O_RDONLY); }

bool SyncDirectory(const std::filesystem::path& directory) {
  return SyncPath(directory.empty() ? std::filesystem::path(".") : directory,
                  O_RDONLY | O_DIRECTORY);
}

void ArmSignalCleanup(const std::filesystem::path& temporary) {
  cleanupArmed.store(false, std::memory_order_release);
  const std::string& text = temporary.native();
  if (text.size() >= kCleanupPathBytes) {
    return;  // too long for the buffer: such a file is left to the user
  }
  std::memcpy(cleanupPath, text.c_str(), text.size() + 1);
  cleanupArmed.store(true, std::memory_order_release);
}

void DisarmSignalCleanup() { cleanupArmed.store(false, std::memory_order_release); }

void RemoveTemporaryFileOnSignals() {
  for (const int signal : kCleanupSignals) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
      continue;  // ignored by whoever started the program: it stays ignored
    }
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int other : kCleanupSignals) {
      sigaddset(&action.sa_mask, other);
    }
    action.sa_flags = SA_RESETHAND;
    sigaction(signal, &action, nullptr);
  }
}

#endif

}  // namespace moonsheet::platform

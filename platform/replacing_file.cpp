// SPDX-License-Identifier: MIT
#include "platform/replacing_file.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "platform/file_system.h"
#include "platform/link_target.h"
#include "platform/processes.h"
#include "platform/replace_check.h"
#include "platform/temporary_names.h"

namespace moonsheet {
namespace {

// The output stream's buffer: writes reach the file system in blocks of this size.
constexpr std::size_t kBufferBytes = std::size_t{1} << 16;
// Names tried for the temporary file before giving up.
constexpr int kTemporaryNameAttempts = 16;

// The permission bits a replacement keeps: setuid, setgid and sticky are
// dropped, so that a replaced program file never becomes a privileged one.
constexpr unsigned kKeptPermissionBits = 0777u;

// A random part unlikely to be taken by another run writing the same file.
uint64_t UniqueNumber() {
  static std::atomic<uint64_t> counter{0};
  std::random_device random;
  return (uint64_t{random()} << 32) ^ random() ^ counter.fetch_add(1);
}

}  // namespace

// A link is followed: the file it names is replaced in its own folder.
ReplacingFile::ReplacingFile(std::filesystem::path target)
    : target_(FollowLinks(target)), buffer_(kBufferBytes) {}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Open() {
  // A file of the target's name that its mode bits keep from this user stays
  // as it is, even where the directory would let the rename through.
  const std::optional<platform::ExistingFile> existing = platform::InspectExistingFile(target_);
  if (existing && !existing->writable) {
    return false;
  }
  // Only a regular file is replaced: a device, a pipe, a socket or a folder
  // of the target's name stays what it is.
  if (NamesADevice(target_)) {
    return false;
  }
  std::error_code statusError;
  const std::filesystem::file_status status = std::filesystem::status(target_, statusError);
  if (!statusError && std::filesystem::exists(status) &&
      !std::filesystem::is_regular_file(status)) {
    return false;
  }
  // What killed runs (SIGKILL, a crash) left beside this file goes first.
  RemoveStaleTemporaries(target_);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::filesystem::path candidate =
        TemporaryPathFor(target_, platform::CurrentProcessId(), UniqueNumber());
    std::error_code error;
    if (std::filesystem::exists(candidate, error) || error) {
      continue;
    }
    // Armed before the file exists, so that no signal finds it unarmed.
    platform::ArmSignalCleanup(candidate);
    stream_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    stream_.open(candidate, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!stream_.is_open()) {
      platform::DisarmSignalCleanup();
      return false;
    }
    temporary_ = std::move(candidate);
    // The replacement keeps the owner (when run as the superuser) and the
    // permissions of the file it replaces, from the start: a private file's
    // content is never readable by others.
    if (existing &&
        (!platform::KeepOwner(temporary_, *existing) ||
         !platform::SetPermissions(temporary_, existing->permissions & kKeptPermissionBits))) {
      Discard();
      return false;
    }
    return true;
  }
  return false;
}

bool ReplacingFile::Commit() {
  if (temporary_.empty()) {
    return false;
  }
  stream_.flush();
  const bool written = stream_.good();
  stream_.close();
  // On the disk before it takes the target's name, so that a crash leaves
  // the old file or the whole new one.
  if (!written || stream_.fail() || !platform::SyncFile(temporary_)) {
    Discard();
    return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary_, target_, error);
  if (error) {
    Discard();
    return false;
  }
  platform::DisarmSignalCleanup();
  temporary_.clear();
  // The rename itself. The file is in place whatever this reports: some file
  // systems cannot sync a directory, and the new content is already safe.
  platform::SyncDirectory(target_.parent_path());
  return true;
}

void ReplacingFile::Discard() {
  if (stream_.is_open()) {
    stream_.close();
  }
  if (!temporary_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
    temporary_.clear();
    platform::DisarmSignalCleanup();
  }
}

}  // namespace moonsheet

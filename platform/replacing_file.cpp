// SPDX-License-Identifier: MIT
#include "replacing_file.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "file_system.h"

namespace moonsheet {
namespace {

// The output stream's buffer: writes reach the file system in blocks of this size.
constexpr std::size_t kBufferBytes = std::size_t{1} << 16;
// Names tried for the temporary file before giving up.
constexpr int kTemporaryNameAttempts = 16;

// A name no other file in the target's directory has: hidden, with a random
// part unlikely to be taken by another run writing the same file.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target) {
  static std::atomic<uint64_t> counter{0};
  std::random_device random;
  const uint64_t unique = (uint64_t{random()} << 32) ^ random() ^ counter.fetch_add(1);
  std::filesystem::path name(".");
  name += target.filename();
  // Appended piece by piece: GCC 12 warns wrongly about the concatenation.
  name += ".";
  name += std::to_string(unique);
  name += ".tmp";
  return target.parent_path() / name;
}

}  // namespace

ReplacingFile::ReplacingFile(std::filesystem::path target)
    : target_(std::move(target)), buffer_(kBufferBytes) {}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Open() {
  // A file of the target's name that its mode bits keep from this user stays
  // as it is, even where the directory would let the rename through.
  const std::optional<platform::ExistingFile> existing = platform::InspectExistingFile(target_);
  if (existing && !existing->writable) {
    return false;
  }
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::filesystem::path candidate = TemporaryPathFor(target_);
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
    // The replacement keeps the permissions of the file it replaces, from the
    // start: a private file's content is never readable by others.
    if (existing && !platform::SetPermissions(temporary_, existing->permissions)) {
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

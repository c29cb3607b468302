// SPDX-License-Identifier: MIT
#include "platform/small_file_reading.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace moonsheet::platform {
namespace {

// Bytes asked of the system in one read.
constexpr std::size_t kReadChunkBytes = std::size_t{1} << 16;

SmallFile Failed(SmallFileResult result, std::string detail = {}) {
  return SmallFile{result, {}, std::move(detail)};
}

}  // namespace

#ifdef _WIN32

SmallFile ReadSmallFile(const std::filesystem::path& path, std::size_t maxBytes) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) {
    return Failed(SmallFileResult::Missing);
  }
  if (std::filesystem::is_directory(status)) {
    return Failed(SmallFileResult::Folder);
  }
  if (!std::filesystem::is_regular_file(status)) {
    return Failed(SmallFileResult::NotAFile);
  }
  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    return Failed(SmallFileResult::NoPermission);
  }
  SmallFile file{SmallFileResult::Read, {}, {}};
  std::string chunk(kReadChunkBytes, '\0');
  while (stream) {
    stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    file.content.append(chunk.data(), static_cast<std::size_t>(stream.gcount()));
    if (file.content.size() > maxBytes) {
      return Failed(SmallFileResult::TooLarge);
    }
  }
  if (stream.bad()) {
    return Failed(SmallFileResult::ReadError);
  }
  return file;
}

#else

namespace {

bool IsReadableKind(mode_t mode) { return S_ISREG(mode) || S_ISFIFO(mode); }

SmallFileResult KindResult(mode_t mode) {
  return S_ISDIR(mode) ? SmallFileResult::Folder : SmallFileResult::NotAFile;
}

class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) {
      close(descriptor_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace

SmallFile ReadSmallFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // The kind is known before the open, which on a device can itself act.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    return Failed(errno == EACCES ? SmallFileResult::NoPermission : SmallFileResult::Missing,
                  std::strerror(errno));
  }
  if (!IsReadableKind(status.st_mode)) {
    return Failed(KindResult(status.st_mode));
  }
  if (S_ISREG(status.st_mode) && static_cast<uintmax_t>(status.st_size) > maxBytes) {
    return Failed(SmallFileResult::TooLarge);
  }
  const Descriptor descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (descriptor.get() < 0) {
    return Failed(errno == EACCES ? SmallFileResult::NoPermission : SmallFileResult::Missing,
                  std::strerror(errno));
  }
  // What was opened, in case the name changed hands since the check.
  if (fstat(descriptor.get(), &status) != 0) {
    return Failed(SmallFileResult::ReadError, std::strerror(errno));
  }
  if (!IsReadableKind(status.st_mode)) {
    return Failed(KindResult(status.st_mode));
  }
  SmallFile file{SmallFileResult::Read, {}, {}};
  std::string chunk(kReadChunkBytes, '\0');
  for (;;) {
    const ssize_t count = read(descriptor.get(), chunk.data(), chunk.size());
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return Failed(SmallFileResult::ReadError, std::strerror(errno));
    }
    if (count == 0) {
      return file;
    }
    file.content.append(chunk.data(), static_cast<std::size_t>(count));
    if (file.content.size() > maxBytes) {
      return Failed(SmallFileResult::TooLarge);
    }
  }
}

#endif

}  // namespace moonsheet::platform

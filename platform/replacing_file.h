// SPDX-License-Identifier: MIT
// An output file that appears under its name only once it is complete: the
// content goes to a temporary file beside it, which is flushed, closed,
// checked, synced to the disk and then renamed over the target (and the
// directory synced). On any failure the temporary file is removed and an
// existing file of the target's name stays as it was; so it does on the
// signals of platform::RemoveTemporaryFileOnSignals, where installed.
//
// A target that is a symbolic link is followed: the file it names is
// replaced in its own folder and the link stays. An existing target that is
// no regular file (a device, a pipe, a socket, a folder) is not replaced. An
// existing target that its
// mode bits do not let this user write is not replaced; a replaced one keeps
// its permission bits but setuid, setgid and sticky, and, when the superuser
// replaces it, its owner and group. The temporary file's name holds the
// process id, and temporary files of killed runs are removed (see
// temporary_names.h).
#pragma once

#include <filesystem>
#include <fstream>
#include <vector>

namespace moonsheet {

class ReplacingFile {
 public:
  explicit ReplacingFile(std::filesystem::path target);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file. False when it cannot be created.
  bool Open();

  // Binary and buffered: the bytes written are the bytes stored.
  std::ostream& Stream() { return stream_; }

  // True while everything written so far has been accepted.
  bool Good() const { return stream_.good(); }

  // Finishes the file and puts it in place of the target. False, with nothing
  // left behind, when any step fails.
  bool Commit();

 private:
  void Discard();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::vector<char> buffer_;
  std::ofstream stream_;
};

}  // namespace moonsheet

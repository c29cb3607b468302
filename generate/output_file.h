// SPDX-License-Identifier: MIT
// Where the generate command's files go. The command writes each file's bytes
// to a stream and commits it; the same code fills a file on the disk (the
// dialog and the command line) or a buffer in memory (the web page), so the
// bytes cannot differ between the two.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace moonsheet {

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // The file's bytes go here, unchanged.
  virtual std::ostream& Stream() = 0;
  // True while everything written so far has been accepted.
  virtual bool Good() const = 0;
  // Finishes the file. False when it could not be kept; nothing is left then.
  virtual bool Commit() = 0;
};

// Opens the output of one file by its name (UTF-8, without a folder); null
// when it cannot be created.
using OutputOpener = std::function<std::unique_ptr<OutputFile>(const std::string& fileName)>;

// Receives a complete file held in memory: its name and its bytes.
using FileReceiver = std::function<void(const std::string& fileName, std::string bytes)>;

// A file held in memory and handed to the receiver when committed.
class MemoryFile final : public OutputFile {
 public:
  MemoryFile(std::string fileName, FileReceiver receive)
      : fileName_(std::move(fileName)), receive_(std::move(receive)) {}

  std::ostream& Stream() override { return stream_; }
  bool Good() const override { return stream_.good(); }
  bool Commit() override;

 private:
  std::string fileName_;
  FileReceiver receive_;
  std::ostringstream stream_;
};

// An opener of memory files that hands each committed file to the receiver.
OutputOpener MemoryFiles(FileReceiver receive);

}  // namespace moonsheet

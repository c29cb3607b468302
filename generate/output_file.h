// SPDX-License-Identifier: MIT
// Where the generate command's files go. The command appends each file's
// bytes to it (a ByteSink) and commits it; the same code fills a file on the
// disk (the dialog and the command line) or a buffer in memory (the web page,
// the npm package, the server's feeds), so the bytes cannot differ between
// them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ical/ical_writer.h"

namespace moonsheet {

// A file of the command: its bytes are appended to it, unchanged.
class OutputFile : public ByteSink {
 public:
  virtual ~OutputFile() = default;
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

  void Append(std::string_view bytes) override;
  bool Good() const override { return good_; }
  bool Commit() override;

 private:
  std::string fileName_;
  FileReceiver receive_;
  std::string bytes_;
  // False once memory ran out: the file is not kept.
  bool good_ = true;
};

// An opener of memory files that hands each committed file to the receiver.
OutputOpener MemoryFiles(FileReceiver receive);

}  // namespace moonsheet

// SPDX-License-Identifier: MIT
#include "generate/output_file.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace moonsheet {

void MemoryFile::Append(std::string_view bytes) {
  if (!good_) {
    return;
  }
  // A file larger than memory holds fails as a file that could not be
  // written does: the command says so and keeps nothing.
  try {
    bytes_.append(bytes);
  } catch (const std::bad_alloc&) {
    good_ = false;
  } catch (const std::length_error&) {
    good_ = false;
  }
}

bool MemoryFile::Commit() {
  if (!good_) {
    return false;
  }
  receive_(fileName_, std::move(bytes_));
  return true;
}

OutputOpener MemoryFiles(FileReceiver receive) {
  return [receive = std::move(receive)](const std::string& fileName) {
    return std::make_unique<MemoryFile>(fileName, receive);
  };
}

}  // namespace moonsheet

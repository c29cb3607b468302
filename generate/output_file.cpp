// SPDX-License-Identifier: MIT
#include "generate/output_file.h"

#include <memory>
#include <utility>

namespace moonsheet {

bool MemoryFile::Commit() {
  if (!stream_.good()) {
    return false;
  }
  receive_(fileName_, stream_.str());
  return true;
}

OutputOpener MemoryFiles(FileReceiver receive) {
  return [receive = std::move(receive)](const std::string& fileName) {
    return std::make_unique<MemoryFile>(fileName, receive);
  };
}

}  // namespace moonsheet

// SPDX-License-Identifier: MIT
// The generate command of the command line and the dialog: files on the disk,
// replaced safely, and the model from the Selenday library loaded at run time.
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "calendar/library_binding.h"
#include "generate/generate_calendar.h"
#include "platform/replace_check.h"
#include "platform/replacing_file.h"
#include "platform/shared_library.h"

namespace moonsheet {
namespace {

// A file on the disk, replaced only when complete.
class DiskFile final : public OutputFile {
 public:
  explicit DiskFile(std::filesystem::path target) : file_(std::move(target)) {}
  bool Open() { return file_.Open(); }
  void Append(std::string_view bytes) override {
    file_.Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  bool Good() const override { return file_.Good(); }
  bool Commit() override { return file_.Commit(); }

 private:
  ReplacingFile file_;
};

std::unique_ptr<OutputFile> OpenDiskFile(const std::filesystem::path& path) {
  auto file = std::make_unique<DiskFile>(path);
  if (!file->Open()) {
    return nullptr;
  }
  return file;
}

// The program itself is an input of every run.
TargetCheck CheckDiskTarget(const std::filesystem::path& path,
                            const std::vector<std::filesystem::path>& inputs) {
  std::vector<std::filesystem::path> all = inputs;
  all.push_back(platform::ExecutablePath());
  switch (CheckReplace(path, all)) {
    case ReplaceCheck::Replaceable:
      return TargetCheck::Writable;
    case ReplaceCheck::AnInput:
      return TargetCheck::AnInput;
    case ReplaceCheck::NotAFile:
      return TargetCheck::NotAFile;
    case ReplaceCheck::NotWritable:
      break;
  }
  return TargetCheck::NotWritable;
}

constexpr GenerateHost kDiskHost{&CheckDiskTarget, &OpenDiskFile, &BindSolarToLunar,
                                 &DefaultLibraryPath};

}  // namespace

GenerateOutcome GenerateCalendar(int32_t startYear, int32_t endYear, const MessageSink& showMessage,
                                 const GenerateOptions& options) {
  return GenerateCalendarWith(kDiskHost, startYear, endYear, showMessage, options);
}

}  // namespace moonsheet

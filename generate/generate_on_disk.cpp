// SPDX-License-Identifier: MIT
// The generate command of the command line and the dialog: files on the disk,
// replaced safely, and the model from the Selenday library loaded at run time.
#include <filesystem>
#include <memory>
#include <utility>

#include "generate_calendar.h"
#include "library_binding.h"
#include "replace_check.h"
#include "replacing_file.h"

namespace moonsheet {
namespace {

// A file on the disk, replaced only when complete.
class DiskFile final : public OutputFile {
 public:
  explicit DiskFile(std::filesystem::path target) : file_(std::move(target)) {}
  bool Open() { return file_.Open(); }
  std::ostream& Stream() override { return file_.Stream(); }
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

constexpr GenerateHost kDiskHost{&CanReplace, &OpenDiskFile, &BindSolarToLunar,
                                 &DefaultLibraryPath};

}  // namespace

GenerateOutcome GenerateCalendar(int32_t startYear, int32_t endYear, const MessageSink& showMessage,
                                 const GenerateOptions& options) {
  return GenerateCalendarWith(kDiskHost, startYear, endYear, showMessage, options);
}

}  // namespace moonsheet

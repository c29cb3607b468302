// SPDX-License-Identifier: MIT
#include "platform/temporary_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/link_target.h"
#include "tests/support/test_support.h"

namespace moonsheet {
namespace {

TEST(TemporaryNames, CarryTheProcessIdAndAreReadBack) {
  const std::filesystem::path path = TemporaryPathFor("dir/a.ics", 4242, 17);
  EXPECT_EQ(path, std::filesystem::path("dir/.a.ics.4242.17.tmp"));
  EXPECT_EQ(TemporaryNameProcess(path.filename().string(), "a.ics"), std::optional<uint64_t>(4242));
}

TEST(TemporaryNames, OnlyTheirOwnPatternIsRecognised) {
  const char* const others[] = {
      "a.ics.4242.17.tmp",                  // not hidden
      ".a.ics.4242.17",                     // no .tmp
      ".a.txt.4242.17.tmp",                 // another extension
      ".a.ics.17.tmp",                      // no process id (an older run's name)
      ".a.ics.42x.17.tmp",                  // not a number
      ".a.ics.4242..tmp",                   // no random part
      "..ics.4242.17.tmp",                  // nothing before the process id but the extension
      ".a.ics.99999999999999999999.1.tmp",  // past 64 bits
      ".b.a.ics.4242.17.tmp",               // another file's, whose name ends in this one's
      ".xa.ics.4242.17.tmp",                // another file's of the same extension
      ".A.ics.4242.17.tmp",                 // another file's, the case differing
  };
  for (const char* name : others) {
    EXPECT_EQ(TemporaryNameProcess(name, "a.ics"), std::nullopt) << name;
  }
  // Only the target's own: with a file named cal.docx, another program's
  // temporary file of the same extension is not one of them.
  EXPECT_EQ(TemporaryNameProcess(".thesis.docx.99999.42.tmp", "cal.docx"), std::nullopt);
  EXPECT_EQ(TemporaryNameProcess(".cal.docx.99999.42.tmp", "cal.docx"),
            std::optional<uint64_t>(99999));
  EXPECT_EQ(TemporaryNameProcess(".a.ics.4242.17.tmp", ""), std::nullopt);
}

TEST(FollowLinks, ReachesTheFileAChainOfLinksNames) {
  testing::ScratchDirectory directory;
  const std::filesystem::path folder = directory.path();
  std::filesystem::create_directory(folder / "real");
  std::ofstream(folder / "real" / "file.ics") << "x";
  std::filesystem::create_symlink("real/file.ics", folder / "relative.ics");
  std::filesystem::create_symlink(folder / "relative.ics", folder / "absolute.ics");
  EXPECT_EQ(std::filesystem::weakly_canonical(FollowLinks(folder / "absolute.ics")),
            std::filesystem::weakly_canonical(folder / "real" / "file.ics"));
  // A link to nothing names the file it would create; a loop stays as it is.
  std::filesystem::create_symlink("missing.ics", folder / "dangling.ics");
  EXPECT_EQ(FollowLinks(folder / "dangling.ics"), folder / "missing.ics");
  std::filesystem::create_symlink("loop.ics", folder / "loop.ics");
  EXPECT_EQ(FollowLinks(folder / "loop.ics"), folder / "loop.ics");
  EXPECT_EQ(FollowLinks(folder / "real" / "file.ics"), folder / "real" / "file.ics");
}

}  // namespace
}  // namespace moonsheet

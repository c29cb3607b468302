// SPDX-License-Identifier: MIT
// The names that Windows takes for a device in every folder, which a file of
// the run must not have there: writing to NUL.ics writes nowhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "platform/replace_check.h"

namespace moonsheet {
namespace {

std::filesystem::path Utf8Path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

TEST(WindowsDeviceName, EveryDeviceInEveryCaseWithOrWithoutExtension) {
  for (const std::string_view name :
       {"NUL",     "nul",         "Nul.ics",      "NUL.tar.gz",  "NUL.",
        "NUL ",    "NUL .ics",    "NUL:",         "nul:stream",  "CON",
        "con.txt", "PRN",         "AUX.ics",      "COM1",        "com9.ics",
        "COM0",    "LPT1",        "lpt5.ics",     "COM\xC2\xB9", "LPT\xC2\xB3.ics",
        "CONIN$",  "conout$.ics", "달력/NUL.ics", "/tmp/AUX"}) {
    EXPECT_TRUE(IsWindowsDeviceName(Utf8Path(name))) << name;
  }
}

TEST(WindowsDeviceName, NamesThatOnlyLookLikeOne) {
  for (const std::string_view name : {"",          "NULL",    "NUL1",        "xNUL",
                                      "NUL_x.ics", "CONSOLE", "COM",         "COM10",
                                      "LPT",       "COMA",    "COM\xC2\xB4", "LPT\xC2\xB9\xC2\xB9",
                                      " NUL",      "NUL/",    "NUL/x.ics",   "음력calendar.ics",
                                      "CONIN",     "CONOUT",  "PRN$",        ".NUL"}) {
    EXPECT_FALSE(IsWindowsDeviceName(Utf8Path(name))) << name;
  }
}

// On Linux NUL.ics is a file like any other, which a run may write.
TEST(WindowsDeviceName, IsNoDeviceOnLinux) {
  const std::filesystem::path target = std::filesystem::temp_directory_path() / "NUL.ics";
  EXPECT_FALSE(NamesADevice(target));
  EXPECT_NE(CheckReplace(target, {}), ReplaceCheck::NotAFile);
}

}  // namespace
}  // namespace moonsheet

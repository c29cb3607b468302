// SPDX-License-Identifier: MIT
#include "app/settings_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace moonsheet {
namespace {

TEST(SettingsText, RoundTripsKeysAndValuesWithEveryEscapedCharacter) {
  const SettingPairs settings{
      {"folder", "C:\\Users\\민수\\문서"},
      {"family/0/name", "할머니 = 외가\nCR\r끝\\"},
      {"a=b", ""},
      {"", "empty key"},
  };
  const std::string text = SettingsText(settings);
  EXPECT_EQ(text.substr(0, kSettingsTextHeader.size() + 1),
            std::string(kSettingsTextHeader) + "\n");
  // One line per pair: no value's line end leaks into the text.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
  EXPECT_EQ(ParseSettingsText(text), settings);
}

TEST(SettingsText, EmptyListIsTheHeaderAlone) {
  EXPECT_EQ(SettingsText({}), std::string(kSettingsTextHeader) + "\n");
  EXPECT_EQ(ParseSettingsText(SettingsText({})), SettingPairs{});
}

TEST(SettingsText, DamagedTextIsRefusedWhole) {
  const std::string header = std::string(kSettingsTextHeader) + "\n";
  for (const std::string& damaged : {
           std::string(),                          // nothing stored
           std::string("Moonsheet settings 2\n"),  // another format
           header.substr(0, header.size() - 1),    // header without its line end
           header + "no separator\n",
           header + "key=value",             // the last line cut
           header + "key=bad \\t escape\n",  // an unknown escape
           header + "key=cut escape\\\n",
       }) {
    EXPECT_EQ(ParseSettingsText(damaged), std::nullopt) << damaged;
  }
}

}  // namespace
}  // namespace moonsheet

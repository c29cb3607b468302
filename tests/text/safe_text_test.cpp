// SPDX-License-Identifier: MIT
#include "text/safe_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text_characters.h"

namespace moonsheet {
namespace {

// Checks how text from outside is made fit to show, and which characters a name may hold. SafeText
// must escape control and direction characters, leave ordinary text alone and cut long input. The
// name tests cover the refused ranges, then the byte offset of the first refused character and the
// column computed from such an offset.
TEST(SafeText, EscapesWhatCouldActOnATerminalOrCutTheMessage) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // Some literals are split because a hex escape swallows following hex digits, such as the "31"
  // of "31m". The NUL row passes its length, or the string would end at "a". A valid two-byte C1
  // control gives one escape, while invalid bytes give one each.
  const Case cases[] = {
      {"할머니 생신", "할머니 생신"},
      {"\x1b]0;PWNED\x07", "\\x1b]0;PWNED\\x07"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"a\tb\r\n", "a\\x09b\\x0d\\x0a"},
      {"\x7f", "\\x7f"},
      {"\xC2\x9B"
       "31m",
       "\\x9b31m"},  // C1 control sequence introducer
      {"\xE2\x80\xAE"
       "cba",
       "\\u202ecba"},                       // right-to-left override
      {"\xE2\x80\xA8", "\\u2028"},          // line separator
      {"\xFF\xC0\xAF", "\\xff\\xc0\\xaf"},  // not UTF-8: each byte
      {"C:\\temp", "C:\\\\temp"},           // a backslash stays readable
      {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9",
       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SafeText(c.text), c.shown) << c.text;
  }
}

TEST(SafeText, CutsLongTextAfterItsCharactersWithAnEllipsis) {
  EXPECT_EQ(SafeText(std::string(kExcerptCharacters, 'x')), std::string(kExcerptCharacters, 'x'));
  EXPECT_EQ(SafeText(std::string(kExcerptCharacters + 1, 'x')),
            std::string(kExcerptCharacters, 'x') + "…");
  // Counted in characters, never inside one.
  std::string hangul;
  for (std::size_t i = 0; i < 1000; ++i) {
    hangul += "가";
  }
  std::string expected;
  for (std::size_t i = 0; i < 3; ++i) {
    expected += "가";
  }
  EXPECT_EQ(SafeText(hangul, 3), expected + "…");
  // The limit counts input characters, not output: each escape byte grows to the four characters
  // of "\x1b", and the ellipsis adds three UTF-8 bytes.
  EXPECT_EQ(SafeText(std::string(1 << 20, '\x1b')).size(), kExcerptCharacters * 4 + 3);
}

TEST(NameCharacters, RefusesControlsSeparatorsAndBidirectionalControlsOnly) {
  // Each range's edges and the characters just outside them.
  const char32_t refused[] = {0x00,   0x08,   0x0A,   0x1F,   0x7F,   0x80,
                              0x85,   0x9B,   0x9F,   0x061C, 0x200E, 0x200F,
                              0x2028, 0x2029, 0x202A, 0x202E, 0x2066, 0x2069};
  // Tab is accepted although its neighbours 0x08 and 0x0A are refused, and so is the joiner
  // 0x200D, which emoji sequences need.
  const char32_t accepted[] = {0x09,   0x20,   0x7E,   0xA0,   0x061B, 0x061D, 0x200D,
                               0x2027, 0x202F, 0x2065, 0x206A, 0xAC00, 0x1F468};
  for (const char32_t c : refused) {
    EXPECT_TRUE(IsRefusedNameCharacter(c)) << std::hex << static_cast<uint32_t>(c);
  }
  for (const char32_t c : accepted) {
    EXPECT_FALSE(IsRefusedNameCharacter(c)) << std::hex << static_cast<uint32_t>(c);
  }
  // The result is a byte offset: three Hangul syllables of three bytes each put the separator at
  // 9.
  EXPECT_EQ(FirstRefusedNameCharacter("할머니\xE2\x80\xA9"), std::optional<std::size_t>(9));
  EXPECT_EQ(FirstRefusedNameCharacter("할머니\t생신"), std::nullopt);
  EXPECT_EQ(FirstRefusedNameCharacter("a\xFF"), std::optional<std::size_t>(1));
}

TEST(NameCharacters, ColumnCountsCharactersFromOne) {
  EXPECT_EQ(ColumnAt("1.1 할머니", 0), 1U);
  EXPECT_EQ(ColumnAt("1.1 할머니", 4), 5U);
  // Byte 7 follows four ASCII bytes and one three-byte syllable, so five characters precede it and
  // the column is 6.
  EXPECT_EQ(ColumnAt("1.1 할머니", 7), 6U);
  // Each invalid byte counts as one character, which puts "a" in column 3.
  EXPECT_EQ(ColumnAt("\xFF\xFF"
                     "a",
                     2),
            3U);
}

}  // namespace
}  // namespace moonsheet

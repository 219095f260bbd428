/*
 * Checks the one-byte Arabic character set against Unicode, first code by code and then through
 * whole UTF-8 strings.
 */
#include "util/arabic_charset.h"

#include <gtest/gtest.h>

namespace {

TEST(ArabicCharsetTest, LettersFollowUnicodeOrderAndRoundTrip) {
  const std::pair<char32_t, int> anchors[] = {
      {0x0621, 0x80}, {0x062A, 0x89}, {0x062B, 0x8B}, {0x062C, 0x8C}, {0x062D, 0x8E},
      {0x063A, 0x9B}, {0x0641, 0x9C}, {0x064A, 0xA5}, {0x0640, 0xA6}, {0x060C, 0xA7},
      {0x061B, 0xA8}, {0x061F, 0xA9}, {'A', 'A'},     {0x0630, 0x91}, {0x0644, 0x9F},
  };
  for (auto [u, code] : anchors) EXPECT_EQ(ArabicCodeOf(u), code) << static_cast<uint32_t>(u);
  int inSet = 0;
  for (int c = 0x80; c <= 0xFF; ++c) {
    char32_t u = UnicodeOfArabicCode(static_cast<uint8_t>(c));
    if (u == 0) continue;
    ++inSet;
    EXPECT_EQ(ArabicCodeOf(u), c);
  }
  // 26 codes for U+0621 to U+063A, 10 for U+0641 to U+064A, and 4 for tatweel and punctuation.
  EXPECT_EQ(inSet, 40);
  EXPECT_EQ(UnicodeOfArabicCode(0x8A), 0u);
  EXPECT_EQ(UnicodeOfArabicCode(0x8D), 0u);
}

TEST(ArabicCharsetTest, ConvertsReadableArabicAndRefusesTheRest) {
  constexpr auto kDisk = ArabicText("قرص 1");
  EXPECT_EQ(kDisk.view(), "\x9D\x92\x96 1");
  std::string out;
  EXPECT_TRUE(ArabicFromUtf8("لا؟", out));
  EXPECT_EQ(out, "\x9F\x86\xA9");
  EXPECT_EQ(ArabicToUtf8(out), "لا؟");
  // A vowel mark, an accented Latin letter, then broken UTF-8; each must leave the output empty,
  // even after a convertible prefix such as "caf".
  for (const char* bad : {"\xD9\x8E", "caf\xC3\xA9", "\xD9", "\xFF", "\xE2\x82"}) {
    EXPECT_FALSE(ArabicFromUtf8(bad, out)) << bad;
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace

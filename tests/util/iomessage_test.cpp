/*
 * Sweeps all 256 values of the one-byte error code through IoMessage, once per language, and
 * compares the result with a table of English texts. That table also decides which codes may have
 * an Arabic text, so both sweeps depend on it. The language flags are globals, so each test sets
 * the one it needs and puts it back.
 */
#include "util/iomessage.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "util/arabic_charset.h"
#include "util/language.h"

namespace {

// Compared character for character, so a change of wording in the messages must be repeated here.
// Codes missing from this table are expected to give an empty text.
const std::map<int, std::string> kEnglish = {
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File acces denied"},
    {6, "Invalid file handle"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {18, "No more files"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write protect"},
    {151, "Bad drive request struct length"},
    {152, "Drive not ready"},
    {154, "CRC error in data"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {200, "Division by zero"},
    {202, "Stack overflow"},
    {203, "Heap overflow"},
};

class IoMessageTest : public testing::Test {
 protected:
  // Only ArabicMode is reset here; a test that changes EnglishMode has to restore it itself.
  void TearDown() override { ArabicMode = false; }
};

TEST_F(IoMessageTest, EnglishForEveryCode) {
  ArabicMode = false;
  for (int code = 0; code <= 255; ++code) {
    auto it = kEnglish.find(code);
    const std::string expected = it == kEnglish.end() ? "" : it->second;
    const std::string text = IoMessage(static_cast<uint8_t>(code));
    EXPECT_EQ(text, expected) << code;
    EXPECT_LE(text.size(), 40u) << code;
  }
}

// With ArabicMode set, the 26 codes with an Arabic counterpart give it, in the Arabic
// character set and within 40 characters; codes 6, 12, 151 and 202 and unknown codes give the
// empty text. The language follows ArabicMode, not EnglishMode.
TEST_F(IoMessageTest, ArabicModeFollowsArabicTable) {
  ArabicMode = true;
  const std::set<int> without = {6, 12, 151, 202};
  int withText = 0;
  for (int code = 0; code <= 255; ++code) {
    const std::string text = IoMessage(static_cast<uint8_t>(code));
    const bool english = kEnglish.count(code) > 0;
    // Text is expected exactly when the code has an English message and is not one of the four
    // exceptions.
    EXPECT_EQ(!text.empty(), english && !without.count(code)) << code;
    EXPECT_LE(text.size(), 40u) << code;
    for (char c : text) {
      const auto u = static_cast<uint8_t>(c);
      // An unassigned code converts to 0 and fails the comparison, so a stray byte in a message is
      // caught.
      EXPECT_TRUE(u == ' ' || UnicodeOfArabicCode(u) >= 0x0600) << code << ": " << int(u);
    }
    withText += !text.empty();
  }
  // The 30 English entries less the 4 exceptions.
  EXPECT_EQ(withText, 26);
  EXPECT_EQ(ArabicToUtf8(IoMessage(2)), "الملف غير موجود");
  ArabicMode = false;
  // With both flags off the English text must still come back, which shows that EnglishMode plays
  // no part.
  EnglishMode = false;
  EXPECT_EQ(IoMessage(2), "File not found");
  EnglishMode = true;
}

}  // namespace

#include "util/iomessage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "util/language.h"

namespace {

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

// The Arabic texts are not written yet: every code, including those with an English message,
// gives the empty text while ArabicMode is set, whatever EnglishMode says.
TEST_F(IoMessageTest, ArabicModeFollowsArabicTable) {
  ArabicMode = true;
  for (int code : {0, 2, 6, 12, 18, 100, 151, 152, 153, 202, 203, 255}) {
    EXPECT_EQ(IoMessage(static_cast<uint8_t>(code)), "") << code;
  }
  ArabicMode = false;
  EnglishMode = false;
  EXPECT_EQ(IoMessage(2), "File not found");
  EnglishMode = true;
}

}  // namespace

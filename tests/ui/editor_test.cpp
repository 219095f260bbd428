#include "ui/editor.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "arabic/font.h"
#include "platform/dos/paths.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "tests/support/widget_screen.h"
#include "ui/globals.h"
#include "ui/screen.h"
#include "util/language.h"

namespace {

constexpr int kInk = 1;  // the colour the caller sets for text and cursor

class LineEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDataDirectory(QUORVEL_DATA_DIR);
    palette_ = PaletteTable;
    ASSERT_FALSE(InitScreen(""));
    SetStartupPalette();
    platform::TheMouseHardware().present = true;
    platform::TheMouseHardware().buttons = 0;
    MouseStartUp();
    platform::TheKeyBuffer().Clear();
    platform::BiosKeyboardFlags() &= static_cast<uint8_t>(~platform::kCapsLockFlag);
    english_ = EnglishMode;
    arabic_ = ArabicMode;
    SetArabic(false);
  }
  void TearDown() override {
    platform::BiosKeyboardFlags() &= static_cast<uint8_t>(~platform::kCapsLockFlag);
    EnglishMode = english_;
    ArabicMode = arabic_;
    PaletteTable = palette_;
    CloseGraph();
  }
  static void SetArabic(bool on) {
    ArabicMode = on;
    EnglishMode = !on;
  }
  // English fields start at x = 100, Arabic fields end at x = 500; both at y = 200.
  static std::string Edit(const std::string& script, std::string_view initial,
                          uint8_t maxLen = 20) {
    std::string error;
    EXPECT_TRUE(platform::UseScriptText(script, error)) << error;
    platform::TheMouseHardware().buttons = 0;
    SetColor(kInk);
    std::string result = "unchanged";
    LineEditor(result, ArabicMode ? 500 : 100, 200, initial, maxLen);
    return result;
  }
  // The columns of row y that show the cursor's colour between x1 and x2.
  static std::pair<int, int> InkSpan(int y, int x1, int x2) {
    int first = -1, last = -1;
    for (int x = x1; x <= x2; ++x) {
      if (GetPixel(x, y) == kInk) {
        if (first < 0) first = x;
        last = x;
      }
    }
    return {first, last};
  }

  bool english_ = true, arabic_ = false;
  std::array<PaletteEntry, 16> palette_{};
};

struct Case {
  const char* initial;
  const char* script;
  const char* result;
  uint8_t lastKey;
  uint8_t maxLen = 20;
};

TEST_F(LineEditorTest, EditingKeys) {
  const Case cases[] = {
      {"hello", "key Enter", "hello", 13},
      {"hello", "type xy\nkey Backspace\nkey Esc", "hello", 27},
      {"hello", "key Home\nkey Del\nkey Enter", "ello", 13},
      {"hello", "key End\nkey Backspace\nkey Enter", "hell", 13},
      {"hello", "key Home\nkey Backspace\nkey Enter", "hello", 13},
      {"hello", "key Del\nkey Enter", "hello", 13},
      {"hello", "key Left\nkey Left\ntype X\nkey Enter", "helXlo", 13},
      {"hello", "key Right\ntype X\nkey Enter", "helloX", 13},
      {"hello", "key Home\nkey Left\ntype X\nkey Enter", "Xhello", 13},
      {"", "type abc\nkey Home\ntype X\nkey Tab", "Xabc", 9},
      {"ab", "key Ins\ncode 1\nkey Enter", "ab", 13},  // Insert and Ctrl+A do nothing
      {"ab", "type 1 ;\nkey Enter", "ab1 ;", 13},
      // maxLen: nothing is inserted into a full field; a longer text can only be shortened.
      {"abcdefgh", "type x\nkey Enter", "abcdefgh", 13, 8},
      {"abcdefg", "type xy\nkey Enter", "abcdefgx", 13, 8},
      {"abcdefghij", "key Backspace\ntype x\nkey Enter", "abcdefghi", 13, 8},
      {"abcdefghij", "key Backspace 3\ntype xy\nkey Enter", "abcdefgx", 13, 8},
      // In English the two-code keys type one character.
      {"", "type TGBb\nkey Enter", "TGBb", 13},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.initial) + " / " + c.script;
    LastKey = 0;
    EXPECT_EQ(Edit(c.script, c.initial, c.maxLen), c.result) << what;
    EXPECT_EQ(LastKey, c.lastKey) << what;
  }
}

TEST_F(LineEditorTest, WordJumpsAndCtrlT) {
  const Case cases[] = {
      {"hello world", "key Home\nkey Ctrl+Right\ntype X\nkey Enter", "hello Xworld", 13},
      {"hello world", "key Home\nkey Ctrl+Right 2\ntype X\nkey Enter", "hello worldX", 13},
      {"hello world", "key Ctrl+Left\ntype X\nkey Enter", "helloX world", 13},
      {"hello world", "key Ctrl+Left 2\ntype X\nkey Enter", "Xhello world", 13},
      {"a, b", "key Home\nkey Ctrl+Right\ntype X\nkey Enter", "a,X b", 13},
      {"hello world", "key Home\nkey Ctrl+Right\nkey Ctrl+T\nkey Enter", "hello ", 13},
      {"hello world", "key Ctrl+Left\nkey Ctrl+T\nkey Enter", "hello", 13},
      {"hello world", "key Ctrl+T\nkey Enter", "hello world", 13},  // behind the end
      {"hello, world", "key Home\nkey Ctrl+T\nkey Enter", ", world", 13},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Edit(c.script, c.initial), c.result) << c.initial << " / " << c.script;
  }
}

TEST_F(LineEditorTest, EndingKeysLeaveTheirCodeAndTheEditedText) {
  const std::pair<const char*, uint8_t> keys[] = {
      {"key Enter", 13},      {"key Tab", 9},        {"key Up", 72},         {"key Down", 80},
      {"key F1", 59},         {"key F10", 68},       {"ext 69", 69},         {"key PgUp", 73},
      {"key PgDn", 81},       {"key Ctrl+End", 117}, {"key Ctrl+PgDn", 118}, {"key Ctrl+Home", 119},
      {"key Ctrl+PgUp", 132}, {"key Ctrl+K", 11},    {"key Ctrl+L", 12},     {"click 5 5", 1},
      {"click 5 5 right", 1}, {"key Esc", 27},
  };
  for (const auto& [key, code] : keys) {
    LastKey = 0;
    const std::string result = Edit(std::string("type x\n") + key, "ab");
    EXPECT_EQ(result, code == 27 ? "ab" : "abx") << key;
    EXPECT_EQ(LastKey, code) << key;
  }
}

TEST_F(LineEditorTest, TheClickThatOpenedTheFieldDoesNotEndIt) {
  EXPECT_EQ(Edit("hold 5 5 3\ntype x\nkey Enter", "ab"), "abx");
  EXPECT_EQ(LastKey, 13);
}

TEST_F(LineEditorTest, WithoutAMouseTheKeyboardAloneWorks) {
  platform::TheMouseHardware().present = false;
  MouseStartUp();
  EXPECT_EQ(Edit("type x\nkey Enter", "ab"), "abx");
  platform::TheMouseHardware().present = true;
}

// The cursor is the thick line through rows y + 16 .. y + 18 under the character at p; t, f,
// l, i and I in front of or under it pull it 2 pixels left each.
TEST_F(LineEditorTest, CursorUnderTheCharacter) {
  struct CursorCase {
    const char* initial;
    const char* script;
    int left, right;  // x - 10 + 10p - 2n .. x + 10p - 2n with x = 100
  };
  const CursorCase cases[] = {
      {"abcd", "key Esc", 140, 150},                       // p = 5, n = 0
      {"tIfl", "key Esc", 132, 142},                       // p = 5, n = 4
      {"tilt", "key Home\nkey Right\nkey Esc", 106, 116},  // p = 2, head "ti": n = 2
      {"xtil", "key Home\nkey Right\nkey Esc", 108, 118},  // p = 2, head "xt": n = 1
      {"tilt", "key Home\nkey Esc", 100, 108},             // p = 1, n = 1: cut at the field
  };
  for (const CursorCase& c : cases) {
    SetFillStyle(platform::SolidFill, 0);
    Bar(0, 190, 639, 230);
    Edit(c.script, c.initial);
    EXPECT_EQ(InkSpan(218, 90, 330), std::make_pair(c.left, c.right))
        << c.initial << " / " << c.script;
  }
  // Enter redraws the field without the cursor.
  SetFillStyle(platform::SolidFill, 0);
  Bar(0, 190, 639, 230);
  Edit("key Enter", "abcd");
  EXPECT_EQ(InkSpan(218, 90, 330).first, -1);
  EXPECT_EQ(GetPixel(100, 218), FieldColor);
  EXPECT_EQ(GetPixel(310, 218), FieldColor);  // the field reaches x + 10 * (maxLen + 1)
  EXPECT_NE(GetPixel(311, 218), FieldColor);
}

// A scratch current directory with a font of full blocks, found before the data directory's.
class ArabicLineEditorTest : public LineEditorTest {
 protected:
  void SetUp() override {
    LineEditorTest::SetUp();
    font_ = std::make_unique<support::BlockFontDirectory>();
    SetArabic(true);
  }
  void TearDown() override {
    font_.reset();
    LineEditorTest::TearDown();
  }
  std::unique_ptr<support::BlockFontDirectory> font_;
};

// Keys go through the layout and four keys type two codes.
TEST_F(ArabicLineEditorTest, KeysGoThroughTheLayout) {
  const Case cases[] = {
      {"", "type h\nkey Enter", "\x86", 13},
      {"", "type b\nkey Enter", "\x9F\x86", 13},
      {"", "type g\nkey Enter", "\x9F", 13},
      {"", "type TGB\nkey Enter", "\x9F\x84\x9F\x82\x9F\x81", 13},
      {"", "type Q\nkey Enter", "", 13},
      {"", "type 1 2\nkey Enter", "1 2", 13},
      {"\x86\x86\x86\x86\x86\x86\x86", "type b\nkey Enter", "\x86\x86\x86\x86\x86\x86\x86\x9F", 13,
       8},
      // Left moves towards the end of the text, Right towards its start.
      {"\x86\x87", "key Right\ntype h\nkey Enter", "\x86\x86\x87", 13},
      {"\x86\x87", "key Home\nkey Left\ntype h\nkey Enter", "\x86\x86\x87", 13},
      {"\x86\x87", "key Home\nkey Right\ntype j\nkey Enter", "\x89\x86\x87", 13},
      // Word jumps and Ctrl+T follow the Arabic letters.
      {"\x86\x87 \x88\x89", "key Home\nkey Ctrl+Left\ntype h\nkey Enter", "\x86\x87 \x86\x88\x89",
       13},
      {"\x86\x87 \x88\x89", "key Ctrl+Right\ntype h\nkey Enter", "\x86\x87\x86 \x88\x89", 13},
      {"\x86\x87\xA7\x88", "key Home\nkey Ctrl+T\nkey Enter", "\xA7\x88", 13},
      {"\x86", "type x\nkey Esc", "\x86", 27},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Edit(c.script, c.initial, c.maxLen), c.result) << c.script;
    EXPECT_EQ(LastKey, c.lastKey) << c.script;
  }
}

// Without a mouse no input is taken before the editor has switched Caps Lock off.
TEST_F(ArabicLineEditorTest, CapsLockIsSwitchedOffOnlyInArabic) {
  platform::TheMouseHardware().present = false;
  MouseStartUp();
  platform::BiosKeyboardFlags() |= platform::kCapsLockFlag;
  EXPECT_EQ(Edit("type h\nkey Enter", ""), "\x86");  // not H, which gives 82
  EXPECT_EQ(platform::BiosKeyboardFlags() & platform::kCapsLockFlag, 0);
  SetArabic(false);
  platform::BiosKeyboardFlags() |= platform::kCapsLockFlag;
  EXPECT_EQ(Edit("type h\nkey Enter", ""), "H");
  EXPECT_NE(platform::BiosKeyboardFlags() & platform::kCapsLockFlag, 0);
  platform::TheMouseHardware().present = true;
}

// The cursor runs through rows y + 15 .. y + 17 from x + 2 - 12p + g; a ligature pair takes one
// cell, so g adds 12 for each pair in front of or under the cursor.
TEST_F(ArabicLineEditorTest, CursorCountsALigaturePairAsOneCell) {
  Edit("key Esc", "\x86\x86");  // p = 3
  EXPECT_EQ(InkSpan(217, 300, 520), std::make_pair(466, 476));
  Edit("type b\nkey Esc", "");  // 9F 86, p = 3, one pair
  EXPECT_EQ(InkSpan(217, 300, 520), std::make_pair(478, 488));
  Edit("key Home\nkey Esc", "\x9F\x86");  // p = 1
  EXPECT_EQ(InkSpan(217, 300, 520), std::make_pair(490, 500));
}

}  // namespace

/*
 * Exercises colour levels and palettes, mouse presence and cursor visibility, and the dialog font
 * through the program's own calls, then reads the result back from the emulated screen or mouse.
 * Palette tests share one process-wide table, which their fixture saves and restores around each
 * test.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include "platform/input/mouse.h"
#include "platform/video/graph.h"

namespace {

using platform::Rgb6;
using platform::TheScreen;

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the screen opens because TearDown still runs after a failed ASSERT here, and
    // would otherwise write back a zeroed table.
    saved_ = PaletteTable;
    ASSERT_FALSE(InitScreen(""));
  }
  void TearDown() override {
    PaletteTable = saved_;
    CloseGraph();
  }
  static Rgb6 Shown(int index) { return TheScreen().DisplayedColor(index); }
  std::array<PaletteEntry, 16> saved_{};
};

TEST_F(PaletteTest, ColorLevelDarkensTheTableColourOnTheRightRegister) {
  struct Case {
    uint8_t index, level;
    int reg;
    Rgb6 rgb;
  };
  const Case cases[] = {
      {11, 48, 59, {0, 48, 48}}, {11, 63, 59, {0, 63, 63}},  {11, 200, 59, {0, 63, 63}},
      {7, 0, 7, {0, 0, 0}},      {6, 63, 20, {42, 21, 10}},  {9, 50, 57, {9, 7, 50}},
      {1, 21, 1, {0, 0, 0}},     {15, 60, 63, {60, 60, 60}},
  };
  for (const Case& c : cases) {
    SetColorLevel(c.index, c.level);
    EXPECT_EQ(ColorRegisterOf(c.index), c.reg);
    EXPECT_EQ(TheScreen().RgbRegister(c.reg), c.rgb) << int(c.index) << "/" << int(c.level);
    EXPECT_EQ(Shown(c.index), c.rgb);
  }
  EXPECT_EQ(PaletteTable[11], (PaletteEntry{0, 63, 63}));  // the table itself is unchanged
}

TEST_F(PaletteTest, StartupPaletteGivesTheProgramsColours) {
  SetStartupPalette();
  const std::pair<int, Rgb6> expected[] = {
      {3, {27, 17, 7}},  {6, {47, 35, 27}},  {7, {50, 34, 28}},  {8, {40, 24, 18}},
      {11, {0, 48, 48}}, {13, {52, 40, 34}}, {15, {62, 46, 40}}, {0, {0, 0, 0}},
      {1, {0, 0, 42}},   {9, {21, 21, 63}},  {14, {63, 63, 21}},
  };
  for (const auto& [index, rgb] : expected) EXPECT_EQ(Shown(index), rgb) << index;
  // Shown on the window as round(v * 255 / 63).
  EXPECT_EQ(TheScreen().DisplayedPalette()[15], (platform::Rgb8{251, 186, 162}));
}

TEST(MouseTest, WithoutAMouseNothingIsPresentAndShowHideDoNoHarm) {
  platform::TheMouseHardware().present = false;
  MouseStartUp();
  EXPECT_FALSE(MousePresent);
  MouseShow();
  MouseHide();
  // Starting at 9 shows that ReadMouse really writes the button value.
  uint16_t b = 9, x = 9, y = 9;
  ReadMouse(b, x, y);
  EXPECT_EQ(b, 0);
  platform::TheMouseHardware().present = true;
  MouseStartUp();
  EXPECT_TRUE(MousePresent);
}

// Cursor counter needs a show for every hide and never counts above visible.
TEST(MouseTest, CursorCounter) {
  platform::TheMouseHardware().present = true;
  MouseStartUp();  // reset: hidden
  EXPECT_FALSE(platform::MouseCursorVisible());
  MouseShow();
  MouseShow();
  EXPECT_TRUE(platform::MouseCursorVisible());
  MouseHide();
  MouseHide();
  // If the second show had counted above visible, this single show would already bring the cursor
  // back.
  MouseShow();
  EXPECT_FALSE(platform::MouseCursorVisible());
  MouseShow();
  EXPECT_TRUE(platform::MouseCursorVisible());
}

TEST(DialogFontTest, IsTheSmallFontAtSizeSix) {
  ASSERT_FALSE(InitScreen(""));
  UseDialogFont();
  EXPECT_EQ(TheScreen().TextFont(), platform::SmallFont);
  EXPECT_EQ(TheScreen().TextSize(), 6);
  CloseGraph();
}

}  // namespace

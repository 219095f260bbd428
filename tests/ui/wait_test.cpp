#include "ui/wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "arabic/font.h"
#include "platform/dos/heap.h"
#include "platform/dos/paths.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "ui/desktop.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/language.h"

namespace {

using platform::TheScreen;

int Pixel(int x, int y) { return TheScreen().GetPixel(x, y); }

int redraws = 0;
void CountRedraw() { ++redraws; }

// Fills the screen with a pattern in which neighbouring pixels differ, in colours other than
// the window's bevel (7, 8, 15) and text (1).
void PaintPattern() {
  constexpr int kColours[] = {0, 2, 3, 4, 5, 6, 9, 10, 11, 12};
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) PutPixel(x, y, kColours[(x * 3 + y * 5) % 10]);
  }
}

void UseScript(const std::string& script) {
  std::string err;
  ASSERT_TRUE(platform::UseScriptText(script, err)) << err;
}

// Index of the first pixel inside (or, with inside false, outside) the rectangle at which two
// screens differ; -1 when they agree there.
long FirstDifference(const platform::Screen::Pixels& a, const platform::Screen::Pixels& b,
                     bool inside) {
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool in = x >= 160 && x <= 480 && y >= 200 && y <= 300;
      const long i = y * 640L + x;
      if (in == inside && a[i] != b[i]) return i;
    }
  }
  return -1;
}

class WaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDataDirectory(QUORVEL_DATA_DIR);
    palette_ = PaletteTable;
    ASSERT_FALSE(InitScreen(""));
    SetStartupPalette();
    MouseStartUp();
    used_ = platform::TheHeap().Used();
    budget_ = platform::TheHeap().Budget();
    SetDesktopRedraw(CountRedraw);
    redraws = 0;
  }
  void TearDown() override {
    EnglishMode = true;
    ArabicMode = false;
    TextColor = 0;
    MenuStyle = 0;
    MenuItem = 0;
    SetDesktopRedraw(nullptr);
    FreeArabicFont();
    platform::TheHeap().SetBudget(budget_);
    PaletteTable = palette_;
    EXPECT_EQ(SavedAreaCount(), 0);
    EXPECT_EQ(platform::TheHeap().Used(), used_);
    CloseGraph();
  }
  static void UseArabic() {
    EnglishMode = false;
    ArabicMode = true;
  }
  static bool ArabicFontThere() {
    return std::filesystem::exists(std::filesystem::path(QUORVEL_DATA_DIR) / "Quorvel.afn");
  }
  size_t used_ = 0;
  size_t budget_ = 0;
  std::array<PaletteEntry, 16> palette_{};
};

// The window's outer edge: the first column and row of the lit bevel.
struct Extent {
  int left = -1, top = -1, bottom = -1;
};
Extent WindowExtent() {
  Extent e;
  for (int x = 160; x <= 480 && e.left < 0; ++x) {
    if (Pixel(x, 250) == 15 && Pixel(x + 1, 250) == 15) e.left = x;
  }
  for (int y = 200; y <= 300; ++y) {
    if (Pixel(320, y) == 15 && e.top < 0) e.top = y;
    if (Pixel(320, y) == 8) e.bottom = y;
  }
  return e;
}

// Opens and closes the window over a patterned screen: it draws only inside its rectangle,
// spans the given extent, draws its lines in colour 1, leaves TextColor 0, and closing gives
// the screen back exactly.
void CheckWindow(const std::string& text, Extent extent) {
  PaintPattern();
  const platform::Screen::Pixels before = TheScreen().pixels();

  WaitWindow(text);
  EXPECT_EQ(TextColor, 0);
  EXPECT_EQ(SavedAreaCount(), 1);
  EXPECT_EQ(FirstDifference(before, TheScreen().pixels(), false), -1) << "drawn outside";
  const Extent e = WindowExtent();
  EXPECT_EQ(e.left, extent.left);
  EXPECT_EQ(e.top, extent.top);
  EXPECT_EQ(e.bottom, extent.bottom);
  const auto& px = TheScreen().pixels();
  EXPECT_GT(std::count(px.begin(), px.end(), uint8_t{1}), 0) << "lines in colour 1";

  CloseWaitWindow();
  EXPECT_EQ(TheScreen().pixels(), before);
  EXPECT_EQ(SavedAreaCount(), 0);
}

// 282 pixels wide in English (24 characters), 3 lines high alone, 4 with a second line.
TEST_F(WaitTest, EnglishWindowKeepsToItsAreaAndCloseGivesTheScreenBack) {
  {
    SCOPED_TRACE("single line");
    CheckWindow("", {179, 210, 290});
  }
  {
    SCOPED_TRACE("two lines");
    CheckWindow("Reading serial number", {179, 200, 300});
  }
}

// 254 pixels wide (17 characters of 12 pixels); a second line of 22 characters makes 314.
TEST_F(WaitTest, ArabicWindowKeepsToItsAreaAndCloseGivesTheScreenBack) {
  if (!ArabicFontThere()) GTEST_SKIP() << "Arabic font file not built yet";
  UseArabic();
  {
    SCOPED_TRACE("single line");
    CheckWindow("", {193, 210, 290});
  }
  {
    SCOPED_TRACE("two lines");
    CheckWindow(std::string(20, '\x9C'), {163, 200, 300});
  }
}

TEST_F(WaitTest, SecondLineIsTheCallersTextBetweenSpaces) {
  // The lines are told apart by the rows their colour-1 strokes take.
  auto textRows = [] {
    int first = -1, last = -1;
    for (int y = 200; y <= 300; ++y) {
      for (int x = 200; x <= 440; ++x) {
        if (Pixel(x, y) == 1) {
          if (first < 0) first = y;
          last = y;
          break;
        }
      }
    }
    return std::pair{first, last};
  };
  WaitWindow("Reading serial number");
  const auto [top2, bottom2] = textRows();
  CloseWaitWindow();
  WaitWindow("");
  const auto [top1, bottom1] = textRows();
  CloseWaitWindow();
  ASSERT_GT(top1, 0);
  ASSERT_GT(top2, 0);
  EXPECT_GE(bottom2 - top2, 20 + (bottom1 - top1)) << "two lines 20 pixels apart";
  // A text of more than 40 characters is cut; the window still closes cleanly.
  WaitWindow(std::string(60, 'x'));
  EXPECT_EQ(TextColor, 0);
  CloseWaitWindow();
}

TEST_F(WaitTest, CloseWithoutASavedAreaChangesNothing) {
  PaintPattern();
  const platform::Screen::Pixels before = TheScreen().pixels();
  platform::TheHeap().SetBudget(platform::TheHeap().Used() + 64);
  WaitWindow("Sorting");  // nothing can be saved: the window still draws
  EXPECT_EQ(SavedAreaCount(), 0);
  EXPECT_EQ(TextColor, 0);
  platform::TheHeap().SetBudget(budget_);
  CloseWaitWindow();
  EXPECT_NE(FirstDifference(before, TheScreen().pixels(), true), -1) << "the window stays";
}

TEST_F(WaitTest, MenuStyleDialogSetsTheStyleOnlyOnAChoice) {
  struct Case {
    const char* script;
    uint8_t start, expected;
  };
  const Case cases[] = {
      {"key Down\nkey Enter\n", 0, 1},  // the second item: buttons without panels
      {"key Down\nkey Down\nkey Enter\n", 0, 2},
      {"key Enter\n", 2, 0},
      {"key Down\nkey Esc\n", 0, 0},
      {"key Esc\n", 2, 2},
      {"key Down\nkey Left\n", 0, 0},
      {"key Down\nkey F1\n", 1, 1},
  };
  for (const Case& c : cases) {
    MenuStyle = c.start;
    MenuItem = 1;
    redraws = 0;
    UseScript(c.script);
    MenuStyleDialog();
    EXPECT_EQ(MenuStyle, c.expected) << c.script;
    EXPECT_EQ(redraws, LastKey == 13 ? 1 : 0) << c.script;
    EXPECT_EQ(SavedAreaCount(), 0) << c.script;
  }
}

TEST_F(WaitTest, ArabicStylesAreChosenByTheirDigits) {
  if (!ArabicFontThere()) GTEST_SKIP() << "Arabic font file not built yet";
  UseArabic();
  for (auto [digit, style] : {std::pair{"3", 2}, {"2", 1}, {"1", 0}}) {
    MenuItem = 1;
    UseScript(std::string("type ") + digit + "\n");
    MenuStyleDialog();
    EXPECT_EQ(LastKey, 13);
    EXPECT_EQ(MenuStyle, style) << digit;
  }
  EXPECT_EQ(redraws, 3);
}

}  // namespace

#include "ui/choice.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "arabic/font.h"
#include "platform/dos/heap.h"
#include "platform/dos/paths.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "tests/support/widget_screen.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/arabic_charset.h"
#include "util/language.h"

namespace {

using platform::TheHeap;
using platform::TheScreen;

using ScratchFont = support::BlockFontDirectory;

class ChoiceBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDataDirectory(QUORVEL_DATA_DIR);  // the stroked fonts
    palette_ = PaletteTable;
    ASSERT_FALSE(InitScreen(""));
    SetStartupPalette();
    platform::TheMouseHardware().present = true;
    platform::TheMouseHardware().buttons = 0;
    MouseStartUp();
    platform::TheKeyBuffer().Clear();
    english_ = EnglishMode;
    arabic_ = ArabicMode;
    SetArabic(false);
    // A background in which every misplaced pixel shows.
    for (int y = 0; y < platform::kScreenHeight; ++y)
      for (int x = 0; x < platform::kScreenWidth; ++x) PutPixel(x, y, (x * 7 + y * 3) % 16);
    before_ = TheScreen().pixels();
    heapUsed_ = TheHeap().Used();
    budget_ = TheHeap().Budget();
  }

  void TearDown() override {
    TheHeap().SetBudget(budget_);
    FreeArea("");
    EnglishMode = english_;
    ArabicMode = arabic_;
    PaletteTable = palette_;
    CloseGraph();
  }

  static void SetArabic(bool on) {
    ArabicMode = on;
    EnglishMode = !on;
  }

  static uint8_t Run(const std::string& script, std::string_view text, std::string_view buttons,
                     std::string_view title = " Question ") {
    std::string error;
    EXPECT_TRUE(platform::UseScriptText(script, error)) << error;
    return ChoiceBox(text, buttons, title);
  }

  // No saved area is left, no heap is held and every pixel is as it was before the box.
  void ExpectAllPutBack(const std::string& what) {
    EXPECT_EQ(SavedAreaCount(), 0) << what;
    EXPECT_EQ(TheHeap().Used(), heapUsed_) << what;
    int changed = 0;
    size_t first = 0;
    for (size_t i = 0; i < before_.size(); ++i) {
      if (TheScreen().pixels()[i] != before_[i] && changed++ == 0) first = i;
    }
    EXPECT_EQ(changed, 0) << what << ": pixels differ from the screen before the box, first at ("
                          << first % 640 << ", " << first / 640 << ")";
  }

  // Nothing can be saved any more, so the box leaves its drawing on the screen to look at.
  void StarveHeap() { TheHeap().SetBudget(TheHeap().Used()); }

  bool english_ = true, arabic_ = false;
  std::array<PaletteEntry, 16> palette_{};
  platform::Screen::Pixels before_{};
  size_t heapUsed_ = 0, budget_ = 0;
};

struct Case {
  const char* script;
  const char* buttons;
  uint8_t result;
  uint8_t lastKey;
};

// Message "Hello" with one label: L = 6, W = 120; the button spans 275..365 x 250..280 and
// the close box 265..285 x 185..200. With two labels W = 240: the left button spans
// 225..315, the right one 325..415, the close box 205..225 x 185..200.
TEST_F(ChoiceBoxTest, EnglishKeysAndClicks) {
  const Case cases[] = {
      {"key Enter", "~Ok", 1, 13},
      {"type O", "~Ok", 1, 13},
      {"type o", "~Ok", 1, 13},
      {"key Esc", "~Ok", 0, 27},
      {"click 320 265", "~Ok", 1, 13},
      {"click 276 251", "~Ok", 1, 13},
      {"click 100 100 right", "~Ok", 0, 27},
      {"click 275 192", "~Ok", 0, 27},
      {"click 274 265\nkey Enter", "~Ok", 1, 13},     // beside the button: nothing
      {"click 320 265 both\nkey Esc", "~Ok", 0, 27},  // both buttons: neither click
      // Yes is the left button and starts highlighted; arrows move the way they point.
      {"key Enter", "~Yes,~No", 1, 13},
      {"key Tab\nkey Enter", "~Yes,~No", 2, 13},
      {"key Right\nkey Enter", "~Yes,~No", 2, 13},
      {"key Right\nkey Right\nkey Enter", "~Yes,~No", 1, 13},
      {"key Left\nkey Enter", "~Yes,~No", 2, 13},
      {"key Tab\nkey Tab\nkey Enter", "~Yes,~No", 1, 13},
      {"type N", "~Yes,~No", 2, 13},
      {"key Tab\ntype y", "~Yes,~No", 1, 13},
      {"click 370 265", "~Yes,~No", 2, 13},
      {"click 230 265", "~Yes,~No", 1, 13},
      {"click 320 265", "~Yes,~No", 1, 13},  // the gap belongs to the button on its left
      {"click 324 265", "~Yes,~No", 1, 13},
      {"click 215 192", "~Yes,~No", 0, 27},
      // Space and letters that are no hot letter choose nothing.
      {"key Space\nkey Tab\nkey Enter", "Yes,No", 2, 13},
      {"type x\ntype 1\nkey Enter", "~Yes,~No", 1, 13},
      // Function keys end the box on the highlighted label; a typed ";" does not.
      {"key Tab\nkey F1", "~Yes,~No", 2, 59},
      {"key F10", "~Yes,~No", 1, 68},
      {"ext 69", "~Yes,~No", 1, 69},
      {"ext 70\nkey Enter", "~Yes,~No", 1, 13},
      {"type ;\nkey Enter", "~Yes,~No", 1, 13},
      // Three labels wrap around; Tab walks to the right in reading order.
      {"key Tab\nkey Tab\nkey Enter", "~Abort,~Retry,~Ignore", 3, 13},
      {"key Tab\nkey Tab\nkey Tab\nkey Enter", "~Abort,~Retry,~Ignore", 1, 13},
      {"type i", "~Abort,~Retry,~Ignore", 3, 13},
      // A label is cut to 10 characters with its "~", the list to 40: the hot letter after
      // the cut is gone.
      {"type k\nkey Enter", "~Yes,ABCDEFGHIJ~K", 1, 13},
      {"type j", "~Yes,ABCDEFGH~JK", 2, 13},
      {"type z\nkey Enter", "~Aaaaaaaaa,~Bbbbbbbbb,~Ccccccccc,Ddddddd~Z", 1, 13},
      // At most four labels.
      {"type e\nkey Enter", "~A,~B,~C,~D,~E", 1, 13},
      {"type d", "~A,~B,~C,~D,~E", 4, 13},
      // The first label with the hot letter wins.
      {"type s", "~Save,~Skip", 1, 13},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.buttons) + " / " + c.script;
    LastKey = 0;
    platform::TheKeyBuffer().Clear();
    EXPECT_EQ(Run(c.script, "Hello", c.buttons), c.result) << what;
    EXPECT_EQ(LastKey, c.lastKey) << what;
    ExpectAllPutBack(what);
  }
}

TEST_F(ChoiceBoxTest, WithoutAMouseTheKeyboardAloneWorks) {
  platform::TheMouseHardware().present = false;
  MouseStartUp();
  ASSERT_FALSE(MousePresent);
  EXPECT_EQ(Run("key Tab\nkey Enter", "Hello", "~Yes,~No"), 2);
  ExpectAllPutBack("no mouse");
  platform::TheMouseHardware().present = true;
}

// Every box saves under its own names and leaves other areas alone.
TEST_F(ChoiceBoxTest, EveryBoxSavesUnderItsOwnNames) {
  ASSERT_EQ(SaveArea(0, 0, 40, 40, "Edit-1"), 0);
  Run("key Enter", "First", "~Ok");
  const std::string first = ChoiceAreaPrefix();
  Run("key Enter", "Second", "~Ok");
  const std::string second = ChoiceAreaPrefix();
  EXPECT_EQ(first.rfind("_Mssg_", 0), 0u);
  EXPECT_EQ(second.rfind("_Mssg_", 0), 0u);
  EXPECT_NE(first, second);
  EXPECT_EQ(SavedAreaCount(), 1);
  Bar(0, 0, 40, 40);
  EXPECT_EQ(RestoreArea(0, 0, "Edit-1"), 0);
  EXPECT_EQ(FreeArea("Edit-1"), 0);
  ExpectAllPutBack("a form's area");
}

TEST_F(ChoiceBoxTest, TheLeftButtonIsReleasedBeforeTheBoxReturns) {
  EXPECT_EQ(Run("hold 320 265 4", "Hello", "~Ok"), 1);
  EXPECT_EQ(LastKey, 13);
  EXPECT_EQ(platform::TheMouseHardware().buttons, 0);  // the box waited through the hold
}

// With no heap the quarters are not saved and the drawing stays; the box still works.
TEST_F(ChoiceBoxTest, EnglishDrawingLeftWhenNothingCanBeSaved) {
  StarveHeap();
  EXPECT_EQ(Run("key Enter", "Hello", "~Yes,~No", "Title"), 1);
  EXPECT_EQ(SavedAreaCount(), 0);
  // L = 6, W = 240: the box spans 200..440 x 180..300, raised.
  EXPECT_EQ(GetPixel(200, 180), 15);
  EXPECT_EQ(GetPixel(440, 300), 8);
  EXPECT_EQ(GetPixel(199, 180), before_[180 * 640 + 199]);
  EXPECT_EQ(GetPixel(200, 179), before_[179 * 640 + 200]);
  // Hot letters Y (label 1, left, X = 253) and N (label 2, right, X = 357) at y = 254.
  auto count = [](int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += GetPixel(x, y) == colour;
    return n;
  };
  EXPECT_GT(count(253, 254, 262, 270, HotColor), 0);
  EXPECT_GT(count(357, 254, 366, 270, HotColor), 0);
  EXPECT_EQ(count(263, 254, 285, 270, HotColor), 0);
  EXPECT_GT(count(263, 254, 285, 270, TextColor), 0);
  // The highlight frame around the left button, a ridge starting at (230, 255).
  EXPECT_EQ(GetPixel(229, 254), 15);
  EXPECT_EQ(GetPixel(231, 256), 8);
}

TEST_F(ChoiceBoxTest, OnlyEightLinesAndTheEmptyTitleBar) {
  StarveHeap();
  Run("key Enter", "1,2,3,4,5,6,7,8,9", "~Ok", "");
  // 8 lines: L = 13, the box starts at y = 110.
  EXPECT_EQ(GetPixel(320, 110), 15);
  EXPECT_EQ(GetPixel(320, 109), before_[109 * 640 + 320]);
  // The empty title still cuts a bar one pixel wide through the hatched band at x = 320.
  bool hatchBeside = false;
  for (int y = 115; y <= 119; ++y) {
    EXPECT_EQ(GetPixel(320, y), 7) << y;
    for (int x = 312; x <= 319; ++x) hatchBeside |= GetPixel(x, y) == 15;
  }
  EXPECT_TRUE(hatchBeside);
}

// Message window draws without saving and grows with its lines.
TEST_F(ChoiceBoxTest, MessageWindowGrowsWithLines) {
  const size_t used = TheHeap().Used();
  MessageWindow("One,Two,Three", " Wait ");
  EXPECT_EQ(SavedAreaCount(), 0);
  EXPECT_EQ(TheHeap().Used(), used);
  // H = 5, m = 5: W = 92, the window spans 274..366 x 190..310.
  EXPECT_EQ(GetPixel(274, 190), 15);
  EXPECT_EQ(GetPixel(366, 310), 8);
  EXPECT_EQ(GetPixel(273, 190), before_[190 * 640 + 273]);
  EXPECT_EQ(GetPixel(274, 311), before_[311 * 640 + 274]);
  // A line is cut to 60: W = 642, kept on the screen (1..639).
  MessageWindow(std::string(70, 'x') + ",", "");
  EXPECT_EQ(GetPixel(1, 220), 15);
  EXPECT_EQ(GetPixel(639, 220), 8);
  EXPECT_EQ(GetPixel(0, 220), before_[220 * 640]);
}

class ArabicChoiceBoxTest : public ChoiceBoxTest {
 protected:
  void SetUp() override {
    ChoiceBoxTest::SetUp();
    SetArabic(true);
    ASSERT_EQ(LoadArabicFont(""), 0);
    heapUsed_ = TheHeap().Used();
  }
  ScratchFont font_;
};

// Message of 5 characters: W = 240, L = 6. Label 1 is the right button (325..415), label 2
// the left one (225..315).
TEST_F(ArabicChoiceBoxTest, LabelOneOnTheRight) {
  const std::string buttons = ArabicText("~نعم,~لا").str();  // hot letters A1 (k) and 9F (g)
  const Case cases[] = {
      {"key Enter", "", 1, 13},
      {"key Tab\nkey Enter", "", 2, 13},
      {"key Left\nkey Enter", "", 2, 13},
      {"key Right\nkey Enter", "", 2, 13},
      {"key Left\nkey Left\nkey Enter", "", 1, 13},
      {"type g", "", 2, 13},
      {"key Tab\ntype k", "", 1, 13},
      {"type K\nkey Enter", "", 1, 13},  // K gives A7, no hot letter
      {"type Q\nkey Enter", "", 1, 13},  // Q gives 0: ignored
      {"click 400 265", "", 1, 13},
      {"click 230 265", "", 2, 13},
      {"click 320 265", "", 2, 13},
      {"key Tab\nkey F2", "", 2, 60},
  };
  for (const Case& c : cases) {
    LastKey = 0;
    platform::TheKeyBuffer().Clear();
    EXPECT_EQ(Run(c.script, ArabicText("رسالة").view(), buttons), c.result) << c.script;
    EXPECT_EQ(LastKey, c.lastKey) << c.script;
    ExpectAllPutBack(c.script);
  }
}

// The hot letter's cell is recoloured; a ligature pair 9F 86 that starts before the hot
// letter takes one cell, even when the hot letter is the pair's second code.
TEST_F(ArabicChoiceBoxTest, HotLetterCellSkipsTheLigatureCell) {
  struct HotCase {
    std::string label;
    int hotCell;  // 1 = rightmost
  };
  const HotCase cases[] = {
      {"~\xA1\x9A\xA0", 1},
      {"\xA1~\x9A\xA0", 2},
      {"\x9F\x86~\xA1", 2},
      {"\x9F~\x86\xA1", 1},
  };
  StarveHeap();
  for (const HotCase& c : cases) {
    Run("key Enter", ArabicText("رسالة").view(), c.label);
    // One label: W = 120, L = 6, slot 1 at xs = 0; three cells, X = 323 + 12 = 335, y = 256.
    for (int cell = 1; cell <= 2; ++cell) {
      const int cx = 335 - 12 * (cell - 1) + 7;
      EXPECT_EQ(GetPixel(cx, 264), cell == c.hotCell ? HotColor : TextColor)
          << c.label.size() << " cell " << cell;
    }
  }
}

}  // namespace

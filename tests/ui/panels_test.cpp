/*
 * Checks drawing routines by their effect on the screen: a test paints a known background, calls
 * the routine and reads pixels back, comparing single points or whole point sets. Screen, heap
 * budget and table of saved areas are global, so the fixture opens the screen, records the heap
 * figures and undoes what a test changed. The area tests also follow return codes, entry counts
 * and heap use. The button tests build on them, because a pressed button needs a temporary saved
 * copy of what it covers. Path and text tests compute the expected points separately and compare
 * them with what was drawn.
 */
#include "ui/panels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/dos/heap.h"
#include "platform/video/graph.h"
#include "ui/screen.h"

namespace {

using platform::TheHeap;
using platform::TheScreen;
using Points = std::set<std::pair<int, int>>;

int Pixel(int x, int y) { return TheScreen().GetPixel(x, y); }

// The pixels of a region that differ from colour 0.
Points Drawn(int x1, int y1, int x2, int y2) {
  // Anything painted in colour 0 is missed here, so callers clear to 0 first and draw in another
  // colour.
  Points p;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (Pixel(x, y) != 0) p.insert({x, y});
    }
  }
  return p;
}

// Returns a moved copy and leaves `p` as it is, so one reference shape can serve several
// comparisons.
Points Shifted(const Points& p, int dx, int dy) {
  Points r;
  for (auto [x, y] : p) r.insert({x + dx, y + dy});
  return r;
}

// Leaves solid fill and `color` as the current fill style, so a test that needs another style must
// set it after this call.
void Fill(int x1, int y1, int x2, int y2, int color) {
  SetFillStyle(platform::SolidFill, color);
  Bar(x1, y1, x2, y2);
}

// A graphics screen, an empty area table and the heap as it was, before and after each test.
class PanelsTest : public ::testing::Test {
 protected:
  // The heap figures are read after InitScreen, so memory it may hold counts as part of the
  // baseline and not as a leak of the test.
  void SetUp() override {
    ASSERT_FALSE(InitScreen(""));
    ASSERT_EQ(SavedAreaCount(), 0);
    budget_ = TheHeap().Budget();
    used_ = TheHeap().Used();
  }
  // The empty name releases whatever areas a test left behind. That must come before the
  // comparison of used bytes, or an area still saved on purpose would count as a leak.
  void TearDown() override {
    FreeArea("");
    TheHeap().SetBudget(budget_);
    EXPECT_EQ(TheHeap().Used(), used_);
    CloseGraph();
  }
  // Leaves exactly `avail` bytes free in the heap.
  void LeaveFree(size_t avail) { TheHeap().SetBudget(TheHeap().Used() + avail); }

  // The budget from before the test. LeaveFree lowers the limit for the whole process, so it has
  // to be put back for the tests that follow.
  size_t budget_ = 0;
  size_t used_ = 0;
};

// --- saved areas ---------------------------------------------------------------------------

// Saved area goes back wherever it is restored and counts against the heap.
TEST_F(PanelsTest, SavedAreaRestoresAnywhere) {
  Fill(10, 10, 29, 19, 3);
  // Two corner marks show that the image lands unshifted: it is 20 x 10, so restored at (50, 60)
  // its last pixel is at (50 + 19, 60 + 9) = (69, 69).
  PutPixel(10, 10, 12);
  PutPixel(29, 19, 9);
  ASSERT_EQ(SaveArea(10, 10, 29, 19, "Wait"), 0);
  EXPECT_EQ(TheHeap().Used(), used_ + platform::HeapBudget::Rounded(ImageSize(10, 10, 29, 19)));
  // Clears both the source and the later target, so the colours read below can only come from the
  // saved image.
  Fill(0, 0, 100, 100, 0);

  EXPECT_EQ(RestoreArea(50, 60, "WAIT"), 0);
  EXPECT_EQ(Pixel(50, 60), 12);
  EXPECT_EQ(Pixel(69, 69), 9);
  EXPECT_EQ(Pixel(60, 65), 3);
  EXPECT_EQ(Pixel(70, 65), 0);  // one beyond the right edge
  EXPECT_EQ(Pixel(60, 70), 0);  // one below the bottom edge
  EXPECT_EQ(SavedAreaCount(), 1) << "restoring keeps the entry";

  EXPECT_EQ(FreeArea("wait"), 0);
  EXPECT_EQ(SavedAreaCount(), 0);
  EXPECT_EQ(TheHeap().Used(), used_);
  EXPECT_EQ(RestoreArea(50, 60, "Wait"), 2);
}

TEST_F(PanelsTest, NamesAreComparedWithoutCaseAndCutAtFortyCharacters) {
  const std::string forty(40, 'n');
  struct Case {
    std::string first, second;
    int count;  // entries after saving both
  };
  // The pair of 40 and 39 letters guards against prefix matching: the shorter name is a beginning
  // of the longer one, yet both must get their own entry.
  const Case cases[] = {
      {"Wait", "wait", 1},           {"_Mssg_12341", "_MSSG_12341", 1},
      {forty + "A", forty + "B", 1},  // differ only after the 40th character
      {forty, forty.substr(1), 2},   {"Edit-1", "Edit-2", 2},
      {"-botton-", "-BOTTON-", 1},
  };
  for (const Case& c : cases) {
    // The two saves differ only in colour, 5 then 6, so the pixel read after restoring tells which
    // image the name leads to.
    Fill(0, 0, 9, 9, 5);
    ASSERT_EQ(SaveArea(0, 0, 9, 9, c.first), 0);
    Fill(0, 0, 9, 9, 6);
    ASSERT_EQ(SaveArea(0, 0, 9, 9, c.second), 0);
    EXPECT_EQ(SavedAreaCount(), c.count) << c.first << " / " << c.second;
    // The name saved last always finds the image saved last.
    Fill(0, 0, 9, 9, 0);
    EXPECT_EQ(RestoreArea(0, 0, c.second), 0);
    EXPECT_EQ(Pixel(5, 5), 6) << c.second;
    EXPECT_EQ(FreeArea(""), 0);
    EXPECT_EQ(SavedAreaCount(), 0);
  }
  EXPECT_EQ(TheHeap().Used(), used_) << "a replaced image is released";
}

TEST_F(PanelsTest, EmptyAndUnknownNames) {
  // The codes differ by call. Freeing with an empty name succeeds even when there is nothing to
  // free, an unknown name gives 1 from FreeArea but 2 from RestoreArea, and saving under an empty
  // name gives 2.
  EXPECT_EQ(FreeArea(""), 0) << "empty table";
  EXPECT_EQ(SaveArea(0, 0, 9, 9, ""), 2);
  EXPECT_EQ(SavedAreaCount(), 0);
  ASSERT_EQ(SaveArea(0, 0, 9, 9, "Search"), 0);
  EXPECT_EQ(RestoreArea(0, 0, "Searc"), 2);
  EXPECT_EQ(RestoreArea(0, 0, ""), 2);
  // The trailing space makes this a different name. The failed call leaves "Search" in the table,
  // and TearDown releases it.
  EXPECT_EQ(FreeArea("Search "), 1);
  EXPECT_EQ(SavedAreaCount(), 1);
}

TEST_F(PanelsTest, FreeingAMiddleEntryKeepsEveryOtherAreaFindable) {
  const char* names[] = {"Edit-1", "Edit-2", "Edit-3", "Edit-4", "DiskName"};
  for (int i = 0; i < 5; ++i) {
    // Each image has the colour i + 1, so a restored pixel identifies its entry: "Edit-3" (i = 2)
    // must show 3 even after "Edit-2" is gone.
    Fill(0, 0, 9, 9, i + 1);
    ASSERT_EQ(SaveArea(0, 0, 9, 9, names[i]), 0);
  }
  EXPECT_EQ(FreeArea("edit-2"), 0);
  EXPECT_EQ(FreeArea("Edit-2"), 1);
  EXPECT_EQ(SavedAreaCount(), 4);
  for (int i : {0, 2, 3, 4}) {
    Fill(0, 0, 9, 9, 0);
    ASSERT_EQ(RestoreArea(0, 0, names[i]), 0) << names[i];
    EXPECT_EQ(Pixel(4, 4), i + 1) << names[i];
  }
  // Freeing the last entry and then the first leaves the two others.
  EXPECT_EQ(FreeArea("DiskName"), 0);
  EXPECT_EQ(FreeArea("Edit-1"), 0);
  for (int i : {2, 3}) EXPECT_EQ(RestoreArea(0, 0, names[i]), 0) << names[i];
  EXPECT_EQ(SavedAreaCount(), 2);
}

TEST_F(PanelsTest, SaveRefusesWhatCannotBeHeldAndKeepsNoEntry) {
  // 6 + 4 * 100 * 1 bytes, rounded to 408 by the heap.
  const auto size = ImageSize(0, 0, 7, 99);
  ASSERT_EQ(size, 406);
  struct Case {
    const char* what;
    int x2, y2;
    size_t free;
    uint8_t result;
  };
  // The heap must have room for the rounded size, so 406 and 407 free bytes both fail where 408
  // succeeds. At full width a row takes 4 * 80 = 320 bytes: 204 rows need 65286, and one more
  // makes 65606, beyond the 65535 that 16 bits can hold.
  const Case cases[] = {
      {"fits with its rounding", 7, 99, 408, 0},
      {"free equals size", 7, 99, 406, 1},
      {"smaller than size but not rounded size", 7, 99, 407, 1},
      {"much too little", 7, 99, 100, 1},
      {"64 KB or more (ImageSize 0)", 639, 479, 1u << 20, 1},
      {"just below 64 KB", 639, 203, 1u << 20, 0},  // 6 + 4 * 204 * 80 = 65286
      {"one row more needs 64 KB or more", 639, 204, 1u << 20, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SavedAreaCount(), 0);
    LeaveFree(c.free);
    EXPECT_EQ(SaveArea(0, 0, c.x2, c.y2, "Piece"), c.result) << c.what;
    EXPECT_EQ(SavedAreaCount(), c.result == 0 ? 1 : 0) << c.what;
    // A refused save must not leave a name behind that leads to no image, so looking it up gives
    // the code for an unknown name.
    if (c.result != 0) {
      EXPECT_EQ(RestoreArea(0, 0, "Piece"), 2) << c.what;
    }
    // The limit is lifted before the next round, since LeaveFree computes a new one from the bytes
    // in use at that moment.
    TheHeap().SetBudget(budget_);
    FreeArea("");
  }
}

// Ten areas at most but a full table still replaces a name it holds.
TEST_F(PanelsTest, TenAreasAtMost) {
  for (int i = 0; i < kSavedAreaSlots; ++i) {
    ASSERT_EQ(SaveArea(0, 0, 9, 9, "Area" + std::to_string(i)), 0) << i;
  }
  // A full table gives the same code 1 as a full heap. "area3" below still succeeds because it
  // matches "Area3" and takes over that slot.
  EXPECT_EQ(SaveArea(0, 0, 9, 9, "Eleventh"), 1);
  EXPECT_EQ(SavedAreaCount(), kSavedAreaSlots);
  EXPECT_EQ(SaveArea(0, 0, 9, 9, "area3"), 0);
  EXPECT_EQ(SavedAreaCount(), kSavedAreaSlots);
  EXPECT_EQ(FreeArea(""), 0);
  EXPECT_EQ(SavedAreaCount(), 0);
}

// --- buttons -------------------------------------------------------------------------------

struct ButtonCase {
  uint8_t depth;
  bool pressed;
};

class DrawButtonTest : public PanelsTest, public ::testing::WithParamInterface<ButtonCase> {};

// Bevel is depth plus one pixels lit top left and shaded bottom right.
TEST_P(DrawButtonTest, Bevel) {
  const auto [depth, pressed] = GetParam();
  const int d = depth;
  const int x1 = 100, y1 = 100, x2 = 160, y2 = 130, mx = 130, my = 115;
  const int light = pressed ? 8 : 15, dark = pressed ? 15 : 8;
  // A pressed button is not filled but shows its old contents moved, so the background is 7 in
  // that case and the face checks below hold for both states.
  Fill(0, 0, 639, 479, pressed ? 7 : 2);  // a pressed button shows what it covers
  // Thick lines and a hatch fill are set on purpose: the bevel and face come out right only if
  // DrawButton chooses its own styles, which the last checks find still in force.
  SetLineStyle(platform::SolidLn, 0, platform::ThickWidth);
  SetFillStyle(platform::HatchFill, 1);

  DrawButton(x1, y1, x2, y2, depth, pressed);

  for (int i = 0; i <= d; ++i) {
    EXPECT_EQ(Pixel(mx, y1 + i), light) << "top " << i;
    EXPECT_EQ(Pixel(x1 + i, my), light) << "left " << i;
    EXPECT_EQ(Pixel(x2 - i, my), dark) << "right " << i;
    EXPECT_EQ(Pixel(mx, y2 - i), dark) << "bottom " << i;
  }
  // The first four points lie just inside the bevel. With depth 3 it covers rows 100 to 103, so
  // the face must start at row 104.
  for (auto [x, y] : {std::pair{mx, y1 + d + 1},
                      {x1 + d + 1, my},
                      {x2 - d - 1, my},
                      {mx, y2 - d - 1},
                      {mx, my}}) {
    EXPECT_EQ(Pixel(x, y), 7) << "face at " << x << "," << y;
  }
  // The shaded edges are drawn last, so they own both far corners.
  EXPECT_EQ(Pixel(x2, y1), dark);
  EXPECT_EQ(Pixel(x1, y2), dark);
  EXPECT_EQ(Pixel(x1, y1), light);
  EXPECT_EQ(Pixel(x1 - 1, my), pressed ? 7 : 2) << "nothing outside";
  EXPECT_EQ(Pixel(x2 + 1, y2 + 1), pressed ? 7 : 2);

  EXPECT_EQ(GetColor(), dark);
  EXPECT_EQ(TheScreen().FillPatternId(), platform::SolidFill);
  EXPECT_EQ(TheScreen().FillColor(), 7);
  EXPECT_EQ(TheScreen().LineThickness(), platform::NormWidth);
  EXPECT_EQ(SavedAreaCount(), 0);
}

// Depth 0 gives the thinnest bevel, one pixel, and depth 3 gives four. The generated names, such
// as "Depth3Raised", use only letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Bevels, DrawButtonTest,
                         ::testing::Values(ButtonCase{0, false}, ButtonCase{0, true},
                                           ButtonCase{3, false}, ButtonCase{3, true}),
                         [](const auto& p) {
                           return "Depth" + std::to_string(p.param.depth) +
                                  (p.param.pressed ? "Pressed" : "Raised");
                         });

TEST_F(PanelsTest, RaisedButtonIsFilledWithTheFaceColour) {
  Fill(0, 0, 639, 479, 2);
  OutTextXY(110, 110, "OK");
  DrawButton(100, 100, 160, 130, 2, false);
  // Depth 2 means a bevel of three pixels, so the face runs from 103 to 157 and from 103 to 127.
  // The text drawn earlier must have vanished under it.
  for (int y = 103; y <= 127; ++y) {
    for (int x = 103; x <= 157; ++x) ASSERT_EQ(Pixel(x, y), 7) << x << "," << y;
  }
}

TEST_F(PanelsTest, PressedButtonShowsItsTextOnePixelUpAndLeft) {
  for (uint8_t depth : {uint8_t{0}, uint8_t{2}}) {
    const int d = depth;
    // The raised button repaints its face, which also removes the text of the previous round.
    DrawButton(100, 100, 180, 130, depth, false);
    SetColor(0);
    OutTextXY(115, 111, "Ok");
    // Colour 0 marks the text alone, since the bevel uses 15 and 8 and the face 7.
    auto text = [](int x1, int y1, int x2, int y2) {
      Points p;
      for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
          if (Pixel(x, y) == 0) p.insert({x, y});
        }
      }
      return p;
    };
    const Points before = text(100, 100, 180, 130);
    ASSERT_FALSE(before.empty());

    DrawButton(100, 100, 180, 130, depth, true);

    EXPECT_EQ(text(100, 100, 180, 130), Shifted(before, -1, -1)) << "depth " << d;
    EXPECT_EQ(SavedAreaCount(), 0);
  }
  EXPECT_EQ(TheHeap().Used(), used_);
}

TEST_F(PanelsTest, PressedButtonIsFilledWhenItsContentsCannotBeSaved) {
  DrawButton(100, 100, 180, 130, 1, false);
  SetColor(0);
  OutTextXY(115, 111, "Ok");
  // The button's image is 81 x 31 pixels and needs 6 + 4 * 31 * 11 = 1370 bytes, so 16 free bytes
  // make the save fail. The button must then still get its pressed bevel, with a plain face in
  // place of the moved text.
  LeaveFree(16);
  DrawButton(100, 100, 180, 130, 1, true);
  EXPECT_EQ(Pixel(100, 115), 8);
  EXPECT_EQ(Pixel(180, 115), 15);
  for (int y = 102; y <= 128; ++y) {
    for (int x = 102; x <= 178; ++x) ASSERT_EQ(Pixel(x, y), 7) << x << "," << y;
  }
  EXPECT_EQ(SavedAreaCount(), 0);
}

// --- frames and texts ----------------------------------------------------------------------

TEST_F(PanelsTest, Frame3DRidgeAndGroove) {
  // The line on the given rectangle has colour 7, with one edge colour a pixel up and left and the
  // other a pixel down and right. A groove only swaps these two.
  for (bool groove : {false, true}) {
    Fill(0, 0, 639, 479, 0);
    Frame3D(50, 50, 90, 70, groove);
    const int upper = groove ? 8 : 15, lower = groove ? 15 : 8;
    EXPECT_EQ(Pixel(49, 60), upper);
    EXPECT_EQ(Pixel(70, 49), upper);
    EXPECT_EQ(Pixel(50, 60), 7);
    EXPECT_EQ(Pixel(70, 70), 7);
    EXPECT_EQ(Pixel(91, 60), lower);
    EXPECT_EQ(Pixel(70, 71), lower);
    EXPECT_EQ(Pixel(88, 68), 0) << "inside stays";
    EXPECT_EQ(GetColor(), 7);
  }
  // A flat frame is a short raised bar.
  Fill(0, 0, 639, 479, 0);
  // With equal y values the three lines fall on rows 19, 20 and 21.
  Frame3D(10, 20, 30, 20, false);
  EXPECT_EQ(Pixel(20, 19), 15);
  EXPECT_EQ(Pixel(20, 20), 7);
  EXPECT_EQ(Pixel(20, 21), 8);
}

TEST_F(PanelsTest, EmbossedTextIsLitAboveLeftAndShadedBelowRight) {
  SetTextStyle(platform::SmallFont, platform::HorizDir, 6);
  SetColor(1);
  OutTextXY(100, 100, "Menu");
  // The reference shape is taken from plain text on a screen that must still be blank here, before
  // the loop draws over it.
  const Points text = Drawn(90, 90, 200, 140);
  ASSERT_FALSE(text.empty());
  for (bool sunken : {false, true}) {
    Fill(0, 0, 639, 479, 0);
    EmbossText(100, 100, "Menu", sunken);
    const int upperLeft = sunken ? 8 : 15, lowerRight = sunken ? 15 : 8;
    for (int y = 90; y <= 140; ++y) {
      for (int x = 90; x <= 200; ++x) {
        // The order of these tests is the order of precedence: the letter itself covers both
        // edges, and where the two edges meet the upper left one wins. A pixel is on that edge if
        // its neighbour one down and right belongs to the letter.
        int expected = 0;
        if (text.count({x, y})) {
          expected = 7;
        } else if (text.count({x + 1, y + 1})) {
          expected = upperLeft;
        } else if (text.count({x - 1, y - 1})) {
          expected = lowerRight;
        }
        ASSERT_EQ(Pixel(x, y), expected) << x << "," << y << (sunken ? " sunken" : "");
      }
    }
    EXPECT_EQ(GetColor(), 7);
  }
}

TEST_F(PanelsTest, BoldTextThickensByStyle) {
  SetTextStyle(platform::SmallFont, platform::HorizDir, 6);
  SetColor(4);
  OutTextXY(100, 100, "File");
  const Points plain = Drawn(90, 90, 200, 140);
  struct Case {
    uint8_t style;
    bool right, down;
  };
  for (const Case& c : {Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
    Fill(0, 0, 639, 479, 0);
    SetColor(4);
    BoldText(100, 100, c.style, "File");
    // Style 3 is the union of the plain text, a copy one to the right and a copy one down. There
    // is no copy moved diagonally, so a lone pixel would become three, not four.
    Points expected = plain;
    if (c.right) expected.merge(Shifted(plain, 1, 0));
    if (c.down) expected.merge(Shifted(plain, 0, 1));
    EXPECT_EQ(Drawn(90, 90, 200, 140), expected) << int(c.style);
  }
}

TEST_F(PanelsTest, QuarterArcDrawsItsQuarterOnly) {
  const int cx = 300, cy = 200, r = 20;
  struct Case {
    uint8_t quarter;
    int sx, sy;  // signs of the quarter's x and y offsets
  };
  // Screen y grows downwards, so quarter 0 with signs (1, -1) is the upper right, and the numbers
  // go on counterclockwise.
  for (const Case& c : {Case{0, 1, -1}, Case{1, -1, -1}, Case{2, -1, 1}, Case{3, 1, 1}}) {
    Fill(0, 0, 639, 479, 0);
    SetColor(14);
    QuarterArc(cx, cy, r, c.quarter);
    // The region reaches two pixels beyond the circle, so points drawn slightly outside are caught
    // too.
    const Points p = Drawn(cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2);
    ASSERT_FALSE(p.empty());
    for (auto [x, y] : p) {
      // The product is negative only for a point on the wrong side of the centre. Zero is allowed,
      // because the ends of an arc lie on the axes.
      EXPECT_GE((x - cx) * c.sx, 0) << int(c.quarter) << ": " << x << "," << y;
      EXPECT_GE((y - cy) * c.sy, 0) << int(c.quarter) << ": " << x << "," << y;
    }
    // At 45 degrees both offsets are 20 * 0.707 = 14.1, so quarter 1 must pass through (286, 186).
    EXPECT_TRUE(p.count({cx + c.sx * 14, cy + c.sy * 14})) << int(c.quarter);  // 45 degrees
  }
}

// --- paths ---------------------------------------------------------------------------------

// The points of the straight segments from (x, y) through the given corners.
Points Polyline(int x, int y, std::initializer_list<std::pair<int, int>> moves) {
  // The moves are relative, and the start point belongs to the set even without moves. The longer
  // side sets the number of steps, so {5, -5} adds five diagonal points, and a move of {0, 0} adds
  // none and never divides by zero.
  Points p{{x, y}};
  for (auto [dx, dy] : moves) {
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int k = 1; k <= steps; ++k) p.insert({x + dx * k / steps, y + dy * k / steps});
    x += dx;
    y += dy;
  }
  return p;
}

TEST_F(PanelsTest, PathCommandsDrawTheirSegments) {
  const int x = 200, y = 200;
  struct Case {
    const char* commands;
    Points expected;
  };
  // Lengths wrap at 256: 300 gives 44, 1000 gives 232, and 1234, the part of 123456 that is read,
  // gives 210. Two letters together make a diagonal, and "s3" multiplies later lengths by 3. An
  // unknown letter or a direction without a number still plots the start point, while blanks and
  // dashes alone draw nothing.
  const Case cases[] = {
      {"r300", Polyline(x, y, {{44, 0}})},
      {"R1000", Polyline(x, y, {{232, 0}})},
      {"r123456", Polyline(x, y, {{210, 0}})},  // the first four digits count
      {"ru5", Polyline(x, y, {{5, -5}})},
      {"UR5", Polyline(x, y, {{5, -5}})},
      {"d3-L4 r2", Polyline(x, y, {{0, 3}, {-4, 0}, {2, 0}})},
      {"s3r4d1", Polyline(x, y, {{12, 0}, {0, 3}})},
      {"ru5dr5l10", Polyline(x, y, {{5, -5}, {5, 5}, {-10, 0}})},
      {"rd5ur5l10", Polyline(x, y, {{5, 5}, {5, -5}, {-10, 0}})},
      {"r14 ul7 dl7", Polyline(x, y, {{14, 0}, {-7, -7}, {-7, 7}})},
      {"r14 dl7 ul7", Polyline(x, y, {{14, 0}, {-7, 7}, {-7, -7}})},
      {"x", {{x, y}}},
      {"R", {{x, y}}},
      {"", {}},
      {" - -", {}},
  };
  for (const Case& c : cases) {
    Fill(0, 0, 639, 479, 0);
    SetColor(14);
    DrawPath(x, y, c.commands);
    // The whole screen is compared, so the closed triangles among the cases must also stay
    // unfilled.
    EXPECT_EQ(Drawn(0, 0, 639, 479), c.expected) << '"' << c.commands << '"';
  }
}

TEST_F(PanelsTest, PathColourCommandSetsTheColourAndPlotsOnePoint) {
  Fill(0, 0, 639, 479, 0);
  SetColor(14);
  DrawPath(50, 60, "C4");
  EXPECT_EQ(GetColor(), 4);
  EXPECT_EQ(Drawn(0, 0, 639, 479), (Points{{50, 60}}));
  EXPECT_EQ(Pixel(50, 60), 4);

  // No colour command comes first, so the path starts in the 4 left by the previous call. It moves
  // to (52, 60), where "c12" repaints the point, and continues down to (52, 62) in 12.
  DrawPath(50, 60, "r2c12d2");
  EXPECT_EQ(Pixel(51, 60), 4);
  EXPECT_EQ(Pixel(52, 60), 12) << "the point of the colour command";
  EXPECT_EQ(Pixel(52, 62), 12);
}

}  // namespace

/*
 * Draws on a Screen and reads the pixels back, as a set of points for one colour or as a plain
 * count, to compare them with a shape computed independently by arithmetic. The arc and
 * thick-circle checks instead take one-pixel circles from the Screen itself as their reference.
 * Fixture tests own their Screen; loops call Reset between cases and choose colours and styles
 * after it, because Reset also restores the drawing state. The final test goes through the free
 * graph functions and the shared TheScreen, so it must open and close graphics mode itself.
 */
#include "platform/video/screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/video/graph.h"

namespace platform {
namespace {

using Point = std::pair<int, int>;

// The pixels of one colour on the screen.
std::set<Point> PixelsOf(const Screen& s, int color) {
  std::set<Point> out;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (s.GetPixel(x, y) == color) out.insert({x, y});
    }
  }
  return out;
}

int Count(const Screen& s, int color) {
  int n = 0;
  for (uint8_t p : s.pixels()) n += p == color;
  return n;
}

// Counts by subtraction, so it relies on pixels() holding one entry per screen position. Zero
// means nothing visible was drawn in another colour.
int CountNonZero(const Screen& s) { return kScreenWidth * kScreenHeight - Count(s, 0); }

// Both corners are included and must come in ascending order: Rect(10, 20, 14, 22) has 5 x 3 = 15
// points, while a reversed pair gives an empty set.
std::set<Point> Rect(int x1, int y1, int x2, int y2) {
  std::set<Point> out;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) out.insert({x, y});
  }
  return out;
}

// GoogleTest builds a new fixture object for each test, so no drawing or style carries over from
// one test to the next.
class ScreenTest : public ::testing::Test {
 protected:
  Screen s;
};

TEST_F(ScreenTest, BarFillsInclusiveCornersInAnyOrder) {
  // The same rectangle named from each of its four corners.
  const std::vector<std::array<int, 4>> corners = {
      {10, 20, 14, 22}, {14, 22, 10, 20}, {14, 20, 10, 22}, {10, 22, 14, 20}};
  for (const auto& c : corners) {
    s.Reset();
    s.SetFillStyle(SolidFill, 5);
    s.Bar(c[0], c[1], c[2], c[3]);
    EXPECT_EQ(PixelsOf(s, 5), Rect(10, 20, 14, 22)) << c[0] << "," << c[1];
    EXPECT_EQ(CountNonZero(s), 15);
  }
}

TEST_F(ScreenTest, LineDrawsBothEndPointsOnePixelPerStepSameBothWays) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{5, 5, 5, 5},     {3, 7, 40, 7},    {9, 2, 9, 30},    {0, 0, 37, 11},
                        {50, 10, 13, 60}, {600, 5, 639, 6}, {20, 100, 3, 99}, {1, 1, 4, 3}};
  for (const Case& c : cases) {
    s.Reset();
    s.SetColor(9);
    s.Line(c.x1, c.y1, c.x2, c.y2);
    const auto forward = PixelsOf(s, 9);
    // The longer axis decides the number of steps, and both ends are drawn: (0,0)-(37,11) takes 37
    // steps and 38 pixels, and the single point (5,5) takes 0 steps and 1 pixel.
    const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
    EXPECT_EQ(forward.size(), static_cast<size_t>(steps + 1)) << c.x1 << "," << c.y1;
    EXPECT_TRUE(forward.count({c.x1, c.y1}) && forward.count({c.x2, c.y2}));
    // Drawing backwards catches rounding that depends on direction. From (50,10) to (13,60), step
    // 25 of 50 falls at x = 31.5 exactly, and both directions must choose the same neighbour.
    s.Reset();
    s.SetColor(9);
    s.Line(c.x2, c.y2, c.x1, c.y1);
    EXPECT_EQ(PixelsOf(s, 9), forward);
  }
}

TEST_F(ScreenTest, RectangleIsTheOutlineOfItsInclusiveCorners) {
  s.SetColor(3);
  s.Rectangle(30, 40, 10, 20);
  std::set<Point> expected = Rect(10, 20, 30, 40);
  // Removing the interior from the filled square leaves the outline: 21 x 21 - 19 x 19 = 80
  // points.
  for (const Point& p : Rect(11, 21, 29, 39)) expected.erase(p);
  EXPECT_EQ(PixelsOf(s, 3), expected);
}

TEST_F(ScreenTest, ThickLinesAreThreePixelsAcrossTheirDirection) {
  struct Case {
    int x1, y1, x2, y2;
    std::function<bool(int, int)> on;
    size_t count;
  };
  // Each count is the full size of the region its predicate describes (21 x 3 = 63, and 11 x 3 =
  // 33 for the diagonal). Matching the count with no pixel outside therefore proves the two sets
  // equal. The diagonal is thickened vertically and does not grow past x = 10 or x = 20.
  const Case cases[] = {
      {10, 20, 30, 20, [](int x, int y) { return x >= 10 && x <= 30 && y >= 19 && y <= 21; }, 63},
      {50, 5, 50, 25, [](int x, int y) { return y >= 5 && y <= 25 && x >= 49 && x <= 51; }, 63},
      {10, 10, 20, 20, [](int x, int y) { return x >= 10 && x <= 20 && std::abs(y - x) <= 1; }, 33},
  };
  for (const Case& c : cases) {
    s.Reset();
    s.SetLineStyle(SolidLn, 0, ThickWidth);
    s.Line(c.x1, c.y1, c.x2, c.y2);
    const auto drawn = PixelsOf(s, 15);
    EXPECT_EQ(drawn.size(), c.count) << c.x1 << "," << c.y1;
    for (const Point& p : drawn) EXPECT_TRUE(c.on(p.first, p.second)) << p.first << "," << p.second;
  }
}

TEST_F(ScreenTest, ArcCoversItsCounterClockwiseSweep) {
  constexpr int cx = 100, cy = 100, r = 20;
  s.Circle(cx, cy, r);
  // The arc has to reuse exactly the pixels of the full circle, so the circle is captured first
  // and then filtered by angle.
  const auto circle = PixelsOf(s, 15);
  struct Case {
    int start, end;
    std::function<bool(int, int)> keep;  // offsets from the centre, y down
  };
  // Angles are in degrees from the right, counter-clockwise, so 90 is up, where dy is negative. A
  // start above the end wraps through 0: 270 to 90 is the right half, the same as -90 to 90.
  // Pixels on the axes belong to the sweep, hence the inclusive comparisons.
  const Case cases[] = {
      {0, 90, [](int dx, int dy) { return dx >= 0 && dy <= 0; }},
      {270, 90, [](int dx, int) { return dx >= 0; }},
      {90, 270, [](int dx, int) { return dx <= 0; }},
      {180, 0, [](int, int dy) { return dy >= 0; }},
      {90, 0, [](int dx, int dy) { return !(dx > 0 && dy < 0); }},
      {0, 360, [](int, int) { return true; }},
      {-90, 90, [](int dx, int) { return dx >= 0; }},
  };
  for (const Case& c : cases) {
    s.Reset();
    s.Arc(cx, cy, c.start, c.end, r);
    std::set<Point> expected;
    for (const Point& p : circle) {
      if (c.keep(p.first - cx, p.second - cy)) expected.insert(p);
    }
    EXPECT_EQ(PixelsOf(s, 15), expected) << c.start << ".." << c.end;
  }
}

// Circle is symmetric and thick circle adds the neighbour radii.
TEST_F(ScreenTest, CircleSymmetricAndThick) {
  constexpr int c = 200;
  for (int r : {0, 1, 2, 3, 4, 5, 7, 10, 16, 23, 40, 61}) {
    s.Reset();
    s.Circle(c, c, r);
    const auto ring = PixelsOf(s, 15);
    EXPECT_TRUE(ring.count({c + r, c}) && ring.count({c, c - r}));
    for (const auto& [x, y] : ring) {
      const int dx = x - c, dy = y - c;
      // Mirroring left-right, mirroring up-down and swapping the axes generate the eight
      // symmetries of a circle, so checking these three for each pixel covers them.
      for (const Point& m : {Point{c - dx, c + dy}, Point{c + dx, c - dy}, Point{c + dy, c + dx}}) {
        EXPECT_TRUE(ring.count(m)) << "r=" << r << " " << dx << "," << dy;
      }
    }
    std::set<Point> three;
    // Radius 0 has no smaller neighbour, so its thick form is just radii 0 and 1.
    for (int rr = std::max(r - 1, 0); rr <= r + 1; ++rr) {
      s.Reset();
      s.Circle(c, c, rr);
      const auto one = PixelsOf(s, 15);
      three.insert(one.begin(), one.end());
    }
    s.Reset();
    // This has to follow Reset, which puts the line width back to one pixel; the next radius
    // relies on that for its thin reference circles.
    s.SetLineStyle(SolidLn, 0, ThickWidth);
    s.Circle(c, c, r);
    EXPECT_EQ(PixelsOf(s, 15), three) << "r=" << r;
  }
}

// A diamond drawn with one-pixel diagonal lines: its steps touch only at corners, so only a
// 4-connected fill stays inside.
class ScreenFloodTest : public ScreenTest {
 protected:
  void SetUp() override {
    s.SetColor(8);
    s.Line(100, 50, 150, 100);
    s.Line(150, 100, 100, 150);
    s.Line(100, 150, 50, 100);
    s.Line(50, 100, 100, 50);
    border_ = PixelsOf(s, 8);
    for (int y = 51; y < 150; ++y) {
      for (int x = 51; x < 150; ++x) {
        // The border lies where the two distances add up to 50, so the interior is strictly less:
        // (149,100) is inside and (150,100) is on the border.
        if (std::abs(x - 100) + std::abs(y - 100) < 50) inside_.insert({x, y});
      }
    }
  }
  std::set<Point> border_, inside_;
};

TEST_F(ScreenFloodTest, SolidFillStaysInsideTheDiagonalBorder) {
  s.SetFillStyle(SolidFill, 13);
  s.FloodFill(100, 100, 8);
  // Equality catches both a leak through the diagonal steps and an interior pixel left unfilled.
  EXPECT_EQ(PixelsOf(s, 13), inside_);
  EXPECT_EQ(PixelsOf(s, 8), border_);
}

TEST_F(ScreenFloodTest, PatternFillLeavesPatternZeroPixelsBackground) {
  s.SetFillStyle(LtBkSlashFill, 15);
  s.FloodFill(100, 100, 8);
  const auto& rows = FillPatternRows(LtBkSlashFill);
  for (const auto& [x, y] : inside_) {
    // The pattern is anchored to the screen, not to the seed: the row is y modulo 8 and the
    // leftmost column is the highest bit. At (100,100) this reads bit 3 of row 4.
    const bool bit = (rows[y & 7] >> (7 - (x & 7))) & 1;
    ASSERT_EQ(s.GetPixel(x, y), bit ? 15 : 0) << x << "," << y;
  }
  EXPECT_EQ(Count(s, 15) + Count(s, 8) + Count(s, 0), kScreenWidth * kScreenHeight);
  EXPECT_EQ(PixelsOf(s, 8), border_);
  EXPECT_EQ(s.GetPixel(10, 10), 0);  // outside untouched
}

// Pixels already filled look like border here, so the test asks only that the fill ends and
// colours nothing outside the diamond, not which pattern pixels it reaches.
TEST_F(ScreenFloodTest, FillInTheBorderColourStillStops) {
  s.SetFillStyle(HatchFill, 8);
  s.FloodFill(100, 100, 8);
  for (const auto& [x, y] : PixelsOf(s, 8)) {
    EXPECT_TRUE(border_.count({x, y}) || inside_.count({x, y})) << x << "," << y;
  }
}

TEST_F(ScreenFloodTest, SeedOnTheBorderOrOffTheScreenDoesNothing) {
  s.SetFillStyle(SolidFill, 13);
  // A copy, since auto drops the reference, so later drawing cannot change it.
  const auto before = s.pixels();
  for (const Point& seed :
       {Point{100, 50}, Point{-1, 100}, Point{640, 0}, Point{INT_MIN, INT_MAX}}) {
    s.FloodFill(seed.first, seed.second, 8);
    EXPECT_EQ(s.pixels(), before);
  }
}

TEST_F(ScreenTest, ImageSizeCountsPlanarBytesBelow64K) {
  struct Case {
    int x1, y1, x2, y2;
    uint32_t size;
  };
  // The sizes follow 4 header bytes + 4 planes x whole bytes per row x height + 2. One pixel gives
  // 4 + 4 + 2 = 10; nine pixels need two bytes per plane, giving 14. A total beyond 16 bits gives
  // 0: 640 x 204 is 65286, but 640 x 205 would be 65606. The INT_MIN to INT_MAX cases have a width
  // or height that overflows int.
  const Case cases[] = {
      {0, 0, 0, 0, 10},
      {0, 0, 8, 0, 14},
      {0, 0, 319, 239, 38406},
      {319, 239, 0, 0, 38406},
      {0, 0, 319, 479, 0},
      {0, 0, 639, 203, 65286},
      {0, 0, 639, 204, 0},
      {0, 0, 7, 16381, 65534},
      {0, 0, 7, 16382, 0},
      {INT_MIN, 0, INT_MAX, 0, 0},
      {0, INT_MIN, 0, INT_MAX, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Screen::ImageSize(c.x1, c.y1, c.x2, c.y2), c.size) << c.x2 << "," << c.y2;
  }
}

class ScreenImageTest : public ScreenTest {
 protected:
  void SetUp() override {
    for (int y = 0; y < kScreenHeight; ++y) {
      // Neighbours in a row differ by 7 + y modulo 16, a step that changes from row to row, so a
      // shifted or misplaced copy shows up.
      for (int x = 0; x < kScreenWidth; ++x) s.PutPixel(x, y, (x * 7 + y * 3 + x * y) % 16);
    }
  }
  // The buffer is exactly ImageSize bytes, so the area must be small enough for that size not to
  // be 0.
  std::vector<uint8_t> Get(int x1, int y1, int x2, int y2) {
    std::vector<uint8_t> image(Screen::ImageSize(x1, y1, x2, y2));
    EXPECT_TRUE(s.GetImage(x1, y1, x2, y2, image));
    return image;
  }
};

TEST_F(ScreenImageTest, RoundTripRestoresTheArea) {
  const auto original = s.pixels();
  // The left edge is not on a multiple of 8 and the width of 301 is not one either, so both ends
  // of a row fall inside a byte.
  const auto image = Get(101, 50, 401, 249);
  s.SetFillStyle(SolidFill, 0);
  s.Bar(0, 0, 639, 479);
  s.PutImage(101, 50, image, NormalPut);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool in = x >= 101 && x <= 401 && y >= 50 && y <= 249;
      ASSERT_EQ(s.GetPixel(x, y), in ? original[y * kScreenWidth + x] : 0) << x << "," << y;
    }
  }
}

TEST_F(ScreenImageTest, ImagesClipAtEveryEdge) {
  const auto original = s.pixels();
  const auto image = Get(-5, -3, 14, 9);  // 20 x 13, partly off the screen
  struct Case {
    int x, y;
  };
  // The placements hang over the top left, bottom right, bottom left and top right corners.
  for (const Case& at : {Case{-5, -3}, Case{630, 470}, Case{-15, 475}, Case{635, -10}}) {
    s.Reset();
    s.PutImage(at.x, at.y, image, NormalPut);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const int ix = x - at.x, iy = y - at.y;  // position in the image
        const int sx = ix - 5, sy = iy - 3;      // where it was taken from
        const bool in = ix >= 0 && ix < 20 && iy >= 0 && iy < 13;
        // Image parts taken from beyond the screen hold 0. With the image at (-15,475), screen
        // pixel (0,478) is image position (15,3), which came from (10,0).
        const int expected = in && sx >= 0 && sy >= 0 ? original[sy * kScreenWidth + sx] : 0;
        ASSERT_EQ(s.GetPixel(x, y), expected) << at.x << "," << at.y << ": " << x << "," << y;
      }
    }
  }
}

TEST_F(ScreenImageTest, CraftedOrShortImagesAreIgnored) {
  const auto before = s.pixels();
  auto image = Get(0, 0, 99, 99);
  // The header holds width - 1 and height - 1, low byte first, so 99, 0, 99, 0 claims 100 x 100.
  // PutImage has to compare that claim with the buffer's length before drawing.
  const std::vector<std::vector<uint8_t>> bad = {
      {},
      {1, 0, 1},
      {99, 0, 99, 0, 1, 2, 3},                                           // 100x100 in 3 bytes
      {0xFF, 0xFF, 0xFF, 0xFF},                                          // 65536 x 65536, no pixels
      std::vector<uint8_t>(image.begin(), image.begin() + 4 + 50 * 99),  // one row short
  };
  for (const auto& b : bad) {
    s.PutImage(0, 0, b, NormalPut);
    EXPECT_EQ(s.pixels(), before) << b.size();
  }
  // A buffer smaller than ImageSize is refused and left alone.
  std::vector<uint8_t> small(Screen::ImageSize(0, 0, 9, 9) - 1, 0xAB);
  EXPECT_FALSE(s.GetImage(0, 0, 9, 9, small));
  EXPECT_EQ(small, std::vector<uint8_t>(small.size(), 0xAB));
  // The whole screen would take 153606 bytes in this layout, past the 64K limit, so GetImage
  // refuses it.
  std::vector<uint8_t> big(70000);
  EXPECT_FALSE(s.GetImage(0, 0, 639, 479, big));
}

TEST_F(ScreenTest, PaletteIndexesShowTheirDacRegisters) {
  // A colour is looked up in two steps, from index to register and from register to RGB. Index 6
  // shows register 20 and indexes 8 to 15 show 56 to 63, so changing register 6 leaves index 6 as
  // it was.
  const int registers[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s.RegisterOf(i), registers[i]);
  EXPECT_EQ(s.DisplayedColor(6), (Rgb6{42, 21, 0}));
  EXPECT_EQ(s.DisplayedColor(8), (Rgb6{21, 21, 21}));
  EXPECT_EQ(s.DisplayedColor(9), (Rgb6{21, 21, 63}));
  EXPECT_EQ(s.DisplayedColor(15), (Rgb6{63, 63, 63}));
  EXPECT_EQ(s.RgbRegister(64), (Rgb6{}));

  s.SetRgbRegister(20, 47, 35, 27);
  // Components are clamped to 0..63, so 200 becomes 63 and -4 becomes 0.
  s.SetRgbRegister(57, 200, -4, 10);
  s.SetRgbRegister(6, 1, 2, 3);  // not shown by index 6
  EXPECT_EQ(s.DisplayedColor(6), (Rgb6{47, 35, 27}));
  EXPECT_EQ(s.DisplayedColor(9), (Rgb6{63, 0, 10}));
  // Registers outside 0..255 are ignored, and the generation counter must not move for them.
  const uint64_t g = s.generation();
  s.SetRgbRegister(256, 1, 1, 1);
  s.SetRgbRegister(-1, 1, 1, 1);
  EXPECT_EQ(s.generation(), g);
  // Six bits widen to eight as v * 4 + v / 16 in whole numbers: 63 gives 255, 32 gives 130 and 1
  // gives 4.
  EXPECT_EQ(ToRgb8(Rgb6{63, 42, 21}), (Rgb8{255, 170, 85}));
  EXPECT_EQ(ToRgb8(Rgb6{1, 0, 32}), (Rgb8{4, 0, 130}));
  EXPECT_EQ(s.DisplayedPalette()[9], (Rgb8{255, 0, 40}));
}

TEST_F(ScreenTest, FarOffScreenDrawingNeverTouchesTheScreen) {
  const int big = INT_MAX, small = INT_MIN;
  // These shapes have no pixel on the screen, even the rectangle and circles that surround it.
  // Their extreme coordinates make differences and sums that do not fit in int.
  const std::vector<std::function<void(Screen&)>> ops = {
      [&](Screen& t) { t.Line(small, small, small, big); },
      [&](Screen& t) { t.Line(big, small, big, big); },
      [&](Screen& t) { t.Line(small, -5, big, -big); },
      [&](Screen& t) { t.Bar(small, small, -1, big); },
      [&](Screen& t) { t.Bar(640, small, big, big); },
      [&](Screen& t) { t.Rectangle(small, small, big, big); },
      [&](Screen& t) { t.Circle(320, 240, big); },
      [&](Screen& t) { t.Circle(small, small, big); },
      [&](Screen& t) { t.Arc(big, big, small, big, 100); },
      [&](Screen& t) { t.Circle(320, 240, -5); },
      [&](Screen& t) { t.PutPixel(small, 3, 1); },
  };
  std::vector<uint8_t> image(Screen::ImageSize(0, 0, 9, 9));
  ASSERT_TRUE(s.GetImage(0, 0, 9, 9, image));
  for (size_t i = 0; i < ops.size(); ++i) {
    // Alternates thin and thick lines. No Reset is needed, because each operation has to leave the
    // screen blank for the next.
    s.SetLineStyle(SolidLn, 0, i % 2 ? ThickWidth : NormWidth);
    ops[i](s);
    EXPECT_EQ(CountNonZero(s), 0) << "op " << i;
  }
  for (int x : {big, small, 635, -5}) {
    for (int y : {big, small, 475, -5}) {
      s.PutImage(x, y, image, NormalPut);
      std::vector<uint8_t> out(image.size(), 0xAB);
      // At INT_MAX the second corner goes 9 back instead of forward, since adding would overflow
      // in the test itself; the size is 10 x 10 either way.
      ASSERT_TRUE(s.GetImage(x, y, x == big ? x - 9 : x + 9, y == big ? y - 9 : y + 9, out));
      EXPECT_EQ(std::vector<uint8_t>(out.begin() + 4, out.begin() + 4 + 50),
                std::vector<uint8_t>(50, 0));
    }
  }
  EXPECT_EQ(CountNonZero(s), 0);
}

TEST_F(ScreenTest, HugeShapesCrossingTheScreenDrawTheirVisiblePart) {
  s.SetColor(2);
  s.Line(INT_MIN, 240, INT_MAX, 240);
  EXPECT_EQ(PixelsOf(s, 2), Rect(0, 240, 639, 240));
  s.Reset();
  // Both distances are 2^32 - 1, too large for int, yet the line must stay exactly on x = y. It is
  // drawn in 15 because Reset undid SetColor(2).
  s.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  for (int k = 0; k < kScreenHeight; ++k) EXPECT_EQ(s.GetPixel(k, k), 15) << k;
  s.Reset();
  s.Circle(320 - 1000000, 240, 1000000);  // its right end touches (320, 240)
  EXPECT_EQ(s.GetPixel(320, 240), 15);
  EXPECT_EQ(s.GetPixel(321, 240), 0);
  s.Reset();
  s.SetFillStyle(SolidFill, 4);
  s.Bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(Count(s, 4), kScreenWidth * kScreenHeight);
}

TEST(ScreenGraphTest, DrawsOnlyInGraphicsMode) {
  // The graph state is global, so closing first gives a known start whatever ran before.
  CloseGraph();
  PutPixel(1, 1, 5);
  Bar(0, 0, 9, 9);
  int driver = 4, mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(driver, grNotDetected);
  EXPECT_EQ(GraphResult(), grNotDetected);
  EXPECT_FALSE(InGraphicsMode());

  // The failed call overwrote driver with its error code, so it has to be set again. Detect then
  // makes InitGraph write back the driver and mode it chose.
  driver = Detect;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(driver, 9);
  EXPECT_EQ(mode, 2);
  EXPECT_TRUE(InGraphicsMode());
  EXPECT_EQ(CountNonZero(TheScreen()), 0);
  PutPixel(1, 1, 5);
  EXPECT_EQ(GetPixel(1, 1), 5);
  // The first argument is a register number, not a colour index; register 57 is the one index 9
  // shows.
  SetRGBPalette(57, 22, 20, 63);
  EXPECT_EQ(TheScreen().DisplayedColor(9), (Rgb6{22, 20, 63}));
  EXPECT_EQ(ImageSize(0, 0, 319, 239), 38406);

  CloseGraph();
  EXPECT_FALSE(InGraphicsMode());
  PutPixel(2, 2, 5);
  // TheScreen can still be read after CloseGraph, which is how the ignored PutPixel is checked.
  EXPECT_EQ(TheScreen().GetPixel(2, 2), 0);
}

}  // namespace
}  // namespace platform

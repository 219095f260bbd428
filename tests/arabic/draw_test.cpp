#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "arabic/font.h"
#include "arabic/text.h"
#include "platform/dos/heap.h"
#include "platform/video/graph.h"
#include "tests/arabic/font_dir.h"
#include "util/language.h"

namespace {

using arabic_test::FontBytes;
using platform::TheScreen;
using Point = std::pair<int, int>;

// The test font. Every glyph except the marks has its number in the top row plus the
// rightmost pixel, the leftmost column in the rows between and a full bottom row, so its ink
// spans the whole cell. The marks 76, 77 and 80 carry their number, shifted by one, in row 2
// only, so they neither touch the top row nor the left column of the glyph they lie over.
bool IsMark(int g) { return g == 76 || g == 77 || g == 80; }

uint16_t TestRow(int g, int r) {
  if (IsMark(g)) return r == 2 ? static_cast<uint16_t>(g << 1) : uint16_t{0};
  if (r == 1) return static_cast<uint16_t>(0x800 | g);
  return r == 16 ? uint16_t{0x0FFF} : uint16_t{0x0001};
}

// Pixels of a glyph of the test font at size 1.
int InkOf(int g) {
  int n = 0;
  for (int r = 1; r <= 16; ++r) n += std::popcount(TestRow(g, r));
  return n;
}

std::set<Point> Ink() {
  std::set<Point> ink;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      if (TheScreen().GetPixel(x, y) != 0) ink.insert({x, y});
    }
  }
  return ink;
}

std::set<Point> Block(int x1, int y1, int x2, int y2) {
  std::set<Point> out;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) out.insert({x, y});
  }
  return out;
}

// Row i (from 0) of the cell at origin (x, y) as it stands on the screen.
uint16_t RowOnScreen(int x, int y, int size, int i) {
  unsigned word = 0;
  for (int j = 1; j <= 12; ++j) {
    if (TheScreen().GetPixel(x + size * j + 1, y + size * i + 1) != 0) word |= 1u << (j - 1);
  }
  return static_cast<uint16_t>(word);
}

// The glyph and the mark drawn in the cell at origin (x, y).
std::pair<int, int> GlyphInCell(int x, int y, int size) {
  const uint16_t top = RowOnScreen(x, y, size, 0);
  return {(top & 0x800) != 0 ? top & 0x7F : 0, (RowOnScreen(x, y, size, 1) >> 1) & 0x7F};
}

class DrawTest : public arabic_test::FontDirTest {
 protected:
  void SetUp() override {
    FontDirTest::SetUp();
    WriteFile("test.afn", FontBytes(TestRow));
    int driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
  }
  void TearDown() override {
    CloseGraph();
    FontDirTest::TearDown();
  }
};

TEST_F(DrawTest, GlyphFillsItsCellInsideTheOrigin) {
  ASSERT_EQ(LoadArabicFont(""), 0);
  for (int size : {1, 2, 3}) {
    TheScreen().Reset();
    DrawArabicGlyph(100, 60, static_cast<uint8_t>(size), 7);
    const std::set<Point> ink = Ink();
    ASSERT_FALSE(ink.empty());
    int minX = 640, maxX = -1, minY = 480, maxY = -1;
    for (auto [x, y] : ink) {
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    EXPECT_EQ(minX, 100 + size + 1) << size;
    EXPECT_EQ(maxX, 100 + 13 * size) << size;
    EXPECT_EQ(minY, 61) << size;
    EXPECT_EQ(maxY, 60 + 16 * size) << size;
    EXPECT_EQ(ink.size(), static_cast<size_t>(InkOf(7) * size * size)) << size;
  }
}

// Bit 6 of row 4 is the pixel of column 7, row 4 (bit 0 is the leftmost pixel).
TEST_F(DrawTest, OnePixelBecomesOneSizeBySizeBlock) {
  WriteFile("test.afn", FontBytes([](int g, int r) -> uint16_t {
              return g == 5 && r == 4 ? uint16_t{0x0040} : uint16_t{0};
            }));
  ASSERT_EQ(LoadArabicFont(""), 0);
  DrawArabicGlyph(50, 40, 1, 5);
  EXPECT_EQ(Ink(), Block(58, 44, 58, 44));
  TheScreen().Reset();
  DrawArabicGlyph(50, 40, 2, 5);
  EXPECT_EQ(Ink(), Block(65, 47, 66, 48));
  TheScreen().Reset();
  DrawArabicGlyph(50, 40, 3, 5);
  EXPECT_EQ(Ink(), Block(72, 50, 74, 52));
}

TEST_F(DrawTest, GlyphIsDrawnInTheCurrentColourOverWhatIsThere) {
  ASSERT_EQ(LoadArabicFont(""), 0);
  SetFillStyle(platform::SolidFill, 3);
  Bar(90, 50, 130, 100);
  SetColor(12);
  DrawArabicGlyph(100, 60, 1, 7);
  EXPECT_EQ(GetColor(), 12);
  for (int y = 50; y <= 100; ++y) {
    for (int x = 90; x <= 130; ++x) {
      const int i = y - 61, j = x - 101;
      const bool set =
          i >= 0 && i < 16 && j >= 1 && j <= 12 && ((TestRow(7, i + 1) >> (j - 1)) & 1);
      ASSERT_EQ(TheScreen().GetPixel(x, y), set ? 12 : 3) << x << "," << y;
    }
  }
}

TEST_F(DrawTest, CellWithNegativeOriginIsLeftOut) {
  ASSERT_EQ(LoadArabicFont(""), 0);
  DrawArabicGlyph(-1, 10, 1, 7);  // its pixels would start at x = 1
  DrawArabicGlyph(10, -1, 1, 7);
  DrawArabicGlyph(-12, -12, 1, 7);
  DrawArabicGlyph(100, 100, 0, 7);  // size 0 draws nothing
  EXPECT_TRUE(Ink().empty());
  DrawArabicGlyph(0, 0, 1, 7);
  EXPECT_EQ(Ink().size(), static_cast<size_t>(InkOf(7)));

  // The second position's origin is 5 - 12 = -7: only the first cell shows.
  TheScreen().Reset();
  OutArabicXY(5, 100, 1, "\x90\x90");
  EXPECT_EQ(GlyphInCell(5, 100, 1), std::pair(15, 0));
  const std::set<Point> ink = Ink();
  EXPECT_EQ(ink.size(), static_cast<size_t>(InkOf(15)));
  EXPECT_GE(ink.begin()->first, 7);
}

TEST_F(DrawTest, PositionsRunRightToLeftFromTheOrigin) {
  for (int size : {1, 2}) {
    TheScreen().Reset();
    const auto s = static_cast<uint8_t>(size);
    OutArabicXY(400, 100, s, "\x90\x92\x93");  // three letters that never join after
    const int glyphs[] = {15, 17, 18};
    for (int k = 1; k <= 3; ++k)
      EXPECT_EQ(GlyphInCell(400 - 12 * size * (k - 1), 100, size), std::pair(glyphs[k - 1], 0))
          << size << "/" << k;
    const std::set<Point> ink = Ink();
    EXPECT_EQ(ink.size(), static_cast<size_t>((InkOf(15) + InkOf(17) + InkOf(18)) * size * size));
    EXPECT_EQ(ink.begin()->first, 400 - 24 * size + size + 1);
    EXPECT_EQ(ink.rbegin()->first, 400 + 13 * size);
  }
}

// Shaping, marks, a ligature, spaces and a reversed number, each at its position.
TEST_F(DrawTest, TextIsDrawnAsItsShapedCells) {
  OutArabicXY(500, 200, 1, "\x8E\x86 \x9F\x86\x8E\xA5 12");
  struct Cell {
    int position, glyph, mark;
  };
  const std::vector<Cell> cells = {{1, 13, 0},  {2, 7, 77}, {4, 72, 0}, {5, 13, 0},
                                   {6, 71, 80}, {8, 43, 0}, {9, 42, 0}};
  int ink = 0;
  for (const Cell& c : cells) {
    EXPECT_EQ(GlyphInCell(500 - 12 * (c.position - 1), 200, 1), std::pair(c.glyph, c.mark))
        << c.position;
    ink += InkOf(c.glyph) + (c.mark != 0 ? InkOf(c.mark) : 0);
  }
  EXPECT_EQ(Ink().size(), static_cast<size_t>(ink));  // nothing in the space cells
}

TEST_F(DrawTest, OtherCharactersUseThe8x8FontLowInTheirCell) {
  ASSERT_EQ(LoadArabicFont(""), 0);
  for (int size : {1, 2}) {
    const auto s = static_cast<uint8_t>(size);
    TheScreen().Reset();
    SetColor(10);
    DrawArabicGlyph(300, 100, s, 53);
    SetTextStyle(platform::DefaultFont, platform::HorizDir, size);
    OutTextXY(300 - 24 * size + 4 * size, 100 + 7 * size, "A");
    OutTextXY(300 - 36 * size + 4 * size, 100 + 7 * size, "\xAA");
    const auto want = TheScreen().pixels();
    const size_t wantInk = Ink().size();
    ASSERT_GT(wantInk, static_cast<size_t>(InkOf(53) * size * size));

    TheScreen().Reset();
    SetColor(10);
    SetTextStyle(platform::SmallFont, platform::HorizDir, 6);
    OutArabicXY(300, 100, s, "\x8E A\xAA");
    const auto& got = TheScreen().pixels();
    size_t differ = 0;
    for (size_t i = 0; i < got.size(); ++i) differ += got[i] != want[i];
    EXPECT_EQ(differ, 0u) << size;
  }
}

TEST_F(DrawTest, TextStyleIsLeftAtTheDefaultFontInTheGivenSize) {
  for (const char* text : {"", "\x8E", "A", "12"}) {
    SetTextStyle(platform::SansSerifFont, platform::HorizDir, 4);
    OutArabicXY(50, 50, 2, text);
    EXPECT_EQ(TheScreen().TextFont(), platform::DefaultFont) << text;
    EXPECT_EQ(TheScreen().TextSize(), 2) << text;
  }
}

TEST_F(DrawTest, FontIsLoadedOnFirstUseEvenForAnEmptyText) {
  ASSERT_FALSE(ArabicFont);
  const size_t used = platform::TheHeap().Used();
  OutArabicXY(100, 100, 1, "");
  EXPECT_TRUE(ArabicFont);
  EXPECT_TRUE(Ink().empty());
  OutArabicXY(100, 100, 1, "   ");
  EXPECT_TRUE(Ink().empty());
  OutArabicXY(100, 100, 1, "\x8E");
  EXPECT_EQ(platform::TheHeap().Used(), used + kArabicFontBytes);  // loaded once
  FreeArabicFont();
  OutArabicXY(100, 100, 1, "");
  EXPECT_TRUE(ArabicFont);  // and again after a release
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ReportGraphicsAtExit() { std::printf("graphics %d\n", platform::InGraphicsMode() ? 1 : 0); }

// A font that cannot be loaded leaves graphics mode, prints one English line and ends the
// program with exit code 1.
TEST_F(DrawTest, FontFailureEndsTheProgram) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"no font", [this] { std::filesystem::remove(Scratch() / "cwd" / "test.afn"); },
       "Error while reading font file : 2 : File not found"},
      {"short font", [this] { WriteFile("test.afn", std::vector<uint8_t>(100)); },
       "Error while reading font file : 100 : Disk read error"},
      {"no memory",
       [] { platform::TheHeap().SetBudget(platform::TheHeap().Used() + kArabicFontBytes); },
       "Not enough memory to load arabic font"},
  };
  const std::filesystem::path out = Scratch() / "stdout.txt";
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          c.prepare();
          EnglishMode = false;
          ArabicMode = true;  // the message must still come in English
          if (std::freopen(out.c_str(), "w", stdout) == nullptr) std::abort();
          std::atexit(ReportGraphicsAtExit);
          OutArabicXY(100, 100, 1, "\x8E");
        },
        ::testing::ExitedWithCode(1), "")
        << c.what;
    EXPECT_EQ(ReadText(out), c.line + "\ngraphics 0\n") << c.what;
  }
}

}  // namespace

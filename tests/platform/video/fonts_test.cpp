#include "platform/video/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/paths.h"
#include "platform/video/screen.h"

namespace platform {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::ifstream in(std::string(QUORVEL_TEST_FILES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Stroke = std::vector<StrokeFont::Point>;

std::vector<std::pair<int, int>> Coords(const Stroke& s) {
  std::vector<std::pair<int, int>> out;
  for (auto p : s) out.emplace_back(p.x, p.y);
  return out;
}

TEST(FontParse, ReadsGlyphsWithPenUpAndWrappedRecord) {
  auto font = StrokeFont::Parse(ReadFixture("tiny.jhf"));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->GlyphCount(), 3u);

  const auto* space = font->Find(' ');
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->left, -8);
  EXPECT_EQ(space->right, 8);
  EXPECT_TRUE(space->strokes.empty());

  // "!": a bar, pen up, then a dot.
  const auto* bang = font->Find('!');
  ASSERT_NE(bang, nullptr);
  EXPECT_EQ(bang->left, -5);
  ASSERT_EQ(bang->strokes.size(), 2u);
  EXPECT_EQ(Coords(bang->strokes[0]), (std::vector<std::pair<int, int>>{{0, -12}, {0, 2}}));
  EXPECT_EQ(bang->strokes[1].size(), 5u);

  // '"' is split over two lines.
  const auto* quote = font->Find('"');
  ASSERT_NE(quote, nullptr);
  ASSERT_EQ(quote->strokes.size(), 2u);
  EXPECT_EQ(Coords(quote->strokes[0]), (std::vector<std::pair<int, int>>{{-4, -12}, {-4, -5}}));
  EXPECT_EQ(Coords(quote->strokes[1]), (std::vector<std::pair<int, int>>{{4, -12}, {4, -5}}));

  EXPECT_EQ(font->Find('#'), nullptr);
  EXPECT_EQ(font->Find(31), nullptr);
  EXPECT_EQ(font->Find(200), nullptr);
}

TEST(FontParse, DamagedInputsParseSafely) {
  struct Case {
    const char* text;
    size_t glyphs;  // 0: no font at all
  };
  const Case cases[] = {
      {"", 0},
      {"\n\n  \r\n", 0},
      {"garbage that is not a font", 0},
      {"12345abcJZ", 0},                // count not a number
      {"12345  0JZ", 0},                // count without the left/right pair
      {"12345 99JZRFRT", 0},            // count beyond the end of the file
      {"12345  2JZR\x01", 0},           // control byte as a coordinate
      {"12345  2JZR\xC8", 0},           // byte above ASCII
      {"12345  1JZ\n12345  3JZRF", 1},  // second record cut short: the first one stays
      {"12345  1JZ\nxx\n12345  1JZ", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto font = StrokeFont::Parse(Bytes(c.text));
    EXPECT_EQ(font ? font->GlyphCount() : 0u, c.glyphs);
  }

  // Every cut of a good file reads as a prefix of it.
  auto good = ReadFixture("tiny.jhf");
  for (size_t n = 0; n <= good.size(); ++n) {
    auto font = StrokeFont::Parse(std::span(good).first(n));
    EXPECT_LE(font ? font->GlyphCount() : 0u, 3u);
  }

  // Random bytes and random damage to a real font never crash or overrun.
  std::mt19937 rng(7);
  auto real = ReadFixture("tiny.jhf");
  for (int i = 0; i < 2000; ++i) {
    std::vector<uint8_t> bytes = real;
    for (int k = 0; k < 4; ++k) {
      bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
    }
    if (i % 2 == 0) {
      bytes.resize(rng() % 64);
      for (auto& b : bytes) b = static_cast<uint8_t>(rng() % 2 ? ' ' + rng() % 95 : rng());
    }
    auto font = StrokeFont::Parse(bytes);
    EXPECT_LE(font ? font->GlyphCount() : 0u, 3u);
  }
}

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDataDirectory(QUORVEL_DATA_DIR);
    UnloadStrokeFonts();
  }
  void TearDown() override {
    SetDataDirectory(QUORVEL_DATA_DIR);
    UnloadStrokeFonts();
  }

  // Bounding box of the pixels that are not 0.
  struct Box {
    int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
    bool empty() const { return x2 < 0; }
  };
  static Box Ink(const Screen& s) {
    Box b;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (s.pixels()[static_cast<size_t>(y * kScreenWidth + x)] == 0) continue;
        b.x1 = std::min(b.x1, x);
        b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x);
        b.y2 = std::max(b.y2, y);
      }
    }
    return b;
  }
};

TEST_F(FontTest, LoadsShippedFontsAndFallsBackWhenMissing) {
  EXPECT_EQ(LoadedStrokeFont(DefaultFont), nullptr);
  const StrokeFont* small = LoadedStrokeFont(SmallFont);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->GlyphCount(), 95u);  // the file's extra glyph after '~' is not a character
  EXPECT_EQ(LoadedStrokeFont(SmallFont), small);
  ASSERT_NE(LoadedStrokeFont(SansSerifFont), nullptr);

  // No file: the default font stands in at the same size.
  SetDataDirectory("/nonexistent-quorvel-data");
  UnloadStrokeFonts();
  EXPECT_EQ(LoadedStrokeFont(SmallFont), nullptr);
  Screen screen;
  screen.SetTextStyle(SmallFont, HorizDir, 6);
  EXPECT_EQ(screen.TextWidth("Title"), 5 * 48);

  // A damaged file counts as missing.
  auto dir = std::filesystem::temp_directory_path() / "quorvel-fonts-test";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "rowmans.jhf") << "not a font\n";
  SetDataDirectory(dir.string());
  UnloadStrokeFonts();
  EXPECT_EQ(LoadedStrokeFont(SmallFont), nullptr);
  std::filesystem::remove_all(dir);
}

TEST_F(FontTest, Metrics) {
  const StrokeFont* small = LoadedStrokeFont(SmallFont);
  const StrokeFont* sans = LoadedStrokeFont(SansSerifFont);
  ASSERT_TRUE(small && sans);
  struct Case {
    const StrokeFont* stroke;
    int font, size;
    unsigned char c;
    int advance;
  };
  const Case cases[] = {
      {small, SmallFont, 6, 'A', 10},    {small, SmallFont, 6, 'W', 10},
      {small, SmallFont, 6, 't', 8},     {small, SmallFont, 6, 'f', 8},
      {small, SmallFont, 6, 'l', 8},     {small, SmallFont, 6, 'i', 8},
      {small, SmallFont, 6, 'I', 8},     {small, SmallFont, 6, 'j', 10},
      {small, SmallFont, 5, 'A', 8},     {small, SmallFont, 5, 'i', 6},
      {small, SmallFont, 4, 'A', 6},     {small, SmallFont, 7, 'A', 12},
      {small, SmallFont, 7, 'l', 10},    {small, SmallFont, 6, 1, 10},
      {small, SmallFont, 6, 200, 10},    {sans, SansSerifFont, 5, 'A', 30},
      {sans, SansSerifFont, 5, 200, 24}, {sans, SansSerifFont, 5, ' ', 24},
      {nullptr, DefaultFont, 1, 'A', 8}, {nullptr, DefaultFont, 2, 200, 16},
      {nullptr, SmallFont, 6, 'A', 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "font " << c.font << " size " << c.size << " char " << int{c.c});
    EXPECT_EQ(CharAdvance(c.stroke, c.font, c.size, c.c), c.advance);
  }
  EXPECT_EQ(FontHeight(small, SmallFont, 6), 8);
  EXPECT_EQ(FontHeight(sans, SansSerifFont, 5), 32);
  EXPECT_EQ(FontHeight(nullptr, DefaultFont, 2), 16);

  Screen screen;
  screen.SetTextStyle(SmallFont, HorizDir, 6);
  EXPECT_EQ(screen.TextWidth("Title"), 44);
  screen.SetTextStyle(SmallFont, HorizDir, 5);
  EXPECT_EQ(screen.TextWidth("Title"), 34);
  screen.SetTextStyle(DefaultFont, HorizDir, 1);
  EXPECT_EQ(screen.TextWidth("Title"), 40);
}

TEST_F(FontTest, GlyphsLandInTheirCellFromTheTopLeft) {
  const StrokeFont* small = LoadedStrokeFont(SmallFont);
  const StrokeFont* sans = LoadedStrokeFont(SansSerifFont);
  ASSERT_TRUE(small && sans);
  struct Case {
    const StrokeFont* stroke;
    int font, size;
    unsigned char c;
    int top, bottom;  // first and last row of ink below y
  };
  // The capitals start three fifths of their height below the cell's top; brackets reach a
  // fifth of it higher and as far down as the descenders, a third of it below the baseline, and
  // still stay in the cell. At size 6 capitals and descenders fit rows 5..16, all a pressed
  // highlight frame drawn from the text's top leaves visible.
  const Case cases[] = {
      {small, SmallFont, 6, 'H', 5, 13},     {small, SmallFont, 6, 'W', 5, 13},
      {small, SmallFont, 6, 'I', 5, 13},     {small, SmallFont, 6, '(', 3, 16},
      {small, SmallFont, 6, 'g', 8, 16},     {small, SmallFont, 5, 'M', 4, 11},
      {small, SmallFont, 5, '[', 3, 13},     {small, SmallFont, 7, 'E', 6, 16},
      {sans, SansSerifFont, 5, 'H', 19, 51}, {sans, SansSerifFont, 5, '(', 13, 62},
      {nullptr, DefaultFont, 2, 'H', 0, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "font " << c.font << " size " << c.size << " char " << c.c);
    Screen screen;
    screen.SetColor(14);
    screen.SetLineStyle(SolidLn, 0, ThickWidth);  // text strokes stay thin regardless
    const int x = 100, y = 50;
    DrawText(screen, x, y, std::string(1, static_cast<char>(c.c)), c.stroke, c.font, c.size);
    Box ink = Ink(screen);
    ASSERT_FALSE(ink.empty());
    EXPECT_EQ(ink.y1, y + c.top);
    EXPECT_EQ(ink.y2, y + c.bottom);
    EXPECT_GE(ink.x1, x);
    // One column of the cell stays free for the next character.
    EXPECT_LE(ink.x2, x + CharAdvance(c.stroke, c.font, c.size, c.c) - 2);
  }

  // Characters the stroked font lacks draw nothing.
  Screen screen;
  DrawText(screen, 100, 50, "\x01\xC8", small, SmallFont, 6);
  EXPECT_TRUE(Ink(screen).empty());
}

TEST(FontDefault, BitmapHasGlyphsWhereExpected) {
  auto bitmap = DefaultFontBitmap();
  auto glyph = [&](int c) { return bitmap.subspan(static_cast<size_t>(c) * 8, 8); };
  auto blank = [&](int c) {
    return std::ranges::all_of(glyph(c), [](uint8_t b) { return b == 0; });
  };
  EXPECT_FALSE(blank('A'));
  EXPECT_FALSE(blank(1));    // smiley of code page 437
  EXPECT_FALSE(blank(196));  // box-drawing line
  EXPECT_TRUE(blank(' '));
  EXPECT_TRUE(blank(0));
  EXPECT_TRUE(std::ranges::all_of(glyph(219), [](uint8_t b) { return b == 0xFF; }));
}

}  // namespace
}  // namespace platform

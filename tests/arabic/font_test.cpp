#include "arabic/font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/heap.h"
#include "tests/arabic/font_dir.h"

namespace {

using arabic_test::FontBytes;
using platform::TheHeap;

// A distinct word for every glyph and row, with differing low and high bytes so that a
// byte-swapped read shows.
uint16_t Probe(int g, int r) { return static_cast<uint16_t>((g << 4) | (r - 1)); }

// Every row word of the loaded font equals row(g, r).
void ExpectFont(uint16_t (*row)(int, int)) {
  for (int g = 1; g <= kArabicGlyphCount; ++g) {
    for (int r = 1; r <= 16; ++r) ASSERT_EQ(ArabicGlyphRow(g, r), row(g, r)) << g << "/" << r;
  }
}

class FontTest : public arabic_test::FontDirTest {};

TEST_F(FontTest, NoFontFileAnywhereGivesFileNotFound) {
  const size_t used = TheHeap().Used();
  EXPECT_EQ(LoadArabicFont(""), 2);
  EXPECT_FALSE(ArabicFont);
  EXPECT_EQ(TheHeap().Used(), used);
  EXPECT_EQ(ArabicGlyphRow(1, 1), 0);
}

TEST_F(FontTest, FileSizeDecidesTheLoad) {
  struct Case {
    size_t size;
    uint8_t result;
  };
  for (const Case c :
       {Case{0, 100}, Case{1, 100}, Case{2559, 100}, Case{2560, 0}, Case{2561, 0}, Case{4000, 0}}) {
    std::vector<uint8_t> bytes = FontBytes(Probe);
    bytes.resize(c.size, 0xFF);
    WriteFile("probe.afn", bytes);
    const size_t used = TheHeap().Used();
    EXPECT_EQ(LoadArabicFont(""), c.result) << c.size;
    if (c.result == 0) {
      ASSERT_TRUE(ArabicFont) << c.size;
      EXPECT_EQ(ArabicFont.size(), kArabicFontBytes);
      EXPECT_EQ(TheHeap().Used(), used + kArabicFontBytes) << c.size;
      ExpectFont(Probe);  // little-endian rows, tail ignored
    } else {
      EXPECT_FALSE(ArabicFont) << c.size;
      EXPECT_EQ(TheHeap().Used(), used) << c.size;
    }
    FreeArabicFont();
    EXPECT_EQ(TheHeap().Used(), used) << c.size;
  }
}

TEST_F(FontTest, GlyphRowsOutsideTheFontAreZero) {
  WriteFile("probe.afn", FontBytes([](int, int) -> uint16_t { return 0x0FFF; }));
  ASSERT_EQ(LoadArabicFont(""), 0);
  EXPECT_EQ(ArabicGlyphRow(80, 16), 0x0FFF);
  const std::array<std::pair<int, int>, 6> outside = {
      {{0, 1}, {81, 1}, {1, 0}, {1, 17}, {-1, 1}, {1, -1}}};
  for (auto [g, r] : outside) EXPECT_EQ(ArabicGlyphRow(g, r), 0) << g << "/" << r;
  FreeArabicFont();
  EXPECT_EQ(ArabicGlyphRow(80, 16), 0);
}

// Empty name takes an .afn file of the current directory before the data directory.
TEST_F(FontTest, EmptyNameTakesLocalAfnFirst) {
  WriteFile("SHIPPED.AFN", FontBytes([](int, int) -> uint16_t { return 1; }), true);
  ASSERT_EQ(LoadArabicFont(""), 0);  // extension matched without regard to case
  EXPECT_EQ(ArabicGlyphRow(5, 5), 1);
  FreeArabicFont();

  WriteFile("notes.txt", FontBytes([](int, int) -> uint16_t { return 3; }));
  WriteFile("own.afn", FontBytes([](int, int) -> uint16_t { return 2; }));
  ASSERT_EQ(LoadArabicFont(""), 0);
  EXPECT_EQ(ArabicGlyphRow(5, 5), 2);
}

// DOS opens names without regard to case, so "myfont" finds MyFont.afn once ".AFN" is added.
TEST_F(FontTest, NameWithoutPeriodGetsAfnExtension) {
  WriteFile("MyFont.afn", FontBytes(Probe));
  WriteFile("plain", FontBytes([](int, int) -> uint16_t { return 7; }));
  WriteFile("other.bin", FontBytes([](int, int) -> uint16_t { return 9; }));
  EXPECT_EQ(LoadArabicFont("myfont"), 0);
  ExpectFont(Probe);
  FreeArabicFont();
  EXPECT_EQ(LoadArabicFont("plain"), 2);  // looks for plain.AFN
  EXPECT_FALSE(ArabicFont);
  EXPECT_EQ(LoadArabicFont("other.bin"), 0);  // a name with a period stays as it is
  EXPECT_EQ(ArabicGlyphRow(1, 1), 9);
  FreeArabicFont();
  EXPECT_EQ(LoadArabicFont("other"), 2);
}

TEST_F(FontTest, NameIsCutToFortyCharacters) {
  const std::string name = std::string(36, 'f') + ".afn";  // 40 characters
  WriteFile(name, FontBytes(Probe));
  EXPECT_EQ(LoadArabicFont(name + "xyz"), 0);
  ExpectFont(Probe);
}

TEST_F(FontTest, TooLittleMemoryGivesOneAndAllocatesNothing) {
  WriteFile("probe.afn", FontBytes(Probe));
  const size_t used = TheHeap().Used();
  for (size_t free : {size_t{0}, size_t{2559}, size_t{2560}}) {
    TheHeap().SetBudget(used + free);
    EXPECT_EQ(LoadArabicFont(""), 1) << free;
    EXPECT_FALSE(ArabicFont) << free;
    EXPECT_EQ(TheHeap().Used(), used) << free;
  }
  TheHeap().SetBudget(used + 4096);
  EXPECT_EQ(LoadArabicFont(""), 0);
  EXPECT_EQ(TheHeap().Used(), used + kArabicFontBytes);
}

TEST_F(FontTest, MissingFileIsReportedBeforeAShortageOfMemory) {
  TheHeap().SetBudget(TheHeap().Used());
  EXPECT_EQ(LoadArabicFont(""), 2);
}

TEST_F(FontTest, FreeIsHarmlessWhenNothingIsLoaded) {
  const size_t used = TheHeap().Used();
  FreeArabicFont();
  WriteFile("probe.afn", FontBytes(Probe));
  ASSERT_EQ(LoadArabicFont(""), 0);
  FreeArabicFont();
  FreeArabicFont();
  EXPECT_FALSE(ArabicFont);
  EXPECT_EQ(TheHeap().Used(), used);
  EXPECT_EQ(LoadArabicFont(""), 0);  // and the font loads again afterwards
  ExpectFont(Probe);
}

}  // namespace

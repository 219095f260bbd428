// Checks of the shipped Arabic font file (built from data/arabic-font.txt): its size, its
// 12-column rows, and that joined letters meet on the joining stroke across cell edges.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphs = 80;
// The joining stroke is two rows thick, rows 11 and 12 (baseline row 12).
constexpr std::array<int, 2> kStrokeRows = {11, 12};

std::vector<uint8_t> ShippedFont() {
  std::ifstream in(std::string(QUORVEL_DATA_DIR) + "/Quorvel.afn", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint16_t Row(const std::vector<uint8_t>& font, int glyph, int row) {
  const size_t at = static_cast<size_t>((glyph - 1) * 32 + (row - 1) * 2);
  return static_cast<uint16_t>(font[at] | (font[at + 1] << 8));
}

TEST(FontArtTest, ShippedFontHasEightyInkedGlyphsOfTwelveColumns) {
  const std::vector<uint8_t> font = ShippedFont();
  ASSERT_EQ(font.size(), 2560u);
  for (int g = 1; g <= kGlyphs; ++g) {
    uint16_t ink = 0;
    for (int r = 1; r <= 16; ++r) {
      EXPECT_EQ(Row(font, g, r) & 0xF000, 0) << "glyph " << g << " row " << r;
      ink = static_cast<uint16_t>(ink | Row(font, g, r));
    }
    EXPECT_NE(ink, 0) << "glyph " << g;
  }
}

// How a glyph meets each edge of its cell on the stroke rows. Left: the side of the letter
// after it; right: the side of the letter before it. 'J' the stroke reaches the edge; 'C'
// the edge stays clear, since the neighbour there can be a letter whose stroke reaches the
// edge without joining this one; '-' not checked (word-end forms, whose neighbour there is
// never a joining letter, and the tail mark).
struct Joining {
  int first, last;
  char left, right;
};

constexpr Joining kJoining[] = {
    {1, 3, 'C', 'C'},    // hamza, alef with madda, alef with hamza above: joined by mark 77
    {4, 4, 'C', 'J'},    // waw with hamza
    {5, 5, 'C', 'C'},    // alef with hamza below
    {6, 6, 'J', 'J'},    // yeh with hamza, medial/initial
    {7, 7, 'C', 'C'},    // alef
    {8, 8, 'J', 'J'},    // beh
    {9, 9, 'C', 'J'},    // teh marbuta joined before
    {10, 14, 'J', 'J'},  // teh, theh, jeem, hah, khah
    {15, 18, 'C', 'J'},  // dal, thal, reh, zain
    {19, 33, 'J', 'J'},  // seen .. heh: medial/initial
    {34, 35, 'C', 'J'},  // waw, alef maksura
    {36, 37, 'J', 'J'},  // yeh, tatweel
    {38, 51, 'C', 'C'},  // punctuation, period, digits
    {52, 58, '-', 'J'},  // word-end jeem .. dad
    {59, 59, '-', 'C'},  // ain isolated
    {60, 60, '-', 'J'},  // ain final
    {61, 61, '-', 'C'},  // ghain isolated
    {62, 66, '-', 'J'},  // ghain final, word-end kaf, lam, meem, noon
    {67, 67, 'J', 'C'},  // heh initial
    {68, 68, '-', 'J'},  // heh final
    {69, 69, '-', 'C'},  // heh isolated
    {70, 70, 'C', 'C'},  // teh marbuta not joined before
    {71, 71, '-', 'C'},  // yeh at word end; mark 80 joins it
    {72, 75, 'C', 'J'},  // lam-alef ligatures
    {76, 76, '-', '-'},  // tail mark
    {77, 77, '-', 'J'},  // joining mark of alef
    {78, 79, 'J', 'C'},  // ain, ghain initial
    {80, 80, '-', 'J'},  // joining mark of yeh
};

TEST(FontArtTest, JoiningStrokesReachTheCellEdgesOnTheBaseline) {
  const std::vector<uint8_t> font = ShippedFont();
  ASSERT_EQ(font.size(), 2560u);
  for (const Joining& j : kJoining) {
    for (int g = j.first; g <= j.last; ++g) {
      for (int r : kStrokeRows) {
        const uint16_t word = Row(font, g, r);
        const bool leftInk = (word & 0x001) != 0, rightInk = (word & 0x800) != 0;
        if (j.left != '-') {
          EXPECT_EQ(leftInk, j.left == 'J') << "glyph " << g << " row " << r;
        }
        if (j.right != '-') {
          EXPECT_EQ(rightInk, j.right == 'J') << "glyph " << g << " row " << r;
        }
      }
    }
  }
}

}  // namespace

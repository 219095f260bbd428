// Drawing of Arabic texts: right-to-left layout in fixed cells of 12 x 16 pixels (times the
// size), contextual shaping with a few ligatures and overlay marks, runs of digits and of
// Latin letters kept readable left to right, and everything that is no Arabic letter, digit
// or period drawn with the built-in 8x8 font.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One drawn position of a laid-out text.
struct ArabicCell {
  uint8_t position = 0;  // 1 = rightmost cell
  uint8_t glyph = 0;     // font glyph 1..80; 0: nothing from the font
  uint8_t mark = 0;      // overlay glyph drawn in the same cell (76, 77 or 80), or 0
  char fallback = 0;     // a character drawn with the 8x8 font instead (glyph 0), or 0
  friend bool operator==(const ArabicCell&, const ArabicCell&) = default;
};

// The cells of a text in drawing order; spaces take a position but draw nothing and have no
// cell of their own.
struct ArabicLayout {
  std::array<ArabicCell, 255> cells{};
  size_t count = 0;      // cells in use
  uint8_t positions = 0; // positions the text takes (spaces included)
};

// Reordering and shaping of a text, without drawing.
ArabicLayout LayoutArabicText(std::string_view text);

// Draws a text with its first character in the rightmost cell, whose glyph pixels span
// x + size + 1 .. x + 13 * size and y + 1 .. y + 16 * size; the next position lies 12 * size
// pixels further left. Loads the font on first use; a font that cannot be loaded ends the
// program (exit code 1). Leaves the text style at the default font, horizontal, size `size`.
void OutArabicXY(int16_t x, int16_t y, uint8_t size, std::string_view text);

// Draws glyph 1..80 at a cell origin in the current colour; a cell with a negative origin is
// left out entirely.
void DrawArabicGlyph(int16_t x, int16_t y, uint8_t size, uint8_t glyph);

bool IsJoiningCode(uint8_t c);
bool IsDualJoiningCode(uint8_t c);
// "A".."Z" and "a".."z".
bool IsLatinLetter(char c);
// 80, 81, 82, 84 and 85 become 86; 83 becomes A3; A4 becomes A5.
uint8_t FoldArabicCode(uint8_t c);
std::string FoldArabicVariants(std::string_view text);
// True when lam (9F) followed by b is drawn as one lam-alef ligature cell: b is 81, 82, 84
// or 86. (Lam before hamza 80 or yeh with hamza 85 has no ligature glyph; both are drawn.)
bool IsLigaturePair(uint8_t a, uint8_t b);
// Index of the first ligature pair at or after `from`, or std::string_view::npos.
size_t FindLigaturePair(std::string_view text, size_t from = 0);
// Ligature pairs of a text as the layout draws them, each one cell instead of two.
uint8_t CountLigaturePairs(std::string_view text);
// Reverses text[from..to] (0-based, inclusive) in place; from <= to < size.
void ReverseSpan(std::string& text, size_t from, size_t to);

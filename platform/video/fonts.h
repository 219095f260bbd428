// The three text fonts of the screen: the built-in 8x8 bitmap font and two stroked fonts
// drawn from Hershey vector fonts (.jhf files).
//
// Metrics the widgets rely on: SmallFont at size 6 advances 10 pixels a character and 8 for
// the narrow letters t, f, l, i and I; at size 5 it advances 8 (6 for the narrow ones); the
// default font is 8 * size pixels a cell. Text is placed from the top-left corner of its cell.
// A stroked font's cell has room above the capitals, three fifths of their height, so text
// drawn 2 pixels above a field or at the top row of a highlight frame keeps its ink inside it:
// the capitals run from y + room down to the baseline FontHeight below them, brackets and
// slashes reach a fifth of FontHeight above them, and descenders a third of FontHeight below
// the baseline.
//
// Stroked-font sizes 1..10 scale the native size 4 by 1/3, 2/3, 3/4, 1, 4/3, 5/3, 2, 5/2, 3
// and 4. SmallFont keeps a fixed cell of round(6 * m) pixels (round(4.8 * m) for the narrow
// letters), each glyph centred in it and squeezed so one column stays free; its glyphs are
// drawn round(7 * m) wide for the capitals' width and round(5 * m) high, the room above them
// round(3 * m) (at size 6: capitals 8 high, room 5). SansSerifFont is proportional, capitals
// round(24 * m) high and wide, room round(14.4 * m), each character advancing by its Hershey
// width at that scale. Characters outside 32..126 advance like a space and draw nothing in a
// stroked font.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Screen;

// One Hershey font: the glyphs of ASCII 32..126 in the order of the file.
class StrokeFont {
 public:
  struct Point {
    int8_t x = 0, y = 0;
  };
  struct Glyph {
    int left = 0, right = 0;                  // horizontal extent of the glyph's cell
    std::vector<std::vector<Point>> strokes;  // pen-down polylines
  };

  // Parses the text of a .jhf file. Fails (nullopt) when no glyph at all can be read;
  // a damaged glyph ends the parse, keeping the glyphs before it.
  static std::optional<StrokeFont> Parse(std::span<const uint8_t> bytes);

  // The glyph of a character, or nullptr when the font has none for it.
  const Glyph* Find(unsigned char c) const;
  size_t GlyphCount() const { return glyphs_.size(); }

 private:
  std::vector<Glyph> glyphs_;  // glyphs_[c - 32]
};

// File names of the stroked fonts in the data directory (nullptr for other fonts).
const char* StrokeFontFileName(int font);

// The stroked font of a font number, loaded from its file on first use (start directory,
// then data directory); nullptr when the font is the default one or its file is missing or
// unreadable, in which case the default font stands in.
const StrokeFont* LoadedStrokeFont(int font);
// Forgets loaded fonts (tests, and a change of data directory).
void UnloadStrokeFonts();

// The built-in 8x8 font: 256 glyphs of 8 row bytes, top bit leftmost, in code page 437 order.
std::span<const uint8_t, 256 * 8> DefaultFontBitmap();

// Advance in pixels of character c in a font at a size (the default font when stroke is null).
int CharAdvance(const StrokeFont* stroke, int font, int size, unsigned char c);
// Height in pixels of a line of text: the capitals of a stroked font, the cell of the default.
int FontHeight(const StrokeFont* stroke, int font, int size);
// Draws text in the screen's current colour; the font is the stroked one given, or the
// default font when stroke is null.
void DrawText(Screen& screen, int x, int y, std::string_view text, const StrokeFont* stroke,
              int font, int size);

}  // namespace platform

// The 640x480 screen of 16 palette indexes and the drawing state that goes with it.
//
// A Screen owns its framebuffer, the colour registers of the video DAC, the map from the 16
// palette indexes to those registers, and the current colour, fill, line and text styles.
// Every drawing operation is a method here; it clips at the screen edges, so nothing drawn
// partly or wholly off the screen touches memory outside the framebuffer. Coordinates are
// inclusive everywhere: Bar(0, 0, 1, 1) fills four pixels, Line draws both end points.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// Fill patterns, numbered as the graphics library numbers them.
enum FillPattern : int {
  EmptyFill = 0,
  SolidFill = 1,
  LineFill = 2,
  LtSlashFill = 3,
  SlashFill = 4,
  BkSlashFill = 5,
  LtBkSlashFill = 6,
  HatchFill = 7,
  XHatchFill = 8,
  InterleaveFill = 9,
  WideDotFill = 10,
  CloseDotFill = 11,
};

// Text fonts, numbered as the graphics library numbers them.
enum FontId : int {
  DefaultFont = 0,  // 8x8 bitmap font, 8 * size pixels a cell
  SmallFont = 2,    // small stroked font
  SansSerifFont = 3,
};

inline constexpr int SolidLn = 0;
inline constexpr int NormWidth = 1;
inline constexpr int ThickWidth = 3;
// PutImage operations: a plain copy, the image combined with the pixels already there, or
// the image inverted.
inline constexpr int NormalPut = 0;
inline constexpr int XorPut = 1;
inline constexpr int OrPut = 2;
inline constexpr int AndPut = 3;
inline constexpr int NotPut = 4;
inline constexpr int HorizDir = 0;

// One colour register: 6-bit red, green and blue (0..63).
struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

// An 8-bit colour as shown on the window and in pictures: round(v * 255 / 63).
struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};
Rgb8 ToRgb8(Rgb6 c);

class StrokeFont;

class Screen {
 public:
  using Pixels = std::array<uint8_t, kScreenWidth * kScreenHeight>;

  Screen();

  // Back to the state after entering graphics mode: black screen, default palette and
  // register map, colour 15, solid fill in 15, thin lines, default font size 1.
  void Reset();

  // --- framebuffer ---------------------------------------------------------------------
  const Pixels& pixels() const { return pixels_; }
  // Counts every change of pixels or displayed colours; a backend presents when it moved.
  uint64_t generation() const { return generation_; }

  // --- palette -------------------------------------------------------------------------
  // Sets DAC register reg (0..255) to the 6-bit colour; components above 63 are cut to 63.
  void SetRgbRegister(int reg, int r, int g, int b);
  Rgb6 RgbRegister(int reg) const;
  // The register a palette index shows (VGA default: 0..5 and 7 themselves, 6 -> 20,
  // 8..15 -> index + 48).
  int RegisterOf(int index) const;
  // The colour palette index 0..15 shows now.
  Rgb6 DisplayedColor(int index) const;
  std::array<Rgb8, 16> DisplayedPalette() const;

  // --- drawing state -------------------------------------------------------------------
  void SetColor(int color);  // 0..15, other values taken modulo 16
  int GetColor() const { return color_; }
  void SetFillStyle(int pattern, int color);
  int FillPatternId() const { return fillPattern_; }
  int FillColor() const { return fillColor_; }
  // Line style: only solid lines; thickness 1 or 3 (anything else counts as 1).
  void SetLineStyle(int style, unsigned pattern, int thickness);
  int LineThickness() const { return thickness_; }
  void SetTextStyle(int font, int direction, int size);
  int TextFont() const { return font_; }
  int TextSize() const { return textSize_; }

  // --- drawing -------------------------------------------------------------------------
  void PutPixel(int x, int y, int color);
  int GetPixel(int x, int y) const;  // 0 off the screen
  void Line(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Bar(int x1, int y1, int x2, int y2);
  // Angles in degrees counter-clockwise from 3 o'clock; an end below the start runs
  // through 0 degrees.
  void Arc(int x, int y, int startAngle, int endAngle, int radius);
  void Circle(int x, int y, int radius);
  // Fills the 4-connected region around the seed bounded by pixels of the border colour
  // with the current fill pattern. A seed on the border colour or off the screen does nothing.
  void FloodFill(int x, int y, int border);

  // --- images --------------------------------------------------------------------------
  // Byte size of the image of a rectangle in the 16-colour planar format: 6 bytes of header
  // and 4 planes of ceil(width / 8) bytes per row; 0 when that is 64 KB or more.
  static uint32_t ImageSize(int x1, int y1, int x2, int y2);
  // Copies the rectangle into image (at least ImageSize bytes; false and nothing written
  // otherwise). Pixels off the screen read as 0.
  bool GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> image) const;
  // Puts an image made by GetImage back with its top-left corner at (x, y), clipped at the
  // screen edges, combined with the screen by op (NormalPut ... NotPut; others copy). An image
  // whose header does not fit its size is ignored.
  void PutImage(int x, int y, std::span<const uint8_t> image, int op);

  // --- text ----------------------------------------------------------------------------
  // Draws text from its top-left corner in the current colour and text style.
  void OutTextXY(int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight() const;

  // Marks the screen as changed without drawing (palette programmed from outside).
  void Touch() { ++generation_; }

 private:
  void PlotThick(int x, int y, bool steep);
  void Span(int x1, int x2, int y);  // pattern-filled horizontal run, clipped

  Pixels pixels_{};
  std::array<Rgb6, 256> dac_{};
  std::array<uint8_t, 16> registerOf_{};
  uint64_t generation_ = 0;
  int color_ = 15;
  int fillPattern_ = SolidFill;
  int fillColor_ = 15;
  int thickness_ = NormWidth;
  int font_ = DefaultFont;
  int textSize_ = 1;
};

// The 8x8 patterns of the fill styles; the top bit of each row byte is the leftmost pixel.
// Patterns are aligned to the screen, not to the shape.
const std::array<uint8_t, 8>& FillPatternRows(int pattern);

}  // namespace platform

#include "platform/video/screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/video/fonts.h"

namespace platform {
namespace {

// Wide enough for products of two differences of 32-bit coordinates.
__extension__ typedef __int128 Wide;

constexpr int64_t kW = kScreenWidth;
constexpr int64_t kH = kScreenHeight;

bool OnScreen(int64_t x, int64_t y) { return x >= 0 && x < kW && y >= 0 && y < kH; }

int64_t Mod(int64_t v, int64_t m) { return ((v % m) + m) % m; }

int Clamp6(int v) { return std::clamp(v, 0, 63); }

// The EGA's 64 colours as the first 64 DAC registers: bits 0..2 add 42 to blue, green and
// red, bits 3..5 add 21.
std::array<Rgb6, 256> DefaultDac() {
  std::array<Rgb6, 256> dac{};
  for (int i = 0; i < 64; ++i) {
    auto level = [i](int hi, int lo) {
      return static_cast<uint8_t>(((i >> hi) & 1) * 42 + ((i >> lo) & 1) * 21);
    };
    dac[i] = Rgb6{level(2, 5), level(1, 4), level(0, 3)};
  }
  return dac;
}

constexpr std::array<uint8_t, 16> kDefaultRegisters = {0,  1,  2,  3,  4,  5,  20, 7,
                                                       56, 57, 58, 59, 60, 61, 62, 63};

using PatternRows = std::array<uint8_t, 8>;
constexpr std::array<PatternRows, 12> kPatterns = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EmptyFill
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SolidFill
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LineFill
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},  // LtSlashFill
    {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99},  // SlashFill
    {0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99},  // BkSlashFill
    {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11},  // LtBkSlashFill
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HatchFill
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHatchFill
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // InterleaveFill
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},  // WideDotFill
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CloseDotFill
}};

// y of the midpoint circle of radius r at column offset a (0 <= a <= r) in the octant where
// the circle is flatter than 45 degrees: the smallest b >= 0 with b * (b + 1) >= r*r - a*a,
// which is exactly the choice the incremental midpoint algorithm makes.
int64_t MidpointY(int64_t r, int64_t a) {
  const int64_t s = r * r - a * a;
  auto q = static_cast<int64_t>(std::sqrt(static_cast<double>(s)));
  while (q > 0 && q * q > s) --q;
  while ((q + 1) * (q + 1) <= s) ++q;
  return q * (q + 1) >= s ? q : q + 1;
}

// Which directions an arc covers: a counter-clockwise sweep of `length` degrees from `start`.
struct Sweep {
  bool full = true;
  double start = 0, length = 360;

  bool Covers(int64_t dx, int64_t dy) const {
    if (full) return true;
    constexpr double kEps = 1e-9;
    double deg =
        std::atan2(static_cast<double>(-dy), static_cast<double>(dx)) * 180.0 / std::numbers::pi;
    double d = deg - start;
    while (d < 0) d += 360;
    while (d >= 360) d -= 360;
    return d <= length + kEps || d >= 360 - kEps;
  }
};

}  // namespace

Rgb8 ToRgb8(Rgb6 c) {
  auto up = [](uint8_t v) { return static_cast<uint8_t>((std::min<int>(v, 63) * 255 + 31) / 63); };
  return Rgb8{up(c.r), up(c.g), up(c.b)};
}

const std::array<uint8_t, 8>& FillPatternRows(int pattern) {
  if (pattern < 0 || pattern >= static_cast<int>(kPatterns.size())) return kPatterns[SolidFill];
  return kPatterns[pattern];
}

Screen::Screen() { Reset(); }

void Screen::Reset() {
  pixels_.fill(0);
  dac_ = DefaultDac();
  registerOf_ = kDefaultRegisters;
  color_ = 15;
  fillPattern_ = SolidFill;
  fillColor_ = 15;
  thickness_ = NormWidth;
  font_ = DefaultFont;
  textSize_ = 1;
  ++generation_;
}

// --- palette -------------------------------------------------------------------------------

void Screen::SetRgbRegister(int reg, int r, int g, int b) {
  if (reg < 0 || reg >= static_cast<int>(dac_.size())) return;
  dac_[reg] = Rgb6{static_cast<uint8_t>(Clamp6(r)), static_cast<uint8_t>(Clamp6(g)),
                   static_cast<uint8_t>(Clamp6(b))};
  ++generation_;
}

Rgb6 Screen::RgbRegister(int reg) const {
  if (reg < 0 || reg >= static_cast<int>(dac_.size())) return Rgb6{};
  return dac_[reg];
}

int Screen::RegisterOf(int index) const { return registerOf_[index & 15]; }

Rgb6 Screen::DisplayedColor(int index) const { return dac_[RegisterOf(index)]; }

std::array<Rgb8, 16> Screen::DisplayedPalette() const {
  std::array<Rgb8, 16> out{};
  for (int i = 0; i < 16; ++i) out[i] = ToRgb8(DisplayedColor(i));
  return out;
}

// --- drawing state -------------------------------------------------------------------------

void Screen::SetColor(int color) { color_ = color & 15; }

void Screen::SetFillStyle(int pattern, int color) {
  // An unknown pattern leaves the fill style as it was, as the graphics library does.
  if (pattern < EmptyFill || pattern > CloseDotFill) return;
  fillPattern_ = pattern;
  fillColor_ = color & 15;
}

void Screen::SetLineStyle(int /*style*/, unsigned /*pattern*/, int thickness) {
  thickness_ = thickness == ThickWidth ? ThickWidth : NormWidth;
}

void Screen::SetTextStyle(int font, int /*direction*/, int size) {
  font_ = (font == SmallFont || font == SansSerifFont) ? font : DefaultFont;
  textSize_ = std::clamp(size, 1, 10);
}

// --- drawing -------------------------------------------------------------------------------

void Screen::PutPixel(int x, int y, int color) {
  if (!OnScreen(x, y)) return;
  pixels_[y * kScreenWidth + x] = static_cast<uint8_t>(color & 15);
  ++generation_;
}

int Screen::GetPixel(int x, int y) const {
  return OnScreen(x, y) ? pixels_[y * kScreenWidth + x] : 0;
}

void Screen::PlotThick(int x, int y, bool steep) {
  const auto c = static_cast<uint8_t>(color_);
  auto plot = [&](int px, int py) {
    if (OnScreen(px, py)) pixels_[py * kScreenWidth + px] = c;
  };
  if (thickness_ != ThickWidth) {
    plot(x, y);
  } else if (steep) {
    for (int d = -1; d <= 1; ++d) plot(x + d, y);
  } else {
    for (int d = -1; d <= 1; ++d) plot(x, y + d);
  }
}

void Screen::Span(int x1, int x2, int y) {
  if (y < 0 || y >= kScreenHeight) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  if (x1 > x2) return;
  const uint8_t rowBits = FillPatternRows(fillPattern_)[y & 7];
  std::array<uint8_t, 8> colors{};
  for (int i = 0; i < 8; ++i) {
    colors[i] = ((rowBits >> (7 - i)) & 1) ? static_cast<uint8_t>(fillColor_) : uint8_t{0};
  }
  uint8_t* row = &pixels_[y * kScreenWidth];
  int x = x1;
  for (; x <= x2 && (x & 7) != 0; ++x) row[x] = colors[x & 7];
  for (; x + 7 <= x2; x += 8) std::memcpy(row + x, colors.data(), colors.size());
  for (; x <= x2; ++x) row[x] = colors[x & 7];
}

// Bresenham's line, started at its first step on the screen and ended at its last, so a line
// costs the same however far away its end points are. Step i of a line along x lies at
// y1 + round(i * dy / dx), halves rounded away from the start; the end points are ordered
// first so a line and its reverse draw the same pixels.
void Screen::Line(int x1, int y1, int x2, int y2) {
  int64_t ax = x1, ay = y1, bx = x2, by = y2;
  const bool steep = std::abs(by - ay) > std::abs(bx - ax);
  if (steep) {
    std::swap(ax, ay);
    std::swap(bx, by);
  }
  if (ax > bx) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const int64_t dx = bx - ax;
  const int64_t dy = std::abs(by - ay);
  const int64_t sy = by >= ay ? 1 : -1;
  const int64_t majorLimit = steep ? kH - 1 : kW - 1;
  const int64_t minorLimit = steep ? kW : kH;  // one beyond still shows a thick neighbour
  const int64_t from = std::max<int64_t>(ax, 0);
  const int64_t to = std::min(bx, majorLimit);
  if (from > to) return;
  // minor = ay + sy * (num / den), num growing by 2 * dy a step; the quotient is computed
  // once at the first visible step and then carried along with its remainder.
  const int64_t den = 2 * std::max<int64_t>(dx, 1);
  const Wide num0 = 2 * Wide{from - ax} * dy + dx;
  auto quot = static_cast<int64_t>(num0 / den);
  auto rem = static_cast<int64_t>(num0 % den);
  for (int64_t m = from; m <= to; ++m) {
    const int64_t minor = ay + sy * quot;
    if (minor >= -1 && minor <= minorLimit) {
      const auto mi = static_cast<int>(m);
      const auto mn = static_cast<int>(minor);
      if (steep) {
        PlotThick(mn, mi, true);
      } else {
        PlotThick(mi, mn, false);
      }
    }
    rem += 2 * dy;
    if (rem >= den) {
      rem -= den;
      ++quot;
    }
  }
  ++generation_;
}

void Screen::Rectangle(int x1, int y1, int x2, int y2) {
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x2, y2, x1, y2);
  Line(x1, y2, x1, y1);
}

void Screen::Bar(int x1, int y1, int x2, int y2) {
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
  for (int y = top; y <= bottom; ++y) Span(left, right, y);
  ++generation_;
}

// A midpoint circle; each radius's octant points are computed directly and only for the
// columns and rows on the screen, so a huge circle costs no more than a small one.
void Screen::Arc(int x, int y, int startAngle, int endAngle, int radius) {
  if (radius < 0) return;
  Sweep sweep;
  if (int64_t{endAngle} - startAngle < 360) {
    sweep.full = false;
    sweep.start = static_cast<double>(Mod(startAngle, 360));
    sweep.length = static_cast<double>(Mod(int64_t{endAngle} - startAngle, 360));
  }
  const int64_t cx = x, cy = y;
  const auto c = static_cast<uint8_t>(color_);
  auto plot = [&](int64_t dx, int64_t dy) {
    const int64_t px = cx + dx, py = cy + dy;
    if (!OnScreen(px, py) || !sweep.Covers(dx, dy)) return;
    pixels_[py * kW + px] = c;
  };
  auto ring = [&](int64_t r) {
    // Octant points (a, b) with 0 <= a <= b, mirrored eight ways. a runs along the columns
    // for (±a, ±b) and along the rows for (±b, ±a).
    for (int64_t s : {int64_t{1}, int64_t{-1}}) {
      int64_t lo = s > 0 ? -cx : cx - (kW - 1);
      int64_t hi = s > 0 ? kW - 1 - cx : cx;
      for (int64_t a = std::max<int64_t>(lo, 0); a <= std::min(hi, r); ++a) {
        const int64_t b = MidpointY(r, a);
        if (a > b) break;
        plot(s * a, -b);
        plot(s * a, b);
      }
      lo = s > 0 ? -cy : cy - (kH - 1);
      hi = s > 0 ? kH - 1 - cy : cy;
      for (int64_t a = std::max<int64_t>(lo, 0); a <= std::min(hi, r); ++a) {
        const int64_t b = MidpointY(r, a);
        if (a > b) break;
        plot(b, s * a);
        plot(-b, s * a);
      }
    }
  };
  if (thickness_ == ThickWidth) {
    for (int64_t r = int64_t{radius} - 1; r <= int64_t{radius} + 1; ++r) {
      if (r >= 0) ring(r);
    }
  } else {
    ring(radius);
  }
  ++generation_;
}

void Screen::Circle(int x, int y, int radius) { Arc(x, y, 0, 360, radius); }

// Scanline fill with an explicit stack. Which pixels belong to the region is decided by a
// mask of visited pixels, never by their colour, so the fill colour may equal the border and
// pattern pixels of colour 0 do not reopen the region.
void Screen::FloodFill(int x, int y, int border) {
  border &= 15;
  if (!OnScreen(x, y) || pixels_[y * kScreenWidth + x] == border) return;
  std::vector<uint8_t> visited(pixels_.size(), 0);
  auto open = [&](int px, int py) {
    const int i = py * kScreenWidth + px;
    return !visited[i] && pixels_[i] != border;
  };
  struct Seed {
    int16_t x, y;
  };
  std::vector<Seed> stack;
  stack.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
  while (!stack.empty()) {
    const Seed s = stack.back();
    stack.pop_back();
    if (!open(s.x, s.y)) continue;
    int left = s.x, right = s.x;
    while (left > 0 && open(left - 1, s.y)) --left;
    while (right < kScreenWidth - 1 && open(right + 1, s.y)) ++right;
    std::fill(visited.begin() + s.y * kScreenWidth + left,
              visited.begin() + s.y * kScreenWidth + right + 1, uint8_t{1});
    Span(left, right, s.y);
    for (int ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= kScreenHeight) continue;
      for (int px = left; px <= right;) {
        if (!open(px, ny)) {
          ++px;
          continue;
        }
        stack.push_back({static_cast<int16_t>(px), static_cast<int16_t>(ny)});
        while (px <= right && open(px, ny)) ++px;
      }
    }
  }
  ++generation_;
}

// --- images --------------------------------------------------------------------------------
//
// An image is a 4-byte header (width - 1 and height - 1, 16-bit little-endian) followed by
// its rows, each (width + 1) / 2 bytes of two pixels, the left one in the high nibble. That
// is never more than ImageSize, which counts the planar format's bytes.

namespace {

constexpr size_t kImageHeader = 4;

size_t ImageRowBytes(int64_t width) { return static_cast<size_t>((width + 1) / 2); }

}  // namespace

uint32_t Screen::ImageSize(int x1, int y1, int x2, int y2) {
  const int64_t w = std::abs(int64_t{x2} - x1) + 1;
  const int64_t h = std::abs(int64_t{y2} - y1) + 1;
  const int64_t rowBytes = (w + 7) / 8;
  if (rowBytes > 65536 || h > 65536) return 0;  // keeps the product below in range
  const int64_t size = 6 + 4 * h * rowBytes;
  return size >= 65536 ? 0 : static_cast<uint32_t>(size);
}

bool Screen::GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> image) const {
  const uint32_t size = ImageSize(x1, y1, x2, y2);
  if (size == 0 || image.size() < size) return false;
  const int64_t left = std::min(x1, x2), top = std::min(y1, y2);
  const int64_t w = std::abs(int64_t{x2} - x1) + 1;
  const int64_t h = std::abs(int64_t{y2} - y1) + 1;
  if (w > 65536) return false;  // a single row that wide cannot be named by the header
  image[0] = static_cast<uint8_t>((w - 1) & 0xFF);
  image[1] = static_cast<uint8_t>((w - 1) >> 8);
  image[2] = static_cast<uint8_t>((h - 1) & 0xFF);
  image[3] = static_cast<uint8_t>((h - 1) >> 8);
  const size_t rowBytes = ImageRowBytes(w);
  for (int64_t r = 0; r < h; ++r) {
    uint8_t* out = &image[kImageHeader + static_cast<size_t>(r) * rowBytes];
    std::fill(out, out + rowBytes, uint8_t{0});
    const int64_t py = top + r;
    if (py < 0 || py >= kH) continue;
    const int64_t from = std::max<int64_t>(0, -left);
    const int64_t to = std::min(w - 1, kW - 1 - left);
    for (int64_t c = from; c <= to; ++c) {
      const uint8_t v = pixels_[py * kW + left + c];
      out[c / 2] |= static_cast<uint8_t>((c & 1) ? v : v << 4);
    }
  }
  return true;
}

void Screen::PutImage(int x, int y, std::span<const uint8_t> image, int op) {
  if (image.size() < kImageHeader) return;
  const int64_t w = int64_t{image[0] | (image[1] << 8)} + 1;
  const int64_t h = int64_t{image[2] | (image[3] << 8)} + 1;
  const size_t rowBytes = ImageRowBytes(w);
  if ((image.size() - kImageHeader) / rowBytes < static_cast<size_t>(h)) return;
  const int64_t top = std::max<int64_t>(0, -int64_t{y});
  const int64_t bottom = std::min(h - 1, kH - 1 - y);
  const int64_t from = std::max<int64_t>(0, -int64_t{x});
  const int64_t to = std::min(w - 1, kW - 1 - x);
  for (int64_t r = top; r <= bottom; ++r) {
    const uint8_t* in = &image[kImageHeader + static_cast<size_t>(r) * rowBytes];
    const int64_t base = (y + r) * kW + x;
    for (int64_t c = from; c <= to; ++c) {
      const auto v = static_cast<uint8_t>((c & 1) ? in[c / 2] & 15 : in[c / 2] >> 4);
      uint8_t& p = pixels_[base + c];
      switch (op) {
        case XorPut:
          p ^= v;
          break;
        case OrPut:
          p |= v;
          break;
        case AndPut:
          p &= v;
          break;
        case NotPut:
          p = static_cast<uint8_t>(~v & 15);
          break;
        default:
          p = v;
          break;
      }
    }
  }
  ++generation_;
}

// --- text ----------------------------------------------------------------------------------

void Screen::OutTextXY(int x, int y, std::string_view text) {
  DrawText(*this, x, y, text, LoadedStrokeFont(font_), font_, textSize_);
}

int Screen::TextWidth(std::string_view text) const {
  const StrokeFont* stroke = LoadedStrokeFont(font_);
  int width = 0;
  for (char ch : text)
    width += CharAdvance(stroke, font_, textSize_, static_cast<unsigned char>(ch));
  return width;
}

int Screen::TextHeight() const { return FontHeight(LoadedStrokeFont(font_), font_, textSize_); }

}  // namespace platform

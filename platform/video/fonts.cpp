#include "platform/video/fonts.h"

#include <algorithm>
#include <cmath>

#include "platform/dos/paths.h"
#include "platform/video/screen.h"

namespace platform {
namespace {

constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
constexpr size_t kMaxGlyphs = kLastChar - kFirstChar + 1;

// Hershey roman fonts put the top of the capitals at -12 and the baseline at +9.
constexpr int kCapTop = -12;
constexpr int kCapUnits = 21;

// A font file larger than this is not a Hershey font; it is not read.
constexpr size_t kMaxFontFile = size_t{1} << 20;

// --- .jhf parsing ------------------------------------------------------------------------

// The characters of a .jhf text, line by line. A record may go on over continuation lines,
// so the reader can also take characters across line breaks.
class JhfReader {
 public:
  explicit JhfReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // Skips lines holding nothing but blanks; true when a record starts at the reader.
  bool SkipBlankLines() {
    size_t p = pos_;
    while (p < bytes_.size()) {
      uint8_t c = bytes_[p];
      if (c == '\n') {
        pos_ = ++p;
      } else if (c == ' ' || c == '\r' || c == '\t') {
        ++p;
      } else {
        return true;
      }
    }
    pos_ = p;
    return false;
  }

  // Takes the next character of the record, skipping line breaks; false at the end.
  bool Take(uint8_t& c) {
    while (pos_ < bytes_.size()) {
      uint8_t b = bytes_[pos_++];
      if (b == '\n' || b == '\r') continue;
      c = b;
      return true;
    }
    return false;
  }

  // Drops whatever follows a record on its last line.
  void SkipRestOfLine() {
    while (pos_ < bytes_.size() && bytes_[pos_] != '\n') ++pos_;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// Reads a right-aligned decimal field of n characters (leading blanks allowed).
bool ReadNumberField(JhfReader& in, int n, int& value) {
  value = 0;
  bool digits = false;
  for (int i = 0; i < n; ++i) {
    uint8_t c = 0;
    if (!in.Take(c)) return false;
    if (c == ' ' && !digits) continue;
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    digits = true;
  }
  return digits;
}

bool IsCoordinate(uint8_t c) { return c >= ' ' && c <= '~'; }

// Reads one glyph record; false when it is damaged or cut short. The record's glyph number
// is checked for form only: characters follow the order of the file.
bool ReadGlyph(JhfReader& in, StrokeFont::Glyph& glyph) {
  int number = 0;
  int count = 0;
  if (!ReadNumberField(in, 5, number) || !ReadNumberField(in, 3, count) || count < 1) {
    return false;
  }
  std::vector<StrokeFont::Point> stroke;
  for (int i = 0; i < count; ++i) {
    uint8_t cx = 0;
    uint8_t cy = 0;
    if (!in.Take(cx) || !in.Take(cy) || !IsCoordinate(cx) || !IsCoordinate(cy)) return false;
    int x = cx - 'R';
    int y = cy - 'R';
    if (i == 0) {
      glyph.left = x;
      glyph.right = y;
    } else if (cx == ' ' && cy == 'R') {
      if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
      stroke.clear();
    } else {
      stroke.push_back({static_cast<int8_t>(x), static_cast<int8_t>(y)});
    }
  }
  if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
  in.SkipRestOfLine();
  return true;
}

// --- metrics -------------------------------------------------------------------------------

// The stroked fonts' size multipliers, sizes 1..10 (size 4 is the native size).
constexpr std::array<double, 10> kMultipliers = {1.0 / 3, 2.0 / 3, 3.0 / 4, 1.0, 4.0 / 3,
                                                 5.0 / 3, 2.0,     5.0 / 2, 3.0, 4.0};

int ClampSize(int size) { return std::clamp(size, 1, 10); }
double Multiplier(int size) { return kMultipliers[ClampSize(size) - 1]; }
int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

bool IsNarrow(unsigned char c) { return c == 't' || c == 'f' || c == 'l' || c == 'i' || c == 'I'; }

// Horizontal scale in pixels a font unit: the capitals' height in font units spans 7 pixels
// across at the small font's native size (24 for the sans-serif). It sets the glyphs' widths
// and the sans-serif font's advances.
double WidthScale(int font, int size) {
  const double native = font == SmallFont ? 7.0 : 24.0;
  return std::max(1, Round(native * Multiplier(size))) / static_cast<double>(kCapUnits);
}

// Height of the capitals in pixels. The small font's capitals are lower than they are wide
// (5 pixels at the native size against 7), so capitals and descenders fit the 12 rows a
// pressed frame leaves visible at size 6.
int CapHeight(int font, int size) {
  const double native = font == SmallFont ? 5.0 : 24.0;
  return std::max(1, Round(native * Multiplier(size)));
}

// Room of the cell above the capitals: three fifths of their height, so text drawn at the top
// row of a highlight frame or 2 pixels above a field has its capitals below the frame's
// bevel; the brackets and slashes, which reach a fifth of the capitals higher, stay in it too.
int RoomAboveCaps(int font, int size) {
  const double native = font == SmallFont ? 3.0 : 14.4;
  return Round(native * Multiplier(size));
}

// Fixed cell of the small font: 6 pixels at the native size, 4.8 for the narrow letters.
int SmallFontCell(int size, unsigned char c) {
  return Round((IsNarrow(c) ? 4.8 : 6.0) * Multiplier(size));
}

// --- drawing ---------------------------------------------------------------------------------

// A one-pixel line in the given colour, whatever the screen's line thickness. The first
// point is left out: it is the end of the previous segment of the stroke.
void ThinLine(Screen& screen, int x1, int y1, int x2, int y2, int color) {
  int dx = std::abs(x2 - x1);
  int dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1;
  int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  while (x1 != x2 || y1 != y2) {
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
    screen.PutPixel(x1, y1, color);
  }
}

// Scales in 16.16 fixed point, so placing a vertex costs no floating-point rounding.
constexpr int kFixedOne = 1 << 16;
int ToFixed(double scale) { return Round(scale * kFixedOne); }
// round(units * scale), halves rounding up, for either sign of units.
int ScaleUnits(int units, int fixedScale) { return (units * fixedScale + kFixedOne / 2) >> 16; }

// Where the strokes of a glyph go: pixel = origin + round((unit - base) * scale).
struct Placement {
  int x = 0, y = 0;
  int baseX = 0;
  int scaleX = kFixedOne, scaleY = kFixedOne;
};

void DrawStrokes(Screen& screen, const StrokeFont::Glyph& glyph, const Placement& p, int color) {
  for (const auto& stroke : glyph.strokes) {
    int px = 0;
    int py = 0;
    for (size_t i = 0; i < stroke.size(); ++i) {
      int nx = p.x + ScaleUnits(stroke[i].x - p.baseX, p.scaleX);
      int ny = p.y + ScaleUnits(stroke[i].y - kCapTop, p.scaleY);
      if (i == 0) {
        screen.PutPixel(nx, ny, color);
      } else {
        ThinLine(screen, px, py, nx, ny, color);
      }
      px = nx;
      py = ny;
    }
  }
}

// Ink extent of a glyph in font units; false when it draws nothing.
bool InkExtent(const StrokeFont::Glyph& glyph, int& minX, int& maxX) {
  bool any = false;
  for (const auto& stroke : glyph.strokes) {
    for (const auto& pt : stroke) {
      if (!any || pt.x < minX) minX = pt.x;
      if (!any || pt.x > maxX) maxX = pt.x;
      any = true;
    }
  }
  return any;
}

void DrawBitmapText(Screen& screen, int x, int y, std::string_view text, int size) {
  const auto bitmap = DefaultFontBitmap();
  const int color = screen.GetColor();
  const int cell = 8 * size;
  for (unsigned char c : text) {
    const uint8_t* rows = bitmap.data() + c * 8;
    for (int r = 0; r < 8; ++r) {
      for (int col = 0; col < 8; ++col) {
        if ((rows[r] & (0x80 >> col)) == 0) continue;
        for (int dy = 0; dy < size; ++dy) {
          for (int dx = 0; dx < size; ++dx) {
            screen.PutPixel(x + col * size + dx, y + r * size + dy, color);
          }
        }
      }
    }
    x += cell;
  }
}

// Loaded stroked fonts by font number; a font tried once is not looked for again.
struct FontSlot {
  bool tried = false;
  std::optional<StrokeFont> font;
};
std::array<FontSlot, 5>& FontSlots() {
  static std::array<FontSlot, 5> slots;
  return slots;
}

std::optional<StrokeFont> ReadFontFile(const std::string& path) {
  // Only an ordinary file is read (a FIFO would never end).
  ReadOnlyFile file;
  if (file.Open(path) != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 1> byte{};
  while (file.Read(byte) == 0) {
    bytes.push_back(byte[0]);
    if (bytes.size() > kMaxFontFile) return std::nullopt;
  }
  return StrokeFont::Parse(bytes);
}

}  // namespace

std::optional<StrokeFont> StrokeFont::Parse(std::span<const uint8_t> bytes) {
  StrokeFont font;
  JhfReader in(bytes);
  while (font.glyphs_.size() < kMaxGlyphs && in.SkipBlankLines()) {
    Glyph glyph;
    if (!ReadGlyph(in, glyph)) break;
    font.glyphs_.push_back(std::move(glyph));
  }
  if (font.glyphs_.empty()) return std::nullopt;
  return font;
}

const StrokeFont::Glyph* StrokeFont::Find(unsigned char c) const {
  if (c < kFirstChar || c > kLastChar) return nullptr;
  size_t index = c - kFirstChar;
  return index < glyphs_.size() ? &glyphs_[index] : nullptr;
}

const char* StrokeFontFileName(int font) {
  switch (font) {
    case SmallFont:
      return "rowmans.jhf";
    case SansSerifFont:
      return "futuram.jhf";
    default:
      return nullptr;
  }
}

const StrokeFont* LoadedStrokeFont(int font) {
  const char* name = StrokeFontFileName(font);
  if (name == nullptr) return nullptr;
  FontSlot& slot = FontSlots()[static_cast<size_t>(font)];
  if (!slot.tried) {
    slot.tried = true;
    std::string path = FindDataFile(name);
    if (!path.empty()) slot.font = ReadFontFile(path);
  }
  return slot.font ? &*slot.font : nullptr;
}

void UnloadStrokeFonts() {
  for (auto& slot : FontSlots()) slot = FontSlot{};
}

int CharAdvance(const StrokeFont* stroke, int font, int size, unsigned char c) {
  size = ClampSize(size);
  if (stroke == nullptr) return 8 * size;
  if (font == SmallFont) return SmallFontCell(size, c);
  const StrokeFont::Glyph* glyph = stroke->Find(c);
  if (glyph == nullptr) glyph = stroke->Find(' ');
  double scale = WidthScale(font, size);
  int units = glyph != nullptr ? glyph->right - glyph->left : 16;
  return std::max(0, Round(units * scale));
}

int FontHeight(const StrokeFont* stroke, int font, int size) {
  size = ClampSize(size);
  if (stroke == nullptr) return 8 * size;
  return CapHeight(font, size);
}

void DrawText(Screen& screen, int x, int y, std::string_view text, const StrokeFont* stroke,
              int font, int size) {
  size = ClampSize(size);
  if (stroke == nullptr) {
    DrawBitmapText(screen, x, y, text, size);
    return;
  }
  const int color = screen.GetColor();
  const double scale = WidthScale(font, size);
  const int fixedScaleY = ToFixed(static_cast<double>(CapHeight(font, size)) / kCapUnits);
  const int fixedScale = ToFixed(scale);
  const int roomAbove = RoomAboveCaps(font, size);
  for (unsigned char c : text) {
    const int advance = CharAdvance(stroke, font, size, c);
    const StrokeFont::Glyph* glyph = stroke->Find(c);
    int minX = 0;
    int maxX = 0;
    if (glyph != nullptr && InkExtent(*glyph, minX, maxX)) {
      Placement p{x, y + roomAbove, glyph->left, fixedScale, fixedScaleY};
      if (font == SmallFont) {
        // Centre the ink in the fixed cell, squeezed so one column stays free.
        const int room = std::max(0, advance - 2);
        const int units = maxX - minX;
        if (units > 0 && units * scale > room) p.scaleX = room * kFixedOne / units;
        const int span = ScaleUnits(units, p.scaleX);
        p.x = x + std::max(0, (advance - 1 - span) / 2);
        p.baseX = minX;
      }
      DrawStrokes(screen, *glyph, p, color);
    }
    x += advance;
  }
}

}  // namespace platform

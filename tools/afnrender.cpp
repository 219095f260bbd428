// qv_afnrender: draws a first version of the Arabic bitmap font's text art from a scalable
// Arabic typeface, to be touched up by hand afterwards (developer-time only).
//
//   qv_afnrender FONT.ttf OUTPUT.txt [HEIGHT [BASELINE [THRESHOLD]]]
//
// Every one of the 80 glyphs is rendered from the Unicode presentation form of the letter in
// the form the glyph stands for (initial/medial, final, isolated, ligature). The typeface is
// scaled so that its advance is the cell width (12 pixels; right for a fixed-width typeface)
// and HEIGHT pixels to the em (default 16); its tatweel sits on row BASELINE (1..16, default
// 12). THRESHOLD 0 (the default) uses the typeface's own monochrome rendering, 1..255 cuts
// the grey rendering at that level. Joining strokes are drawn through to the cell edges on
// the sides where a glyph joins. The overlay marks are what a joined form has beyond the form
// it is drawn over. The output is the text-art format that qv_afnmake reads.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 12;
constexpr int kHeight = 16;

using Cell = std::array<std::array<bool, kWidth>, kHeight>;

// Sides on which a glyph's joining stroke must reach the cell edge.
enum Join : uint8_t { kNone = 0, kLeft = 1, kRight = 2, kBoth = 3 };

struct Recipe {
  int glyph;
  const char* name;
  char32_t form;   // the presentation form drawn
  char32_t minus;  // for a mark: the form it is drawn over (0: none)
  Join join;
};

// The glyph table of the font: what each glyph number draws.
constexpr std::array<Recipe, 80> kRecipes = {{
    {1, "hamza", 0xFE80, 0, kNone},
    {2, "alef with madda (isolated)", 0xFE81, 0, kNone},
    {3, "alef with hamza above (isolated)", 0xFE83, 0, kNone},
    {4, "waw with hamza above (final)", 0xFE86, 0, kRight},
    {5, "alef with hamza below (isolated)", 0xFE87, 0, kNone},
    {6, "yeh with hamza above (medial/initial)", 0xFE8C, 0, kBoth},
    {7, "alef (isolated)", 0xFE8D, 0, kNone},
    {8, "beh (medial/initial)", 0xFE92, 0, kBoth},
    {9, "teh marbuta (final)", 0xFE94, 0, kRight},
    {10, "teh (medial/initial)", 0xFE98, 0, kBoth},
    {11, "theh (medial/initial)", 0xFE9C, 0, kBoth},
    {12, "jeem (medial/initial)", 0xFEA0, 0, kBoth},
    {13, "hah (medial/initial)", 0xFEA4, 0, kBoth},
    {14, "khah (medial/initial)", 0xFEA8, 0, kBoth},
    {15, "dal (final)", 0xFEAA, 0, kRight},
    {16, "thal (final)", 0xFEAC, 0, kRight},
    {17, "reh (final)", 0xFEAE, 0, kRight},
    {18, "zain (final)", 0xFEB0, 0, kRight},
    {19, "seen (medial/initial)", 0xFEB4, 0, kBoth},
    {20, "sheen (medial/initial)", 0xFEB8, 0, kBoth},
    {21, "sad (medial/initial)", 0xFEBC, 0, kBoth},
    {22, "dad (medial/initial)", 0xFEC0, 0, kBoth},
    {23, "tah (medial/initial)", 0xFEC4, 0, kBoth},
    {24, "zah (medial/initial)", 0xFEC8, 0, kBoth},
    {25, "ain (medial)", 0xFECC, 0, kBoth},
    {26, "ghain (medial)", 0xFED0, 0, kBoth},
    {27, "feh (medial/initial)", 0xFED4, 0, kBoth},
    {28, "qaf (medial/initial)", 0xFED8, 0, kBoth},
    {29, "kaf (medial/initial)", 0xFEDC, 0, kBoth},
    {30, "lam (medial/initial)", 0xFEE0, 0, kBoth},
    {31, "meem (medial/initial)", 0xFEE4, 0, kBoth},
    {32, "noon (medial/initial)", 0xFEE8, 0, kBoth},
    {33, "heh (medial)", 0xFEEC, 0, kBoth},
    {34, "waw (final)", 0xFEEE, 0, kRight},
    {35, "alef maksura (final)", 0xFEF0, 0, kRight},
    {36, "yeh (medial/initial)", 0xFEF4, 0, kBoth},
    {37, "tatweel", 0x0640, 0, kBoth},
    {38, "arabic comma", 0x060C, 0, kNone},
    {39, "arabic semicolon", 0x061B, 0, kNone},
    {40, "arabic question mark", 0x061F, 0, kNone},
    {41, "period", 0x002E, 0, kNone},
    {42, "digit one", 0x0661, 0, kNone},
    {43, "digit two", 0x0662, 0, kNone},
    {44, "digit three", 0x0663, 0, kNone},
    {45, "digit four", 0x0664, 0, kNone},
    {46, "digit five", 0x0665, 0, kNone},
    {47, "digit six", 0x0666, 0, kNone},
    {48, "digit seven", 0x0667, 0, kNone},
    {49, "digit eight", 0x0668, 0, kNone},
    {50, "digit nine", 0x0669, 0, kNone},
    {51, "digit zero", 0x0660, 0, kNone},
    {52, "jeem (word end)", 0xFE9E, 0, kRight},
    {53, "hah (word end)", 0xFEA2, 0, kRight},
    {54, "khah (word end)", 0xFEA6, 0, kRight},
    {55, "seen (word end)", 0xFEB2, 0, kRight},
    {56, "sheen (word end)", 0xFEB6, 0, kRight},
    {57, "sad (word end)", 0xFEBA, 0, kRight},
    {58, "dad (word end)", 0xFEBE, 0, kRight},
    {59, "ain (isolated)", 0xFEC9, 0, kNone},
    {60, "ain (final)", 0xFECA, 0, kRight},
    {61, "ghain (isolated)", 0xFECD, 0, kNone},
    {62, "ghain (final)", 0xFECE, 0, kRight},
    {63, "kaf (word end)", 0xFEDA, 0, kRight},
    {64, "lam (word end)", 0xFEDE, 0, kRight},
    {65, "meem (word end)", 0xFEE2, 0, kRight},
    {66, "noon (word end)", 0xFEE6, 0, kRight},
    {67, "heh (initial)", 0xFEEB, 0, kLeft},
    {68, "heh (final)", 0xFEEA, 0, kRight},
    {69, "heh (isolated)", 0xFEE9, 0, kNone},
    {70, "teh marbuta (isolated)", 0xFE93, 0, kNone},
    {71, "yeh (word end, isolated)", 0xFEF1, 0, kNone},
    {72, "lam with alef", 0xFEFB, 0, kNone},
    {73, "lam with alef with madda", 0xFEF5, 0, kNone},
    {74, "lam with alef with hamza above", 0xFEF7, 0, kNone},
    {75, "lam with alef with hamza below", 0xFEF9, 0, kNone},
    {76, "tail mark (over medial beh, teh, theh, feh, qaf at word end)", 0xFE90, 0xFE92, kNone},
    {77, "joining mark (over alef joined to the letter before)", 0xFE8E, 0xFE8D, kRight},
    {78, "ain (initial)", 0xFECB, 0, kLeft},
    {79, "ghain (initial)", 0xFECF, 0, kLeft},
    {80, "yeh joining mark (over yeh joined to the letter before)", 0xFEF2, 0xFEF1, kRight},
}};

struct Options {
  int height = 16;
  int baseline = 12;  // 1-based row
  int threshold = 0;
};

class Renderer {
 public:
  Renderer(FT_Face face, const Options& options) : face_(face), options_(options) {}

  // Draws one form with its pen at column penX and its baseline at bitmap row baseRow.
  bool Draw(char32_t form, int penX, int baseRow, Cell& cell) const {
    const FT_UInt index = FT_Get_Char_Index(face_, form);
    if (index == 0) return false;
    const FT_Int32 load = options_.threshold == 0 ? (FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)
                                                  : (FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(face_, index, load) != 0) return false;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    for (unsigned y = 0; y < bm.rows; ++y) {
      const unsigned char* line = bm.buffer + static_cast<long>(y) * bm.pitch;
      for (unsigned x = 0; x < bm.width; ++x) {
        bool ink = false;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
          ink = (line[x / 8] & (0x80 >> (x % 8))) != 0;
        } else {
          ink = line[x] >= options_.threshold;
        }
        if (!ink) continue;
        const int cx = penX + slot->bitmap_left + static_cast<int>(x);
        const int cy = baseRow - slot->bitmap_top + static_cast<int>(y);
        if (cx >= 0 && cx < kWidth && cy >= 0 && cy < kHeight) cell[cy][cx] = true;
      }
    }
    return true;
  }

  // Unhinted advance of a form in 1/64 pixels (0 when the typeface lacks the form).
  long Advance64(char32_t form) const {
    const FT_UInt index = FT_Get_Char_Index(face_, form);
    if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_NO_HINTING) != 0) return 0;
    return face_->glyph->advance.x;
  }
  int Advance(char32_t form) const {
    const long a = Advance64(form);
    return a == 0 ? kWidth : static_cast<int>((a + 32) >> 6);
  }

 private:
  FT_Face face_;
  Options options_;
};

// Bitmap row (0-based) on which the typeface's baseline must lie so that the bottom row of
// its tatweel falls on the chosen baseline row.
int BaselineRowFor(const Renderer& renderer, const Options& options) {
  Cell probe{};
  constexpr int kProbeBase = 10;
  renderer.Draw(0x0640, 0, kProbeBase, probe);
  int bottom = -1;
  for (int y = 0; y < kHeight; ++y) {
    for (bool px : probe[y]) {
      if (px) bottom = y;
    }
  }
  if (bottom < 0) return options.baseline - 1;
  return kProbeBase + (options.baseline - 1 - bottom);
}

// Draws the joining stroke on the baseline row from the ink nearest to an edge out to it.
void ExtendJoins(Cell& cell, Join join, int baseRow) {
  auto& row = cell[baseRow];
  const auto first = std::find(row.begin(), row.end(), true);
  if (first == row.end()) {
    if (join != kNone) std::fill(row.begin(), row.end(), true);
    return;
  }
  const auto last = std::find(row.rbegin(), row.rend(), true);
  if (join & kLeft) std::fill(row.begin(), first, true);
  if (join & kRight) std::fill(last.base(), row.end(), true);
}

void WriteCell(std::ofstream& out, const Recipe& recipe, const Cell& cell) {
  out << "glyph " << recipe.glyph << ": " << recipe.name << "\n";
  for (const auto& row : cell) {
    for (bool px : row) out << (px ? '#' : '.');
    out << "\n";
  }
  out << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 6) {
    std::fprintf(stderr, "usage: %s FONT.ttf OUTPUT.txt [HEIGHT [BASELINE [THRESHOLD]]]\n",
                 argv[0]);
    return 2;
  }
  Options options;
  if (argc > 3) options.height = std::atoi(argv[3]);
  if (argc > 4) options.baseline = std::atoi(argv[4]);
  if (argc > 5) options.threshold = std::atoi(argv[5]);
  if (options.height < 4 || options.height > 64 || options.baseline < 1 ||
      options.baseline > kHeight || options.threshold < 0 || options.threshold > 255) {
    std::fprintf(stderr, "%s: height 4..64, baseline 1..16, threshold 0..255\n", argv[0]);
    return 2;
  }

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
    std::fprintf(stderr, "%s: cannot open the typeface %s\n", argv[0], argv[1]);
    return 1;
  }

  // A typeface whose Arabic letters share one advance is scaled across so that the advance
  // is one cell and its joining strokes end on the cell edges; a proportional one keeps its
  // proportions.
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(options.height));
  int width = options.height;
  {
    const Renderer probe(face, options);
    const long advance = probe.Advance64(0xFE8D);
    if (advance > 0 && advance == probe.Advance64(0xFE92) && advance == probe.Advance64(0xFEB4))
      width = std::max(1, static_cast<int>(options.height * kWidth * 64 / advance));
  }
  FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(width), static_cast<FT_UInt>(options.height));
  const Renderer renderer(face, options);
  const int baseRow = BaselineRowFor(renderer, options);

  std::ofstream out(argv[2]);
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  out << "; Arabic bitmap font: 80 glyphs of 16 rows of 12 pixels ('#' ink, '.' clear).\n"
      << "; A block is a line \"glyph N: what it draws\" and 16 rows; lines starting with ';'\n"
      << "; are comments. Joining strokes run along row " << options.baseline << ".\n"
      << "; Rendered from " << face->family_name << " " << face->style_name << " (" << width << "x"
      << options.height << " px to the em); touch up by hand.\n\n";

  int missing = 0;
  for (const Recipe& recipe : kRecipes) {
    const int pen = (kWidth - renderer.Advance(recipe.form)) / 2;
    Cell cell{};
    if (!renderer.Draw(recipe.form, pen, baseRow, cell)) {
      std::fprintf(stderr, "%s: the typeface has no U+%04X for glyph %d\n", argv[0],
                   static_cast<unsigned>(recipe.form), recipe.glyph);
      ++missing;
    }
    if (recipe.minus != 0) {
      // A mark keeps what its joined form has beyond the form under it; the two are lined
      // up on their leftmost ink, where the letters' bodies end.
      Cell under{};
      renderer.Draw(recipe.minus, pen, baseRow, under);
      auto leftmost = [](const Cell& c) {
        int x = kWidth;
        for (const auto& row : c) {
          for (int i = 0; i < kWidth; ++i) {
            if (row[i]) x = std::min(x, i);
          }
        }
        return x;
      };
      Cell shifted{};
      const int shift = leftmost(cell) - leftmost(under);
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const int from = x - shift;
          if (from >= 0 && from < kWidth) shifted[y][x] = under[y][from];
        }
      }
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) cell[y][x] = cell[y][x] && !shifted[y][x];
      }
    }
    ExtendJoins(cell, recipe.join, options.baseline - 1);
    WriteCell(out, recipe, cell);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return missing == 0 ? 0 : 1;
}

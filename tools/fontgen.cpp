// qv_fontgen: makes the built-in 8x8 graphics font from a Linux console font.
//
//   qv_fontgen FONT.psf[.gz] OUTPUT.cpp
//
// Reads a PSF1 or PSF2 console font of 8x8 glyphs (gzipped or plain), picks for each byte of
// code page 437 the glyph the font's Unicode table gives for that character, and writes a C++
// source that defines platform::DefaultFontBitmap(). Without a Unicode table the font is taken
// to be in code page 437 order already. A character the font lacks is drawn by a close
// stand-in where one exists, else left blank.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// A damaged file must not make the tool read without end.
constexpr size_t kMaxFontBytes = size_t{4} << 20;

// Unicode of each byte of code page 437 (0 and 255 are blank cells).
constexpr std::array<char32_t, 256> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Close stand-ins for characters that console fonts often lack.
const std::map<char32_t, std::vector<char32_t>>& StandIns() {
  static const std::map<char32_t, std::vector<char32_t>> table = {
      {0x25BA, {0x25B6, 0x25B8}},                              // pointer right: triangle right
      {0x25C4, {0x25C0, 0x25C2}},                              // pointer left: triangle left
      {0x25AC, {0x2584, 0x25A0}},                              // black rectangle: lower half block
      {0x263C, {0x00A4}},                                      // sun: currency sign
      {0x2302, {0x0394}},                                      // house: delta
      {0x20A7, {0x0050}},                                      // peseta: P
      {0x2310, {0x00AC}},                                      // reversed not sign: not sign
      {0x2219, {0x00B7}},                                      // bullet operator: middle dot
      {0x00B7, {0x2219}},         {0x2022, {0x2219, 0x00B7}},  // bullet
      {0x207F, {0x006E}},                                      // superscript n: n
      {0x03B2, {0x00DF}},                                      // beta: sharp s
      {0x00DF, {0x03B2}},         {0x03BC, {0x00B5}},          // mu: micro
      {0x00B5, {0x03BC}},         {0x03A9, {0x2126}},          // omega: ohm
      {0x25A0, {0x25AA, 0x2588}},
  };
  return table;
}

// Shapes drawn here: the few characters of code page 437 that the VGA8 console fonts lack,
// and its Greek letters, for which those fonts carry the bitmaps of other characters (their
// alpha is a sharp s, their Gamma a box-drawing tee). These win over the font's glyphs.
const std::map<char32_t, std::array<uint8_t, 8>>& DrawnGlyphs() {
  static const std::map<char32_t, std::array<uint8_t, 8>> table = {
      {0x03B1, {0x00, 0x00, 0x76, 0xDC, 0xC8, 0xDC, 0x76, 0x00}},  // alpha
      {0x0393, {0xFE, 0xC6, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x00}},  // Gamma
      {0x03C0, {0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x6C, 0x00}},  // pi
      {0x03A3, {0xFE, 0xC6, 0x60, 0x30, 0x60, 0xC6, 0xFE, 0x00}},  // Sigma
      {0x03C3, {0x00, 0x00, 0x7E, 0xD8, 0xD8, 0xD8, 0x70, 0x00}},  // sigma
      {0x03C4, {0x00, 0x76, 0xDC, 0x18, 0x18, 0x18, 0x18, 0x00}},  // tau
      {0x03A6, {0x7E, 0x18, 0x3C, 0x66, 0x66, 0x3C, 0x18, 0x7E}},  // Phi
      {0x0398, {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0x6C, 0x38, 0x00}},  // Theta
      {0x03A9, {0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00}},  // Omega
      {0x03B4, {0x0E, 0x18, 0x0C, 0x3E, 0x66, 0x66, 0x3C, 0x00}},  // delta
      {0x03C6, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x60, 0xC0}},  // phi
      {0x03B5, {0x1C, 0x30, 0x60, 0x7C, 0x60, 0x30, 0x1C, 0x00}},  // epsilon
      {0x221E, {0x00, 0x00, 0x6C, 0x92, 0x92, 0x6C, 0x00, 0x00}},  // infinity
      {0x2229, {0x00, 0x3C, 0x66, 0x66, 0x66, 0x66, 0x66, 0x00}},  // intersection
      {0x2261, {0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00}},  // identical to
  };
  return table;
}

struct Font {
  size_t glyphCount = 0;
  size_t bytesPerGlyph = 0;
  int width = 0;
  int height = 0;
  std::span<const uint8_t> glyphs;
  std::map<char32_t, size_t> glyphOf;  // first glyph for each character
  bool hasUnicode = false;
};

uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void Map(Font& font, char32_t cp, size_t glyph) { font.glyphOf.emplace(cp, glyph); }

// PSF1: 4-byte header; mode bit 0 = 512 glyphs, bit 1 or 2 = Unicode table of 16-bit words,
// each glyph's list ending in FFFF, FFFE starting the (ignored) sequences.
bool ParsePsf1(std::span<const uint8_t> b, Font& font, std::string& error) {
  uint8_t mode = b[2];
  font.height = b[3];
  font.width = 8;
  font.bytesPerGlyph = b[3];
  font.glyphCount = (mode & 0x01) != 0 ? 512 : 256;
  size_t glyphBytes = font.glyphCount * font.bytesPerGlyph;
  if (font.bytesPerGlyph == 0 || b.size() - 4 < glyphBytes) {
    error = "PSF1 font is cut short in its glyphs";
    return false;
  }
  font.glyphs = b.subspan(4, glyphBytes);
  font.hasUnicode = (mode & 0x06) != 0;
  if (!font.hasUnicode) return true;
  size_t at = 4 + glyphBytes;
  for (size_t g = 0; g < font.glyphCount; ++g) {
    bool inSequence = false;
    for (;;) {
      if (at + 2 > b.size()) {
        error = "PSF1 Unicode table is cut short";
        return false;
      }
      char32_t u = b[at] | static_cast<char32_t>(b[at + 1]) << 8;
      at += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) {
        inSequence = true;
      } else if (!inSequence) {
        Map(font, u, g);
      }
    }
  }
  return true;
}

// Decodes one UTF-8 character at b[at]; false when the bytes are not valid UTF-8.
bool DecodeUtf8(std::span<const uint8_t> b, size_t& at, char32_t& cp) {
  uint8_t c = b[at];
  int extra = c < 0x80             ? 0
              : (c & 0xE0) == 0xC0 ? 1
              : (c & 0xF0) == 0xE0 ? 2
              : (c & 0xF8) == 0xF0 ? 3
                                   : -1;
  if (extra < 0 || at + static_cast<size_t>(extra) >= b.size()) return false;
  cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    uint8_t n = b[at + static_cast<size_t>(i)];
    if ((n & 0xC0) != 0x80) return false;
    cp = cp << 6 | (n & 0x3Fu);
  }
  at += static_cast<size_t>(extra) + 1;
  return true;
}

// PSF2: 32-byte little-endian header; flag bit 0 = Unicode table of UTF-8 strings, each
// glyph's list ending in FF, FE starting the (ignored) sequences.
bool ParsePsf2(std::span<const uint8_t> b, Font& font, std::string& error) {
  if (b.size() < 32) {
    error = "PSF2 header is cut short";
    return false;
  }
  uint32_t headerSize = Le32(b, 8);
  uint32_t flags = Le32(b, 12);
  uint32_t count = Le32(b, 16);
  uint32_t charSize = Le32(b, 20);
  font.height = static_cast<int>(std::min<uint32_t>(Le32(b, 24), 1024));
  font.width = static_cast<int>(std::min<uint32_t>(Le32(b, 28), 1024));
  if (headerSize < 32 || headerSize > b.size() || count == 0 || count > 65536 || charSize == 0 ||
      charSize > 4096) {
    error = "PSF2 header is damaged";
    return false;
  }
  font.glyphCount = count;
  font.bytesPerGlyph = charSize;
  size_t glyphBytes = font.glyphCount * font.bytesPerGlyph;
  if (b.size() - headerSize < glyphBytes) {
    error = "PSF2 font is cut short in its glyphs";
    return false;
  }
  font.glyphs = b.subspan(headerSize, glyphBytes);
  font.hasUnicode = (flags & 1) != 0;
  if (!font.hasUnicode) return true;
  size_t at = headerSize + glyphBytes;
  for (size_t g = 0; g < font.glyphCount; ++g) {
    bool inSequence = false;
    for (;;) {
      if (at >= b.size()) {
        error = "PSF2 Unicode table is cut short";
        return false;
      }
      if (b[at] == 0xFF) {
        ++at;
        break;
      }
      if (b[at] == 0xFE) {
        ++at;
        inSequence = true;
        continue;
      }
      char32_t cp = 0;
      if (!DecodeUtf8(b, at, cp)) {
        error = "PSF2 Unicode table holds bad UTF-8";
        return false;
      }
      if (!inSequence) Map(font, cp, g);
    }
  }
  return true;
}

std::optional<std::vector<uint8_t>> ReadAll(const char* path, std::string& error) {
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) {
    error = "cannot open the file";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 65536> buf{};
  for (;;) {
    int n = gzread(file, buf.data(), static_cast<unsigned>(buf.size()));
    if (n < 0) {
      int code = 0;
      error = std::string("cannot read the file: ") + gzerror(file, &code);
      gzclose(file);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buf.begin(), buf.begin() + n);
    if (bytes.size() > kMaxFontBytes) {
      error = "the file is too large for a console font";
      gzclose(file);
      return std::nullopt;
    }
  }
  gzclose(file);
  return bytes;
}

// The 8 row bytes of a glyph, each row's leftmost pixel in the top bit.
std::array<uint8_t, 8> GlyphRows(const Font& font, size_t glyph) {
  std::array<uint8_t, 8> rows{};
  size_t rowBytes = (static_cast<size_t>(font.width) + 7) / 8;
  for (size_t r = 0; r < 8; ++r) {
    rows[r] = font.glyphs[glyph * font.bytesPerGlyph + r * rowBytes];
  }
  return rows;
}

std::optional<size_t> GlyphFor(const Font& font, size_t byte) {
  if (!font.hasUnicode) return byte < font.glyphCount ? std::optional<size_t>(byte) : std::nullopt;
  char32_t cp = kCp437[byte];
  if (auto it = font.glyphOf.find(cp); it != font.glyphOf.end()) return it->second;
  if (auto alt = StandIns().find(cp); alt != StandIns().end()) {
    for (char32_t a : alt->second) {
      if (auto it = font.glyphOf.find(a); it != font.glyphOf.end()) return it->second;
    }
  }
  return std::nullopt;
}

int Fail(const char* path, const std::string& message) {
  std::fprintf(stderr, "qv_fontgen: %s: %s\n", path, message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qv_fontgen FONT.psf[.gz] OUTPUT.cpp\n");
    return 2;
  }
  const char* input = argv[1];
  const char* output = argv[2];
  std::string error;
  auto bytes = ReadAll(input, error);
  if (!bytes) return Fail(input, error);
  std::span<const uint8_t> b(*bytes);

  Font font;
  bool ok = false;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    ok = ParsePsf1(b, font, error);
  } else if (b.size() >= 4 && b[0] == 0x72 && b[1] == 0xB5 && b[2] == 0x4A && b[3] == 0x86) {
    ok = ParsePsf2(b, font, error);
  } else {
    error = "not a PSF console font";
  }
  if (!ok) return Fail(input, error);
  if (font.height != 8 || font.width < 1 || font.width > 8) {
    return Fail(input, "the font's glyphs are " + std::to_string(font.width) + "x" +
                           std::to_string(font.height) + ", not 8x8");
  }
  if (font.bytesPerGlyph < 8 * ((static_cast<size_t>(font.width) + 7) / 8)) {
    return Fail(input, "the font's glyph size does not fit its rows");
  }

  std::string text =
      "// Generated by qv_fontgen: the built-in 8x8 font, in code page 437 order. Do not "
      "edit.\n#include \"platform/video/fonts.h\"\n\nnamespace platform {\nnamespace {\n\n"
      "constexpr std::array<uint8_t, 256 * 8> kDefaultFont = {\n";
  std::string missing;
  for (size_t c = 0; c < 256; ++c) {
    std::array<uint8_t, 8> rows{};
    if (kCp437[c] != 0 && kCp437[c] != 0x20 && kCp437[c] != 0xA0) {
      if (auto d = DrawnGlyphs().find(kCp437[c]); d != DrawnGlyphs().end()) {
        rows = d->second;
      } else if (auto g = GlyphFor(font, c)) {
        rows = GlyphRows(font, *g);
      } else {
        std::array<char, 12> name{};
        std::snprintf(name.data(), name.size(), " U+%04X", static_cast<unsigned>(kCp437[c]));
        missing += name.data();
      }
    }
    text += "   ";
    for (uint8_t r : rows) {
      std::array<char, 8> hex{};
      std::snprintf(hex.data(), hex.size(), " 0x%02X,", r);
      text += hex.data();
    }
    text += "  // " + std::to_string(c) + "\n";
  }
  text +=
      "};\n\n}  // namespace\n\nstd::span<const uint8_t, 256 * 8> DefaultFontBitmap() { "
      "return kDefaultFont; }\n\n}  // namespace platform\n";

  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::remove(output);
    return Fail(output, "cannot write the output");
  }
  if (!missing.empty()) {
    std::fprintf(stderr, "qv_fontgen: %s lacks%s; left blank\n", input, missing.c_str());
  }
  return 0;
}

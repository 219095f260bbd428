// qv_afnmake: builds the Arabic font file (.afn) from its text art.
//
//   qv_afnmake FONT.txt OUTPUT.afn
//
// The text art holds 80 glyphs, each a line "glyph N: what it draws" (N from 1 to 80, each
// once, in any order) followed by exactly 16 rows of exactly 12 characters, '#' for ink and
// '.' for clear, top row first. Lines starting with ';' and empty lines may stand between
// glyphs. Anything else is an error: the tool names the line, writes nothing and exits 1.
//
// The output is 2560 bytes: glyph 1 first, 16 little-endian row words per glyph, top row
// first; bit 0 of a word is the leftmost pixel, bit 11 the rightmost.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr int kGlyphs = 80;
constexpr int kRows = 16;
constexpr int kColumns = 12;
// A text art file is a few dozen kilobytes; a far larger one is not a font.
constexpr std::streamoff kMaxInputBytes = std::streamoff{1} << 20;

using Font = std::array<std::array<uint16_t, kRows>, kGlyphs>;

// Reads a glyph number of one to two decimal digits followed by ':'; 0 when malformed.
int GlyphNumber(std::string_view rest) {
  int n = 0;
  size_t i = 0;
  while (i < rest.size() && i < 3 && rest[i] >= '0' && rest[i] <= '9') {
    n = n * 10 + (rest[i] - '0');
    ++i;
  }
  if (i == 0 || i == 3 || i >= rest.size() || rest[i] != ':') return 0;
  return n;
}

// Parses the whole text art; on an error sets "LINE: reason" and answers false.
bool ParseFontArt(std::string_view text, Font& font, std::string& error) {
  std::array<bool, kGlyphs> seen{};
  int glyph = 0;  // the glyph whose rows are being read, 0 between glyphs
  int row = 0;
  int line = 0;
  auto fail = [&](const std::string& reason) {
    error = std::to_string(line) + ": " + reason;
    return false;
  };
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    std::string_view l = text.substr(at, end == std::string_view::npos ? text.npos : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    ++line;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);

    if (glyph != 0) {
      if (l.size() != kColumns || l.find_first_not_of("#.") != std::string_view::npos) {
        return fail("glyph " + std::to_string(glyph) + ", row " + std::to_string(row + 1) +
                    ": expected 12 characters of '#' and '.'");
      }
      uint16_t word = 0;
      for (int x = 0; x < kColumns; ++x) {
        if (l[static_cast<size_t>(x)] == '#') word = static_cast<uint16_t>(word | (1u << x));
      }
      font[static_cast<size_t>(glyph - 1)][static_cast<size_t>(row)] = word;
      if (++row == kRows) glyph = 0;
      continue;
    }
    if (l.empty() || l.front() == ';') continue;
    constexpr std::string_view kHeader = "glyph ";
    if (l.substr(0, kHeader.size()) != kHeader) {
      return fail("expected \"glyph N: ...\", a comment (;) or an empty line");
    }
    const int n = GlyphNumber(l.substr(kHeader.size()));
    if (n < 1 || n > kGlyphs) return fail("glyph number must be 1..80, followed by ':'");
    if (seen[static_cast<size_t>(n - 1)]) {
      return fail("glyph " + std::to_string(n) + " appears a second time");
    }
    seen[static_cast<size_t>(n - 1)] = true;
    glyph = n;
    row = 0;
  }
  if (glyph != 0) {
    return fail("glyph " + std::to_string(glyph) + " ends after " + std::to_string(row) +
                " of its 16 rows");
  }
  for (int n = 1; n <= kGlyphs; ++n) {
    if (!seen[static_cast<size_t>(n - 1)])
      return fail("glyph " + std::to_string(n) + " is missing");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT.txt OUTPUT.afn\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the text art\n", argv[1]);
    return 1;
  }
  in.seekg(0, std::ios::end);
  if (in.tellg() > kMaxInputBytes) {
    std::fprintf(stderr, "%s: too large for a font's text art\n", argv[1]);
    return 1;
  }
  in.seekg(0);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();

  Font font{};
  std::string error;
  if (!ParseFontArt(text, font, error)) {
    std::fprintf(stderr, "%s:%s\n", argv[1], error.c_str());
    return 1;
  }

  std::string bytes;
  bytes.reserve(kGlyphs * kRows * 2);
  for (const auto& glyph : font) {
    for (uint16_t word : glyph) {
      bytes.push_back(static_cast<char>(word & 0xFF));
      bytes.push_back(static_cast<char>(word >> 8));
    }
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write the font file\n", argv[2]);
    return 1;
  }
  return 0;
}

#include "arabic/text.h"

#include <algorithm>
#include <cstdio>

#include "arabic/font.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "util/iomessage.h"
#include "util/language.h"
#include "util/text.h"

namespace {

// The character each base glyph 1..51 draws.
constexpr std::array<uint8_t, 51> kGlyphCodeTable = {
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8B, 0x8C, 0x8E,
    0x8F, 0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B,
    0x9C, 0x9D, 0x9E, 0x9F, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8,
    0xA9, 0x2E, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39};

// Membership bits of the shaping sets, one byte per code.
enum : uint8_t { kJoining = 1, kDual = 2, kEndForm = 4, kTailMark = 8 };

constexpr std::array<uint8_t, 256> MakeSets() {
  std::array<uint8_t, 256> s{};
  for (int c = 0x80; c <= 0xA6; ++c)
    if (c != 0x8A && c != 0x8D) s[c] |= kJoining;
  for (int c : {0x85, 0x87, 0x89, 0x8B, 0x8C, 0x8E, 0x8F, 0x94, 0x95, 0x96, 0x97, 0x98,
                0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xA0, 0xA1, 0xA2, 0xA5, 0xA6})
    s[c] |= kDual;
  for (int c : {0x8C, 0x8E, 0x8F, 0x94, 0x95, 0x96, 0x97, 0x9E, 0x9F, 0xA0, 0xA1, 0xA5})
    s[c] |= kEndForm;
  for (int c : {0x87, 0x89, 0x8B, 0x9C, 0x9D}) s[c] |= kTailMark;
  return s;
}
constexpr std::array<uint8_t, 256> kSets = MakeSets();

bool Has(uint8_t c, uint8_t set) { return (kSets[c] & set) != 0; }

constexpr uint8_t kLam = 0x9F;
constexpr uint8_t kAlefClass = 0x86;
constexpr uint8_t kHamza = 0x80;

bool IsNumberChar(char c) { return IsDigitChar(c) || c == '.'; }

// Reverses every maximal run of two or more characters that pass the test.
template <typename Test>
void ReverseRuns(std::string& s, Test inRun) {
  size_t i = 0;
  while (i < s.size()) {
    if (!inRun(s[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end + 1 < s.size() && inRun(s[end + 1])) ++end;
    if (end > i) ReverseSpan(s, i, end);
    i = end + 1;
  }
}

// The base glyph of a character, or 0 when the font has none for it.
uint8_t BaseGlyph(uint8_t c) {
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(c - 7);
  if (c == '0') return 51;
  for (size_t i = 0; i < kGlyphCodeTable.size(); ++i)
    if (kGlyphCodeTable[i] == c) return static_cast<uint8_t>(i + 1);
  return 0;
}

// The word-end glyph of a base glyph of the EndFormCodes.
uint8_t WordEndGlyph(uint8_t g) {
  if (g >= 12 && g <= 14) return static_cast<uint8_t>(g + 40);
  if (g >= 19 && g <= 22) return static_cast<uint8_t>(g + 36);
  if (g >= 29 && g <= 32) return static_cast<uint8_t>(g + 34);
  if (g == 36) return 71;
  return g;
}

[[noreturn]] void FontFailure(uint8_t code) {
  CloseGraph();
  ArabicMode = false;
  if (code == 1) {
    std::printf("Not enough memory to load arabic font\n");
  } else {
    std::printf("Error while reading font file : %u : %s\n", code, IoMessage(code).c_str());
  }
  platform::StopMachine(1);
}

// Draws a glyph at a cell origin given in full int range, so that far-off cells of a long
// text stay off the screen instead of wrapping around.
void DrawGlyphAt(int x, int y, int size, uint8_t glyph) {
  if (x < 0 || y < 0 || size <= 0) return;
  const int color = GetColor();
  for (int i = 0; i < 16; ++i) {
    const uint16_t word = ArabicGlyphRow(glyph, i + 1);
    if (word == 0) continue;
    for (int j = 1; j <= 12; ++j) {
      if (!(word & (1u << (j - 1)))) continue;
      const int px = x + size * j + 1, py = y + size * i + 1;
      for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx) PutPixel(px + dx, py + dy, color);
    }
  }
}

}  // namespace

bool IsJoiningCode(uint8_t c) { return Has(c, kJoining); }
bool IsDualJoiningCode(uint8_t c) { return Has(c, kDual); }

bool IsLatinLetter(char c) {
  char u = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return u >= 'A' && u <= 'Z';
}

uint8_t FoldArabicCode(uint8_t c) {
  switch (c) {
    case 0x80:
    case 0x81:
    case 0x82:
    case 0x84:
    case 0x85:
      return kAlefClass;
    case 0x83:
      return 0xA3;
    case 0xA4:
      return 0xA5;
    default:
      return c;
  }
}

std::string FoldArabicVariants(std::string_view text) {
  std::string out(text.substr(0, kMaxText));
  for (char& c : out) c = static_cast<char>(FoldArabicCode(static_cast<uint8_t>(c)));
  return out;
}

bool IsLigaturePair(uint8_t a, uint8_t b) {
  return a == kLam && (b == 0x81 || b == 0x82 || b == 0x84 || b == kAlefClass);
}

size_t FindLigaturePair(std::string_view text, size_t from) {
  for (size_t i = from; i + 1 < text.size(); ++i)
    if (IsLigaturePair(static_cast<uint8_t>(text[i]), static_cast<uint8_t>(text[i + 1]))) return i;
  return std::string_view::npos;
}

uint8_t CountLigaturePairs(std::string_view text) {
  uint8_t n = 0;
  for (size_t i = FindLigaturePair(text); i != std::string_view::npos;
       i = FindLigaturePair(text, i + 2))
    ++n;
  return n;
}

void ReverseSpan(std::string& text, size_t from, size_t to) {
  if (from >= to || to >= text.size()) return;
  std::reverse(text.begin() + static_cast<std::ptrdiff_t>(from),
               text.begin() + static_cast<std::ptrdiff_t>(to) + 1);
}

ArabicLayout LayoutArabicText(std::string_view text) {
  std::string s(text.substr(0, kMaxText));
  // Runs that read left to right are reversed first, so that drawing everything from right
  // to left shows them the right way round: numbers, then each Latin word.
  ReverseRuns(s, IsNumberChar);
  ReverseRuns(s, IsLatinLetter);

  ArabicLayout out;
  uint8_t p = 0;
  const size_t n = s.size();
  for (size_t r = 0; r < n; ++r) {
    const auto c = static_cast<uint8_t>(s[r]);
    const bool hasPrev = r > 0, hasNext = r + 1 < n;
    const auto prev = static_cast<uint8_t>(hasPrev ? s[r - 1] : 0);
    const auto next = static_cast<uint8_t>(hasNext ? s[r + 1] : 0);

    // A lam before an alef becomes part of the ligature cell. Hamza and yeh with hamza fold
    // into the alef class too but have no ligature glyph, so a lam before them stays a
    // letter of its own instead of vanishing.
    if (hasNext && IsLigaturePair(c, next)) continue;
    ++p;
    if (c == ' ') continue;

    ArabicCell& cell = out.cells[out.count++];
    cell.position = p;
    uint8_t g = BaseGlyph(c);
    if (g == 0) {
      cell.fallback = static_cast<char>(c);
      continue;
    }
    const bool joinedBefore = hasPrev && Has(prev, kDual);
    const bool joinsAfter = hasNext && Has(next, kJoining);
    const bool wordEnd = !joinsAfter || next == kHamza;

    if (Has(c, kEndForm) && wordEnd) g = WordEndGlyph(g);
    if (c == 0xA2) {
      if (!joinedBefore)
        g = joinsAfter ? 67 : 69;
      else if (!joinsAfter)
        g = 68;
      else
        g = 33;
    }
    if (c == 0x88 && !joinedBefore) g = 70;
    if (FoldArabicCode(c) == kAlefClass && prev == kLam) {
      switch (c) {
        case 0x81:
          g = 73;
          break;
        case 0x82:
          g = 74;
          break;
        case 0x84:
          g = 75;
          break;
        case 0x86:
          g = 72;
          break;
        default:
          break;  // 80 and 85 keep their own glyph
      }
    }
    if (c == 0x9A || c == 0x9B) {
      const int base = g;
      if (!joinedBefore)
        g = static_cast<uint8_t>(joinsAfter ? base + 53 : 2 * base + 9);
      else if (!joinsAfter)
        g = static_cast<uint8_t>(2 * base + 10);
    }
    cell.glyph = g;

    if (Has(c, kTailMark) && wordEnd)
      cell.mark = 76;
    else if (FoldArabicCode(c) == kAlefClass && prev != kLam && joinedBefore)
      cell.mark = 77;
    else if (c == 0xA5 && joinedBefore)
      cell.mark = 80;
  }
  out.positions = p;
  return out;
}

void OutArabicXY(int16_t x, int16_t y, uint8_t size, std::string_view text) {
  if (!ArabicFont) {
    if (uint8_t code = LoadArabicFont(""); code != 0) FontFailure(code);
  }
  SetTextStyle(platform::DefaultFont, platform::HorizDir, size);
  const ArabicLayout layout = LayoutArabicText(text);
  for (size_t i = 0; i < layout.count; ++i) {
    const ArabicCell& cell = layout.cells[i];
    const int cx = x - 12 * size * (cell.position - 1);
    if (cell.glyph == 0) {
      OutTextXY(cx + 4 * size, y + 7 * size, std::string_view(&cell.fallback, 1));
      continue;
    }
    DrawGlyphAt(cx, y, size, cell.glyph);
    if (cell.mark != 0) DrawGlyphAt(cx, y, size, cell.mark);
  }
}

void DrawArabicGlyph(int16_t x, int16_t y, uint8_t size, uint8_t glyph) {
  DrawGlyphAt(x, y, size, glyph);
}

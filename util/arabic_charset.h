// The program's 8-bit Arabic character set and the conversion of readable Arabic (UTF-8)
// into it.
//
// 0x00-0x7F are ASCII. The Arabic letters follow Unicode order: 0x80-0x89 = U+0621-U+062A,
// 0x8B-0x8C = U+062B-U+062C, 0x8E-0x9B = U+062D-U+063A, 0x9C-0xA5 = U+0641-U+064A,
// 0xA6 = U+0640 (tatweel), 0xA7 = U+060C (comma), 0xA8 = U+061B (semicolon),
// 0xA9 = U+061F (question mark). 0x8A and 0x8D are not part of the set.
//
// Texts of the program are written as Arabic in the source and converted at compile time:
//   constexpr auto kTitle = ArabicText("فهرس الأقراص");
// A character outside the set makes the conversion fail to compile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The 8-bit code of a Unicode character, or -1 when the set has none.
constexpr int ArabicCodeOf(char32_t u) {
  if (u < 0x80) return static_cast<int>(u);
  if (u >= 0x0621 && u <= 0x062A) return static_cast<int>(0x80 + (u - 0x0621));
  if (u >= 0x062B && u <= 0x062C) return static_cast<int>(0x8B + (u - 0x062B));
  if (u >= 0x062D && u <= 0x063A) return static_cast<int>(0x8E + (u - 0x062D));
  if (u >= 0x0641 && u <= 0x064A) return static_cast<int>(0x9C + (u - 0x0641));
  if (u == 0x0640) return 0xA6;
  if (u == 0x060C) return 0xA7;
  if (u == 0x061B) return 0xA8;
  if (u == 0x061F) return 0xA9;
  return -1;
}

// The Unicode character of an 8-bit code (for tests and tools); 0 for a code outside the set.
constexpr char32_t UnicodeOfArabicCode(uint8_t c) {
  if (c < 0x80) return c;
  if (c <= 0x89) return 0x0621 + (c - 0x80);
  if (c == 0x8B || c == 0x8C) return 0x062B + (c - 0x8B);
  if (c >= 0x8E && c <= 0x9B) return 0x062D + (c - 0x8E);
  if (c >= 0x9C && c <= 0xA5) return 0x0641 + (c - 0x9C);
  if (c == 0xA6) return 0x0640;
  if (c == 0xA7) return 0x060C;
  if (c == 0xA8) return 0x061B;
  if (c == 0xA9) return 0x061F;
  return 0;
}

// A text converted to the 8-bit set; at most N - 1 codes.
template <size_t N>
struct ArabicCoded {
  std::array<char, N> codes{};
  size_t size = 0;
  constexpr std::string_view view() const { return {codes.data(), size}; }
  constexpr operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
};

// Decodes UTF-8 into the 8-bit set; unknown characters or bad UTF-8 give false.
constexpr bool ConvertUtf8ToArabic(std::string_view utf8, char* out, size_t& size) {
  size = 0;
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    char32_t u = 0;
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > utf8.size()) return false;
    u = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) {
      auto c = static_cast<unsigned char>(utf8[i + k]);
      if ((c >> 6) != 2) return false;
      u = (u << 6) | (c & 0x3F);
    }
    int code = ArabicCodeOf(u);
    if (code < 0) return false;
    out[size++] = static_cast<char>(static_cast<unsigned char>(code));
    i += len;
  }
  return true;
}

// Compile-time conversion of a UTF-8 literal; fails to compile on a character outside the set.
template <size_t N>
consteval ArabicCoded<N> ArabicText(const char (&utf8)[N]) {
  ArabicCoded<N> r;
  if (!ConvertUtf8ToArabic(std::string_view(utf8, N - 1), r.codes.data(), r.size))
    throw "text holds a character outside the Arabic character set";
  return r;
}

// Run-time conversion (tools, tests); false on a character outside the set.
inline bool ArabicFromUtf8(std::string_view utf8, std::string& out) {
  out.assign(utf8.size(), '\0');
  size_t n = 0;
  bool ok = ConvertUtf8ToArabic(utf8, out.data(), n);
  out.resize(ok ? n : 0);
  return ok;
}

// The UTF-8 of an 8-bit text (tests and tools); codes outside the set become U+FFFD.
std::string ArabicToUtf8(std::string_view codes);

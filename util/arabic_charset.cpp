/*
 * Turns 8-bit text back into UTF-8, one code at a time.
 */
#include "util/arabic_charset.h"

std::string ArabicToUtf8(std::string_view codes) {
  std::string out;
  for (char ch : codes) {
    char32_t u = UnicodeOfArabicCode(static_cast<uint8_t>(ch));
    // Code 0 itself maps to 0, so ch must be checked to tell it from a code outside the set.
    if (u == 0 && ch != 0) u = 0xFFFD;
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

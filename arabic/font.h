// The Arabic bitmap font: 80 glyphs of 16 rows of 12 pixels, read from a font file (*.afn)
// into one 2560-byte block on the heap when the first Arabic text is drawn, and released on
// the switch to English and at the end.
//
// File format: 80 glyph records of 32 bytes, glyph 1 first; each record is 16 little-endian
// row words, top row first; bit 0 of a word is the leftmost pixel, bit 11 the rightmost, a set
// bit is ink. Bytes after the first 2560 are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos/heap.h"

inline constexpr size_t kArabicFontBytes = 2560;
inline constexpr int kArabicGlyphCount = 80;

// The font block; empty (false) while no font is loaded.
extern platform::HeapBlock ArabicFont;

// Reads a font file into a new font block. Result codes: 0 loaded; 1 not enough memory; any
// other value the DOS or file error of the failed open or read (2 no such file, 100 the file
// ends before 2560 bytes).
class ArabicFontLoader {
 public:
  ArabicFontLoader();  // InitLoader
  virtual ~ArabicFontLoader() = default;
  ArabicFontLoader(const ArabicFontLoader&) = delete;
  ArabicFontLoader& operator=(const ArabicFontLoader&) = delete;

  // An empty name takes the first file matching *.afn; a name without a period gets ".AFN".
  virtual uint8_t Load(std::string_view name);
  // Releases the loader's own memory; the font block is not touched.
  virtual void Done();
};

// Loads the font (the name is cut to 40 characters) and returns the code of the load.
uint8_t LoadArabicFont(std::string_view name);
// Releases the font block if one is loaded; harmless when none is.
void FreeArabicFont();
// The row word of glyph 1..80, row 1..16 (0 when no font is loaded or out of range).
uint16_t ArabicGlyphRow(int glyph, int row);

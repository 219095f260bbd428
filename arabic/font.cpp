/*
 * Reads a glyph file into one heap block and hands out its row words. LoadArabicFont runs a
 * short-lived loader, whose Load fills a local block and moves it into ArabicFont only once every
 * row is read. ArabicGlyphRow then serves from that block until FreeArabicFont empties it.
 */
#include "arabic/font.h"

#include <array>
#include <memory>
#include <string>

#include "platform/dos/paths.h"

platform::HeapBlock ArabicFont;

namespace {

constexpr size_t kMaxName = 40;
constexpr int kRows = 16;
constexpr size_t kGlyphBytes = 32;

}  // namespace

ArabicFontLoader::ArabicFontLoader() = default;

uint8_t ArabicFontLoader::Load(std::string_view name) {
  std::string file(name.substr(0, kMaxName));
  if (file.empty()) file = platform::FindFirstDataFile("*.afn");
  if (file.find('.') == std::string::npos) file += ".AFN";

  platform::ReadOnlyFile in;
  if (uint16_t code = in.Open(file); code != 0) return static_cast<uint8_t>(code);

  // The old font goes before the memory check, so a failure from here on leaves none loaded, while
  // a failed open keeps it.
  FreeArabicFont();
  if (platform::TheHeap().MaxAvail() <= kArabicFontBytes) return 1;
  platform::HeapBlock block = platform::HeapBlock::Allocate(kArabicFontBytes);
  if (!block) return 1;

  // One two-byte record at a time, as the file is a file of row words.
  auto bytes = block.bytes();
  for (int glyph = 1; glyph <= kArabicGlyphCount; ++glyph) {
    for (int row = 1; row <= kRows; ++row) {
      // Glyph 2, row 3 starts at 1 * 32 + 2 * 2 = byte 36.
      size_t at = (glyph - 1) * kGlyphBytes + (row - 1) * 2;
      if (uint16_t code = in.Read(bytes.subspan(at, 2)); code != 0)
        return static_cast<uint8_t>(code);  // the block is released with `block`
    }
  }
  in.Close();
  ArabicFont = std::move(block);
  return 0;
}

void ArabicFontLoader::Done() {}

uint8_t LoadArabicFont(std::string_view name) {
  // The loader lives on the heap only while it loads.
  auto loader = std::make_unique<ArabicFontLoader>();
  uint8_t result = loader->Load(name.substr(0, kMaxName));
  loader->Done();
  return result;
}

void FreeArabicFont() { ArabicFont.Reset(); }

uint16_t ArabicGlyphRow(int glyph, int row) {
  if (!ArabicFont || glyph < 1 || glyph > kArabicGlyphCount || row < 1 || row > kRows) return 0;
  auto bytes = ArabicFont.bytes();
  size_t at = (glyph - 1) * kGlyphBytes + (row - 1) * 2;
  // Low byte first: 0x34 then 0x12 gives 0x1234.
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

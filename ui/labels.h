// Labels with a hot letter, as the menu bar, the pull-down lists and the choice box show
// them: "~" marks the next character as the hot letter and is not shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct HotLabel {
  std::string text;     // without its "~"
  char hot = ' ';       // the hot letter; a space when there is none
  int hotPos = 0;       // its 1-based position in text; 0 when there is none
  int givenLength = 0;  // length as given, "~" included (what list widths are made of)
};

HotLabel MakeHotLabel(std::string_view given);

// The first label (1-based) whose hot letter is the key, ASCII letters matched without
// regard to case; 0 when none. A space never chooses.
int FindHotLetter(const std::vector<HotLabel>& labels, uint8_t key);

// Recolours the glyph cell of an Arabic label's hot letter drawn at (x, y): every pixel of
// TextColor in the cell rectangle (offsets from the text point, given for the rightmost cell)
// becomes HotColor. Cells are counted from the right; the first lam-alef pair before the hot
// letter takes one cell for two characters. The bar and the lists count the pair when it lies
// wholly before the hot letter; the choice box already when it starts before it.
enum class PairBefore : uint8_t { Wholly, Starts };
void MarkArabicHotLetter(int x, int y, const HotLabel& label, int left, int right, int top,
                         int bottom, PairBefore rule);

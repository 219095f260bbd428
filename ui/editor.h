// The line editor: one line of text edited in a coloured field on the graphics screen, left to
// right from its anchor in English, right to left in Arabic mode (typed keys then go through
// the Arabic keyboard layout).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Edits a copy of initial in the field anchored at (x, y): its left edge in English (the field
// reaches x + 10 * (maxLen + 1)), its right edge in Arabic (it reaches x - 12 * (maxLen + 1)).
// Nothing is inserted beyond maxLen characters. Text and cursor are drawn in the current
// colour. On return result holds the edited text, or initial after Esc, and LastKey the code
// that ended the editor: 13 Enter, 27 Esc, 9 Tab, 72 and 80 (extended Up, Down), the extended
// 59..69, 73, 81, 117, 118, 119, 132, the keys 11 and 12, or, for a mouse button, the key of
// the same pass (1 when none came).
void LineEditor(std::string& result, int x, int y, std::string_view initial, uint8_t maxLen);

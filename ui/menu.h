// The pull-down menu bar along the top of the screen and the vertical list it drops under a
// title, which other screens also use on its own as a small chooser.
//
// Both draw left to right in English and right to left in Arabic (ArabicMode), in one of the
// three looks of MenuStyle, and put back everything they drew over: every saved area they
// take is released before they return. "~" in a title or item marks the hot letter that
// follows it.
#pragma once

#include <cstdint>
#include <string_view>

// Shows the bar of a menu description and returns once an item has been chosen or a key that
// the main loop handles itself has been pressed.
//
// The description is a sequence of top menus separated by "^" and ended by "#" (a
// description without "#" ends with the text); each top menu is its title, a "," and its
// items separated by ",". At most 8 top menus; a title is cut to 8 characters and the items
// of one top menu to 120, both counting their "~".
//
// Outcome: LastKey 13 with MenuTop and MenuItem the chosen menu and item; LastKey 31 (Alt+S),
// 45 (Alt+X) or 59..69 (F1..F10 and 69) pressed on the bar or in an open list, with MenuItem
// the highlighted item of the open list or 0; LastKey 19 for Ctrl+S on the bar. MenuTop is
// the title the bar was left on, and the next call starts there.
void MenuBar(std::string_view description);

// Shows a list with its top-left corner at (x, y), moved left when its right edge would pass
// the screen, and lets the user pick one of its items (separated by ",", a trailing ","
// allowed; at most 22 items of at most 50 characters). MenuItem is the item highlighted
// first (0 counts as 1) and, on return, the one highlighted last.
//
// Result: the chosen item (1-based), or 0 when the list was cancelled. LastKey tells how it
// ended: 13 chosen, 27 cancelled, or one of the extended codes 31, 45, 59..69, 75 (Left) and
// 77 (Right), which end the list with the highlighted item as result.
uint8_t PullDown(int x, int y, std::string_view items);

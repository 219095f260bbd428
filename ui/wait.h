// The wait window, shown while a long operation runs, and the menu style dialog.
#pragma once

#include <string_view>

// Saves the screen under the window's rectangle (160, 200)-(480, 300) as "Wait" and draws a
// message window saying "Please wait..." with text, when not empty, as a second line.
// Returns at once. The caller's text should stay within 22 characters (20 in Arabic) so the
// window fits its saved rectangle.
void WaitWindow(std::string_view text);
// Puts the screen under the wait window back and releases the saved area.
void CloseWaitWindow();

// Offers the three looks of the menu bar in a list; a choice confirmed with Enter or a click
// sets MenuStyle and redraws the start screen. Anything else changes nothing.
void MenuStyleDialog();

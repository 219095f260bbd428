// State the widgets share with the shell that calls them.
#pragma once

#include <cstdint>

// The code that ended the last menu, box or editor.
extern uint8_t LastKey;
// 0: bar and lists are one raised panel; 1: every title and item a separate button, no panel;
// 2: panels and buttons.
extern uint8_t MenuStyle;
// The highlighted title of the menu bar (1-based; 0 before the first use).
extern uint8_t MenuTop;
// The highlighted item of a list (1-based).
extern uint8_t MenuItem;

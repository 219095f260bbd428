// The mouse driver: reset and detect, show and hide the cursor with the driver's counter.
// Its state call (position and buttons in screen pixels) waits for input, so it is the
// machine's (platform/machine.h).
#pragma once

#include <cstdint>

namespace platform {

// What the host last said about the mouse; backends write it, the driver reads it.
struct MouseHardware {
  bool present = true;
  int x = 320, y = 240;
  uint16_t buttons = 0;  // bit 0 left, bit 1 right
};
MouseHardware& TheMouseHardware();

// The driver's cursor counter: 0 visible, below 0 hidden; show never counts above 0.
int MouseCursorLevel();
bool MouseCursorVisible();

}  // namespace platform

// Function 0: resets the driver (cursor hidden, centred); answers 0xFFFF when a mouse is
// present, 0 when not.
uint16_t MouseReset();
// Function 1 and 2.
void MouseShowCursor();
void MouseHideCursor();

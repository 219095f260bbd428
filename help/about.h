// The face of the program: the 3.5-inch diskette picture of the start screen and the About box.
#pragma once

#include <cstdint>

// Draws the diskette (220..420 x 80..280) with the current palette; leaves colour 8, the fill
// style solid 13 and the line style solid, thickness 1.
void DiskettePicture();
// Draws the About box. With startUp set it returns at once and leaves the box on the screen;
// otherwise it waits for a key (left in the keyboard buffer) or a mouse button and then
// redraws the start screen.
void AboutBox(uint8_t startUp);

// Graphics mode, the program's palette and colour roles, the mouse services of the widgets
// and the dialog font: the lowest layer of the screen toolkit.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct PaletteEntry {
  uint8_t r, g, b;  // 0..63
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// The reference colour of each palette index, from which SetColorLevel derives what it
// programs.
extern std::array<PaletteEntry, 16> PaletteTable;

// Colour roles of the widgets (palette indexes).
extern uint8_t HotColor;    // hot letters and dialog titles
extern uint8_t TextColor;   // menu items, message lines, button labels
extern uint8_t FieldColor;  // fill of the line editor's field

// True when a mouse driver and mouse answered at start-up.
extern bool MousePresent;

// Enters graphics mode with automatic detection; true when it failed.
bool InitScreen(std::string_view path);
// Programs palette index with its PaletteTable colour darkened to level (0 black, 63 or more
// the table colour); the table itself is not changed.
void SetColorLevel(uint8_t index, uint8_t level);
// Stores scheme's colours for indexes 7, 8 and 15 and programs them at full brightness.
void SetColorScheme(uint8_t scheme);
// The palette sequence of the start-up, once graphics mode is on.
void SetStartupPalette();

// Mouse start-up (driver reset): sets MousePresent. Once, before InitScreen.
void MouseStartUp();
void MouseShow();
void MouseHide();
// Buttons (bit 0 left, bit 1 right) and position in screen pixels.
void ReadMouse(uint16_t& buttons, uint16_t& x, uint16_t& y);

// Small stroked font, horizontal, size 6: the font of menus, dialogs and editor fields.
void UseDialogFont();

// The hardware colour register that shows a palette index (VGA default numbering).
int ColorRegisterOf(uint8_t index);

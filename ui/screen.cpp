/*
 * Enters graphics mode, programs the palette and passes mouse and font calls on to the platform
 * layer. PaletteTable keeps the undimmed colours; SetColorLevel and SetColorScheme read it and
 * find the hardware register through ColorRegisterOf. Changing a table entry alone does not alter
 * the screen until one of them programs that index.
 */
#include "ui/screen.h"

#include <algorithm>

#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/video/graph.h"

std::array<PaletteEntry, 16> PaletteTable = {{{0, 0, 0},
                                              {0, 0, 42},
                                              {0, 42, 0},
                                              {0, 42, 42},
                                              {42, 0, 0},
                                              {42, 0, 42},
                                              {42, 21, 10},
                                              {42, 42, 42},
                                              {28, 28, 28},
                                              {22, 20, 63},
                                              {22, 63, 20},
                                              {0, 63, 63},
                                              {63, 20, 20},
                                              {63, 20, 63},
                                              {63, 63, 0},
                                              {63, 63, 63}}};

uint8_t HotColor = 4;
uint8_t TextColor = 0;
uint8_t FieldColor = 13;
bool MousePresent = false;

bool InitScreen(std::string_view path) {
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, path);
  return GraphResult() != grOk;
}

// Only the low four bits of index count. The upper half sits at 56..63, so 8 gives 56 and 15 gives
// 63.
int ColorRegisterOf(uint8_t index) {
  index &= 15;
  if (index == 6) return 20;
  if (index >= 8) return index + 48;
  return index;
}

void SetColorLevel(uint8_t index, uint8_t level) {
  level = std::min<uint8_t>(level, 63);
  // Each component loses the same amount and stops at 0: index 11, (0, 63, 63), at level 48 has
  // dim 15 and is programmed as (0, 48, 48).
  const int dim = 63 - level;
  const PaletteEntry& c = PaletteTable[index & 15];
  auto darken = [dim](uint8_t v) { return std::max(0, v - dim); };
  SetRGBPalette(ColorRegisterOf(index), darken(c.r), darken(c.g), darken(c.b));
}

void SetColorScheme(uint8_t scheme) {
  if (scheme != 1) return;  // the one scheme the program has
  PaletteTable[7] = {50, 34, 28};
  PaletteTable[8] = {40, 24, 18};
  PaletteTable[15] = {62, 46, 40};
  for (uint8_t index : {uint8_t{7}, uint8_t{8}, uint8_t{15}}) {
    const PaletteEntry& c = PaletteTable[index];
    SetRGBPalette(ColorRegisterOf(index), c.r, c.g, c.b);
  }
}

void SetStartupPalette() {
  SetColorLevel(11, 48);
  SetColorScheme(1);
  // These entries must be stored before the SetColorLevel calls below, which read them: index 13
  // at level 55 loses 8 and shows (52, 40, 34).
  PaletteTable[3] = {50, 40, 30};
  PaletteTable[6] = {60, 48, 40};
  PaletteTable[13] = {60, 48, 42};
  SetColorLevel(3, 40);
  SetColorLevel(6, 50);
  SetColorLevel(13, 55);
}

// The driver reset answers 0xFFFF when a mouse is installed.
void MouseStartUp() { MousePresent = MouseReset() == 0xFFFF; }
void MouseShow() { MouseShowCursor(); }
void MouseHide() { MouseHideCursor(); }
void ReadMouse(uint16_t& buttons, uint16_t& x, uint16_t& y) { MouseGetState(buttons, x, y); }

void UseDialogFont() { SetTextStyle(platform::SmallFont, platform::HorizDir, 6); }

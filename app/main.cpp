// Quorvel's main program. For now it brings up the PC under the program and shows a screen
// that exercises the graphics layer (palette, shapes, fill patterns, the three fonts); Esc or
// Alt+X ends it.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "arabic/text.h"
#include "ui/screen.h"
#include "util/arabic_charset.h"
#include "util/text.h"

namespace {

using namespace platform;

void DrawPaletteRow() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  for (int i = 0; i < 16; ++i) {
    int x = 20 + i * 38;
    SetFillStyle(SolidFill, i);
    Bar(x, 20, x + 32, 50);
    SetColor(i == 0 ? 15 : 0);
    Rectangle(x, 20, x + 32, 50);
    SetColor(15);
    OutTextXY(x + 8, 56, NumberText(i));
  }
}

void DrawShapes() {
  SetColor(14);
  SetLineStyle(SolidLn, 0, NormWidth);
  for (int i = 0; i < 8; ++i) Line(20, 80 + i * 8, 120, 80 + i * 12);
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetColor(12);
  Line(140, 80, 240, 150);
  Rectangle(140, 160, 240, 200);
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(11);
  Circle(300, 130, 40);
  SetColor(10);
  Arc(300, 130, 270, 90, 30);  // runs through 0 degrees: the right half
  SetColor(13);
  Arc(300, 130, 90, 180, 20);
}

void DrawFills() {
  const int patterns[] = {SolidFill, LtBkSlashFill, HatchFill};
  const int colors[] = {3, 15, 1};
  for (int i = 0; i < 3; ++i) {
    int x = 370 + i * 88;
    SetFillStyle(patterns[i], colors[i]);
    Bar(x, 80, x + 78, 130);
    // An outline of thin lines holds a flood fill.
    SetColor(15);
    Line(x + 39, 140, x + 78, 170);
    Line(x + 78, 170, x + 39, 200);
    Line(x + 39, 200, x, 170);
    Line(x, 170, x + 39, 140);
    FloodFill(x + 39, 170, 15);
  }
}

void DrawFonts() {
  SetColor(15);
  SetTextStyle(SmallFont, HorizDir, 5);
  OutTextXY(20, 230, "SmallFont 5: The quick brown fox jumps over the lazy dog 0123456789");
  SetTextStyle(SmallFont, HorizDir, 6);
  OutTextXY(20, 252, "SmallFont 6: Add/Check  Find  Report  Exit  ~Ok ~Cancel");
  SetTextStyle(SmallFont, HorizDir, 7);
  OutTextXY(20, 278, "SmallFont 7: Catalog statistics");
  SetTextStyle(SansSerifFont, HorizDir, 5);
  OutTextXY(20, 308, "Quorvel");
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(20, 360, "Default font size 1: 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghij");
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutTextXY(20, 376, "Default font 2");
  SetColor(7);
  SetTextStyle(SmallFont, HorizDir, 6);
  OutTextXY(20, 458, "Esc ends. Click to draw a dot.");
}

// Arabic right to left, aligned on the right edge at x = 620.
void DrawArabic() {
  constexpr auto kCatalog = ArabicText("فهرس الأقراص المرنة");
  constexpr auto kCount = ArabicText("عدد الأقراص 125 في 3 صناديق");
  SetColor(14);
  OutArabicXY(620 - 26, 396, 2, kCatalog);
  SetColor(15);
  OutArabicXY(620 - 13, 436, 1, kCount);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string message;
  switch (ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options, message)) {
    case CommandLine::ShowText:
      std::fputs(message.c_str(), stdout);
      return 0;
    case CommandLine::Bad:
      std::fprintf(stderr, "%s\n", message.c_str());
      return 2;
    case CommandLine::Run:
      break;
  }
  if (int code = StartMachine(options); code != 0) return code;

  MouseStartUp();
  if (InitScreen("")) {
    std::fprintf(stderr, "quorvel: the graphics screen could not be set up\n");
    StopMachine(1);
  }
  SetStartupPalette();
  DrawPaletteRow();
  DrawShapes();
  DrawFills();
  DrawFonts();
  DrawArabic();

  for (;;) {
    MouseShow();
    if (MousePresent) {
      uint16_t buttons = 0, x = 0, y = 0;
      ReadMouse(buttons, x, y);
      if (buttons == 1) {
        MouseHide();
        SetFillStyle(SolidFill, 14);
        Bar(x - 1, y - 1, x + 1, y + 1);
      }
    }
    if (KeyPressed()) {
      uint8_t c = ReadKey();
      uint8_t scan = c == 0 ? ReadKey() : 0;
      if (c == 27 || (c == 0 && scan == 45)) break;
    }
  }
  StopMachine(0);
}

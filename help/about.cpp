/*
 * Paints a diskette from lines, arcs and flood fills, and an About box that uses it as the
 * backdrop for six rows of text. AboutBox draws the panel first, then the picture, then the rows,
 * each step painting over the one before. EnglishMode selects both the texts and the way they are
 * placed and drawn. Unless it runs at start-up, the box then polls mouse and keyboard and finally
 * has the desktop redrawn.
 */
#include "help/about.h"

#include <array>
#include <string>
#include <string_view>

#include "arabic/text.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "ui/desktop.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/arabic_charset.h"
#include "util/language.h"

namespace {

constexpr size_t kSlotLength = 34;

constexpr auto kArTitle = ArabicText("كورفل");
constexpr auto kArProgrammedBy = ArabicText("برمجة :");
constexpr auto kArAuthor = ArabicText("أولفير");
constexpr auto kArVersion = ArabicText("الإصدار 1.11");
constexpr auto kArEdition = ArabicText("إصدار لينكس");
constexpr auto kArDate = ArabicText("2026/12/22");

// The order matters: AboutBox gives the first slot its own colour and, in English, a larger font.
// The views refer to literals and constants that last as long as the program, so returning them is
// fine.
std::array<std::string_view, 6> Slots() {
  if (EnglishMode)
    return {"Quorvel",      "Programmed by :", "Olvir",
            "Version 1.11", "Linux edition",   "Tuesday 22 December 2026"};
  return {kArTitle, kArProgrammedBy, kArAuthor, kArVersion, kArEdition, kArDate};
}

}  // namespace

void DiskettePicture() {
  SetFillStyle(1, 1);
  SetLineStyle(0, 0, 1);
  SetColor(15);
  Rectangle(220, 80, 420, 280);
  Rectangle(290, 80, 390, 140);
  Rectangle(305, 90, 325, 135);
  SetFillStyle(1, 7);
  // Each Bar in colour 7 wipes a square corner of a rectangle drawn above, and the quarter arc
  // after it puts a round one in its place.
  Bar(410, 80, 420, 90);
  QuarterArc(410, 90, 10, 0);
  Bar(290, 130, 300, 140);
  QuarterArc(300, 130, 10, 2);
  Bar(380, 130, 390, 140);
  QuarterArc(380, 130, 10, 3);
  // Ends at 289 to spare the shutter's left edge at x = 290.
  Bar(220, 80, 289, 90);
  // The cut corner and the notch along the top edge.
  constexpr std::array<std::array<int, 4>, 9> kTopEdge = {{{220, 90, 230, 80},
                                                           {230, 80, 235, 80},
                                                           {235, 80, 235, 82},
                                                           {235, 82, 255, 82},
                                                           {255, 82, 258, 85},
                                                           {258, 85, 275, 85},
                                                           {275, 85, 275, 90},
                                                           {275, 90, 280, 90},
                                                           {280, 90, 290, 80}}};
  // Each segment starts where the one before ended, closing the outline from (220,90) to (290,80);
  // a gap would let the flood fills below run out.
  for (const auto& l : kTopEdge) Line(l[0], l[1], l[2], l[3]);
  Rectangle(225, 260, 232, 267);
  Rectangle(403, 258, 415, 277);
  Rectangle(405, 260, 413, 267);
  Arc(221, 100, 270, 90, 5);
  Arc(419, 100, 90, 270, 5);
  Circle(230, 113, 4);
  Circle(410, 113, 3);
  Circle(320, 190, 28);
  Rectangle(316, 186, 324, 194);
  Rectangle(304, 175, 312, 195);
  Line(262, 85, 262, 130);
  QuarterArc(272, 130, 10, 2);
  Line(270, 140, 296, 140);
  SetFillStyle(1, 6);
  FloodFill(380, 100, 15);
  FloodFill(407, 262, 15);
  SetFillStyle(1, 3);
  constexpr std::array<std::array<int, 2>, 9> kMetal = {{{322, 100},
                                                         {320, 190},
                                                         {309, 190},
                                                         {223, 100},
                                                         {417, 100},
                                                         {232, 113},
                                                         {412, 113},
                                                         {227, 262},
                                                         {405, 275}}};
  // Each seed has to lie inside its own outline, so moving a shape means moving its seed too.
  // (232,113), for instance, lies in the circle of radius 4 around (230,113).
  for (const auto& p : kMetal) FloodFill(p[0], p[1], 15);
  SetFillStyle(1, 8);
  FloodFill(280, 100, 15);
  FloodFill(340, 200, 15);
  SetFillStyle(1, 13);
  FloodFill(280, 200, 15);
  SetColor(15);
  Line(220, 90, 230, 80);
  Line(221, 90, 221, 280);
  Line(221, 280, 420, 280);
  // The colour 8 strokes come after all the fills. The fills stop only at colour 15, so they would
  // run over such strokes or leak where these replace part of the outline.
  SetColor(8);
  Rectangle(385, 260, 392, 268);
  Arc(393, 258, 200, 90, 3);
  Rectangle(372, 270, 379, 277);
  Arc(380, 273, 270, 90, 3);
  SetColor(8);
  Line(220, 280, 420, 280);
  Line(420, 86, 420, 280);
  Line(390, 82, 390, 133);
  Line(296, 140, 382, 140);
  QuarterArc(380, 130, 10, 3);
  QuarterArc(410, 90, 10, 0);
}

void AboutBox(uint8_t startUp) {
  SetFillStyle(1, 7);
  Bar(100, 60, 500, 300);
  DrawButton(100, 150, 540, 350, 4, false);
  Frame3D(110, 160, 530, 340, false);
  DiskettePicture();

  const auto slots = Slots();
  for (int i = 1; i <= 6; ++i) {
    std::string_view text = slots[i - 1].substr(0, kSlotLength);
    const int len = static_cast<int>(text.size());
    const int y = 153 + 24 * i;
    int baseX = 0;
    if (EnglishMode) {
      if (i == 1)
        SetTextStyle(platform::SmallFont, platform::HorizDir, 7);
      else
        UseDialogFont();
      // Half the text at 8 pixels a character goes left of x = 303: "Olvir" starts at 283. The
      // larger first row starts 10 pixels further left.
      baseX = 303 - 4 * len - (i == 1 ? 10 : 0);
    } else {
      // This is the right edge, since Arabic runs leftwards from it: 10 codes start at x = 360.
      baseX = 300 + 6 * len;
    }
    // Four black copies make a solid shadow behind the coloured text.
    for (int j = 0; j <= 4; ++j) {
      // The coloured copy has to be last, as it overlaps the black ones.
      SetColor(j < 4 ? 0 : (i == 1 ? 12 : 11));
      if (EnglishMode)
        BoldText(baseX - j, y - j, 1, text);
      else
        OutArabicXY(static_cast<int16_t>(baseX + j), static_cast<int16_t>(y - j), 1, text);
    }
  }
  if (startUp) return;

  MouseShow();
  for (;;) {
    if (MousePresent) {
      uint16_t buttons = 0, x = 0, y = 0;
      ReadMouse(buttons, x, y);
      if (buttons != 0) break;
    }
    if (KeyPressed()) break;  // the key stays for the menu bar
  }
  DrawDesktop();
}

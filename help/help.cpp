/*
 * Shows the help text of the current language in a scrolling panel. ShowHelp checks the file's
 * time stamp before it reads any text, loads the lines into memory and closes the file, so
 * scrolling never touches the disk. Its loop then repaints when the top line has changed, polls
 * the mouse and takes a key. Keys move the top line through MoveHelpTop, while the arrow buttons
 * change it directly under the same limits.
 */
#include "help/help.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "arabic/text.h"
#include "help/stamp.h"
#include "platform/dos/dosfile.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "ui/boxes.h"
#include "ui/choice.h"
#include "ui/desktop.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/wait.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/language.h"

namespace {

constexpr auto kArCorrupted = ArabicText(" ملف المساعدة تالف ");

// These are the second bytes of extended keys, read after a zero. They equal plain letters (72 is
// also 'H'), so MoveHelpTop must be given only codes that followed a zero.
constexpr uint8_t kUp = 72, kDown = 80, kPgUp = 73, kPgDn = 81, kHome = 71, kEnd = 79;

constexpr char kHeadingMark = '\xDC';

bool IsHeading(std::string_view line) { return line.find(kHeadingMark) != line.npos; }
bool IsEmphasised(std::string_view line) { return line.find('<') != line.npos; }

// The exit button below the panel: a U-turn arrow ending in a downward arrow head.
void DrawExitButton() {
  DrawButton(570, 440, 620, 470, 1, false);
  SetColor(4);
  SetLineStyle(0, 0, 3);
  Line(588, 452, 588, 467);
  Arc(595, 452, 0, 180, 7);
  Line(601, 452, 601, 457);
  Line(601, 460, 605, 455);
  Line(601, 460, 597, 455);
  // The line style is shared drawing state; left at 3 it would thicken whatever is drawn next.
  SetLineStyle(0, 0, 1);
}

void DrawHelpLine(int row, const std::string& line) {
  const int y = 110 + 20 * row;
  if (EnglishMode) {
    // Set anew for each line, so that a heading's larger font does not carry over to the line
    // below it.
    UseDialogFont();
    if (IsHeading(line)) SetTextStyle(platform::SmallFont, platform::HorizDir, 7);
  }
  SetColor(IsHeading(line) ? 10 : IsEmphasised(line) ? 14 : 4);
  if (EnglishMode)
    BoldText(65, y, 1, line);
  else
    OutArabicXY(600, static_cast<int16_t>(y), 1, line);
}

// Closes the wait window and shows the error box of IoStatus.
void FailOpening() {
  CloseWaitWindow();
  ShowIoError();
}

}  // namespace

std::string HelpFileName() {
  // 65 is 'A' and 65 + 4 is 'E'.
  return std::string("Qvrl_") + static_cast<char>(65 + 4 * (EnglishMode ? 1 : 0)) + ".hlp";
}

int MoveHelpTop(int top, int count, uint8_t key) {
  // Files of up to three lines have 1 as their only top line; 40 lines give 38.
  const int last = std::max(1, count - 2);
  switch (key) {
    case kUp:
      return top > 1 ? top - 1 : top;
    case kDown:
      return top < count - 2 ? top + 1 : top;
    case kPgUp:
      return top > 12 ? top - 12 : top;
    case kPgDn:
      // A step of 12 keeps one of the 13 lines in view. With 40 lines, 26 moves to 38, the last
      // top line, while 27 stays put.
      return top < count - 13 ? top + 12 : top;
    case kHome:
      return 1;
    case kEnd:
      return last;
    default:
      return top;
  }
}

void DrawHelpArrows() {
  DrawButton(580, 60, 620, 85, 1, false);
  DrawButton(580, 405, 620, 430, 1, false);
  SetColor(3);
  SetFillStyle(1, 8);
  // The path closes on itself, (592,75) to (606,75) to (599,68) and back, so the fill in border
  // colour 3 stays inside.
  DrawPath(592, 75, "r14 ul7 dl7");
  DrawPath(592, 415, "r14 dl7 ul7");
  FloodFill(596, 72, 3);
  FloodFill(596, 417, 3);
}

void ShowHelp(uint8_t firstLine) {
  MouseHide();
  WaitWindow("");
  platform::TextFile file;
  IoStatus = static_cast<int16_t>(file.OpenData(HelpFileName()));
  if (IoStatus != 0) {
    FailOpening();
    return;
  }
  uint32_t stamp = 0;
  IoStatus = static_cast<int16_t>(file.GetFTime(stamp));
  if (IoStatus != 0) {
    FailOpening();
    return;
  }
  if (!IsHelpStamp(stamp)) {
    CloseWaitWindow();
    MsgText = EnglishMode ? " Help file has been corrupted " : kArCorrupted.str();
    SetErrorBox();
    ChoiceBox(MsgText, MsgButtons, MsgTitle);
    file.Close();
    return;
  }

  DrawHelpArrows();
  DrawExitButton();

  // The lines, numbered from 1; lines beyond the capacity are left unread.
  std::array<std::string, kHelpMaxLines + 1> lines;
  int count = 0;
  do {
    // Tested before the increment, so count never passes the last index of lines.
    if (count == kHelpMaxLines) break;
    ++count;
    IoStatus = static_cast<int16_t>(file.ReadLine(lines[count], kHelpLineWidth));
    if (IoStatus != 0) {
      FailOpening();
      IoStatus = static_cast<int16_t>(file.Close());
      DrawDesktop();  // the buttons are drawn already; the viewer does not open
      return;
    }
  } while (!file.Eof());
  file.Close();
  CloseWaitWindow();

  SetFillStyle(7, 1);
  Bar(20, 90, 620, 400);
  DrawButton(20, 90, 620, 400, 2, true);

  int top = std::max<int>(1, firstLine);
  // No top line equals -1, which forces the first page to be drawn.
  int drawn = -1;
  do {
    // The page is drawn before the pass polls the mouse, so that whatever reads the screen
    // at the next poll sees it finished.
    if (top != drawn) {
      MouseHide();
      SetFillStyle(1, 7);
      Bar(25, 100, 615, 390);
      // Releases an arrow drawn pressed by a click: a click that presses one also changes top, so
      // the next pass gets here.
      DrawHelpArrows();
      for (int k = 0; k < kHelpPageLines; ++k)
        if (top + k <= count) DrawHelpLine(k, lines[static_cast<size_t>(top + k)]);
      drawn = top;
    }
    MouseShow();
    if (MousePresent) {
      uint16_t buttons = 0, x = 0, y = 0;
      ReadMouse(buttons, x, y);
      if (buttons == 1) {
        if (x / 10 >= 57 && x / 10 <= 62 && y / 10 >= 44 && y / 10 <= 47) {
          MouseHide();
          DrawButton(570, 440, 620, 470, 1, true);
          DrawDesktop();
          return;
        }
        if (x > 580 && x < 620) {
          if (y > 60 && y < 85 && top > 1) {
            MouseHide();
            DrawButton(580, 60, 620, 85, 1, true);
            Delay(10);
            --top;
          }
          if (y > 405 && y < 430 && top < count - 2) {
            MouseHide();
            DrawButton(580, 405, 620, 430, 1, true);
            Delay(10);
            ++top;
          }
        }
      }
    }
    // LastKey is global and may still hold an Esc from an earlier window, which would end the loop
    // at once.
    LastKey = 1;
    if (KeyPressed()) {
      LastKey = ReadKey();
      if (LastKey == 0) {
        LastKey = ReadKey();
        top = MoveHelpTop(top, count, LastKey);
      }
    }
  } while (LastKey != 27);
  DrawDesktop();
}

/*
 * Forwards the graphics library's free functions to one shared Screen, with a mode flag deciding
 * whether drawing reaches it. InitGraph must succeed first: it resets the screen and sets the
 * flag, and CloseGraph clears it. Calls that draw or change colours and styles are dropped while
 * the flag is off, whereas queries of colour, text metrics and image size still answer.
 * InitGraph's outcome is kept apart from the flag until GraphResult collects it.
 */
#include "platform/video/graph.h"

namespace platform {
namespace {

// The driver and mode numbers the graphics library reports for 640x480 in 16 colours.
constexpr int kVgaDriver = 9;
constexpr int kVgaHiMode = 2;

bool& GraphicsMode() {
  static bool on = false;
  return on;
}

int& LastResult() {
  static int result = grOk;
  return result;
}

}  // namespace

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

bool InGraphicsMode() { return GraphicsMode(); }

}  // namespace platform

using platform::InGraphicsMode;
using platform::TheScreen;

// Automatic detection and an explicit request for the VGA driver both get the one mode this
// machine has; any other driver is not present.
void InitGraph(int& driver, int& mode, std::string_view /*path*/) {
  // A refused driver leaves mode, the screen and the graphics flag untouched, so a mode entered
  // earlier stays on.
  if (driver != Detect && driver != platform::kVgaDriver) {
    driver = grNotDetected;
    platform::LastResult() = grNotDetected;
    return;
  }
  driver = platform::kVgaDriver;
  mode = platform::kVgaHiMode;
  // A repeated InitGraph also blanks the picture and restores the default palette, colours and
  // text style.
  TheScreen().Reset();
  platform::GraphicsMode() = true;
  platform::LastResult() = grOk;
}

// The result of the last InitGraph, reset to grOk once read, as the library does.
int GraphResult() {
  const int result = platform::LastResult();
  platform::LastResult() = grOk;
  return result;
}

void CloseGraph() {
  if (!InGraphicsMode()) return;
  platform::GraphicsMode() = false;
  TheScreen().Touch();
}

// A colour set before InitGraph is lost twice over: it is ignored here, and the reset would
// replace it with 15.
void SetColor(int color) {
  if (InGraphicsMode()) TheScreen().SetColor(color);
}

int GetColor() { return TheScreen().GetColor(); }

void SetFillStyle(int pattern, int color) {
  if (InGraphicsMode()) TheScreen().SetFillStyle(pattern, color);
}

void SetLineStyle(int style, unsigned pattern, int thickness) {
  if (InGraphicsMode()) TheScreen().SetLineStyle(style, pattern, thickness);
}

void SetTextStyle(int font, int direction, int size) {
  if (InGraphicsMode()) TheScreen().SetTextStyle(font, direction, size);
}

void SetRGBPalette(int colorRegister, int r, int g, int b) {
  if (InGraphicsMode()) TheScreen().SetRgbRegister(colorRegister, r, g, b);
}

void PutPixel(int x, int y, int color) {
  if (InGraphicsMode()) TheScreen().PutPixel(x, y, color);
}

// Outside graphics mode this gives 0, the same answer as for a point off the screen.
int GetPixel(int x, int y) { return InGraphicsMode() ? TheScreen().GetPixel(x, y) : 0; }

void Line(int x1, int y1, int x2, int y2) {
  if (InGraphicsMode()) TheScreen().Line(x1, y1, x2, y2);
}

void Rectangle(int x1, int y1, int x2, int y2) {
  if (InGraphicsMode()) TheScreen().Rectangle(x1, y1, x2, y2);
}

void Bar(int x1, int y1, int x2, int y2) {
  if (InGraphicsMode()) TheScreen().Bar(x1, y1, x2, y2);
}

void Arc(int x, int y, int startAngle, int endAngle, int radius) {
  if (InGraphicsMode()) TheScreen().Arc(x, y, startAngle, endAngle, radius);
}

void Circle(int x, int y, int radius) {
  if (InGraphicsMode()) TheScreen().Circle(x, y, radius);
}

void FloodFill(int x, int y, int border) {
  if (InGraphicsMode()) TheScreen().FloodFill(x, y, border);
}

// Depends on the corners alone. A 16 by 10 area needs 6 + 4 * 10 * 2 = 86 bytes; an area needing
// 65536 bytes or more, such as the full screen, gives 0.
uint16_t ImageSize(int x1, int y1, int x2, int y2) {
  // Below 64 KB by construction.
  return static_cast<uint16_t>(platform::Screen::ImageSize(x1, y1, x2, y2));
}

// The buffer must hold at least ImageSize bytes for the same corners; a shorter one is left
// unchanged.
void GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> image) {
  if (InGraphicsMode()) TheScreen().GetImage(x1, y1, x2, y2, image);
}

void PutImage(int x, int y, std::span<const uint8_t> image, int op) {
  if (InGraphicsMode()) TheScreen().PutImage(x, y, image, op);
}

void OutTextXY(int x, int y, std::string_view text) {
  if (InGraphicsMode()) TheScreen().OutTextXY(x, y, text);
}

int TextWidth(std::string_view text) { return TheScreen().TextWidth(text); }

// The height follows from the font and size in force, so the text itself plays no part.
int TextHeight(std::string_view /*text*/) { return TheScreen().TextHeight(); }

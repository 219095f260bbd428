// The graphics library's operations, under the names the program calls them by, working on
// the machine's one screen. Until InitGraph succeeds and after CloseGraph, drawing calls do
// nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/video/screen.h"

namespace platform {
Screen& TheScreen();
bool InGraphicsMode();
}  // namespace platform

inline constexpr int Detect = 0;
inline constexpr int grOk = 0;
inline constexpr int grNotDetected = -2;

// Enters the 640x480 16-colour mode; driver and mode come back as the detected ones.
void InitGraph(int& driver, int& mode, std::string_view path);
int GraphResult();
void CloseGraph();

void SetColor(int color);
int GetColor();
void SetFillStyle(int pattern, int color);
void SetLineStyle(int style, unsigned pattern, int thickness);
void SetTextStyle(int font, int direction, int size);
void SetRGBPalette(int colorRegister, int r, int g, int b);

void PutPixel(int x, int y, int color);
int GetPixel(int x, int y);
void Line(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
void Bar(int x1, int y1, int x2, int y2);
void Arc(int x, int y, int startAngle, int endAngle, int radius);
void Circle(int x, int y, int radius);
void FloodFill(int x, int y, int border);

uint16_t ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> image);
void PutImage(int x, int y, std::span<const uint8_t> image, int op);

void OutTextXY(int x, int y, std::string_view text);
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);

// Saved screen areas and the drawing primitives of the three-dimensional look: bevelled
// buttons and panels, embossed and bold text, ridge and groove frames, quarter arcs and the
// small path language of the arrow glyphs.
//
// A widget that draws over the screen first saves the area under a name and puts it back and
// releases it when it closes; the table holds up to 10 named images, each counted against the
// heap budget.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int kSavedAreaSlots = 10;

// 0 saved; 1 the image cannot be held (not enough heap, ImageSize 0, or all slots in use);
// 2 the name is empty.
uint8_t SaveArea(int x1, int y1, int x2, int y2, std::string_view name);
// 0 put back with its top-left corner at (x, y); 2 no area of that name.
uint8_t RestoreArea(int x, int y, std::string_view name);
// 0 released; 1 no area of that name. The empty name releases every area.
uint8_t FreeArea(std::string_view name);
// Number of areas saved now (tests; between two main-menu commands it is 0).
int SavedAreaCount();

void DrawButton(int x1, int y1, int x2, int y2, uint8_t depth, bool pressed);
void EmbossText(int x, int y, std::string_view text, bool sunken);
void EmbossArabic(int x, int y, uint8_t size, std::string_view text, bool sunken);
void Frame3D(int x1, int y1, int x2, int y2, bool groove);
void BoldText(int x, int y, uint8_t style, std::string_view text);
void QuarterArc(int x, int y, int radius, uint8_t quarter);
void DrawPath(int x, int y, std::string_view commands);
